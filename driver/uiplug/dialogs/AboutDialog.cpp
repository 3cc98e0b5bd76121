/*
 * Builds and shows the texts, fonts and logo of the about box. A static control picks its text by
 * control name in its constructor, from the data manager, the string resources and version blocks
 * on disk; UpdateState later puts that finished text and a font made on first use into the window.
 * The logo control keeps one bitmap, sizes the dialog around it at initialisation and paints the
 * product comment over it, so OnInitDialog and OnPaint share picture_. The log status line takes
 * two steps: findings read once per process, then text formatted against the current clock.
 */
#include "AboutDialog.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "DspInfo.h"
#include "features/FeatureHelpers.h"
#include "model/DataMgr.h"
#include "pal/files.h"
#include "pal/gdi.h"
#include "pal/modules.h"
#include "pal/profile.h"
#include "pal/resources.h"
#include "pal/shell.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/time.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// A feature that cannot be read counts as not having the option, so a negated test is also true
// for a model that lacks the feature.
bool Is(IDataMgr& data, const char* feature, const char* option) {
  std::string value;
  return data.GetValue(feature, value) == S_OK && value == option;
}

// A string that fails to load becomes empty, so the texts joined from several resources just lose
// that piece.
std::u16string LoadText(IDataMgr& data, UINT id) {
  std::u16string text;
  return data.LoadDefaultString(id, text) ? text : std::u16string();
}

std::string GlobalText(IDataMgr& data, const char* attribute) {
  std::string value;
  return data.GetGlobalAttributeString(attribute, value) == S_OK ? value : std::string();
}

// Maps each byte to the character of the same number, which is right for ASCII text such as digits
// and keys. UTF-8 from the model goes through Utf8ToWide instead, as its multi-byte characters
// would be split here.
std::u16string Widen(const std::string& text) {
  std::u16string out;
  // The unsigned type keeps a byte such as 0xE9 at U+00E9; a signed char would be extended to
  // 0xFFE9.
  for (unsigned char c : text) out += static_cast<char16_t>(c);
  return out;
}

// The module this code is in: the plug-in.
HMODULE PlugInModule() {
  HMODULE module = nullptr;
  // The function's own address identifies the module, so its file name need not be known. The
  // reference count stays unchanged, so the handle must not be freed.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&PlugInModule), &module);
  return module;
}

std::u16string PlugInFile() {
  WCHAR path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(PlugInModule(), path, MAX_PATH);
  return length ? std::u16string(path, length) : std::u16string();
}

// The version block of a file, empty when it has none.
std::vector<BYTE> ReadVersionBlock(const std::u16string& file) {
  if (file.empty()) return {};
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
  if (size == 0) return {};
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return {};
  return block;
}

// Looks a name up under the first language and code page the block lists. The pointers
// VerQueryValueW returns lie inside the block, so the value is copied out before the block can go
// away.
std::u16string QueryString(const std::vector<BYTE>& block, const char16_t* name) {
  if (block.empty()) return {};
  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation* translation = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&translation),
                      &length) ||
      !translation || length < sizeof(Translation))
    return {};
  char key[64];
  // Language 0x0409 with code page 0x04b0 gives "\StringFileInfo\040904b0\", to which the name is
  // added. The four-digit padding is part of the key, and the lookup fails without it.
  std::snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);
  std::u16string path = Widen(key) + name;
  WCHAR* value = nullptr;
  if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<LPVOID*>(&value), &length) || !value) return {};
  return std::u16string(pal::WideView(value));
}

// The format of string 8303 filled in order: "%d" takes the next number,
// "%s" the text, "%%" a percent sign; anything else stands as written.
std::u16string FillVersionFormat(const std::u16string& format, const int (&numbers)[5], const std::u16string& text) {
  std::u16string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // A percent sign that ends the format has no kind after it and is copied, which also keeps the
    // read of the next character in range.
    if (format[i] != u'%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    const char16_t kind = format[++i];
    if (kind == u'd' && next < 4) {
      out += Widen(std::to_string(numbers[next++]));
    } else if (kind == u'd' && next == 4) {
      // The fifth number is the host code. A sixth "%d" finds no number left and falls through to
      // the last branch, which writes it out unchanged.
      out += Widen(std::to_string(numbers[4]));
      ++next;
    } else if (kind == u's') {
      out += text;
    } else if (kind == u'%') {
      out += u'%';
    } else {
      out += u'%';
      out += kind;
    }
  }
  // The filled text is cut to 127 characters, before the caller adds the label and suffixes around
  // it.
  if (out.size() > 127) out.resize(127);
  return out;
}

bool IsFolder(const std::u16string& path) {
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them, so a missing path
  // would pass as a folder without the first test.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string FormatLocalTime(std::time_t seconds) {
  // Seconds since 1970 as a file time (100 ns since 1601), to local time.
  const ULONGLONG ticks = (static_cast<ULONGLONG>(seconds) + 11644473600ULL) * 10000000ULL;
  FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  FILETIME local{};
  SYSTEMTIME time{};
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &time)) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u:%02u", time.wYear, time.wMonth, time.wDay, time.wHour,
                time.wMinute, time.wSecond);
  return text;
}

// The reverse of the conversion in FormatLocalTime: ticks are cut to whole seconds, then moved
// from 1601 to 1970, so the result compares directly with the expiry.
std::time_t Now() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return static_cast<std::time_t>(ticks / 10000000ULL - 11644473600ULL);
}

}  // namespace

// ---------------------------------------------------------------- log enabler

bool IsLogFolderUsable(const std::u16string& folder) {
  if (folder.empty()) return false;
  if (IsFolder(folder)) return true;
  // The folders the creation will make, innermost first.
  std::vector<std::u16string> made;
  // For "C:\logs\a\b" with "C:\logs" present, the list becomes "C:\logs\a\b", "C:\logs\a".
  // Trailing separators go first so that no folder is listed twice, and the walk ends at an
  // existing folder, at a bare drive or when no separator is left.
  for (std::u16string path = folder; !path.empty() && !IsFolder(path);) {
    while (!path.empty() && (path.back() == u'\\' || path.back() == u'/')) path.pop_back();
    if (path.empty() || path.back() == u':') break;
    made.push_back(path);
    const size_t cut = path.find_last_of(u"\\/");
    if (cut == std::u16string::npos) break;
    path.resize(cut);
  }
  const int result = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  if (result == static_cast<int>(ERROR_PATH_NOT_FOUND) || result == static_cast<int>(ERROR_BAD_PATHNAME) ||
      result == static_cast<int>(ERROR_FILENAME_EXCED_RANGE))
    return false;
  // Other result codes do not decide by themselves; what counts is whether the folder is there
  // now.
  const bool usable = IsFolder(folder);
  // RemoveDirectoryW takes only empty folders, so the order from the innermost outwards matters: a
  // parent can go once its child is gone.
  for (const std::u16string& path : made) RemoveDirectoryW(path.c_str());
  return usable;
}

LogEnablerFindings ReadLogEnablerFindings(HANDLE printer) {
  LogEnablerFindings f;
  if (!ReadLogEnablerSettings(printer, f.folder, f.flag, f.expiry, f.path)) return f;
  // The open is only a probe for `present`. It shares reading but not writing, so a file that
  // another process holds open for writing counts as absent.
  HANDLE file = CreateFileW(f.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return f;
  CloseHandle(file);
  f.present = true;
  // The folder check comes last because it touches the disk; a zero flag, a zero expiry or an
  // empty folder settles the answer before it.
  f.enabled = f.flag != 0 && f.expiry != 0 && !f.folder.empty() && IsLogFolderUsable(f.folder);
  return f;
}

std::u16string FormatLogEnablerText(const LogEnablerFindings& findings, HANDLE printer, std::time_t now) {
  char text[260] = {};
  // The driver's .cfg is consulted only without an enabler file. A file that opens but does not
  // enable the log gives the error line, even if the .cfg has a flag.
  if (!findings.present) {
    const std::u16string config = GetDependentFileByExt(printer, u".cfg");
    if (config.empty()) return {};
    WCHAR value[261] = {};
    GetPrivateProfileStringW(u"Log", u"Log", u"0", value, 260, config.c_str());
    const ULONG flag = ParseULongAuto(WideToUtf8(pal::WideView(value)).c_str());
    if (flag == 0) return {};
    // A flag of 16 is shown as "FLAG=0x00000010L".
    std::snprintf(text, sizeof text, "PreConfig\nFLAG=0x%08lxL", static_cast<unsigned long>(flag));
  } else if (!findings.enabled) {
    std::snprintf(text, sizeof text, "Log Enabler : File Error");
  } else {
    // The expiry second itself already counts as expired.
    if (now >= static_cast<std::time_t>(findings.expiry)) return {};
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    // Bias is the minutes to add to local time to get UTC, hence the sign change: a bias of -540
    // gives 9, shown as "UTC+9:00".
    const int offset = static_cast<int>(-zone.Bias) / 60;
    const std::string local = FormatLocalTime(static_cast<std::time_t>(findings.expiry));
    std::snprintf(text, sizeof text, "Log Enabler\nFLAG=0x%08lxL\nEXPIRE_DATE=%lu(%s UTC+%d:00)",
                  static_cast<unsigned long>(findings.flag), static_cast<unsigned long>(findings.expiry),
                  local.c_str(), offset);
  }
  return Widen(text);
}

std::u16string BuildLogEnablerText(IDataMgr& data) {
  HANDLE printer = data.GetPrinterHandle();
  // The static is filled by the first call and kept for the life of the process, so a changed
  // enabler file has no effect until the process restarts. The time is taken anew on each call, so
  // the line can still vanish at expiry.
  static const LogEnablerFindings findings = ReadLogEnablerFindings(printer);
  return FormatLogEnablerText(findings, printer, Now());
}

COLORREF GetLogoFontColor(IDataMgr& data) {
  std::vector<std::string> values;
  // Only the first value counts and the match is exact; a missing attribute or another spelling
  // gives white.
  if (data.GetFeatureAttributeValues("CorporateLogo", "*FontColor:", values) == S_OK && !values.empty() &&
      values.front() == "Black")
    return RGB(0, 0, 0);
  return RGB(255, 255, 255);
}

// ---------------------------------------------------------------- texts

std::u16string ReadVersionString(const std::u16string& file, const char16_t* name) {
  return QueryString(ReadVersionBlock(file), name);
}

std::u16string BuildVersionText(IDataMgr& data, int hostCode) {
  const std::vector<BYTE> block = ReadVersionBlock(PlugInFile());
  // Both stay zero when the file has no usable version block, so the text then shows version
  // numbers of 0 instead of failing.
  DWORD most = 0, least = 0;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!block.empty() && VerQueryValueW(block.data(), u"\\", reinterpret_cast<LPVOID*>(&fixed), &length) && fixed &&
      length >= sizeof(VS_FIXEDFILEINFO)) {
    most = fixed->dwProductVersionMS;
    least = fixed->dwProductVersionLS;
  }
  // Each half packs two numbers: a most significant half of 0x00050002 gives 5 and 2. The order
  // here is the order in which the format's "%d" marks take them.
  const int numbers[5] = {static_cast<int>(HIWORD(most)), static_cast<int>(LOWORD(most)),
                          static_cast<int>(HIWORD(least)), static_cast<int>(LOWORD(least)), hostCode};
  std::u16string text = LoadText(data, kVersionLabelText) + u"\n" +
                        FillVersionFormat(LoadText(data, kVersionFormatText), numbers,
                                          LoadText(data, kVersionKindText)) +
                        u" " + LoadText(data, kVersionSuffixText);
  if (!GlobalText(data, "*PDCTID:").empty()) text += u" " + LoadText(data, kProductSuffixText);
  return text;
}

// An empty result means that the model has no product id, and the logo's OnPaint then skips the
// comment.
std::u16string BuildProductComment(IDataMgr& data) {
  std::string product;
  if (data.GetGlobalAttributeString("*PDCTID:", product) != S_OK || product.empty()) return {};
  std::u16string comment = LoadText(data, kProductCommentText);
  std::string extra;
  if (data.GetGlobalAttributeString("*AdditionalVersionComment:", extra) == S_OK) {
    // Doubled, so that the text shows the ampersands instead of underlining.
    for (char16_t c : Utf8ToWide(extra)) {
      comment += c;
      if (c == u'&') comment += u'&';
    }
  }
  return comment;
}

// The plug-in's own notice comes first, then under PS the version and notice of the driver's
// configuration file. If the driver query fails, the text ends after the line break.
std::u16string BuildLegalNotice(IDataMgr& data) {
  std::u16string text;
  if (!Is(data, "pfsst_OEM", "Dravo")) text += ReadVersionString(PlugInFile(), u"LegalCopyRight");
  if (Is(data, "PDLKind", "PS")) {
    text += u"\n";
    HANDLE printer = data.GetPrinterHandle();
    DWORD needed = 0;
    // The first call has no buffer and only reports the size needed; the second fills it. The
    // structure's string pointers point into that buffer, so it must outlive their use.
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    if (needed >= sizeof(DRIVER_INFO_2W)) {
      std::vector<BYTE> buffer(needed);
      if (GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed)) {
        const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
        const std::vector<BYTE> block =
            info->pConfigFile ? ReadVersionBlock(std::u16string(pal::WideView(info->pConfigFile)))
                              : std::vector<BYTE>();
        if (!block.empty())
          text += LoadText(data, kCoreVersionLabelText) + QueryString(block, u"ProductVersion") + u"\n" +
                  QueryString(block, u"LegalCopyRight");
      }
    }
  } else if (!Is(data, "pfsst_OEM", "Own")) {
    // Moves the notice two lines down where no core version follows it.
    text = u"\n\n" + text;
  }
  return text;
}

// ---------------------------------------------------------------- version texts

CStaticText_VersionInfo::CStaticText_VersionInfo(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog,
                                                 const std::string& name, const std::string& parentName, int textId)
    : CStaticText(uiInfo, dataMgr, dialog, name, parentName, textId) {
  // Heights here are in points; UpdateState turns them into pixels. These are the defaults for
  // names that set no font below.
  logFont_.lfHeight = 10;
  logFont_.lfWeight = 400;
  std::u16string face = u"Arial";
  auto setFace = [this](const std::u16string& f) {
    // Clearing first removes the tail of a longer earlier name. With at most LF_FACESIZE - 1
    // characters copied, the name stays null-terminated.
    std::memset(logFont_.lfFaceName, 0, sizeof logFont_.lfFaceName);
    f.copy(logFont_.lfFaceName, std::min<size_t>(f.size(), LF_FACESIZE - 1));
  };
  setFace(face);
  const bool dravo = Is(dataMgr, "pfsst_OEM", "Dravo");
  const bool own = Is(dataMgr, "pfsst_OEM", "Own");
  // "Dravo" keeps 10 points at weight 400, "Own" gets 13 points at 400, and the rest 10 points at
  // 700.
  auto versionFont = [&] {
    if (dravo) return;
    if (own)
      logFont_.lfHeight = 13;
    else
      logFont_.lfWeight = 700;
  };
  if (name == "TXT_D029_AboutModelName") {
    info_ = Utf8ToWide(GlobalText(dataMgr, "*ModelName:"));
    logFont_.lfHeight = 18;
    logFont_.lfWeight = 700;
  } else if (name == "TXT_D029_LogEnabler") {
    info_ = BuildLogEnablerText(dataMgr);
    logFont_.lfHeight = 8;
    logFont_.lfWeight = 800;
  } else if (name == "TXT_D029_VersionInfo") {
    int match = 0;
    info_ = BuildVersionText(dataMgr, uiInfo.GetCallerType(dialog, &match));
    versionFont();
  } else if (name == "TXT_D029_CommentInfo") {
    info_ = BuildProductComment(dataMgr);
    versionFont();
    setFace(u"MS Shell Dlg");
  } else if (name == "TXT_D029_CopyRightInfo") {
    info_ = BuildLegalNotice(dataMgr);
  }
}

// WM_SETFONT does not hand the font over to the control, so this object owns it and has to delete
// it.
CStaticText_VersionInfo::~CStaticText_VersionInfo() {
  if (font_) DeleteObject(font_);
}

LRESULT CStaticText_VersionInfo::UpdateState(LPARAM /*arg*/) {
  if (GetDisplayState() != 0 && GetCtrlWindow()) {
    // The font is made at the first visible update and kept, so later updates reuse it along with
    // the resolution found then.
    if (!font_) {
      HDC dc = GetDC(GetDialog());
      const int resolution = Is(GetDataMgr(), "pfsst_NewCI", "On") ? 96 : (dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96);
      if (dc) ReleaseDC(GetDialog(), dc);
      LOGFONTW font = logFont_;
      // A negative height asks for character height instead of cell height. 10 points at 96 dpi
      // give -960 / 72 = -13, the fraction being dropped; 18 points give -24.
      font.lfHeight = -logFont_.lfHeight * resolution / 72;
      font_ = CreateFontIndirectW(&font);
    }
    if (font_) SendMessageW(GetCtrlWindow(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    SetWindowTextW(GetCtrlWindow(), info_.c_str());
  }
  RefreshWindows();
  return 1;
}

LRESULT CStaticText_VersionInfo::OnCtlColorStatic(CMsgInfo& msg) {
  if (!Is(GetDataMgr(), "pfsst_NewCI", "On")) return 0;
  HDC dc = reinterpret_cast<HDC>(msg.wParam);
  SetTextColor(dc, GetLogoFontColor(GetDataMgr()));
  SetBkMode(dc, TRANSPARENT);
  // A null brush with a transparent background mode leaves what lies behind the text in place. It
  // is a stock object, so nobody has to delete it.
  return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

// ---------------------------------------------------------------- logo

CBitmapCtrl_CorporationLogo::CBitmapCtrl_CorporationLogo(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog,
                                                         const std::string& name)
    : CBitmapCtrl(uiInfo, dataMgr, dialog, name), comment_(BuildProductComment(dataMgr)) {}

CBitmapCtrl_CorporationLogo::~CBitmapCtrl_CorporationLogo() {
  comment_.clear();
  if (picture_) DeleteObject(picture_);
}

// Use `out` only on true: when the conversion to client coordinates fails, it already holds screen
// coordinates.
bool CBitmapCtrl_CorporationLogo::GetRectInParent(HWND window, RECT& out) {
  if (!window || !GetWindowRect(window, &out)) return false;
  HWND parent = GetParent(window);
  POINT corners[2] = {{out.left, out.top}, {out.right, out.bottom}};
  if (!ScreenToClient(parent, &corners[0]) || !ScreenToClient(parent, &corners[1])) return false;
  out = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return true;
}

bool CBitmapCtrl_CorporationLogo::MoveItem(HWND dialog, int id, int dx, int dy) {
  HWND item = GetDlgItem(dialog, id);
  RECT rect{};
  if (!GetRectInParent(item, rect)) return false;
  return SetWindowPos(item, nullptr, rect.left + dx, rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER) != FALSE;
}

bool CBitmapCtrl_CorporationLogo::ScaleItem(HWND dialog, int id, double sx, double sy) {
  HWND item = GetDlgItem(dialog, id);
  RECT rect{};
  if (!GetRectInParent(item, rect)) return false;
  // Edges are scaled, and the size is taken from them, so items that shared an edge still do. With
  // sx = 1.5, left 11 and right 50 become 16 and 75, a width of 59.
  const int left = static_cast<int>(rect.left * sx), right = static_cast<int>(rect.right * sx);
  const int top = static_cast<int>(rect.top * sy), bottom = static_cast<int>(rect.bottom * sy);
  return SetWindowPos(item, nullptr, left, top, right - left, bottom - top, SWP_NOZORDER) != FALSE;
}

// The handle stays owned by this object and callers must not delete it. Only a success is kept;
// after a failure the next call tries again.
HBITMAP CBitmapCtrl_CorporationLogo::LoadLogo() {
  if (picture_) return picture_;
  const int id = GetBitmapId();
  HMODULE module = id ? FindBitmapModule(id) : nullptr;
  if (module) picture_ = LoadBitmapHandle(module, id);
  return picture_;
}

LRESULT CBitmapCtrl_CorporationLogo::OnInitDialog(LPARAM arg) {
  const LRESULT result = CBitmapCtrl::OnInitDialog(arg);
  HWND window = GetCtrlWindow();
  HBITMAP picture = LoadLogo();
  if (!window || !picture) return result;
  SendMessageW(window, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
  BITMAP info{};
  // The window takes the bitmap's size before it is measured below, since the dialog's growth is
  // worked out from this new rectangle.
  if (GetObjectW(picture, sizeof info, &info))
    SetWindowPos(window, nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER);
  // The dialog grows to the logo: beyond its client width, and below the
  // old design's frame.
  HWND dialog = GetDialog();
  RECT logo{}, client{}, frame{}, before{};
  if (!GetRectInParent(window, logo) || !GetClientRect(dialog, &client) ||
      !GetRectInParent(GetDlgItem(dialog, kAboutOldDesignItem), frame) || !GetWindowRect(dialog, &before))
    return result;
  // A logo ending at 620 in a client area 600 wide gives dx = 20. The borders do not change, so
  // the same amount is added to the outer size. A smaller logo gives a negative value and shrinks
  // the dialog.
  const int dx = logo.right - client.right;
  const int dy = logo.bottom - frame.bottom;
  const int oldWidth = before.right - before.left, oldHeight = before.bottom - before.top;
  const int newWidth = oldWidth + dx, newHeight = oldHeight + dy;
  // Zero or negative old sizes leave here, before they become divisors.
  if (!SetWindowPos(dialog, nullptr, 0, 0, newWidth, newHeight, SWP_NOMOVE | SWP_NOZORDER) || oldWidth <= 0 ||
      oldHeight <= 0)
    return result;
  const double sx = static_cast<double>(newWidth) / oldWidth, sy = static_cast<double>(newHeight) / oldHeight;
  // The frame and comment items are stretched with the dialog, while the OK button and its frame
  // keep their size and move by the growth. The first item that fails ends the layout and leaves
  // earlier changes in place.
  for (int id : {kAboutLogoFrameItem, kAboutCommentItem, kAboutLogoNoteItem})
    if (!ScaleItem(dialog, id, sx, sy)) return result;
  for (int id : {kAboutOkFrameItem, IDOK})
    if (!MoveItem(dialog, id, dx, dy)) return result;
  return result;
}

LRESULT CBitmapCtrl_CorporationLogo::OnPaint(CMsgInfo& /*msg*/) {
  HWND window = GetCtrlWindow();
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  if (!dc) return 1;
  RECT client{};
  GetClientRect(window, &client);
  if (HBITMAP picture = LoadLogo()) {
    BITMAP info{};
    HDC source = CreateCompatibleDC(dc);
    if (source && GetObjectW(picture, sizeof info, &info)) {
      // The bitmap must be selected out again before the memory DC is deleted, because the same
      // handle is used for the next paint.
      HGDIOBJ old = SelectObject(source, picture);
      StretchBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
      SelectObject(source, old);
    }
    if (source) DeleteDC(source);
  }
  // The comment item serves as a template: its rectangle and font decide where and how the comment
  // is drawn on the logo.
  HWND note = GetDlgItem(GetDialog(), kAboutCommentItem);
  RECT rect{};
  if (!comment_.empty() && GetRectInParent(note, rect)) {
    // From the dialog's client area to the logo's.
    RECT logo{};
    // An item at left 30 over a logo at left 10 is drawn at 20.
    if (GetRectInParent(window, logo)) rect = {rect.left - logo.left, rect.top - logo.top, rect.right - logo.left, rect.bottom - logo.top};
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(note, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetLogoFontColor(GetDataMgr()));
    DrawTextW(dc, comment_.c_str(), static_cast<int>(comment_.size()), &rect,
              DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS);
    // Puts the DC's own font back before EndPaint; the selected one belongs to the comment item.
    if (old) SelectObject(dc, old);
  }
  EndPaint(window, &paint);
  return 1;
}

// ---------------------------------------------------------------- web site

void OpenMakerWebSite(IDataMgr& data) {
  const std::u16string address = LoadText(data, kWebSiteText);
  if (!address.empty()) ShellExecuteW(nullptr, u"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

LRESULT CButton_ExecuteWebSite::OnCommand(CMsgInfo& msg) {
  // The high word of wParam is the notification code; other notifications of the button are
  // reported as not handled.
  if (HIWORD(msg.wParam) != BN_CLICKED) return 0;
  OpenMakerWebSite(GetDataMgr());
  return 1;
}

}  // namespace Kvpf
