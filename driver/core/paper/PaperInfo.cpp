// Paper geometry over the settings of the device model manager.
#include "paper/PaperInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "description/DeviceDescription.h"
#include "model/IDeviceModelMgr.h"
#include "pal/files.h"
#include "pal/system.h"
#include "util/CoreUtil.h"

namespace Kvpf {

namespace {

// Turns the text attributes of PaperSize options into micrometre lengths and builds the
// fit-to-paper zoom on them. GetFitScalePercent asks for a source and a target size; both start
// from a CPaperInfo filled by Load and then apply the current margin, shift and poster settings.
// Nothing is cached, so a result reflects the settings at the moment of the call.
// "SameAsPaperSize" has to be resolved before an attribute is read, and helpers report failure by
// returning false. Country defaults, folder paths and thin wrappers over the spooler's form calls
// stand apart from this path.
constexpr char kSameAsPaperSize[] = "SameAsPaperSize";

// Sorted by country code; searched from the start.
constexpr RegionalPaperEntry kRegional[] = {
    {1, "Inch", "Taiwan"},      {2, "Inch", "Taiwan"},      {7, "Legal13", "Taiwan"},   {20, "Legal13", "Taiwan"},
    {27, "Legal13", "Taiwan"},  {30, "Legal13", "Taiwan"},  {31, "Legal13", "Taiwan"},  {32, "Legal13", "Taiwan"},
    {33, "Legal13", "Taiwan"},  {34, "Legal13", "Taiwan"},  {36, "Legal13", "Taiwan"},  {39, "Legal13", "Taiwan"},
    {40, "Legal13", "Taiwan"},  {41, "Legal13", "Taiwan"},  {43, "Legal13", "Taiwan"},  {44, "Legal13", "Taiwan"},
    {45, "Legal13", "Taiwan"},  {46, "Legal13", "Taiwan"},  {47, "Legal13", "Taiwan"},  {48, "Legal13", "Taiwan"},
    {49, "Legal13", "Taiwan"},  {51, "Legal", "Taiwan"},    {52, "Legal", "Taiwan"},    {54, "Legal", "Taiwan"},
    {55, "Legal", "Taiwan"},    {56, "Legal", "Taiwan"},    {57, "Legal", "Taiwan"},    {58, "Legal", "Taiwan"},
    {60, "Kai", "Taiwan"},      {61, "Legal13", "Taiwan"},  {62, "Kai", "Taiwan"},      {63, "Kai", "Taiwan"},
    {64, "Legal13", "Taiwan"},  {65, "Kai", "Taiwan"},      {66, "Kai", "Taiwan"},      {81, "Mm", "Taiwan"},
    {82, "Kai", "Taiwan"},      {84, "Kai", "Taiwan"},      {86, "Kai", "GCO"},         {90, "Legal13", "Taiwan"},
    {91, "Legal13", "Taiwan"},  {92, "Legal13", "Taiwan"},  {212, "Legal13", "Taiwan"}, {213, "Legal13", "Taiwan"},
    {216, "Legal13", "Taiwan"}, {254, "Legal13", "Taiwan"}, {263, "Legal13", "Taiwan"}, {351, "Legal13", "Taiwan"},
    {353, "Legal13", "Taiwan"}, {358, "Legal13", "Taiwan"}, {359, "Legal13", "Taiwan"}, {420, "Legal13", "Taiwan"},
    {421, "Legal13", "Taiwan"}, {593, "Legal", "Taiwan"},   {852, "Kai", "GCO"},        {886, "Kai", "Taiwan"},
    {961, "Legal13", "Taiwan"}, {962, "Legal13", "Taiwan"}, {963, "Legal13", "Taiwan"}, {965, "Legal13", "Taiwan"},
    {966, "Legal13", "Taiwan"}, {967, "Legal13", "Taiwan"}, {968, "Legal13", "Taiwan"}, {971, "Legal13", "Taiwan"},
    {972, "Legal13", "Taiwan"}, {973, "Legal13", "Taiwan"}, {974, "Legal13", "Taiwan"}, {981, "Legal13", "Taiwan"},
};
// Pins the number of rows: adding or dropping one stops the build until this number is changed
// too. The order of the rows is not checked.
static_assert(std::size(kRegional) == 68);

LONG ToLong(const std::string& text) {
  return StrToLong(text.c_str());
}

// Units of 1/1200 inch to micrometres, in unsigned 32-bit arithmetic.
LONG InchUnitsToMicrometres(DWORD value) {
  // Multiplies before dividing to keep precision, and the division truncates: 1200 units give
  // 25400, 100 units give 2116.
  return static_cast<LONG>(value * 254u / 12u);
}

// Succeeds when at least `count` texts came back, so callers may index up to count - 1 without a
// check of their own. Extra texts are accepted.
bool ReadTexts(IDeviceModelMgr* manager, const std::string& option, const char* attribute,
               std::vector<std::string>& out, size_t count) {
  out.clear();
  return manager && SUCCEEDED(manager->GetOptionAttributeValues("PaperSize", option, attribute, out)) &&
         out.size() >= count;
}

// A failed read is not reported. With a null manager the result is empty, which matches none of
// the option names compared here.
std::string Current(IDeviceModelMgr* manager, const char* feature) {
  std::string value;
  if (manager) manager->GetValue(feature, value);
  return value;
}

std::string ResolvePaperOption(IDeviceModelMgr* manager, const std::string& option) {
  return option == kSameAsPaperSize ? Current(manager, "PaperSize") : option;
}

// The value text of a keyword in a PaperSize option, as a decimal in units of
// 1/1200 inch converted to micrometres.
bool ReadInchUnits(IDeviceModelMgr* manager, const std::string& option, const char* keyword, LONG* out) {
  std::vector<std::string> texts;
  // On failure *out keeps the caller's value; GetPrintableSize relies on this for origins that
  // start at 0.
  if (!ReadTexts(manager, option, keyword, texts, 1)) return false;
  *out = InchUnitsToMicrometres(static_cast<DWORD>(StrToULong(texts[0].c_str())));
  return true;
}

bool PrintableSizeOf(IDeviceModelMgr* manager, const std::string& option, LONG* width, LONG* length) {
  auto info = CreatePaperInfo(manager, option);
  // CreatePaperInfo resolves the option itself, while GetPrintableSize expects it already
  // resolved.
  return info && GetPrintableSize(manager, ResolvePaperOption(manager, option), *info, width, length);
}

}  // namespace

bool GetFitSourceSize(IDeviceModelMgr* manager, const std::string& option, LONG* width, LONG* length) {
  auto info = CreatePaperInfo(manager, option);
  if (!info || !GetPrintableSize(manager, ResolvePaperOption(manager, option), *info, width, length)) return false;
  // With these four settings together, the margins from "ImageableArea" replace the printable size
  // computed above. If that attribute could not be read the margins are 0 and the whole paper
  // counts.
  if (IsCurrentOption(manager, "ImageableAreaSetting", "On") && IsCurrentOption(manager, "SpecifyMargins", "On") &&
      IsCurrentOption(manager, "PDLKind", "QDV") && IsCurrentOption(manager, "Margins", "Standard")) {
    *width = info->width - info->left_margin - info->right_margin;
    *length = info->length - info->bottom_margin - info->top_margin;
  }
  return true;
}

bool GetFitTargetSize(IDeviceModelMgr* manager, const std::string& option, LONG* width, LONG* length) {
  auto info = CreatePaperInfo(manager, option);
  if (!info) return false;
  LONG w = info->imageable_width, l = info->imageable_height;
  // Compares the option as passed in, so callers must hand over "SameAsPaperSize" unresolved to
  // get the printable size instead of the imageable area.
  if (option == kSameAsPaperSize && !PrintableSizeOf(manager, option, &w, &l)) return false;

  // An unreadable position also passes the "NoShift" test, but it then matches none of the names
  // below and changes nothing.
  if (IsCurrentOption(manager, "MarginShiftAutoFit", "On") &&
      !IsCurrentOption(manager, "MarginShiftPosition", "NoShift") && !IsCurrentOption(manager, "PDLKind", "PS")) {
    LONG side = 0;
    if (SUCCEEDED(manager->GetIntValue("MarginShiftSide1", &side))) {
      // The setting is scaled by 100 to compare with micrometres: a side of 100 becomes 10000,
      // that is 10 mm.
      const LONG shift = side * 100;
      const std::string position = Current(manager, "MarginShiftPosition");
      // Each pair names the same physical edge of the paper in the two orientations, so a
      // landscape left shift acts on the bottom margin.
      if (position == "Landscape_Left" || position == "Portrait_Bottom") {
        // A shift that the margin can absorb costs no space. With length 297000, both margins 4000
        // and shift 10000, the usable length becomes 297000 - 4000 - 10000 = 283000.
        if (info->bottom_margin < shift) l = info->length - info->top_margin - shift;
      } else if (position == "Landscape_Right" || position == "Portrait_Top") {
        if (info->top_margin < shift) l = info->length - info->bottom_margin - shift;
      } else if (position == "Portrait_Left" || position == "Landscape_Top") {
        if (info->left_margin < shift) w = info->width - info->right_margin - shift;
      } else if (position == "Portrait_Right" || position == "Landscape_Bottom") {
        if (info->right_margin < shift) w = info->width - info->left_margin - shift;
      }
    }
  }

  SHORT columns = 0, rows = 0;
  if (IsCurrentOption(manager, "PageLayout", "Poster") && GetPosterTiles(manager, &columns, &rows)) {
    // Two tiles in one column are laid out turned: the tile's length becomes the width, and two
    // widths make the length. A tile of 210000 x 297000 gives 297000 x 420000. Other layouts
    // multiply directly.
    if (columns == 1 && rows == 2) {
      const LONG old_width = w;
      w = l;
      l = 2 * old_width;
    } else {
      w *= columns;
      l *= rows;
    }
  }
  *width = w;
  *length = l;
  return true;
}

namespace {

LONG Percent(LONG target, LONG source) {
  // Works in tenths of a percent and adds 5 before the integer division, which rounds to the
  // nearest whole percent: 210000 over 297000 is 707, plus 5 is 712, giving 71. The source must
  // not be 0.
  return static_cast<LONG>(static_cast<float>(target) * 1000.0f / static_cast<float>(source) + 5.0f) / 10;
}

}  // namespace

void CPaperInfo::Load() {
  std::vector<std::string> texts;
  // Stops at the first attribute that cannot be read, so a paper may have its width and length but
  // zero margins.
  if (!ReadTexts(manager, option, "PaperDimension", texts, 2)) return;
  width = ToLong(texts[0]);
  length = ToLong(texts[1]);
  // Top, bottom, right and left edge, from the bottom-left corner.
  if (!ReadTexts(manager, option, "ImageableArea", texts, 4)) return;
  const LONG top = ToLong(texts[0]), bottom = ToLong(texts[1]), right = ToLong(texts[2]), left = ToLong(texts[3]);
  imageable_width = right - left;
  imageable_height = top - bottom;
  left_margin = left;
  bottom_margin = bottom;
  // Right and top are coordinates from the bottom-left corner, so the paper size is needed to turn
  // them into margins: width 210000 with right edge 205800 leaves 4200.
  right_margin = width - right;
  top_margin = length - top;
}

std::unique_ptr<CPaperInfo> CreatePaperInfo(IDeviceModelMgr* manager, const std::string& option) {
  std::unique_ptr<CPaperInfo> info(new (std::nothrow) CPaperInfo(manager, ResolvePaperOption(manager, option)));
  if (info) info->Load();
  return info;
}

// False also covers a null argument and a failed read, so a negated call means "not known to be
// this option".
bool IsCurrentOption(IDeviceModelMgr* manager, const char* feature, const char* option) {
  std::string value;
  return manager && option && SUCCEEDED(manager->GetValue(feature, value)) && value == option;
}

bool GetPrintableOrigin(IDeviceModelMgr* manager, const std::string& option, LONG* x, LONG* y) {
  std::vector<std::string> texts;
  if (!ReadTexts(manager, ResolvePaperOption(manager, option), "*PrintableOrigin:", texts, 1)) return false;
  const std::string& text = texts[0];
  const size_t open = text.find('(');
  // A missing delimiter passes npos down the chain, so the one test of `close` covers all three.
  // For "(100,50)" the positions are 0, 4 and 7, and the parts "100" and "50" become 2116 and
  // 1058.
  const size_t comma = open == std::string::npos ? open : text.find(',', open + 1);
  const size_t close = comma == std::string::npos ? comma : text.find(')', comma + 1);
  if (close == std::string::npos) return false;
  const auto first = static_cast<DWORD>(StrToULong(text.substr(open + 1, comma - open - 1).c_str()));
  const auto second = static_cast<DWORD>(StrToULong(text.substr(comma + 1, close - comma - 1).c_str()));
  // Either output may be null when the caller wants one coordinate.
  if (x) *x = InchUnitsToMicrometres(first);
  if (y) *y = InchUnitsToMicrometres(second);
  return true;
}

bool GetPrintableSize(IDeviceModelMgr* manager, const std::string& option, const CPaperInfo& info, LONG* width,
                      LONG* length) {
  if (!manager || !width || !length) return false;
  // For PS the size comes straight from the option's imageable area; `info` and the "Margins"
  // setting play no part.
  if (IsCurrentOption(manager, "PDLKind", "PS")) {
    std::vector<std::string> texts;
    if (!ReadTexts(manager, option, "ImageableArea", texts, 4)) return false;
    *width = ToLong(texts[2]) - ToLong(texts[3]);
    *length = ToLong(texts[0]) - ToLong(texts[1]);
    return true;
  }
  // These options take their origins and limits from the "SpecifySize" option, not from their own
  // name.
  const bool custom = option.compare(0, 4, "KVC_") == 0 || option.compare(0, 4, "KVL_") == 0 || option == "SpecifySize";
  LONG x = 0, y = 0;
  if (custom) {
    // A description with custom sizes gives both origins; a missing one
    // counts as no margin.
    ReadInchUnits(manager, "SpecifySize", "*CustPrintableOriginX:", &x);
    ReadInchUnits(manager, "SpecifySize", "*CustPrintableOriginY:", &y);
    LONG max = 0;
    // Widens the margin when the printable width would exceed the limit. With width 330000, x 4233
    // and limit 300000, 321534 is too wide, so x becomes 15000 and the width 300000.
    if (ReadInchUnits(manager, "SpecifySize", "*MaxPrintableWidth:", &max) && max < info.width - 2 * x)
      x = static_cast<LONG>(static_cast<DWORD>(info.width - max) >> 1);
    if (ReadInchUnits(manager, "SpecifySize", "*MaxPrintableHeight:", &max) && max < info.length - 2 * y)
      y = static_cast<LONG>(static_cast<DWORD>(info.length - max) >> 1);
  } else {
    // The result is ignored on purpose of the defaults: without an origin, x and y stay 0 and the
    // full paper is printable.
    GetPrintableOrigin(manager, option, &x, &y);
  }
  *width = info.width - 2 * x;
  *length = info.length - 2 * y;
  // Must follow the origin calculation, because it overrides it with the full paper size.
  if (IsCurrentOption(manager, "Margins", "None")) {
    *width = info.width;
    *length = info.length;
  }
  return true;
}

LONG GetFitScalePercent(IDeviceModelMgr* manager, const std::string& source, const std::string& target) {
  LONG ws = 0, ls = 0, wt = 0, lt = 0;
  if (!GetFitSourceSize(manager, source, &ws, &ls) || !GetFitTargetSize(manager, target, &wt, &lt)) return 0;
  // A paper without extent fits nothing.
  if (ws <= 0 || ls <= 0 || wt <= 0 || lt <= 0) return 0;
  // The smaller ratio makes both directions fit. The check above keeps zero out of the divisors.
  return std::min(Percent(wt, ws), Percent(lt, ls));
}

bool GetPosterTiles(IDeviceModelMgr* manager, SHORT* columns, SHORT* rows) {
  const std::string mode = Current(manager, "PosterMode");
  const size_t x = mode.find('x');
  // Rejects a mode without an 'x' or with nothing after it; "2x3" gives 2 columns and 3 rows.
  if (x == std::string::npos || x + 1 >= mode.size()) return false;
  if (columns) *columns = static_cast<SHORT>(StrToLong(mode.substr(0, x).c_str()));
  if (rows) *rows = static_cast<SHORT>(StrToLong(mode.substr(x + 1).c_str()));
  return true;
}

const RegionalPaperEntry* FindRegionalPaperEntry(DWORD country) {
  for (const RegionalPaperEntry& entry : kRegional)
    if (entry.country == country) return &entry;
  return nullptr;
}

const RegionalPaperEntry* FindRegionalPaperEntry() {
  WCHAR text[16] = {};
  // The locale's country code arrives as decimal text, so "81" must be parsed before it can select
  // the row for 81.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, 16) <= 0) return nullptr;
  DWORD country = 0;
  if (!ParseUInt(WideToUtf8(text).c_str(), &country)) return nullptr;
  return FindRegionalPaperEntry(country);
}

// The handler may be null when memory runs out, which BuildCommonDocumentsPath checks. A null
// description gives it an empty folder.
CDocumentsFolderPath::CDocumentsFolderPath(CDeviceDescription_PlugIn* description, UINT string_id)
    : resources_(new (std::nothrow)
                     CResourceHandler(description ? description->GetDescriptionFolder() : std::u16string())),
      description_(description),
      string_id_(string_id) {}

CDocumentsFolderPath::~CDocumentsFolderPath() = default;

std::u16string BuildCommonDocumentsPath(const CDocumentsFolderPath& path) {
  WCHAR folder[MAX_PATH] = {};
  std::u16string out;
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, 0, folder))) out = folder;
  IResourceHandler* resources = path.GetResources();
  if (!resources) return out;
  std::u16string part;
  if (resources->LoadDefaultString(path.GetDescription(), 20836, part) && !part.empty()) out += u"\\" + part;
  part.clear();
  // String id 0 means the path has no last part. A part that is empty or fails to load is left out
  // together with its backslash.
  if (path.GetStringId() != 0 && resources->LoadDefaultString(path.GetDescription(), path.GetStringId(), part) &&
      !part.empty())
    out += u"\\" + part;
  return out;
}

std::u16string GetMyDocumentsPath() {
  WCHAR folder[MAX_PATH] = {};
  // The shell call needs a buffer of MAX_PATH characters; failure yields an empty path.
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, folder))) return {};
  return folder;
}

BOOL CFormDBAccess::AddForm(FORM_INFO_1W* form) {
  // The level tells the spooler how to read the byte pointer, so 1 must stay paired with
  // FORM_INFO_1W here and in the calls below.
  return AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(form));
}
BOOL CFormDBAccess::DeleteForm(LPWSTR name) {
  return DeleteFormW(printer_, name);
}
BOOL CFormDBAccess::EnumForms(LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned) {
  // Called with a null buffer and size 0 it fails but reports the bytes needed, which is how a
  // caller sizes its buffer.
  return EnumFormsW(printer_, 1, buffer, size, needed, returned);
}
BOOL CFormDBAccess::SetForm(LPWSTR name, FORM_INFO_1W* form) {
  return SetFormW(printer_, name, 1, reinterpret_cast<LPBYTE>(form));
}
BOOL CFormDBAccess::GetForm(LPWSTR name, LPBYTE buffer, DWORD size, LPDWORD needed) {
  return GetFormW(printer_, name, 1, buffer, size, needed);
}

}  // namespace Kvpf
