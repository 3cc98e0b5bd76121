// Kvpf::CFontSubstitute: the printer's TrueType font substitution table, the
// table of which device font prints in place of which TrueType font. Under
// the PostScript core the table is the core's own, read and set through the
// data manager, and the device fonts are those the printer's information
// context lists; under the Unidrv core the plug-in keeps the table itself in
// printer data ("FontSubTable", read by the rendering side) and the device
// fonts are those of the device description.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/DataMgr.h"
#include "pal/types.h"

namespace Kvpf {

class CFontSubstitute {
 public:
  using Table = std::map<std::u16string, std::u16string>;

  // The variant of the printer's core ("PluginType"), its fonts listed; the
  // caller deletes it.
  static CFontSubstitute* Create(IDataMgr* data, HANDLE printer);

  virtual ~CFontSubstitute();
  CFontSubstitute(const CFontSubstitute&) = delete;
  CFontSubstitute& operator=(const CFontSubstitute&) = delete;

  virtual HRESULT GetSubstituteChoices(std::vector<std::u16string>& list);
  virtual HRESULT GetTrueTypeFonts(std::vector<std::u16string>& list);
  virtual HRESULT GetSubstitute(const std::u16string& truetype, std::u16string& device);
  virtual HRESULT SetSubstitute(const std::u16string& truetype, const std::u16string& device);
  virtual void SaveTable() {}
  virtual void LoadTable() {}
  virtual void SetDefaultTable() {}
  virtual void GetTable(Table&) {}
  virtual void SetTable(Table& table) { table.clear(); }
  virtual void AddTrueTypeFont(const std::u16string& name) { truetype_.push_back(name); }
  virtual void EnumerateFonts();

  // The text that stands for "print it as TrueType".
  std::u16string DontSubstituteText() const;

 protected:
  CFontSubstitute(IDataMgr* data, HANDLE printer);
  static void SortUnique(std::vector<std::u16string>& list);

  IDataMgr* data_;
  HANDLE printer_;
  HDC screen_ = nullptr;
  std::vector<std::u16string> truetype_;
};

class CFontSubstitutePS final : public CFontSubstitute {
 public:
  CFontSubstitutePS(IDataMgr* data, HANDLE printer);
  ~CFontSubstitutePS() override;

  HRESULT GetSubstituteChoices(std::vector<std::u16string>& list) override;
  HRESULT GetSubstitute(const std::u16string& truetype, std::u16string& device) override;
  HRESULT SetSubstitute(const std::u16string& truetype, const std::u16string& device) override;
  void SaveTable() override;
  void EnumerateFonts() override;
  virtual void AddDeviceFont(const std::u16string& name) { device_fonts_.push_back(name); }

  const std::vector<std::u16string>& device_fonts() const { return device_fonts_; }

 private:
  HDC information_ = nullptr;
  std::vector<std::u16string> device_fonts_;
};

class CFontSubstituteUni final : public CFontSubstitute {
 public:
  CFontSubstituteUni(IDataMgr* data, HANDLE printer) : CFontSubstitute(data, printer) {}

  HRESULT GetSubstituteChoices(std::vector<std::u16string>& list) override;
  HRESULT GetSubstitute(const std::u16string& truetype, std::u16string& device) override;
  HRESULT SetSubstitute(const std::u16string& truetype, const std::u16string& device) override;
  void SaveTable() override;
  void LoadTable() override;
  void SetDefaultTable() override;
  void GetTable(Table& table) override;
  void SetTable(Table& table) override;
  void EnumerateFonts() override;

 private:
  // Device font display name and file name ("*XFMName:") of the
  // description's fonts; fonts without a file name are left out.
  std::vector<std::pair<std::u16string, std::u16string>> DeviceFontFiles();
  Table table_;
};

// The stored table's bytes: pairs of NUL-terminated UTF-16LE texts (TrueType
// name, device font file name) and one more NUL.
std::vector<BYTE> EncodeFontSubTable(const std::vector<std::pair<std::u16string, std::u16string>>& pairs);
// Writes the pairs as the printer's "FontSubTable" with its
// "FontSubTableSize", under PrinterDriverData itself.
bool WriteFontSubTable(HANDLE printer, const std::vector<std::pair<std::u16string, std::u16string>>& pairs);
// The pairs of a stored table, read from its start up to an empty TrueType
// name or the value's end; a text that would run past the end is not taken.
std::vector<std::pair<std::u16string, std::u16string>> DecodeFontSubTable(const BYTE* bytes, size_t size);

}  // namespace Kvpf
