/*
 * Turns the header and footer settings of a print job into texts and draws them on the job's
 * device context. The texts, their places and a flag collect in record_, filled either from the
 * current settings and clock or from the spooler's job. PrintHeaderFooter runs the page pass: it
 * takes the renderer's record, or else one built from the job, and passes it on for drawing, where
 * items that share a place become one text. Refresh has to supply the manager, DEVMODE and printer
 * first, because the methods work on those borrowed pointers; without a manager the switches read
 * as off and the texts as empty.
 */
#include "HeaderFooterPrinter.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NumberedFormat.h"
#include "WatermarkOnDC.h"
#include "features/FeatureHelpers.h"
#include "layout/ResourceHandler.h"
#include "pal/codepage.h"
#include "pal/gdi.h"
#include "pal/screen_gdi.h"
#include "pal/registry.h"
#include "pal/system.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// One table serves several settings, so a code means something only together with its keyword: 1
// is both "User" and "EnterOwnerName". Place codes hold the column in the high byte and the row in
// the low one, so "RightBottom" is 0x0303, column 3 and row 3.
struct CodeEntry {
  const char* option;
  WORD code;
};
constexpr CodeEntry kCodes[] = {
    {"LeftTop", 0x0101}, {"Top", 0x0201}, {"RightTop", 0x0301}, {"LeftBottom", 0x0103}, {"Bottom", 0x0203},
    {"RightBottom", 0x0303}, {"Administrator", 0}, {"User", 1}, {"UseLoginName", 0}, {"EnterOwnerName", 1},
    {"NotUse", 2}, {"UseLoginNameANDIPAddress", 3}, {"OwnerNameANDIPAddressForAdministrator", 4},
    {"OwnerNameForUser", 5}, {"OwnerNameAndIPAddressForUser", 6}, {"OwnerNameForAllUser", 7},
};

struct ColourEntry {
  const char* option;
  COLORREF colour;
};
// The options name fixed shades, not pure primaries: "Red" is 255, 51, 0.
constexpr ColourEntry kColours[] = {
    {"Black", RGB(0, 0, 0)},        {"Red", RGB(255, 51, 0)},     {"Orange", RGB(255, 153, 51)},
    {"Yellow", RGB(255, 204, 0)},   {"Green", RGB(99, 137, 101)}, {"Blue", RGB(51, 102, 204)},
    {"Purple", RGB(141, 81, 147)},
};

// A null manager, a failed read and an empty option all give an empty string, which matches no
// table entry, so the lookups below fail without a separate check.
std::string Option(IDeviceModelMgr* manager, const std::string& keyword) {
  std::string value;
  if (!manager || manager->GetValue(keyword, value) != S_OK) return {};
  return value;
}

// The match is exact and case-sensitive. The result points into the static table, so it stays
// valid and must not be freed.
template <class Entry, size_t N>
const Entry* FindOption(const Entry (&table)[N], const std::string& option) {
  for (const Entry& entry : table)
    if (option == entry.option) return &entry;
  return nullptr;
}

// `capacity` counts the terminator and must be at least 1, as capacity - 1 would wrap at 0. A text
// of 300 characters in a field of 260 keeps 259. What lies behind the terminator is left as it
// was.
void Store(const std::u16string& text, WCHAR* field, size_t capacity) {
  const size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(field, text.data(), n * sizeof(WCHAR));
  field[n] = 0;
}

// "%02d" of a clock or calendar field.
std::u16string TwoDigits(WORD value) {
  // The remainder keeps both characters digits whatever comes in: 7 gives "07" and 123 gives "23".
  const WORD v = value % 100;
  return {static_cast<char16_t>(u'0' + v / 10), static_cast<char16_t>(u'0' + v % 10)};
}

// The model's job-based accounting capability.
bool HasJobAccounting(IDeviceModelMgr* manager) {
  std::string capability;
  return manager && manager->GetGlobalAttributeString("*CapSupport_JBA:", capability) == S_OK &&
         capability == "True";
}

}  // namespace

// `*code` is left untouched when the option is unknown, so callers set a starting value or test
// the result.
bool GetHeaderFooterCode(IDeviceModelMgr* manager, const std::string& keyword, WORD* code) {
  const CodeEntry* entry = FindOption(kCodes, Option(manager, keyword));
  if (entry && code) *code = entry->code;
  return entry != nullptr;
}

// Unlike GetHeaderFooterCode this writes its output on failure too, which lets
// DrawHeaderFooterItems ignore the result.
bool GetHeaderFooterColor(IDeviceModelMgr* manager, const std::string& keyword, COLORREF* colour) {
  const ColourEntry* entry = FindOption(kColours, Option(manager, keyword));
  // An option the table lacks draws in black rather than in nothing.
  if (colour) *colour = entry ? entry->colour : RGB(0, 0, 0);
  return entry != nullptr;
}

size_t CopyLimitedText(IDeviceModelMgr* manager, const std::u16string& text, WCHAR* field, size_t limit) {
  std::u16string cut = text;
  if (IsPjlUtf8Enabled(manager)) {
    TruncateToCharLength(cut, limit, false);
  } else {
    // Here the limit counts bytes, so in a double-byte code page a limit of 63 leaves room for
    // only 31 two-byte characters.
    TruncateToByteLength(cut, CP_ACP, limit);
    // Through the code page and back: what it lacks shows as its default
    // character, as the printer will print it.
    cut = AnsiToWide(WideToAnsi(cut));
  }
  // Bounds the length once more after the conversions, so that Store cuts nothing and the returned
  // count is the length handed to it.
  if (cut.size() > limit) cut.resize(limit);
  Store(cut, field, limit + 1);
  return cut.size();
}

bool GetPrintingUserName(std::u16string& name, const std::function<std::u16string()>& job_owner) {
  name.clear();
  WCHAR buffer[1024] = {};
  DWORD size = 1024;
  bool found = GetUserNameW(buffer, &size) != FALSE;
  if (found) name = buffer;
  // A service running as the system account gets a valid answer from GetUserNameW, but that name
  // says nothing about who printed, so it is treated like a failed call.
  if (!found || name == u"SYSTEM") {
    // Printing from a service: the job's owner as the spooler records it.
    // The user who last logged on may be someone else, whose name must not
    // go on this page.
    name = job_owner ? job_owner() : std::u16string();
    found = !IsBlankText(name);
  }
  // The placeholder goes in after `found` is settled. False can therefore come with a name that
  // looks usable; BuildHeaderFooterFromSettings and MakeUserId test the result and do not print
  // it.
  if (IsBlankText(name)) name = u"UnknownUser";
  return found;
}

int GetDateOrder() {
  WCHAR text[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDATE, text, 8) <= 0) return 2;
  int order = 0;
  for (const WCHAR* p = text; *p >= u'0' && *p <= u'9'; ++p) order = order * 10 + (*p - u'0');
  // The first character is tested again because text without a leading digit also leaves `order`
  // at 0, which would pass for month first. "1" gives 1; "7" and "x" give 2.
  return order > 2 || text[0] < u'0' || text[0] > u'9' ? 2 : order;
}

// The numbered conversions pick their argument by position, so the arguments stay year, month, day
// while the format changes the order. Month 3 and day 5 give 03/05/year for order 0, 05/03/year
// for 1 and year/03/05 for 2. Ten characters and the terminator fill the field for a four-digit
// year.
void MakeDateText(int order, const SYSTEMTIME& time, WCHAR (&date)[11]) {
  const std::u16string month = TwoDigits(time.wMonth), day = TwoDigits(time.wDay);
  const char16_t* format = order == 0 ? u"%2s/%3s/%1d" : order == 1 ? u"%3s/%2s/%1d" : u"%1d/%2s/%3s";
  FormatNumbered(date, 11, format, static_cast<int>(time.wYear), month.c_str(), day.c_str());
}

// Hour 9 and minute 5 give "09:05": five characters and the terminator fill the field exactly.
void MakeTimeText(const SYSTEMTIME& time, WCHAR (&text)[6]) {
  Store(TwoDigits(time.wHour) + u":" + TwoDigits(time.wMinute), text, 6);
}

// Scans once from left to right. With number 3, "Page %d of %d" becomes "Page 3 of %d", since only
// the first "%d" is replaced, and "%%" becomes "%". A percent sign at the very end has no partner
// and is copied.
std::u16string FormatPageNumber(const std::u16string& format, int number) {
  std::u16string out;
  bool placed = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size()) {
      if (format[i + 1] == u'%') {
        out += u'%';
        ++i;
        continue;
      }
      // The format comes from the model's resource library: only the one
      // number is ever put in, whatever else the text asks for.
      if (format[i + 1] == u'd' && !placed) {
        for (char c : std::to_string(number)) out += static_cast<char16_t>(c);
        placed = true;
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

namespace {

// A text field of a record, which the renderer may hand back without its
// terminator: never read past the field.
template <size_t N>
std::u16string FieldText(const WCHAR (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::u16string(field, n);
}

// There is no middle row: 0x0201 (column 2, row 1) is a place, while 0x0202 and 0 are not.
bool IsPlace(WORD code) {
  const WORD column = code >> 8, row = code & 0xFF;
  return column >= 1 && column <= 3 && (row == 1 || row == 3);
}

}  // namespace

std::vector<HeaderFooterText> JoinHeaderFooterItems(const HeaderFooterRecord& record,
                                                    const std::u16string& page_format) {
  // The order of the texts must match the indexes given to PlaceItem, because texts[i] is drawn at
  // positions[i].
  std::u16string texts[6] = {FieldText(record.user_name),  FieldText(record.user_id),
                             FieldText(record.document_name), FormatPageNumber(page_format, record.page_number),
                             FieldText(record.date),       FieldText(record.time)};
  WORD positions[6];
  // Works on a copy, since joined items are struck out below and the caller's record must keep its
  // places.
  std::memcpy(positions, record.positions, sizeof positions);
  std::vector<HeaderFooterText> out;
  for (size_t i = 0; i < 6; ++i) {
    if (positions[i] == kHeaderFooterNotPrinted) continue;
    // A code outside the six places (the record built from the settings
    // carries 0) would turn the item into tiles over the whole page.
    if (!IsPlace(positions[i])) continue;
    std::u16string text = texts[i];
    // Collects the later items of the same place. With user name U, document D and date T, where U
    // and T stand at 0x0101 and D at 0x0203, the result is "U : T" at 0x0101, then D at 0x0203.
    for (size_t j = i + 1; j < 6 && i <= 4; ++j) {
      if (positions[j] != positions[i]) continue;
      // Only the user id (index 1) vanishes when empty; another empty item still adds its
      // separator, so U joined with an empty document name reads "U : ".
      if (j != 1 || !texts[j].empty()) text += u" : " + texts[j];
      // Struck out so that the outer loop does not draw the item a second time.
      positions[j] = kHeaderFooterNotPrinted;
    }
    out.push_back({positions[i], text});
  }
  return out;
}

bool IsHeaderFooterSetting(const HeaderFooterPrinter& context, const std::string& keyword,
                           const std::string& expected) {
  std::string value;
  return context.manager() && context.manager()->GetValue(keyword, value) == S_OK && value == expected;
}

// The zeroed flag matters: BuildHeaderFooterFromJob takes a raised flag to mean that the record is
// already built.
HeaderFooterPrinter::HeaderFooterPrinter() { std::memset(&record_, 0, sizeof record_); }

bool HeaderFooterPrinter::IsOn(const char* keyword) const { return IsHeaderFooterSetting(*this, keyword, "On"); }

std::u16string HeaderFooterPrinter::PageNumberFormat() const {
  std::u16string format;
  if (!LoadModelString(kHeaderFooterPageFormatString, format)) format = u"Page %d";
  return format;
}

bool HeaderFooterPrinter::LoadModelString(UINT id, std::u16string& out) const {
  // An installed source has the last word: when it fails, the resource library is not tried as
  // well.
  if (strings_) return strings_(id, out);
  CDeviceDescription_PlugIn* description = manager_ ? manager_->GetDescription() : nullptr;
  if (!description) return false;
  CResourceHandler resources(description->GetDescriptionFolder());
  return resources.LoadDefaultString(description, id, out);
}

std::u16string HeaderFooterPrinter::Text(const std::string& keyword) const {
  std::u16string value;
  if (!manager_ || manager_->GetValueW(keyword, value) != S_OK) return {};
  return value;
}

// The job owner's name the account settings choose (the pop-up's or the
// entered one); false when they choose none.
bool HeaderFooterPrinter::ChosenOwnerName(std::u16string& text) const {
  // Any mode other than "Administrator", an unreadable one included, uses the user's settings. The
  // pop-up is asked before the entered name and wins when both are set. True means that a rule
  // applied, not that the text is filled: MakeUserId falls back to the login name on an empty
  // text, while MakeJobUserId keeps it empty.
  const bool admin = Option(manager_, "AccountMode") == "Administrator";
  text.clear();
  if (Option(manager_, admin ? "AccountPopup_Admin" : "AccountPopup_User") == "On") {
    text = Text("JobOwnerName_Popup");
    return true;
  }
  if (Option(manager_, admin ? "SpecifyJobOwnerName_Admin" : "SpecifyJobOwnerName_User") == "EnterName") {
    text = Text(admin ? "JobOwnerName_Admin" : "JobOwnerName_User");
    return true;
  }
  return false;
}

std::u16string HeaderFooterPrinter::JobOwner(HDC dc) const {
  struct FreeGlobal {
    void operator()(JOB_INFO_1W* job) const { GlobalFree(job); }
  };
  // GetSpoolerJob hands over a global block, so the deleter must use GlobalFree. The name is
  // copied into a string before the block goes.
  const std::unique_ptr<JOB_INFO_1W, FreeGlobal> job(dc ? GetSpoolerJob(dc) : nullptr);
  return job && job->pUserName ? std::u16string(job->pUserName) : std::u16string();
}

bool HeaderFooterPrinter::PrintingUserName(HDC dc, std::u16string& name) const {
  // The spooler is asked only when the callback runs, that is, when the process's own user is
  // missing or is "SYSTEM".
  return GetPrintingUserName(name, [&] { return JobOwner(dc); });
}

bool HeaderFooterPrinter::MakeUserId(HDC dc, std::u16string& id) const {
  std::u16string user;
  const bool found = PrintingUserName(dc, user);
  // Without job accounting the id is always user\host, and an unknown user leaves just \host. With
  // accounting the order is the chosen name, then the login name, then an empty id if a rule
  // applied but gave no text. False means none of these, and the caller then does not write the
  // field.
  if (!HasJobAccounting(manager_)) {
    WCHAR computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    const std::u16string host = GetComputerNameW(computer, &size) ? computer : u"UnkownHost";
    id = (found ? user : std::u16string()) + u"\\" + host;
    return true;
  }
  std::u16string text;
  const bool chosen = ChosenOwnerName(text);
  if (!text.empty()) {
    id = text;
  } else if (found) {
    id = user;
  } else if (chosen) {
    id.clear();
  } else {
    return false;
  }
  return true;
}

void HeaderFooterPrinter::MakeHeaderFooterFont(LOGFONTW* font) const {
  if (!font) return;
  std::memset(font, 0, sizeof *font);
  const std::u16string face = Text("HFFont");
  FontList fonts;
  HDC screen = GetDC(nullptr);
  if (screen && !face.empty()) EnumFontFamiliesW(screen, face.c_str(), CollectFontProc, reinterpret_cast<LPARAM>(&fonts));
  if (screen) ReleaseDC(nullptr, screen);
  bool found = false;
  // The first listed font with exactly this face name is taken whole, including its character set.
  for (const LOGFONTW* listed : fonts) {
    if (face == listed->lfFaceName) {
      *font = *listed;
      found = true;
      break;
    }
  }
  // The entries are freed only after the match has been copied out, as `listed` points into the
  // list.
  FreeFontList(fonts);
  if (!found) {
    Store(face, font->lfFaceName, LF_FACESIZE);
    std::u16string charset;
    if (LoadModelString(kHeaderFooterCharsetString, charset)) {
      UINT value = 0;
      // Reads the leading digits only and stops at the first other character; the cast below keeps
      // the low eight bits.
      for (char16_t c : charset) {
        if (c < u'0' || c > u'9') break;
        value = value * 10 + static_cast<UINT>(c - u'0');
      }
      font->lfCharSet = static_cast<BYTE>(value);
    }
    font->lfOutPrecision = 0;
    font->lfClipPrecision = 0;
    font->lfQuality = 2;  // proof quality
    font->lfPitchAndFamily = 0;
  }
  LONG size = 0;
  if (!manager_ || manager_->GetIntValue("HFFontSize", &size) != S_OK) size = 0;
  const int resolution = devmode_ ? devmode_->dmPrintQuality : 0;
  // A negative height asks GDI for character height rather than cell height. 10 points at 600 dpi
  // give MulDiv(10, 600, 72) = 83, so lfHeight is -83. A missing size or resolution gives 0, which
  // GDI takes as its default height; PrintHeaderFooter therefore checks the resolution before
  // drawing.
  font->lfHeight = -MulDiv(size, resolution, 72);
  font->lfWidth = 0;
  // The switches only add: a listed font that is already bold or italic stays so when they are
  // off.
  if (IsOn("HFFontBold")) font->lfWeight = 700;
  if (IsOn("HFFontItalic")) font->lfItalic = 1;
}

int HeaderFooterPrinter::BuildHeaderFooterFromSettings(HDC dc) {
  const bool user_name_on = IsOn("HFUserNameToPrint");
  if (user_name_on) {
    std::u16string name;
    // Drops the "UnknownUser" placeholder, so an unknown user prints as an empty name.
    if (!PrintingUserName(dc, name)) name.clear();
    CopyLimitedText(manager_, name, record_.user_name, kHeaderFooterUserNameLimit);
  } else {
    record_.user_name[0] = 0;
  }

  const bool user_id_on = IsOn("HFUserIDToPrint");
  if (user_id_on) {
    std::u16string id;
    if (MakeUserId(dc, id)) CopyLimitedText(manager_, id, record_.user_id, kHeaderFooterUserIdLimit);
  } else {
    record_.user_id[0] = 0;
  }

  // The document counts towards the flag only when there is a name to copy; the switch alone is
  // not enough.
  bool document_copied = false;
  if (!IsOn("HFDocNameToPrint")) {
    record_.document_name[0] = 0;
  } else if (!document_name_.empty()) {
    Store(document_name_, record_.document_name, kHeaderFooterDocumentLimit);
    document_copied = true;
  }

  const bool page_on = IsOn("HFPageNumberToPrint");
  const bool date_on = IsOn("HFDateToPrint");
  const bool time_on = IsOn("HFTimeToPrint");
  if (!date_on) record_.date[0] = 0;
  if (!time_on) record_.time[0] = 0;
  if (date_on || time_on) {
    // One clock reading serves both items, so date and time cannot fall on different sides of
    // midnight.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    if (date_on) MakeDateText(GetDateOrder(), now, record_.date);
    if (time_on) MakeTimeText(now, record_.time);
  }

  // The page number counts although its value is not known yet; SetPageNumberItem fetches it page
  // by page. A raised flag also makes BuildHeaderFooterFromJob keep this record.
  record_.flag = date_on || time_on || page_on || user_name_on || user_id_on || document_copied ? 1 : 0;
  return 1;
}

// ---------------------------------------------------------------- from the job

void HeaderFooterPrinter::PlaceItem(size_t index, const char* position_keyword) {
  WORD code = 0;
  // With an unknown place option the slot keeps its value, which is "not printed" in a record
  // built from the job, and this item does not raise the flag.
  if (!GetHeaderFooterCode(manager_, position_keyword, &code)) return;
  record_.positions[index] = code;
  record_.flag = 1;
}

void HeaderFooterPrinter::SetUserNameItem(const JOB_INFO_1W& job) {
  if (!IsOn("HFUserNameToPrint")) return;
  CopyLimitedText(manager_, job.pUserName ? job.pUserName : u"", record_.user_name, kHeaderFooterUserNameLimit);
  PlaceItem(0, "HFUserNamePosition");
}

// The counterpart of MakeUserId for a record built from the job: user and machine come from the
// spooler, not from the running process.
std::u16string HeaderFooterPrinter::MakeJobUserId(const JOB_INFO_1W& job) const {
  const std::u16string user = job.pUserName ? job.pUserName : u"";
  if (HasJobAccounting(manager_)) {
    std::u16string text;
    return ChosenOwnerName(text) ? text : user;
  }
  WORD account = 0, rule = 0;
  // The bound is needed because the shared code table would also accept options of other settings,
  // whose codes are no account mode.
  const bool known = GetHeaderFooterCode(manager_, "AccountMode", &account) && account <= 1;
  if (known && GetHeaderFooterCode(manager_, account == 0 ? "SpecifyJobOwnerName_Admin" : "SpecifyJobOwnerName_User",
                                   &rule) &&
      rule == 7)
    return Text(account == 0 ? "JobOwnerName_Admin" : "JobOwnerName_User");
  return user + u"\\" + (job.pMachineName ? job.pMachineName : u"");
}

void HeaderFooterPrinter::SetUserIdItem(const JOB_INFO_1W& job) {
  if (!IsOn("HFUserIDToPrint")) return;
  CopyLimitedText(manager_, MakeJobUserId(job), record_.user_id, kHeaderFooterUserIdLimit);
  PlaceItem(1, "HFUserIDPosition");
}

void HeaderFooterPrinter::SetDocNameItem(const JOB_INFO_1W& job) {
  if (!IsOn("HFDocNameToPrint")) return;
  Store(job.pDocument ? job.pDocument : u"", record_.document_name, kHeaderFooterDocumentLimit);
  PlaceItem(2, "HFDocNamePosition");
}

void HeaderFooterPrinter::SetPageNumberItem(HDC dc) {
  if (!IsOn("HFPageNumberToPrint")) return;
  INT page = 0;
  // Without an answer from the renderer the record keeps its former page number and place.
  if (ExtEscape(dc, kEscapePageNumber, 0, nullptr, sizeof page, reinterpret_cast<LPSTR>(&page)) <= 0) return;
  record_.page_number = static_cast<WORD>(page);
  PlaceItem(3, "HFPageNumberPosition");
}

void HeaderFooterPrinter::SetDateTimeItems(const JOB_INFO_1W& job) {
  const bool date_on = IsOn("HFDateToPrint"), time_on = IsOn("HFTimeToPrint");
  if (!date_on && !time_on) return;
  // The spooler keeps the submission time in UTC, hence the way through FILETIME to local time. If
  // a step fails, both items are left out. The time is that of submission, so it does not change
  // from page to page.
  FILETIME utc{}, local{};
  SYSTEMTIME submitted{};
  if (!SystemTimeToFileTime(&job.Submitted, &utc) || !FileTimeToLocalFileTime(&utc, &local) ||
      !FileTimeToSystemTime(&local, &submitted))
    return;
  if (date_on) {
    MakeDateText(GetDateOrder(), submitted, record_.date);
    PlaceItem(4, "HFDatePosition");
  }
  if (time_on) {
    MakeTimeText(submitted, record_.time);
    PlaceItem(5, "HFTimePosition");
  }
}

JOB_INFO_1W* HeaderFooterPrinter::GetSpoolerJob(HDC dc) const {
  INT id = 0;
  if (ExtEscape(dc, kEscapeSpoolerJobId, 0, nullptr, sizeof id, reinterpret_cast<LPSTR>(&id)) < 1 || id == 0)
    return nullptr;
  DWORD needed = 0;
  // The call without a buffer is expected to fail and report the size needed; any other outcome
  // counts as no job. The size must cover at least the fixed structure before the block is read as
  // one.
  if (GetJobW(printer_, static_cast<DWORD>(id), 1, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed < sizeof(JOB_INFO_1W))
    return nullptr;
  // The strings the job points to lie in this same block, so they are valid only until it is
  // freed.
  HGLOBAL block = GlobalAlloc(GPTR, needed);
  if (!block) return nullptr;
  if (!GetJobW(printer_, static_cast<DWORD>(id), 1, static_cast<LPBYTE>(block), needed, &needed)) {
    GlobalFree(block);
    return nullptr;
  }
  return static_cast<JOB_INFO_1W*>(block);
}

bool HeaderFooterPrinter::BuildHeaderFooterFromJob(HDC dc, HeaderFooterRecord* out) {
  if (!out) return false;
  // The texts are reused for later pages; just the page number changes.
  if (record_.flag) {
    SetPageNumberItem(dc);
    *out = record_;
    return true;
  }
  struct FreeGlobal {
    void operator()(JOB_INFO_1W* job) const { GlobalFree(job); }
  };
  const std::unique_ptr<JOB_INFO_1W, FreeGlobal> job(GetSpoolerJob(dc));
  // Returns before the record is cleared, so a failed query leaves it as it was.
  if (!job) return false;
  std::memset(&record_, 0, sizeof record_);
  // Zero is not the "not printed" code, so each slot is marked; the setters below then place only
  // the items that are switched on.
  for (WORD& position : record_.positions) position = kHeaderFooterNotPrinted;
  SetUserNameItem(*job);
  SetUserIdItem(*job);
  SetDocNameItem(*job);
  SetPageNumberItem(dc);
  SetDateTimeItems(*job);
  *out = record_;
  return true;
}

// ---------------------------------------------------------------- drawing

int HeaderFooterPrinter::DrawHeaderFooterItems(HDC dc, BYTE* page_record, DWORD end_of_document,
                                               HeaderFooterRecord& record) {
  COLORREF colour = 0;
  GetHeaderFooterColor(manager_, "HFFontColor", &colour);
  LOGFONTW font{};
  MakeHeaderFooterFont(&font);
  const bool booklet = IsHeaderFooterSetting(*this, "PageLayout", "Booklet");
  const bool single_up = IsHeaderFooterSetting(*this, "MultipleUp", "None");
  // A booklet page of one page per side is placed by the renderer as a
  // whole; the items are drawn where they stand.
  const bool positioned = booklet && single_up;
  std::u16string document = FieldText(record.document_name);
  RemoveAppNameFromDocName(manager_, document);
  // The shortened name goes back into the record because JoinHeaderFooterItems reads it from
  // there.
  Store(document, record.document_name, kHeaderFooterDocumentLimit);

  const std::u16string page_format = PageNumberFormat();
  const DcDrawContext draw{manager_, devmode_, kDcDrawHeaderFooter};
  const WatermarkData none{};
  for (const HeaderFooterText& item : JoinHeaderFooterItems(record, page_format)) {
    // With several pages per side in a booklet, the page record is fetched afresh before each
    // text, and a refusal ends the pass with the remaining texts undrawn.
    if (booklet && !single_up &&
        ExtEscape(dc, kEscapePageRecord, sizeof end_of_document, reinterpret_cast<LPCSTR>(&end_of_document),
                  kPageRecordBytes, reinterpret_cast<LPSTR>(page_record)) < 1)
      return 0;
    if (!DrawRotatedText(draw, dc, page_record, item.position, font, item.text, colour, kDcBorderNone, positioned,
                         none))
      return 0;
  }
  return 1;
}

int HeaderFooterPrinter::PrintHeaderFooter(HDC dc, BYTE* page_record, DWORD end_of_document) {
  // A lambda, so that each early return and any exception still reaches the closing escape below.
  auto pass = [&]() -> int {
    HeaderFooterRecord record{};
    if (ExtEscape(dc, kEscapeRendererHeaderFooter, 0, nullptr, sizeof record, reinterpret_cast<LPSTR>(&record)) < 1) {
      // Clears whatever the refused escape may have left in the buffer before the record is built
      // from the job.
      std::memset(&record, 0, sizeof record);
      if (!BuildHeaderFooterFromJob(dc, &record)) return -1;
    }
    if (record.flag == 0) return 1;
    // dmPrintQuality may hold a DMRES_ quality word: without dots per inch
    // there is no font size to draw at, and nothing is drawn.
    if (!devmode_ || devmode_->dmPrintQuality <= 0) return 1;
    const INT begin = 1;
    INT answer = 0;
    if (ExtEscape(dc, kEscapeHeaderFooterDrawing, sizeof begin, reinterpret_cast<LPCSTR>(&begin), sizeof answer,
                  reinterpret_cast<LPSTR>(&answer)) <= 0)
      return -1;
    return DrawHeaderFooterItems(dc, page_record, end_of_document, record);
  };
  // Stays -1 when the pass throws, the same result as for a missing record.
  int result = -1;
  try {
    result = pass();
  } catch (...) {
    // Out of memory: nothing more is drawn on this page.
  }
  // The renderer's drawing bracket is closed after every pass, also one that
  // never opened it.
  const INT end = 0;
  INT answer = 0;
  ExtEscape(dc, kEscapeHeaderFooterDrawing, sizeof end, reinterpret_cast<LPCSTR>(&end), sizeof answer,
            reinterpret_cast<LPSTR>(&answer));
  return result;
}

}  // namespace Kvpf
