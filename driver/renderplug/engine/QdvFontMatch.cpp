// Font enumeration and matching of TrueType fonts to device fonts.
#include "QdvFontMatch.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "QdvDataFile.h"
#include "QdvDeviceFont.h"
#include "pal/gdi.h"
#include "pal/memory.h"
#include "pal/screen_gdi.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace {

size_t Length(const WCHAR* text) { return std::char_traits<char16_t>::length(text); }

// ---- enumeration ----

struct EnumState {
  std::vector<std::u16string> names;
  // Counted in bytes, with two for each NUL: a name of 5 UTF-16 units adds 12. The closing empty
  // text is not included.
  size_t total = 0;
  HDC dc = nullptr;
};

// Returning 1 continues the enumeration, so fonts that are not TrueType and names already held are
// passed over without ending it.
int StyleProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM data) {
  auto* state = reinterpret_cast<EnumState*>(data);
  if (!(type & TRUETYPE_FONTTYPE)) return 1;
  const auto* elf = reinterpret_cast<const ENUMLOGFONTW*>(font);
  // The search for the NUL stops at the end of the array, so a name that fills it completely is
  // still read within bounds.
  std::u16string name(elf->elfFullName, std::find(std::begin(elf->elfFullName), std::end(elf->elfFullName), 0));
  if (std::find(state->names.begin(), state->names.end(), name) != state->names.end()) return 1;
  try {
    state->names.push_back(name);
  } catch (...) {
    // The 0 ends the enumeration and travels back through FamilyProc, so QdvEnumTrueTypeFullNames
    // returns null rather than a partial list.
    return 0;
  }
  state->total += name.size() * 2 + 2;
  return 1;
}

// With no family given, GDI reports one font per family, so each TrueType family is enumerated
// again by name to reach its styles. The inner result is passed on: a 0 from StyleProc stops the
// outer enumeration too.
int FamilyProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM data) {
  auto* state = reinterpret_cast<EnumState*>(data);
  if (!(type & TRUETYPE_FONTTYPE)) return 1;
  return EnumFontFamiliesW(state->dc, font->lfFaceName, &StyleProc, data);
}

// ---- name groups ----

const char16_t* const kGroups[][10] = {
    {u"KV リョービ 本明朝-L", u"平成明朝", u"ＭＳ 明朝"},
    {u"KV リョービ P本明朝-L", u"ＭＳ Ｐ明朝"},
    {u"@KV リョービ 本明朝-L", u"@平成明朝", u"@ＭＳ 明朝"},
    {u"@KV リョービ P本明朝-L", u"@ＭＳ Ｐ明朝"},
    {u"KV リョービ ゴシック-B", u"平成角ゴシック", u"ＭＳ ゴシック"},
    {u"KV リョービ Pゴシック-B", u"ＭＳ Ｐゴシック"},
    {u"@KV リョービ ゴシック-B", u"@平成角ゴシック", u"@ＭＳ ゴシック"},
    {u"@KV リョービ Pゴシック-B", u"@ＭＳ Ｐゴシック"},
    {u"Arial", u"CS Triumvirate", u"Helv", u"Helvetica", u"Swiss"},
    {u"Courier New", u"CS Courier", u"Courier"},
    {u"Times New Roman", u"CS Times Roman", u"Tms Rmn", u"Times Roman", u"TimesRoman", u"Times", u"TmsRmn",
     u"Varitimes", u"Dutch", u"TimesNewRomanPS"},
    {u"Bookman Old Style", u"ITC Bookman", u"Bookman"},
    {u"Century", u"Classic"},
    {u"Century Schoolbook", u"NewCenturySchlbk", u"NewCenturySchoolBook", u"New Century SchoolBook",
     u"CenturySchoolBook"},
    {u"Book Antiqua", u"Modern", u"Bookman Antiqua", u"Zapf Calligraphic", u"ZapfCalligraphic", u"Paratino"},
};
// Must equal the number of rows in kGroups: InGroup indexes the table without a check, and a row
// beyond this count would not be searched.
const int kGroupCount = 15;

// This list and the next are compared with the requested TrueType face, not with device font
// names; see PitchAndFamilyStep.
const char16_t* const kRomanLookAlikes[] = {u"Century", u"Century Gothic", u"Colonna MT", u"Footlight MT Light",
                                             u"Garamond"};
const char16_t* const kModernLookAlikes[] = {u"Arial", u"Arial Black", u"Arial Narrow", u"Arial Rounded MT Bold",
                                              u"Kino MT"};

int GroupCount() {
  QdvEnterLock(3);
  int count = kGroupCount;
  QdvLeaveLock(3);
  return count;
}

// Case-insensitive over the shorter of the two names.
bool PrefixEqual(const WCHAR* a, const WCHAR* b) { return _wcsnicmp(a, b, std::min(Length(a), Length(b))) == 0; }

// Rows with fewer than ten names are filled up with null pointers, hence the test. The prefix
// comparison puts "Arial Black" into the group of "Arial".
bool InGroup(int group, const WCHAR* name) {
  for (const char16_t* member : kGroups[group])
    if (member && PrefixEqual(member, name)) return true;
  return false;
}

// Compares whole names, unlike InGroup, so "Arial Black" needs an entry of its own beside "Arial".
template <size_t N>
bool InList(const char16_t* const (&list)[N], const WCHAR* name) {
  for (const char16_t* member : list)
    if (_wcsicmp(member, name) == 0) return true;
  return false;
}

// Charsets 0, 1, 2 and 255 are interchangeable in CharsetStep; the others must be equal to match.
bool CharsetClassOne(BYTE charset) { return charset < 3 || charset == 255; }

bool RequestItalic(FONTOBJ* pfo, const IFIMETRICS* ifi) {
  return (ifi->fsSelection & 0x01) || (pfo->flFontType & FO_SIM_ITALIC);
}

// Byte scores of every device font: 80 on the stack, more from the heap.
class Scores {
 public:
  // Test ok() before using the scores: after a failed allocation data_ is null, and the index
  // operator and maximum searches do not check it.
  explicit Scores(DWORD count) : count_(count) {
    if (count > sizeof local_) {
      heap_ = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, count));
      data_ = heap_;
    } else {
      data_ = local_;
    }
    if (data_) std::memset(data_, 0, count);
  }
  ~Scores() {
    if (heap_) GlobalFree(heap_);
  }
  // data_ may point into this object's own local_, and the destructor frees heap_, so a
  // member-wise copy would share storage or free it twice.
  Scores(const Scores&) = delete;
  Scores& operator=(const Scores&) = delete;
  bool ok() const { return data_ != nullptr; }
  BYTE& operator[](DWORD i) { return data_[i]; }
  BYTE Top() const { return count_ ? *std::max_element(data_, data_ + count_) : 0; }
  // The first of equal scores is taken, so the order of the device font list settles ties.
  DWORD FirstAtTop() const { return static_cast<DWORD>(std::max_element(data_, data_ + count_) - data_); }
  DWORD size() const { return count_; }

 private:
  DWORD count_;
  BYTE local_[80];
  BYTE* heap_ = nullptr;
  BYTE* data_ = nullptr;
};

void CharsetStep(Scores& scores, const QdvDeviceFontName* fonts, BYTE wanted) {
  // Read once before the loop: raising a score moves the maximum, and later fonts of the same
  // level would then be missed.
  const BYTE top = scores.Top();
  for (DWORD i = 0; i < scores.size(); ++i) {
    if (scores[i] != top) continue;
    const BYTE have = fonts[i].charset;
    if ((CharsetClassOne(have) && CharsetClassOne(wanted)) ||
        (!CharsetClassOne(have) && !CharsetClassOne(wanted) && have == wanted))
      scores[i] = static_cast<BYTE>(scores[i] + 16);
  }
}

// Refines the current leaders and leaves the rest. For an upright request of weight 700, an
// upright font of 400 gains 57 + 30 + 10 - 3 = 94 and one of 700 gains 97, so the closer weight
// wins.
void StyleAndWeightStep(Scores& scores, const QdvDeviceFontName* fonts, bool italic, int weight) {
  const BYTE top = scores.Top();
  for (DWORD i = 0; i < scores.size(); ++i) {
    if (scores[i] != top) continue;
    const bool font_italic = fonts[i].italic != 0;
    int bonus = italic == font_italic ? 57 : italic ? 45 : 0;
    // Favours fonts no heavier than the request: for 500, a font of 400 gains 30 + 9 here and
    // below, one of 600 just 9.
    if (weight >= fonts[i].weight) bonus += 30;
    const int difference = std::abs(weight - static_cast<int>(fonts[i].weight));
    scores[i] = static_cast<BYTE>(scores[i] + bonus + 10 - difference / 100);
  }
}

bool NameGroupStep(Scores& scores, const QdvDeviceFontName* fonts, const WCHAR* face) {
  int group = -1;
  const int groups = GroupCount();
  // The first matching row wins, so row order in kGroups matters when a face fits several by
  // prefix.
  for (int g = 0; g < groups && group < 0; ++g)
    if (InGroup(g, face)) group = g;
  // Faces starting with '@' compete only with device fonts starting with '@', and plain faces with
  // plain ones.
  const bool vertical = face[0] == u'@';
  for (DWORD i = 0; i < scores.size(); ++i) {
    const WCHAR* name = fonts[i].face;
    if (!name[0] || (name[0] == u'@') != vertical) continue;
    // Group membership is tested first, so 4 goes to an identical name whose face is in no group.
    // The 1 marks a named font that merely agrees about the '@'.
    int add = group >= 0 && InGroup(group, name) ? 2 : _wcsicmp(name, face) == 0 ? 4 : 1;
    scores[i] = static_cast<BYTE>(scores[i] + add);
  }
  return true;
}

// Candidates are the fonts whose score equals c exactly, not those at the maximum as in the other
// steps.
void PitchAndFamilyStep(Scores& scores, const QdvDeviceFontName* fonts, BYTE wanted, const WCHAR* face, BYTE c) {
  for (DWORD i = 0; i < scores.size(); ++i) {
    if (scores[i] != c) continue;
    const BYTE have = fonts[i].pitch_family;
    int add = 0;
    const bool proportional = have & 1;
    // The two sides code pitch differently: bit 0 set in the device font pairs with 2 in the
    // request, bit 0 clear pairs with 1.
    if ((proportional && (wanted & 3) == 2) || (!proportional && (wanted & 3) == 1)) add += 16;
    if ((have & 0xF0) == (wanted & 0xF0)) add += 8;
    // The families differ here, so the 8 above was not given. With equal pitch results, a listed
    // face's 4 puts the font ahead of unrelated families but behind a font of family 0x20.
    if ((wanted & 0xF0) == 0x20 &&
        (((have & 0xF0) == 0x10 && InList(kRomanLookAlikes, face)) ||
         ((have & 0xF0) == 0x30 && InList(kModernLookAlikes, face))))
      add += 4;
    scores[i] = static_cast<BYTE>(scores[i] + add);
  }
}

// The table stays in the context for later calls. A failure leaves the field null, so the next
// match tries both sources again.
bool LoadSubTable(QdvContext* context) {
  if (context->font_sub_table) return true;
  WCHAR* table = QdvGetFontSubTable(context->printer);
  if (!table) table = QdvBuildFontSubTable(context);
  context->font_sub_table = table;
  return table != nullptr;
}

}  // namespace

WCHAR* QdvEnumTrueTypeFullNames() {
  EnumState state;
  // A screen information context: it lists the screen's fonts without
  // bringing up a desktop window in a process that has none.
  state.dc = CreateICW(u"DISPLAY", nullptr, nullptr, nullptr);
  int answer = EnumFontFamiliesW(state.dc, nullptr, &FamilyProc, reinterpret_cast<LPARAM>(&state));
  WCHAR* out = nullptr;
  if (answer) {
    // total is in bytes, and the 2 more hold the closing empty text; with no names the result is
    // an empty list, not null.
    out = static_cast<WCHAR*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, state.total + 2));
    if (out) {
      size_t at = 0;
      for (const auto& name : state.names) {
        // at counts UTF-16 units while total counts bytes, hence the factor of 2.
        if ((at + name.size() + 1) * 2 > state.total) break;
        std::copy(name.begin(), name.end(), out + at);
        at += name.size();
        out[at++] = 0;
      }
      out[at] = 0;
    }
  }
  if (state.dc) DeleteDC(state.dc);
  return out;
}

WCHAR* QdvGetFontSubTable(HANDLE printer) {
  if (!printer) return nullptr;
  DWORD type = 0, size = 0, needed = 0;
  // The table's size in bytes is stored as a value of its own and must be read first. Sizes
  // outside 2 to 0x100000 are refused before anything is allocated.
  if (GetPrinterDataExW(printer, u"PrinterDriverData", u"FontSubTableSize", &type, reinterpret_cast<BYTE*>(&size),
                        sizeof size, &needed) != ERROR_SUCCESS ||
      size < 2 || size > 0x100000)
    return nullptr;
  // Room for a closing empty text even when the stored list lacks it.
  auto* table = static_cast<WCHAR*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size + 4));
  if (!table) return nullptr;
  if (GetPrinterDataExW(printer, u"PrinterDriverData", u"FontSubTable", &type, reinterpret_cast<BYTE*>(table), size,
                        &needed) != ERROR_SUCCESS) {
    GlobalFree(table);
    return nullptr;
  }
  return table;
}

// Writes one pair per alias: a record named N with aliases A and B gives A, N, B, N. With no
// records the table is empty but not null, which LoadSubTable accepts.
WCHAR* QdvBuildFontSubTable(QdvContext* context) {
  if (!context || !context->main_file) return nullptr;
  std::u16string list;
  for (WORD ordinal = 1;; ++ordinal) {
    QdvRecord* record = nullptr;
    WORD status = QdvReadRecordByOrdinal(false, context->main_file, context->companion_file, 11, ordinal, &record);
    // A missing ordinal is the normal end of the records; any other failure discards the whole
    // list.
    if (status == kQdvMissing) break;
    if (status != kQdvOk || !record) {
      QdvFreeRecord(&record, 11);
      return nullptr;
    }
    for (const auto& alias : record->aliases) {
      list += alias;
      list += u'\0';
      list += record->name;
      list += u'\0';
    }
    QdvFreeRecord(&record, 11);
    // The WORD counter would wrap to 0 after this ordinal and the loop would start over.
    if (ordinal == 0xFFFF) break;
  }
  // The block grows in steps of 1280 bytes from 1279, as the stored table does.
  size_t bytes = 1279;
  while (bytes < (list.size() + 1) * 2) bytes += 1280;
  // The extra byte makes the size even. A list of 700 units needs 1402 bytes, so bytes becomes
  // 2559 and 2560 are allocated; the zeroed rest supplies the closing empty text.
  auto* table = static_cast<WCHAR*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes + 1));
  if (!table) return nullptr;
  std::copy(list.begin(), list.end(), table);
  return table;
}

// Only key positions are compared, so a device font name equal to the key is not a hit. The result
// points into the list and lives as long as it does.
const WCHAR* QdvFindMultiSzPair(const WCHAR* list, const WCHAR* key) {
  if (!list || !key) return nullptr;
  while (*list) {
    const WCHAR* value = list + Length(list) + 1;
    if (std::u16string_view(list) == std::u16string_view(key)) return value;
    // An empty value is taken as the end of the list; stepping past it could read beyond the
    // block.
    if (!*value) break;
    list = value + Length(value) + 1;
  }
  return nullptr;
}

// Looks up the face's substitute, then scores the device fonts of exactly that name: 2 for the
// name, 18 after the charset step, then style and weight among those left.
int QdvMatchBySubstitution(QdvContext* context, FONTOBJ* pfo, const WCHAR* face, DWORD count,
                           const QdvDeviceFontName* fonts, DWORD* index) {
  if (!context || !pfo || !index || (count && !fonts) || count > 0xFFFF) return kQdvMatchFailed;
  if (!count || !face || !face[0]) return kQdvMatchNone;
  const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (!ifi) return kQdvMatchNoMetrics;
  if (!LoadSubTable(context)) return kQdvMatchFailed;
  const WCHAR* answer = QdvFindMultiSzPair(static_cast<const WCHAR*>(context->font_sub_table), face);
  if (!answer) return kQdvMatchNone;
  Scores scores(count);
  if (!scores.ok()) return kQdvMatchNoMemory;
  for (DWORD i = 0; i < count; ++i)
    if (std::u16string_view(fonts[i].face) == std::u16string_view(answer)) scores[i] = 2;
  if (scores.Top() == 0) return kQdvMatchNone;
  const BYTE before = scores.Top();
  CharsetStep(scores, fonts, ifi->jWinCharSet);
  // An unchanged maximum means no font of that name suits the charset, so the substitution is
  // given up and QdvMatchByFamily can score all fonts instead.
  if (scores.Top() == before) return kQdvMatchNone;
  StyleAndWeightStep(scores, fonts, RequestItalic(pfo, ifi), ifi->usWinWeight);
  *index = scores.FirstAtTop();
  return kQdvMatchFound;
}

// Once the arguments, metrics and score memory are in order, this settles on some device font,
// however poor the match. Charset weighs most, then name, or pitch and family when the name
// decides nothing, then style and weight.
int QdvMatchByFamily(QdvContext* context, FONTOBJ* pfo, const WCHAR* family, DWORD count,
                     const QdvDeviceFontName* fonts, DWORD* index) {
  if (!context || !pfo || !index || !count || !fonts || count > 0xFFFF) return kQdvMatchFailed;
  const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (!ifi) return kQdvMatchNoMetrics;
  // The substitution table is only a first choice: without it (or when its
  // answer cannot be scored) the family still finds a device font.
  if (QdvMatchBySubstitution(context, pfo, family, count, fonts, index) == kQdvMatchFound) return kQdvMatchFound;
  Scores scores(count);
  if (!scores.ok()) return kQdvMatchNoMemory;
  // Charsets must be equal here, without the classes of CharsetStep. If none is, all scores stay 0
  // and every font remains a candidate.
  for (DWORD i = 0; i < count; ++i)
    if (fonts[i].charset == ifi->jWinCharSet) scores[i] = 16;
  BYTE c = scores.Top();
  bool named = false;
  if (family && family[0]) {
    // dpwszFaceName is a byte offset from the start of the metrics, so the addition is done on a
    // byte pointer.
    const auto* face = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFaceName);
    if (!NameGroupStep(scores, fonts, face)) return kQdvMatchFailed;
    // Measures what the name added to the best score. From 16, a top of 18 or 20 settles the name;
    // 17 means just the '@' agreed, so c moves to 17 to keep those fonts as candidates; 16 leaves
    // c alone.
    const BYTE raised = static_cast<BYTE>(scores.Top() - c);
    if (raised >= 2)
      named = true;
    else if (raised == 1)
      c = scores.Top();
  }
  if (!named) {
    const auto* face = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFaceName);
    PitchAndFamilyStep(scores, fonts, ifi->jWinPitchAndFamily, face, c);
  }
  StyleAndWeightStep(scores, fonts, RequestItalic(pfo, ifi), ifi->usWinWeight);
  *index = scores.FirstAtTop();
  return kQdvMatchFound;
}
