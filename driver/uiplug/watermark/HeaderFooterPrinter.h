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
#include <vector>

#include "model/IDeviceModelMgr.h"
#include "pal/ddi.h"
#include "pal/gdi.h"
#include "pal/memory.h"
#include "pal/screen_gdi.h"
#include "pal/spooler.h"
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

// Escapes of the rendering plug-in the header and footer pass sends on the
// job's own device context.
inline constexpr int kEscapePageRecord = 0x5001;          // in int32 end of document; out 44-byte page record
inline constexpr int kEscapeRendererHeaderFooter = 0x5006;  // out the record the renderer holds
inline constexpr int kEscapeHeaderFooterDrawing = 0x5008;   // in int32 1 before drawing, 0 after
inline constexpr int kEscapePageNumber = 0x500D;           // out int32 page number to print
inline constexpr int kEscapeSpoolerJobId = 0x5043;         // out int32 spooler job id
inline constexpr DWORD kPageRecordBytes = 44;
inline constexpr DWORD kPageRecordHeaderFooterFlag = 8;

inline constexpr WORD kHeaderFooterNotPrinted = 0xFFFF;
inline constexpr size_t kHeaderFooterUserNameLimit = 63;
inline constexpr size_t kHeaderFooterUserIdLimit = 32;
inline constexpr size_t kHeaderFooterDocumentLimit = 260;
// Character set of a header and footer font the screen does not list.
inline constexpr UINT kHeaderFooterCharsetString = 21090;
// Format of the page-number item ("Page %d").
inline constexpr UINT kHeaderFooterPageFormatString = 26101;

// The code of a setting's current option: positions ("LeftTop" 0x0101 …),
// account modes and owner-name rules. False for an option outside the table.
bool GetHeaderFooterCode(IDeviceModelMgr* manager, const std::string& keyword, WORD* code);
// "HFFontColor"'s option as a colour; an option outside the table is black.
bool GetHeaderFooterColor(IDeviceModelMgr* manager, const std::string& keyword, COLORREF* colour);
// Copies `text` into `field` (limit + 1 characters) cut to `limit`
// characters (UTF-8 job language) or to `limit` bytes of the ANSI code page.
size_t CopyLimitedText(IDeviceModelMgr* manager, const std::u16string& text, WCHAR* field, size_t limit);
// The process's user, or for "SYSTEM" (a service prints) the job's owner
// that `job_owner` reads from the spooler; a blank name becomes
// "UnknownUser". True when a name was found either way.
bool GetPrintingUserName(std::u16string& name, const std::function<std::u16string()>& job_owner = nullptr);
// The user locale's date order (0 month first, 1 day first, 2 year first).
int GetDateOrder();
void MakeDateText(int order, const SYSTEMTIME& time, WCHAR (&date)[11]);
void MakeTimeText(const SYSTEMTIME& time, WCHAR (&text)[6]);
// The page-number format with its "%d" replaced by the number ("%%" is a
// percent sign); any other conversion is left as it stands.
std::u16string FormatPageNumber(const std::u16string& format, int number);

// One text to draw at one place of the page.
struct HeaderFooterText {
  WORD position;
  std::u16string text;
};
// The texts of a record in drawing order: the items of one place joined by
// " : " into the text of the first (an empty user id adds nothing), the
// page number through `page_format`. Items without a place are left out.
std::vector<HeaderFooterText> JoinHeaderFooterItems(const HeaderFooterRecord& record,
                                                    const std::u16string& page_format);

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
  // `dc`, the job's device context, names the job's owner when a service
  // prints.
  int BuildHeaderFooterFromSettings(HDC dc = nullptr);

  // String 26101 of the model's library, "Page %d" when it has none.
  std::u16string PageNumberFormat() const;

  // The font of "HFFont" as the screen lists it, sized by "HFFontSize" at
  // the job's resolution, made bold and italic by the switches.
  void MakeHeaderFooterFont(LOGFONTW* font) const;

  // Draws the items on the job's device context at the end of a page: 1
  // when the pass completed (also with nothing to print), 0 when a drawing
  // or a page-record refresh failed, -1 without a record or when the
  // renderer refused the drawing. The page record may be refreshed.
  int PrintHeaderFooter(HDC dc, BYTE* page_record, DWORD end_of_document);
  // The items of `record` in the settings' font and colour, inside the
  // renderer's drawing bracket: 1, or 0 when a drawing or a page-record
  // refresh failed. The document name loses the application's name.
  int DrawHeaderFooterItems(HDC dc, BYTE* page_record, DWORD end_of_document, HeaderFooterRecord& record);

  // The record from the spooler's job when the renderer cannot answer it;
  // a record already built only takes the page number afresh.
  bool BuildHeaderFooterFromJob(HDC dc, HeaderFooterRecord* out);
  // The job of the device context (level 1) in one global block the caller
  // frees; null when the renderer or the spooler cannot name it.
  JOB_INFO_1W* GetSpoolerJob(HDC dc) const;
  void SetUserNameItem(const JOB_INFO_1W& job);
  void SetUserIdItem(const JOB_INFO_1W& job);
  void SetDocNameItem(const JOB_INFO_1W& job);
  void SetPageNumberItem(HDC dc);
  void SetDateTimeItems(const JOB_INFO_1W& job);

  const HeaderFooterRecord& record() const { return record_; }
  IDeviceModelMgr* manager() const { return manager_; }

 private:
  bool IsOn(const char* keyword) const;
  std::u16string Text(const std::string& keyword) const;
  bool MakeUserId(HDC dc, std::u16string& id) const;
  std::u16string JobOwner(HDC dc) const;
  bool PrintingUserName(HDC dc, std::u16string& name) const;
  bool ChosenOwnerName(std::u16string& text) const;
  std::u16string MakeJobUserId(const JOB_INFO_1W& job) const;
  bool LoadModelString(UINT id, std::u16string& out) const;
  // The item's place from its position setting; the flag goes up with it.
  void PlaceItem(size_t index, const char* position_keyword);

  IDeviceModelMgr* manager_ = nullptr;
  StringSource strings_;
  const DEVMODEW* devmode_ = nullptr;
  HeaderFooterRecord record_;
  HANDLE printer_ = nullptr;
  std::u16string document_name_;
};

// Whether a header and footer setting's current option is `expected`; a
// setting that cannot be read matches nothing.
bool IsHeaderFooterSetting(const HeaderFooterPrinter& context, const std::string& keyword,
                           const std::string& expected);

}  // namespace Kvpf
