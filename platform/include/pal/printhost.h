// The print-core host: plays the printer-driver core's part toward a
// rendering plug-in, so that a document can be printed through the plug-in.
//
// The host loads the plug-in through DllGetClassObject, publishes the core's
// helpers to it (IPrintOemDriverUni, and IPrintCoreHelperUni from a core of
// the layer), calls its IPrintOemUni3 methods in the core's order (GetInfo,
// PublishDriverInterface, DevMode, EnableDriver, EnablePDEV, ...,
// DisablePDEV, DisableDriver), and draws a page script through the DDI entries
// of the plug-in's DRVFN table, leaving to the engine (Eng*) what the plug-in
// does not hook. The job's bytes (DrvWriteSpoolBuf, or the plug-in's own
// WritePrinter on DEVOBJ.hPrinter) go into a spooler job on the printer.
//
// A page script is text, one command a line ('#' starts a comment; strings
// in double quotes with \" and \\; colours as RRGGBB; coordinates in device
// pixels):
//   document "name"             starts the document (DrvStartDoc)
//   page / endpage              a page (DrvStartPage / DrvSendPage)
//   enddocument / abort         ends the document (DrvEndDoc, ED_ABORTDOC)
//   reset                       a new PDEV for the next pages (ResetPDEV)
//   color RRGGBB                the solid brush of later drawing
//   pattern "file.png"          a pattern brush (the driver realizes it)
//   font SIZE [bold] [italic]   the font of later text (SIZE: em pixels)
//   font device N SIZE [TURN]   the driver's device font N (DrvQueryFont), its
//                               baseline turned TURN tenths of a degree
//                               counter-clockwise
//   text X Y "string"           a text run at a baseline origin
//   rect X Y W H                a filled rectangle (PATCOPY)
//   line X1 Y1 X2 Y2            a one-pixel line
//   width W                     the pen width of stroked paths (0: cosmetic)
//   path fill|stroke|both [winding]   a path, then its figures:
//     move X Y / to X Y / bezier X1 Y1 X2 Y2 X3 Y3 / close / endpath
//   image X Y W H "file.png" [alpha N | transparent RRGGBB | rotate]
//   gradient h|v X Y W H RRGGBB RRGGBB
//   clip none | clip X Y W H [X Y W H ...]
//   escape N [HEX]              a DrvEscape with input bytes
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pal/ddi.h"
#include "pal/printdriver.h"

namespace pal::printcore {

// ---- page scripts ----

enum class Op {
  Document, Page, EndPage, EndDocument, Abort, Reset, Color, Pattern, Font, Text, Rect, Line, Width, Path,
  Image, Gradient, Clip, Escape,
};

struct PathStep {
  enum Kind { Move, To, Bezier, Close } kind;
  std::vector<LONG> coords;  // 2 for Move and To, 6 for Bezier
};

struct ScriptCommand {
  Op op = Op::Page;
  int line = 0;
  std::vector<LONG> numbers;  // coordinates, sizes, colours, escape number
  std::string text;           // UTF-8 string or file name
  std::string mode;           // path paint, image option, gradient direction
  bool flag_a = false;        // bold, winding
  bool flag_b = false;        // italic
  std::vector<PathStep> steps;
  std::vector<BYTE> bytes;    // escape input
};

struct PageScript {
  std::vector<ScriptCommand> commands;
};

// Reads a page script. A bad script answers false with ERROR_INVALID_PARAMETER
// and a message naming the line ("line 3: rect needs X Y W H").
PAL_API bool ParsePageScript(std::string_view text, PageScript* script, std::string* message);

// ---- the host ----

struct HostSettings {
  std::u16string printer;      // the spooler printer of the job
  std::u16string plugin;       // the plug-in's file, as LoadLibraryW takes it
  IUnknown* core = nullptr;    // a core of the layer (CreatePrintCore) for the helpers; may be null
  std::vector<BYTE> devmode;    // the job's whole DEVMODE; empty: the defaults
  std::u16string document = u"Document";
  std::u16string output;       // the file documents are printed to (pOutputFile); empty: where the port sends them
  std::u16string files;        // the Windows folder of the script's image files
  LONG width = 2480;           // the page in device pixels
  LONG height = 3508;
  ULONG dpi = 300;
  ULONG format = BMF_24BPP;
  // Whether the calls are recorded for calls(): a record of every call of a
  // long document costs more memory than its pages.
  bool record_calls = false;
};

class PAL_API PrintHost {
 public:
  virtual ~PrintHost() = default;
  // Prints a page script through the plug-in. FALSE with the last error and
  // message() when the script is bad, the plug-in cannot be loaded or a call
  // of the plug-in fails.
  virtual BOOL Print(std::string_view script) = 0;
  // Prints the page script of a file (a Windows path) as Print prints its
  // text, reading the file a block at a time, so that a long document costs
  // no more memory than a short one. FALSE with ERROR_FILE_NOT_FOUND (or
  // ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED) when the file cannot be
  // opened.
  virtual BOOL PrintFile(std::u16string_view script_file) = 0;
  virtual const std::string& message() const = 0;
  // The calls made, in order, when the settings record them: the plug-in's
  // methods ("EnablePDEV"), the DDI entries of its table ("DrvBitBlt"), the
  // engine's services entered while printing ("EngBitBlt") and the job's
  // writes ("DrvWriteSpoolBuf 12").
  virtual const std::vector<std::string>& calls() const = 0;
  // The spooler job of the last document.
  virtual DWORD job_id() const = 0;
  // The surface of the script's last page as it ended, kept until a later
  // Print ends a page.
  virtual SURFOBJ* surface() = 0;
};

PAL_API std::unique_ptr<PrintHost> CreatePrintHost(HostSettings settings);

// The core whose helpers the plug-ins of a printer's device contexts
// (CreateDCW) get; null forgets it. The layer holds a reference meanwhile.
PAL_API void SetPrinterCore(std::u16string_view printer, IUnknown* core);
// The core set for a printer, with a reference for the caller; null if none.
PAL_API IUnknown* PrinterCore(std::u16string_view printer);

// The class id of the core's rendering plug-in.
constexpr CLSID CLSID_OEMRENDER = {0x6D6ABF26, 0x9F38, 0x11D1, {0x88, 0x2A, 0x00, 0xC0, 0x4F, 0xB9, 0x61, 0xEC}};

}  // namespace pal::printcore
