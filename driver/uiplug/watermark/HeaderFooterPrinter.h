// The header and footer of Unidrv jobs: up to six items (user name, user id,
// document name, page number, date, time), each at one of six places on the
// page. The texts are made here, on the application's side, where the job
// owner, the document and the user's settings are known; the 768-byte record
// carries them to the rendering plug-in with the job's render data.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>

#include "model/IDeviceModelMgr.h"
#include "pal/ddi.h"
#include "pal/screen_gdi.h"
#include "pal/time.h"
#include "pal/types.h"

namespace Kvpf {

// The header and footer settings record as the render data and the
// rendering plug-in's escapes carry it.
struct HeaderFooterRecord {
  int32_t flag;                 // 1 when at least one item is printed
  WORD positions[6];            // column << 8 | row; 0xFFFF: not printed
  WCHAR user_name[64];
  WCHAR user_id[33];
  WCHAR document_name[260];
  WORD reserved;
  WORD page_number;
  WCHAR date[11];
  WCHAR time[6];
};
static_assert(sizeof(HeaderFooterRecord) == 768);
static_assert(offsetof(HeaderFooterRecord, user_name) == 16 && offsetof(HeaderFooterRecord, user_id) == 144 &&
              offsetof(HeaderFooterRecord, document_name) == 210 && offsetof(HeaderFooterRecord, page_number) == 732 &&
              offsetof(HeaderFooterRecord, date) == 734 && offsetof(HeaderFooterRecord, time) == 756);

inline constexpr WORD kHeaderFooterNotPrinted = 0xFFFF;
inline constexpr size_t kHeaderFooterUserNameLimit = 63;
inline constexpr size_t kHeaderFooterUserIdLimit = 32;
inline constexpr size_t kHeaderFooterDocumentLimit = 260;
// Character set of a header and footer font the screen does not list.
inline constexpr UINT kHeaderFooterCharsetString = 21090;

// The code of a setting's current option: positions ("LeftTop" 0x0101 …),
// account modes and owner-name rules. False for an option outside the table.
bool GetHeaderFooterCode(IDeviceModelMgr* manager, const std::string& keyword, WORD* code);
// "HFFontColor"'s option as a colour; an option outside the table is black.
bool GetHeaderFooterColor(IDeviceModelMgr* manager, const std::string& keyword, COLORREF* colour);
// Copies `text` into `field` (limit + 1 characters) cut to `limit`
// characters (UTF-8 job language) or to `limit` bytes of the ANSI code page.
size_t CopyLimitedText(IDeviceModelMgr* manager, const std::u16string& text, WCHAR* field, size_t limit);
// The process's user, or the Winlogon default user for "SYSTEM"; a blank
// name becomes "UnknownUser". True when a name was found either way.
bool GetPrintingUserName(std::u16string& name);
// The user locale's date order (0 month first, 1 day first, 2 year first).
int GetDateOrder();
void MakeDateText(int order, const SYSTEMTIME& time, WCHAR (&date)[11]);
void MakeTimeText(const SYSTEMTIME& time, WCHAR (&text)[6]);

class HeaderFooterPrinter {
 public:
  HeaderFooterPrinter();

  // The handler's objects are refreshed before every use; none is owned.
  void Refresh(IDeviceModelMgr* manager, const DEVMODEW* devmode, HANDLE printer) {
    manager_ = manager;
    devmode_ = devmode;
    printer_ = printer;
  }
  // Numbered strings of the model's resource library (the handler's cache).
  using StringSource = std::function<bool(UINT id, std::u16string& out)>;
  void SetStringSource(StringSource source) { strings_ = std::move(source); }
  void SetDocumentName(const std::u16string& name) { document_name_ = name.substr(0, kHeaderFooterDocumentLimit); }

  // Fills the texts and the flag from the current settings; positions and
  // page number keep what the record holds.
  int BuildHeaderFooterFromSettings();

  // The font of "HFFont" as the screen lists it, sized by "HFFontSize" at
  // the job's resolution, made bold and italic by the switches.
  void MakeHeaderFooterFont(LOGFONTW* font) const;

  const HeaderFooterRecord& record() const { return record_; }

 private:
  bool IsOn(const char* keyword) const;
  std::u16string Text(const std::string& keyword) const;
  bool MakeUserId(std::u16string& id) const;

  IDeviceModelMgr* manager_ = nullptr;
  StringSource strings_;
  const DEVMODEW* devmode_ = nullptr;
  HeaderFooterRecord record_;
  HANDLE printer_ = nullptr;
  std::u16string document_name_;
};

}  // namespace Kvpf
