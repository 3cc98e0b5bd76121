// One device context's worth of the print-core host: the loaded plug-in, its
// PDEV and surface, and the document and page steps. The page-script host
// and GDI's printer DCs both drive it.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pal/printhost.h"

namespace pal::printcore {

// The lines of a page script, each without its newline, the text after the
// last newline being the last line.
class ScriptLines {
 public:
  virtual ~ScriptLines() = default;
  // The next line, valid until the next call; false after the last one or
  // when the script could not be read.
  virtual bool Next(std::string_view* line) = 0;
  virtual bool failed() const { return false; }
};

// A script held in memory.
class TextLines final : public ScriptLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}
  bool Next(std::string_view* line) override;

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// A script read from a file a block at a time, so that a long document is
// never held whole. open_error() tells why a file could not be opened (0
// when it was).
class FileLines final : public ScriptLines {
 public:
  explicit FileLines(const std::filesystem::path& file);
  bool Next(std::string_view* line) override;
  bool failed() const override { return failed_; }
  DWORD open_error() const { return open_error_; }

 private:
  std::unique_ptr<FILE, int (*)(FILE*)> file_;
  std::vector<char> block_ = std::vector<char>(size_t{64} << 10);
  size_t begin_ = 0;   // the next line's first byte in the block
  size_t filled_ = 0;  // bytes of the block read from the file
  DWORD open_error_ = 0;
  bool at_end_ = false, done_ = false, failed_ = false;
};

// Reads a page script as ParsePageScript does, handing each command to
// `sink` as soon as it is whole instead of keeping them all; a sink that
// answers false stops the reading, which then answers false.
using CommandSink = std::function<bool(ScriptCommand&)>;
bool ReadPageScript(ScriptLines& lines, const CommandSink& sink, std::string* message);

// Opens the printer and loads the plug-in, finding its DllGetClassObject.
// FALSE with the last error and `message` naming what failed; what was
// opened stays in the out values for the caller to close. Given
// `changeable`, the printer is opened as a core opens the printer of its
// sheets: with the right to change it, else, when that right is refused,
// for use only; `changeable` tells which. Without it, for use.
using PFN_DllGetClassObject = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
BOOL OpenPlugin(const std::u16string& printer, const std::u16string& plugin, HANDLE* printer_out,
                HMODULE* module_out, PFN_DllGetClassObject* get, std::string* message,
                bool* changeable = nullptr);

class HostSession {
 public:
  explicit HostSession(HostSettings settings);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // Each step answers FALSE with the last error set and message() on failure.
  BOOL Open(const DEVMODEW* devmode);  // load the plug-in, enable driver and PDEV, make the surface
  // `output`, when given, names the file the document is printed to;
  // otherwise the settings' output file, if any.
  BOOL StartDoc(const std::u16string& name, DWORD* job, const std::u16string& output = {});
  BOOL StartPage();
  BOOL EndPage();
  BOOL EndDoc(bool abort);
  // A new PDEV that takes over from the current one, with the public part
  // of `devmode` when given.
  BOOL Reset(const DEVMODEW* devmode = nullptr);
  BOOL Draw(const ScriptCommand& command);
  // Drawing a device context hands over as the engine's objects, on the
  // open page: through the plug-in's hook when it has one (a hook that
  // answers FALSE for a path leaves it to the engine), else the engine
  // draws into the surface.
  BOOL TextOut(STROBJ* text, FONTOBJ* font, CLIPOBJ* clip, RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* back, MIX mix);
  BOOL StrokePath(PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, LINEATTRS* attrs, MIX mix);
  BOOL FillPath(PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, MIX mix, FLONG options);
  // `source` onto `dst` (stretched when the sizes differ) under a ROP3.
  BOOL Blit(SURFOBJ* source, CLIPOBJ* clip, RECTL* dst, RECTL* src, BYTE rop3);
  // A colour (0x00BBGGRR) as a pixel of the page's surface.
  ULONG PixelOf(DWORD colorref) const;
  ULONG dpi() const;
  // DrvEscape of the plug-in: its result, or 0 when it has none.
  ULONG Escape(ULONG escape, ULONG in_size, PVOID in, ULONG out_size, PVOID out);
  bool HasEscape() const;
  void Close();

  const std::string& message() const { return message_; }
  std::vector<std::string>& calls() { return calls_; }
  bool records_calls() const { return settings_.record_calls; }
  SURFOBJ* surface() { return surface_; }
  DWORD job_id() const { return job_; }
  // The whole DEVMODE of the open session (public part, the core's, the
  // plug-in's).
  const std::vector<BYTE>& devmode() const { return devmode_; }
  bool in_document() const { return in_document_; }
  bool in_page() const { return in_page_; }

  // The job's bytes, as the core's spool-write service takes them.
  HRESULT WriteSpool(PVOID buffer, DWORD size, DWORD* written);

 private:
  struct Pdev;
  BOOL Fail(DWORD error, const std::string& what);
  BOOL EnablePdev(Pdev* pdev);
  // The DEVMODE of the device context from a caller's (or none), the
  // plug-in's part starting from `oem_base` (or zeros).
  std::vector<BYTE> MakeDevmode(const DEVMODEW* from, const BYTE* oem_base);
  BOOL MakeSurface();
  void DeleteSurface();
  PFN Entry(ULONG index) const;
  // The plug-in's entry of a DDI index as its own type; null when absent.
  template <typename F>
  F Hook(ULONG index) const {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(Entry(index)));
  }
  void Log(std::string_view entry) {
    if (settings_.record_calls) calls_.emplace_back(entry);
  }
  ULONG Solid(ULONG rgb) const;
  BOOL DrawImage(const ScriptCommand& c);
  BOOL DrawPath(const ScriptCommand& c);
  BOOL DrawText(const ScriptCommand& c);
  BOOL SelectDeviceFont(ULONG face, LONG em, LONG escapement);
  BOOL DrawDeviceText(const ScriptCommand& c);
  bool LoadPng(const std::string& name, bool with_alpha, HSURF* out);
  // A large picture copied as it stands, drawn band by band as it is read;
  // nullopt when the picture is not one for bands (drawn whole instead).
  std::optional<BOOL> DrawPngInBands(const ScriptCommand& c);

  HostSettings settings_;
  std::string message_;
  std::vector<std::string> calls_;
  HMODULE module_ = nullptr;
  IPrintOemUni3* plugin_ = nullptr;
  IUnknown* services_ = nullptr;  // the core's IPrintOemDriverUni
  DRVENABLEDATA enable_{};
  std::map<ULONG, PFN> hooks_;
  std::unique_ptr<pal::ddi::Device> device_;  // the HDEV of the page surface
  std::vector<BYTE> devmode_;    // public part, the core's part, the plug-in's part
  std::vector<BYTE> core_part_;  // the core's part of a default DEVMODE
  DWORD oem_size_ = 0;           // the plug-in's part (DevMode(OEMDM_SIZE))
  std::unique_ptr<Pdev> pdev_;
  HSURF hsurf_ = nullptr;
  SURFOBJ* surface_ = nullptr;
  FLONG surface_hooks_ = 0;
  bool device_surface_ = false;
  HANDLE printer_ = nullptr;
  DWORD job_ = 0;
  bool in_document_ = false;
  bool in_page_ = false;
  bool driver_enabled_ = false;
  // Drawing state.
  ULONG color_ = 0;
  std::unique_ptr<pal::ddi::Brush> pattern_;
  HSURF pattern_surface_ = nullptr;
  std::shared_ptr<pal::ddi::Font> font_;
  // The document's TrueType fonts by size and simulations: a font chosen
  // again (on each page, say) keeps the glyphs already made for it.
  std::map<std::pair<LONG, FLONG>, std::shared_ptr<pal::ddi::Font>> fonts_;
  // The font of `em` pixels with `sims`, made on first use; null when there
  // is no font file.
  std::shared_ptr<pal::ddi::Font> TrueTypeFont(LONG em, FLONG sims);
  ULONG glyph_mode_font_ = 0;  // the font DrvGetGlyphMode was last asked about
  const FD_GLYPHSET* glyph_set_ = nullptr;  // the driver's, of the device font
  LONG device_em_ = 0;
  LONG pen_width_ = 0;
  std::unique_ptr<pal::ddi::Clip> clip_;
};

}  // namespace pal::printcore
