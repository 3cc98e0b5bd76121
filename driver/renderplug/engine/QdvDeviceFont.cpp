// Device fonts: built once per context from the device data's font records
// into heap blocks that the font hooks answer from without reading the
// device data again.
#include "QdvDeviceFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "OemPDEV.h"
#include "QdvDataFile.h"
#include "QdvFontMatch.h"
#include "QdvGlyphMeasures.h"
#include "pal/codepage.h"
#include "pal/memory.h"
#include "pal/modules.h"
#include "pal/resources.h"
#include "pal/screen_gdi.h"
#include "pal/system.h"

// ---- names by user-interface language ----

struct QdvFontNameEntry {
  // The names the font is given; both may be empty, in which case QdvMakeDeviceFont uses the key.
  const char16_t* face;
  const char16_t* family;
  // The name as the device data lists it, compared by FindNameEntry. A null key ends the table.
  const char16_t* key;
};

namespace {

// One list expanded three times, so that the language tables keep the same keys in the same order.
// J receives the listed name and its English form; a font added here appears in all three.
#define QDV_KEYS(J)                                                                                            \
  J(u"Arial", u"Arial"), J(u"Arial Bold", u"Arial Bold"), J(u"Arial Bold Italic", u"Arial Bold Italic"),        \
      J(u"Arial Italic", u"Arial Italic"), J(u"Century", u"Century"), J(u"Courier", u"Courier"),               \
      J(u"Courier Bold", u"Courier Bold"), J(u"Courier Bold Italic", u"Courier Bold Italic"),                  \
      J(u"Courier Italic", u"Courier Italic"), J(u"ｺﾞｼｯｸ", u"Gothic"), J(u"平成角ゴシック", u"Heisei Kaku Gothic"), \
      J(u"平成明朝", u"Heisei Mincho"), J(u"明朝", u"Mincho"), J(u"Symbol", u"Symbol"),                          \
      J(u"Times New Roman", u"Times New Roman"), J(u"Times New Roman Bold", u"Times New Roman Bold"),          \
      J(u"Times New Roman Bold Italic", u"Times New Roman Bold Italic"),                                        \
      J(u"Times New Roman Italic", u"Times New Roman Italic"), J(u"Wingdings", u"Wingdings"),                  \
      J(u"@ｺﾞｼｯｸ", u"@Gothic"), J(u"@平成角ゴシック", u"@Heisei Kaku Gothic"), J(u"@平成明朝", u"@Heisei Mincho"), \
      J(u"@明朝", u"@Mincho")

#define QDV_JAPANESE(key, english) QdvFontNameEntry{key, key, key}
#define QDV_ENGLISH(key, english) QdvFontNameEntry{english, english, key}
#define QDV_EMPTY(key, english) QdvFontNameEntry{u"", u"", key}

const QdvFontNameEntry kJapaneseNames[] = {QDV_KEYS(QDV_JAPANESE), {nullptr, nullptr, nullptr}};
const QdvFontNameEntry kEnglishNames[] = {QDV_KEYS(QDV_ENGLISH), {nullptr, nullptr, nullptr}};
const QdvFontNameEntry kEmptyNames[] = {QDV_KEYS(QDV_EMPTY), {nullptr, nullptr, nullptr}};

// The whole language id is compared, sublanguage included. 1041 is Japanese; 1031, 1036, 1040 and
// 3082 are German, French, Italian and Spanish. Another German such as 2055 therefore gets the
// English names.
const QdvFontNameEntry* NameTableFor(LANGID language) {
  switch (language) {
    case 1041:
      return kJapaneseNames;
    case 1031: case 1036: case 1040: case 3082:
      return kEmptyNames;
    default:
      return kEnglishNames;
  }
}

// ---- the metrics block ----

// Bounded little-endian reads: anything at or past the end reads 0.
struct Block {
  const BYTE* data;
  DWORD length;
  DWORD U8(DWORD at) const { return at < length ? data[at] : 0; }
  // Built byte by byte, so `at` needs no alignment: bytes 34 12 (hexadecimal) give 0x1234. A value
  // cut by the end of the block keeps its low byte and reads 0 for the high one.
  DWORD U16(DWORD at) const { return U8(at) | U8(at + 1) << 8; }
  DWORD U32(DWORD at) const { return U16(at) | U16(at + 2) << 16; }
  SHORT S16(DWORD at) const { return static_cast<SHORT>(U16(at)); }
  // A NUL-ended text from block byte `at`, bounded by the block.
  std::string Text(DWORD at) const {
    std::string out;
    for (DWORD i = at; i < length && data[i]; ++i) out.push_back(static_cast<char>(data[i]));
    return out;
  }
  // Fields that hold offsets name block byte 6 + offset.
  DWORD Offset(DWORD field) const { return U32(field); }
  // An offset of 0 turns into 6 here, so where 0 means "no table" the test has to be made on the
  // offset before this call.
  DWORD At(DWORD offset) const { return offset + 6; }
};

// Byte positions in the fixed part of the block. They follow no alignment, which is why they are
// read through Block and not through a structure. kFace, kExtMetrics, kWidthTable, kKernPairs,
// kFontNumber and kWidthMap are the places of 32-bit offsets to data elsewhere in the block.
constexpr DWORD kVertRes = 10, kHorzRes = 12, kAscent = 14, kInternal = 16, kExternal = 18, kItalic = 20,
                kUnderline = 21, kStrikeOut = 22, kWeight = 23, kCharSet = 25, kPitchFamily = 30, kAverage = 31,
                kMaximum = 33, kFirst = 35, kLast = 36, kDefault = 37, kBreak = 38, kFace = 45, kExtMetrics = 59,
                kWidthTable = 63, kKernPairs = 71, kFontNumber = 79, kWidthMap = 83;
// Fields of the extended metrics.
constexpr int kMinScale = 4, kCapHeight = 7, kXHeight = 8, kLowerAscent = 9, kSlant = 11, kSuperscript = 12,
              kSubscript = 13, kSuperSize = 14, kSubSize = 15, kUnderlineWidth = 17, kStrikeOutWidth = 23;

// The Windows charsets for Shift-JIS, Hangul, GB2312 and Big5.
bool IsDoubleByteCharset(DWORD charset) {
  return charset == 0x80 || charset == 0x81 || charset == 0x86 || charset == 0x88;
}

UINT CodePageOfCharset(BYTE charset) {
  switch (charset) {
    case 0x80: return 932;
    case 0x81: return 949;
    case 0x86: return 936;
    case 0x88: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return GetACP();
  }
}

// Returns 0 when the byte does not become exactly one wide character. Byte 0 gives 0 too, so a
// caller that must tell the two apart has to look at the byte as well.
WCHAR ByteToWide(UINT code_page, BYTE byte) {
  CHAR c = static_cast<CHAR>(byte);
  WCHAR w = 0;
  return MultiByteToWideChar(code_page, 0, &c, 1, &w, 1) == 1 ? w : 0;
}

std::u16string Widen(UINT code_page, const std::string& text, DWORD flags = 0) {
  if (text.empty()) return {};
  // The first call measures and the second converts. An empty result stands both for empty text
  // and for text that could not be converted, which FindNameEntry uses to try another encoding.
  int n = MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// The capacity counts the closing NUL and must be at least 1: with 32, a longer name is cut to 31
// characters.
void CopyName(WCHAR* to, size_t capacity, std::u16string_view name) {
  size_t n = std::min(name.size(), capacity - 1);
  std::copy_n(name.begin(), n, to);
  to[n] = 0;
}

void FillWidths(const Block& b, QdvDeviceFont* font) {
  const DWORD first = b.U8(kFirst), last = b.U8(kLast), charset = b.U8(kCharSet);
  const DWORD table = b.Offset(kWidthTable);
  if (!table) {
    SHORT width = b.S16(kMaximum);
    // Without a width table every code gets the maximum width. In a double-byte font that width is
    // a full cell and a single-byte code takes half of it: 1000 gives 500.
    if (IsDoubleByteCharset(charset)) width = static_cast<SHORT>(width / 2);
    std::fill(std::begin(font->widths), std::end(font->widths), width);
    return;
  }
  auto entry = [&](DWORD index) {
    SHORT w = b.S16(b.At(table) + 2 * index);
    return w < 0 ? SHORT{0} : w;
  };
  // Codes outside first to last take the default character's width. The default is stored as an
  // index from the first character, so it needs no subtraction here, while the loop below uses c -
  // first: with first 32, code 65 reads entry 33.
  std::fill(std::begin(font->widths), std::end(font->widths), entry(b.U8(kDefault)));
  for (DWORD c = first; c <= last && c < 256; ++c) font->widths[c] = entry(c - first);
}

// Names, FONTSIM and FONTDIFF records follow the fixed part in slots of their own.
constexpr DWORD kFaceAt = sizeof(IFIMETRICS), kFamilyAt = kFaceAt + 64, kSimAt = kFamilyAt + 64;
constexpr DWORD kIfiBytes = kSimAt + sizeof(FONTSIM) + 3 * sizeof(FONTDIFF);
// The kerning pairs are written directly behind this block, so a change to its size has to move
// kQdvFontKernOffset as well.
static_assert(kIfiBytes == 392 && kQdvFontIfiOffset + kIfiBytes == kQdvFontKernOffset);

// Needs font->ext and font->widths filled beforehand: the extended metrics supply heights and line
// sizes, and the widths supply the average when the block gives none.
void FillIfiMetrics(const Block& b, const QdvDeviceFont* font, std::u16string_view face, std::u16string_view family,
                    DWORD kern_count, BYTE* out) {
  // Fields not set below rely on this zero fill, as do the ends of the two name slots.
  std::memset(out, 0, kIfiBytes);
  auto* ifi = reinterpret_cast<IFIMETRICS*>(out);
  const SHORT* e = font->ext;
  CopyName(reinterpret_cast<WCHAR*>(out + kFaceAt), 32, face);
  CopyName(reinterpret_cast<WCHAR*>(out + kFamilyAt), 32, family);
  ifi->cjThis = kIfiBytes;
  ifi->dpwszFaceName = kFaceAt;
  ifi->dpwszFamilyName = kFamilyAt;
  // Style and unique name are given as empty texts by pointing at the NUL that ends the family
  // name. For "Arial" that is kFamilyAt + 10; the cap of 31 matches the cut made by CopyName.
  const DWORD family_end = kFamilyAt + 2 * static_cast<DWORD>(std::min<size_t>(family.size(), 31));
  ifi->dpwszStyleName = ifi->dpwszUniqueName = static_cast<PTRDIFF>(family_end);
  ifi->dpFontSim = kSimAt;
  ifi->lItalicAngle = e[kSlant];
  const BYTE charset = static_cast<BYTE>(b.U8(kCharSet));
  const BYTE pitch_family = static_cast<BYTE>(b.U8(kPitchFamily));
  // The block marks fixed pitch by 0 in the low four bits. Windows uses 1 for fixed and 2 for
  // variable, so the pitch is coded anew and just the family bits are carried over.
  const bool fixed = (pitch_family & 0x0F) == 0;
  ifi->jWinCharSet = charset;
  ifi->jWinPitchAndFamily = static_cast<BYTE>((pitch_family & 0xF0) | (fixed ? 1 : 2));
  DWORD weight = b.U16(kWeight);
  ifi->usWinWeight = static_cast<USHORT>(weight == 0 || weight > 1000 ? 400 : weight);
  ifi->flInfo = 0x82010;
  // The two fixed kinds differ in one flag each. 0x1000 marks one constant width and later lets
  // the maximum-extents answer report a constant advance. A double-byte font has half and full
  // cells, so it gets 0x10000000 instead.
  if (fixed) ifi->flInfo = IsDoubleByteCharset(charset) ? (ifi->flInfo & ~0x1000u) | 0x10400000 : ifi->flInfo | 0x401000;
  if (b.U8(kUnderline)) ifi->fsSelection |= 0x02;
  if (b.U8(kStrikeOut)) ifi->fsSelection |= 0x10;
  ifi->fsType = 2;
  ifi->fwdUnitsPerEm = 1000;
  ifi->fwdLowestPPEm = e[kMinScale];
  const SHORT ascent = b.S16(kAscent), internal = b.S16(kInternal), external = b.S16(kExternal);
  ifi->fwdWinAscender = ifi->fwdMacAscender = ifi->fwdTypoAscender = ascent;
  // The cell is the 1000-unit em plus the internal leading, and what the ascent leaves is the
  // descent: ascent 900 and internal 150 give 250. The Windows field keeps it positive; the two
  // below want it negative, -250.
  ifi->fwdWinDescender = static_cast<FWORD>(internal - ascent + 1000);
  ifi->fwdMacDescender = ifi->fwdTypoDescender = static_cast<FWORD>(-ifi->fwdWinDescender);
  // The external leading counts from the em, so the part already inside the cell is taken off and
  // the gap does not go below 0.
  ifi->fwdMacLineGap = ifi->fwdTypoLineGap = static_cast<FWORD>(std::max(0, external - internal));
  const DWORD first = b.U8(kFirst), last = b.U8(kLast);
  SHORT average = b.S16(kAverage);
  if (average == 0 && last >= first) {
    // Widths of the single-byte range, rounded to their mean.
    LONG sum = 0, count = static_cast<LONG>(last - first + 1);
    for (DWORD c = first; c <= last; ++c) sum += font->widths[c];
    // Adding half the count rounds to nearest: widths 500 and 501 give (1001 + 1) / 2 = 501.
    average = static_cast<SHORT>((sum + count / 2) / count);
  }
  ifi->fwdAveCharWidth = average;
  // Keeps the maximum from falling below the average, which a block with a maximum of 0 would
  // otherwise cause.
  ifi->fwdMaxCharInc = std::max<SHORT>(b.S16(kMaximum), average);
  ifi->fwdCapHeight = e[kCapHeight];
  ifi->fwdXHeight = e[kXHeight];
  ifi->fwdSubscriptYSize = e[kSubSize];
  ifi->fwdSubscriptYOffset = e[kSubscript];
  ifi->fwdSuperscriptYSize = e[kSuperSize];
  ifi->fwdSuperscriptYOffset = e[kSuperscript];
  ifi->fwdUnderscoreSize = e[kUnderlineWidth];
  // Half the line's thickness below the baseline: a thickness of 50 gives -25.
  ifi->fwdUnderscorePosition = static_cast<FWORD>(-(e[kUnderlineWidth] / 2));
  ifi->fwdStrikeoutSize = e[kStrikeOutWidth];
  ifi->fwdStrikeoutPosition =
      static_cast<FWORD>(e[kLowerAscent] > 880 ? e[kLowerAscent] / 4 : e[kLowerAscent] / 2);
  ifi->chFirstChar = static_cast<BYTE>(first);
  ifi->chLastChar = static_cast<BYTE>(last);
  if (charset == 0x80) {
    // Shift-JIS fonts take fixed values because the 1252 conversions below do not fit them. Byte
    // 0xA5 and U+FF65 are the same character, the half-width middle dot.
    ifi->chDefaultChar = 0xA5;
    ifi->chBreakChar = 0x20;
    ifi->wcDefaultChar = 0xFF65;
    ifi->wcBreakChar = 0x20;
    ifi->wcFirstChar = 0;
    ifi->wcLastChar = 0xFFE5;
  } else {
    // Default and break are stored relative to the first character: first 32 and break 0 give 32,
    // the space.
    ifi->chDefaultChar = static_cast<BYTE>(b.U8(kDefault) + first);
    ifi->chBreakChar = static_cast<BYTE>(b.U8(kBreak) + first);
    ifi->wcDefaultChar = ByteToWide(1252, ifi->chDefaultChar);
    ifi->wcBreakChar = ByteToWide(1252, ifi->chBreakChar);
    WCHAR low = 0xFFFF, high = 0;
    for (int c = 0; c < 256; ++c) {
      WCHAR w = ByteToWide(1252, static_cast<BYTE>(c));
      // A 0 from a byte other than 0 is a failed conversion and is passed over. Byte 0 itself
      // counts, so the first character comes out as 0; the highest in code page 1252 is U+2122.
      if (!w && c) continue;
      low = std::min(low, w);
      high = std::max(high, w);
    }
    ifi->wcFirstChar = low;
    ifi->wcLastChar = high;
  }
  ifi->ptlBaseline = {1, 0};
  ifi->ptlAspect = {static_cast<LONG>(b.U16(kHorzRes)), static_cast<LONG>(b.U16(kVertRes))};
  // A slanted font leans its caret one unit across for two up; an upright one stands straight.
  ifi->ptlCaret = e[kSlant] ? POINTL{1, 2} : POINTL{0, 1};
  ifi->rclFontBox = {0, ifi->fwdTypoAscender, ifi->fwdMaxCharInc, ifi->fwdTypoDescender};
  std::memcpy(ifi->achVendId, "Unkn", 4);
  ifi->cKerningPairs = kern_count;
  // The Windows family bits are turned into PANOSE classes: 0x40 script, 0x50 decorative, 0x20 a
  // sans-serif style. Roman, modern and unspecified families are left as "any".
  const BYTE family_kind = pitch_family & 0xF0;
  switch (family_kind) {
    case 0x00: case 0x10: case 0x30: ifi->panose.bFamilyType = 0; break;
    case 0x40: ifi->panose.bFamilyType = 3; break;
    case 0x50: ifi->panose.bFamilyType = 4; break;
    case 0x20: ifi->panose.bFamilyType = 0; ifi->panose.bSerifStyle = 11; break;
    default: ifi->panose.bFamilyType = 1; ifi->panose.bSerifStyle = 1; break;
  }
  // PANOSE weights run one above the hundreds: 400 gives 5 and 700 gives 8.
  ifi->panose.bWeight = static_cast<BYTE>(ifi->usWinWeight / 100 + 1);
  ifi->panose.bProportion = fixed ? 9 : family_kind == 0x30 ? 3 : 0;

  auto* sim = reinterpret_cast<FONTSIM*>(out + kSimAt);
  // Offsets count from the start of the FONTSIM, and the three differences follow it directly in
  // the order bold, italic, bold italic. The loop below fills them in that order.
  sim->dpBold = sizeof(FONTSIM);
  sim->dpItalic = sizeof(FONTSIM) + sizeof(FONTDIFF);
  sim->dpBoldItalic = sizeof(FONTSIM) + 2 * sizeof(FONTDIFF);
  auto* diff = reinterpret_cast<FONTDIFF*>(out + kSimAt + sizeof(FONTSIM));
  for (int i = 0; i < 3; ++i) {
    FONTDIFF& d = diff[i];
    d.bWeight = ifi->panose.bWeight;
    d.usWinWeight = ifi->usWinWeight;
    d.fsSelection = ifi->fsSelection;
    d.fwdAveCharWidth = ifi->fwdAveCharWidth;
    d.fwdMaxCharInc = ifi->fwdMaxCharInc;
    d.ptlCaret = ifi->ptlCaret;
    // Index 0 is bold, 1 italic and 2 both.
    const bool bold = i != 1, italic = i != 0;
    if (bold) {
      d.bWeight = static_cast<BYTE>(d.bWeight + 1);
      // Simulated bold is 300 heavier, so 400 becomes 700, and one unit wider. Both widths grow
      // together, which keeps the maximum from falling below the average.
      d.usWinWeight = static_cast<USHORT>(d.usWinWeight + 300);
      d.fsSelection |= 0x20;
      ++d.fwdAveCharWidth;
      ++d.fwdMaxCharInc;
    }
    if (italic) {
      d.fsSelection |= 0x01;
      d.ptlCaret = {1, 3};
    }
  }
}

// `copy` has to be the block stored inside the font, because the map keeps pointers into it for as
// long as the font lives.
void SetUpWidthMap(QdvDeviceFont* font, const BYTE* copy, DWORD length) {
  const Block b{copy, length};
  QdvWidthMap& m = font->map;
  // Offsets in the block count from byte 6, so the map starts there and its readers add nothing. A
  // block of six bytes or fewer gets length 0, which makes later reads give 0.
  m.base = length > 6 ? copy + 6 : copy;
  m.length = length > 6 ? length - 6 : 0;
  m.first = static_cast<BYTE>(b.U8(kFirst));
  m.last = static_cast<BYTE>(b.U8(kLast));
  m.width_table = static_cast<WORD>(b.Offset(kWidthTable));
  const DWORD map = b.Offset(kWidthMap) & 0xFFFF;
  m.has_map = map != 0;
  if (!m.has_map) return;
  // From here positions count from the map's base, unlike those read through `b`.
  const Block in{m.base, m.length};
  // A table offset of 0 names no table.
  m.uniform_at = static_cast<WORD>(in.U16(map + 6));
  m.array_at = static_cast<WORD>(in.U16(map + 8));
  m.single_at = static_cast<WORD>(in.U16(map + 10));
  m.uniform_count = m.uniform_at ? static_cast<WORD>(in.U16(m.uniform_at)) : 0;
  // The array table has its count four bytes in; the other two begin with theirs. A table that is
  // absent gets a count of 0, so QdvCharToGlyph skips it without a further test.
  m.array_count = m.array_at ? static_cast<WORD>(in.U16(m.array_at + 4u)) : 0;
  m.single_count = m.single_at ? static_cast<WORD>(in.U16(m.single_at)) : 0;
}

const QdvFontNameEntry* FindNameEntry(const QdvFontNameEntry* table, const std::string& face) {
  if (!table) return nullptr;
  // The strict flag makes bytes that are not valid Shift-JIS fail instead of turning into
  // substitutes, and the empty result leads on to UTF-8.
  std::u16string key = Widen(932, face, MB_ERR_INVALID_CHARS);
  if (key.empty()) key = Widen(CP_UTF8, face);
  for (const QdvFontNameEntry* e = table; e->key; ++e)
    if (key == e->key) return e;
  return nullptr;
}

// The memory is zeroed but no constructor runs, so this suits plain types alone.
// QdvBuildDeviceFonts counts on the zeros when it frees a half-filled table.
template <typename T>
T* HeapNew(HANDLE heap, size_t count) {
  return static_cast<T*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(T) * count));
}

// The two glyph sets are shared by the whole process and made on first use. QdvGetDefaultGlyphSet
// and QdvDrvQueryFontTree read and fill them without locking, so the caller holds the lock around
// them.
struct GlyphSets {
  std::mutex lock;
  FD_GLYPHSET* ansi = nullptr;
  FD_GLYPHSET* shift_jis = nullptr;
};
GlyphSets& Sets() {
  static GlyphSets sets;
  return sets;
}

// The Shift-JIS set from the engine's resource library: a packed glyph set
// (size, accelerators, glyph count, run count, runs of first code and
// count, then the handles of all runs).
FD_GLYPHSET* LoadShiftJisSet() {
  HMODULE library = QdvGetResourceDll();
  if (!library) return nullptr;
  HRSRC found = FindResourceW(library, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(260));
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(library, found);
  const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  const DWORD size = SizeofResource(library, found);
  if (!data || size < 16) return nullptr;
  const Block b{data, size};
  const DWORD runs = b.U32(12);
  // Checked by division before the loop, so a large run count can neither overflow 8 * runs nor
  // lead the loop past the data. The first 16 bytes are the header and a run takes 8.
  if (runs == 0 || runs > (size - 16) / 8) return nullptr;
  DWORD handles = 0;
  for (DWORD r = 0; r < runs; ++r) handles += b.U16(16 + 8 * r + 2);
  // The 64-bit constants keep this sum from wrapping, so the test holds for whatever counts the
  // data gives.
  if (16 + 8ull * runs + 4ull * handles > size) return nullptr;
  // Header, runs and handles share one allocation, and a single EngFreeMem releases the whole set.
  const size_t head = offsetof(FD_GLYPHSET, awcrun) + runs * sizeof(WCRUN);
  auto* set = static_cast<FD_GLYPHSET*>(EngAllocMem(FL_ZERO_MEMORY, static_cast<ULONG>(head + 4 * handles), 0));
  if (!set) return nullptr;
  set->cjThis = static_cast<ULONG>(head + 4 * handles);
  set->flAccel = b.U32(4);
  set->cGlyphsSupported = b.U32(8);
  set->cRuns = runs;
  auto* array = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(set) + head);
  DWORD next = 0;
  for (DWORD r = 0; r < runs; ++r) {
    set->awcrun[r].wcLow = static_cast<WCHAR>(b.U16(16 + 8 * r));
    set->awcrun[r].cGlyphs = static_cast<USHORT>(b.U16(16 + 8 * r + 2));
    // The packed runs hold no pointers, so they are made here. `next` carries on across runs: if
    // run 0 has 3 glyphs, run 1 starts at handle 3.
    set->awcrun[r].phg = array + next;
    for (DWORD i = 0; i < set->awcrun[r].cGlyphs; ++i, ++next) array[next] = b.U32(16 + 8 * runs + 4 * next);
  }
  return set;
}

}  // namespace

// ---- the table ----

int QdvReadFontData(QdvContext* context, BYTE** block, DWORD* length, WORD ordinal) {
  // Copies the data of one font record, with ordinals counted from 1, into a GlobalAlloc block
  // that the caller frees with GlobalFree. On failure the block is null and the length 0, except
  // when an argument is null.
  if (!context || !block || !length) return 0;
  *block = nullptr;
  *length = 0;
  QdvRecord* record = nullptr;
  if (QdvReadRecordByOrdinal(true, context->main_file, context->companion_file, 11, ordinal, &record) != kQdvOk ||
      !record)
    return 0;
  int ok = 0;
  if (record->has_data && !record->data.empty()) {
    auto* copy = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, record->data.size()));
    if (copy) {
      std::memcpy(copy, record->data.data(), record->data.size());
      *block = copy;
      *length = static_cast<DWORD>(record->data.size());
      ok = 1;
    }
  }
  QdvFreeRecord(&record, 11);
  return ok;
}

// Lays one font out as a single heap block: the structure, the metrics, the kerning pairs and a
// copy of the source data. One HeapFree therefore releases it, and the caller may free `data`
// afterwards. Zeroed memory stands for whatever is not filled.
QdvDeviceFont* QdvMakeDeviceFont(QdvContext* context, const BYTE* data, DWORD length) {
  if (!context || !data || length < 6) return nullptr;
  const Block b{data, length};
  const DWORD kern_table = b.Offset(kKernPairs);
  const DWORD pairs = kern_table ? b.U16(b.At(kern_table)) : 0;
  // A pair takes six bytes, and 1094 is 1088 plus one more pair, which stays zero to close the
  // list. Two pairs give 1106 plus the block's length. The same figures must be used for
  // block_offset below.
  const DWORD size = (pairs ? 1094 + 6 * pairs : 1088) + length;
  auto* font = static_cast<QdvDeviceFont*>(HeapAlloc(context->heap, HEAP_ZERO_MEMORY, size));
  if (!font) return nullptr;
  static_assert(sizeof(QdvDeviceFont) <= kQdvFontIfiOffset);
  auto* bytes = reinterpret_cast<BYTE*>(font);
  font->version = 0x10000;
  font->size = size;
  font->ifi_offset = kQdvFontIfiOffset;
  font->kern_count = pairs;
  font->kern_offset = pairs ? kQdvFontKernOffset : 0;
  font->block_length = length;
  font->block_offset = pairs ? 1094 + 6 * pairs : 1088;
  // The number is stored as hexadecimal text: "1A" gives 26, and an empty text gives 0.
  font->number = static_cast<DWORD>(std::strtoul(b.Text(b.At(b.Offset(kFontNumber))).c_str(), nullptr, 16));
  const DWORD ext = b.At(b.Offset(kExtMetrics));
  for (int i = 0; i < 26; ++i) font->ext[i] = b.Offset(kExtMetrics) ? b.S16(ext + 2 * static_cast<DWORD>(i)) : 0;
  // Has to come before FillIfiMetrics, which may average these widths.
  FillWidths(b, font);

  const std::string face_text = b.Text(b.At(b.Offset(kFace)));
  std::u16string face, family;
  QdvFontTable* table = context->device_fonts;
  if (const QdvFontNameEntry* entry = FindNameEntry(table ? table->name_table : nullptr, face_text)) {
    face = entry->face;
    family = entry->family;
    // The tables of some languages leave the names empty: the font keeps
    // the name it is listed by rather than become nameless.
    if (face.empty()) face = entry->key;
    if (family.empty()) family = entry->key;
  } else {
    // A name the table does not list is taken as text of the system code page and serves as face
    // and family alike.
    face = family = Widen(CP_ACP, face_text);
  }
  FillIfiMetrics(b, font, face, family, pairs, bytes + kQdvFontIfiOffset);

  if (pairs) {
    const UINT code_page = CodePageOfCharset(b.U8(kCharSet) <= 2 ? 0 : static_cast<BYTE>(b.U8(kCharSet)));
    auto* kern = reinterpret_cast<FD_KERNINGPAIR*>(bytes + kQdvFontKernOffset);
    // Behind a 16-bit count come entries of four bytes: two character bytes and a signed 16-bit
    // amount.
    const DWORD at = b.At(kern_table) + 2;
    for (DWORD i = 0; i < pairs; ++i) {
      kern[i].wcFirst = ByteToWide(code_page, static_cast<BYTE>(b.U8(at + 4 * i)));
      kern[i].wcSecond = ByteToWide(code_page, static_cast<BYTE>(b.U8(at + 4 * i + 1)));
      kern[i].fwdKern = b.S16(at + 4 * i + 2);
    }
  }
  BYTE* copy = bytes + font->block_offset;
  std::memcpy(copy, data, length);
  font->width_map_present = TRUE;
  // Given the copy inside the font, not `data`, because the pointers it stores outlive the
  // caller's block.
  SetUpWidthMap(font, copy, length);
  return font;
}

void QdvFreeDeviceFonts(QdvContext* context) {
  if (!context || !context->device_fonts) return;
  QdvFontTable* table = context->device_fonts;
  // Cleared before anything is freed, so the context does not point at a table that is being taken
  // apart.
  context->device_fonts = nullptr;
  HANDLE heap = context->heap;
  // Works on a half-built table too: slots not yet made are null from the zeroed allocation, and
  // the array itself may be null.
  for (DWORD i = 0; table->fonts && i < table->total; ++i)
    if (table->fonts[i]) HeapFree(heap, 0, table->fonts[i]);
  for (void* block : {static_cast<void*>(table->fonts), static_cast<void*>(table->names),
                      static_cast<void*>(table->ordinals), static_cast<void*>(table)})
    if (block) HeapFree(heap, 0, block);
}

// Goes over the font records three times: to count them, to choose which are enumerated, and to
// build them. On failure the context is left without a table.
int QdvBuildDeviceFonts(QdvContext* context) {
  if (!context || !context->heap) return 0;
  // A second call replaces the earlier table instead of leaking it.
  QdvFreeDeviceFonts(context);
  WORD count = 0;
  for (;;) {
    QdvRecord* record = nullptr;
    WORD status = QdvReadRecordByOrdinal(false, context->main_file, context->companion_file, 11,
                                         static_cast<WORD>(count + 1), &record);
    QdvFreeRecord(&record, 11);
    if (status == kQdvMissing || status == kQdvNoMemory) break;
    if (status != kQdvOk) return 0;
    if (++count == 0xFFFF) break;
  }
  if (count == 0) return 0;
  auto* table = HeapNew<QdvFontTable>(context->heap, 1);
  WORD* enumerated = HeapNew<WORD>(context->heap, count + 1u);
  WORD* all = HeapNew<WORD>(context->heap, count + 1u);
  // Whatever is made belongs to the table, which a failure frees whole.
  if (table) table->ordinals = all;
  context->device_fonts = table;
  auto fail = [&] {
    if (enumerated) HeapFree(context->heap, 0, enumerated);
    // Once there is a table it owns `all`, and QdvFreeDeviceFonts releases it; freeing it here as
    // well would free it twice.
    if (!table && all) HeapFree(context->heap, 0, all);
    QdvFreeDeviceFonts(context);
    return 0;
  };
  if (!table || !enumerated || !all) return fail();

  WCHAR* installed = QdvEnumTrueTypeFullNames();
  // The installed names stand one after another and end with an empty name.
  auto listed = [&](const std::u16string& name) {
    for (const WCHAR* p = installed; *p; p += std::char_traits<char16_t>::length(p) + 1)
      if (name == p) return true;
    return false;
  };
  std::string previous_group;
  DWORD n_enumerated = 0, n_all = 0;
  bool failed = false;
  for (WORD ordinal = 1; ordinal <= count && !failed; ++ordinal) {
    QdvRecord* record = nullptr;
    if (QdvReadRecordByOrdinal(true, context->main_file, context->companion_file, 11, ordinal, &record) != kQdvOk ||
        !record) {
      failed = true;
      break;
    }
    const Block b{record->data.data(), static_cast<DWORD>(record->data.size())};
    const DWORD face_at = b.At(b.Offset(kFace));
    const std::string face = b.Text(face_at);
    // The group is the text right behind the face's NUL, cut to 79 characters before it is
    // compared.
    const std::string group = b.Text(face_at + static_cast<DWORD>(face.size()) + 1).substr(0, 79);
    // One font per run of equal groups can be enumerated, and just the first is considered: groups
    // A, A, B offer ordinals 1 and 3. Records of a group must therefore be adjacent.
    if (group != previous_group) {
      previous_group = group;
      // A font whose name is already installed as TrueType is not enumerated. It still goes into
      // `all`, so it is built and can be found by name.
      if (installed && (!*installed || !listed(record->name))) enumerated[n_enumerated++] = ordinal;
    }
    all[n_all++] = ordinal;
    QdvFreeRecord(&record, 11);
  }
  if (installed) GlobalFree(installed);
  if (failed) return fail();

  // Set before the array is made, because the freeing code takes the number of slots from it.
  table->total = n_all;
  table->fonts = HeapNew<QdvDeviceFont*>(context->heap, n_all);
  table->names = HeapNew<QdvDeviceFontName>(context->heap, n_all);
  if (!table->fonts || !table->names) return fail();
  // Must be set before the first font is made: QdvMakeDeviceFont reads it through the context.
  table->name_table = NameTableFor(GetUserDefaultUILanguage());
  // The source block is freed whether or not the font could be made, since the font holds its own
  // copy.
  auto make = [&](WORD ordinal, DWORD slot) {
    BYTE* block = nullptr;
    DWORD length = 0;
    if (!QdvReadFontData(context, &block, &length, ordinal)) return false;
    table->fonts[slot] = QdvMakeDeviceFont(context, block, length);
    GlobalFree(block);
    return table->fonts[slot] != nullptr;
  };
  // Enumerated fonts take the first slots, so that face n is slot n - 1; the others follow. With
  // four fonts of which 1 and 3 are enumerated, the slots hold 1, 3, 2, 4. `names` and `ordinals`
  // stay in record order, so an index into them is not an index into `fonts`.
  DWORD slot = 0;
  bool ok = true;
  for (DWORD i = 0; i < n_enumerated && ok; ++i) ok = make(enumerated[i], slot++);
  DWORD next_enumerated = 0;
  for (DWORD i = 0; i < n_all && ok; ++i) {
    BYTE* block = nullptr;
    DWORD length = 0;
    if (!QdvReadFontData(context, &block, &length, all[i])) {
      ok = false;
      break;
    }
    // Both lists ascend, so one cursor is enough to recognise the fonts already made above.
    if (next_enumerated < n_enumerated && enumerated[next_enumerated] == all[i])
      ++next_enumerated;
    else
      ok = make(all[i], slot++);
    const Block b{block, length};
    QdvDeviceFontName& name = table->names[i];
    CopyName(name.face, 33, Widen(CP_ACP, b.Text(b.At(b.Offset(kFace)))));
    name.pitch_family = static_cast<BYTE>(b.U8(kPitchFamily));
    name.charset = static_cast<BYTE>(b.U8(kCharSet));
    name.weight = static_cast<WORD>(b.U16(kWeight));
    name.italic = static_cast<BYTE>(b.U8(kItalic));
    GlobalFree(block);
  }
  if (!ok) return fail();
  HeapFree(context->heap, 0, enumerated);
  // The hooks see the fonts only once all are made.
  table->enumerated = n_enumerated;
  return 1;
}

// Faces count from 1. Fonts that were built but not enumerated are refused here, although they
// have a slot.
QdvDeviceFont* QdvDeviceFontOf(QdvContext* context, ULONG face) {
  if (!QdvIsValidContext(context) || !context->device_fonts) return nullptr;
  QdvFontTable* table = context->device_fonts;
  if (face < 1 || face > table->enumerated) return nullptr;
  return table->fonts[face - 1];
}

QdvContext* QdvContextOfPdev(DHPDEV pdev) {
  if (!pdev) return nullptr;
  auto* devobj = reinterpret_cast<DEVOBJ*>(pdev);
  auto* oem = static_cast<Kvpf::COemPDEVUni*>(devobj->pdevOEM);
  QdvContext* context = oem ? oem->Context() : nullptr;
  return QdvIsValidContext(context) ? context : nullptr;
}

// ---- widths ----

SHORT QdvCharToGlyph(const QdvWidthMap* map, WORD code) {
  // Returns the width of a code, or -1 when none is known. The single-byte range is tried first,
  // then the single codes, the ranges of one width, and last the ranges with a width per code.
  if (!map) return -1;
  const Block in{map->base, map->length};
  // A code in this range is settled here, even with -1, and does not go on to the map.
  if (code >= map->first && code <= map->last)
    return map->width_table ? in.S16(map->width_table + 2u * (code - map->first)) : SHORT{-1};
  if (!map->has_map) return -1;
  if (map->single_count) {
    // A binary search over entries of four bytes, code then width, so the data must list the codes
    // in ascending order.
    DWORD low = 0, high = map->single_count;
    const DWORD at = map->single_at + 2u;
    while (low < high) {
      DWORD mid = (low + high) / 2;
      DWORD c = in.U16(at + 4 * mid);
      if (c == code) {
        SHORT w = in.S16(at + 4 * mid + 2);
        // A negative width here means no answer, and the search goes on with the ranges.
        if (w >= 0) return w;
        break;
      }
      if (c < code)
        low = mid + 1;
      else
        high = mid;
    }
  }
  for (DWORD i = 0; i < map->uniform_count; ++i) {
    // An entry is six bytes: first code, last code and the width they share.
    const DWORD at = map->uniform_at + 2u + 6 * i;
    if (code >= in.U16(at) && code <= in.U16(at + 2)) {
      SHORT w = in.S16(at + 4);
      if (w >= 0) return w;
      break;
    }
  }
  for (DWORD i = 0; i < map->array_count; ++i) {
    const DWORD at = map->array_at + 6u + 8 * i;
    const DWORD first = in.U16(at);
    // An entry is eight bytes: first code, last code and a 32-bit offset to one width per code.
    // For a range from 0x8140, code 0x8142 reads the word 4 bytes behind that offset.
    if (code >= first && code <= in.U16(at + 2)) return in.S16(in.U32(at + 4) + 2 * (code - first));
  }
  return -1;
}

// ---- hooks' answers ----

int QdvGetDefaultDeviceFont(QdvContext* context, DEVINFO* info) {
  if (!context || !info || !context->device_fonts) return 0;
  const ULONGLONG wanted = QdvGetItemValue(context, 384, 2, 2);
  QdvFontTable* table = context->device_fonts;
  for (DWORD i = 0; i < table->enumerated; ++i) {
    QdvDeviceFont* font = table->fonts[i];
    // Without a value for the item no font matches, and the function returns 0 after the loop.
    if (wanted == kQdvNoValue || font->number != (wanted & 0xFFFF)) continue;
    const IFIMETRICS* ifi = QdvFontIfi(font);
    LOGFONTW& lf = info->lfDefaultFont;
    lf = LOGFONTW{};
    CopyName(lf.lfFaceName, 32,
             reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFaceName));
    lf.lfCharSet = ifi->jWinCharSet;
    lf.lfPitchAndFamily = ifi->jWinPitchAndFamily;
    ULONGLONG resolution = QdvGetItemValue(context, 20, 2, 2);
    ULONGLONG size = QdvGetItemValue(context, 385, 0, 0);
    if (resolution == kQdvNoValue) resolution = 600;
    if (size == kQdvNoValue) size = 100;  // ten points
    // The size is in tenths of a point, hence 720 to the inch: 600 * 100 / 720 gives 83. The minus
    // sign asks for character height rather than cell height.
    lf.lfHeight = -static_cast<LONG>(static_cast<LONGLONG>(resolution & 0xFFFF) * static_cast<LONG>(size) / 720);
    lf.lfWeight = 400;
    return 1;
  }
  return 0;
}

// Does not lock by itself; the caller brackets it with QdvEnterGlyphSetLock and
// QdvLeaveGlyphSetLock. The set stays owned by this module and the caller must not free it.
FD_GLYPHSET* QdvGetDefaultGlyphSet() {
  GlyphSets& sets = Sets();
  if (!sets.ansi) sets.ansi = EngComputeGlyphSet(0, 0, 256);
  return sets.ansi;
}

void QdvFreeDefaultGlyphSet() {
  GlyphSets& sets = Sets();
  // Taken here, so this must not be called between Enter and Leave: the mutex is not recursive.
  // The cleared pointers let a later query build the sets again.
  std::lock_guard<std::mutex> hold(sets.lock);
  if (sets.ansi) EngFreeMem(sets.ansi);
  if (sets.shift_jis) EngFreeMem(sets.shift_jis);
  sets.ansi = sets.shift_jis = nullptr;
}

void QdvEnterGlyphSetLock() { Sets().lock.lock(); }
void QdvLeaveGlyphSetLock() { Sets().lock.unlock(); }

FD_GLYPHSET* QdvDrvQueryFontTree(QdvContext* context, ULONG face) {
  QdvDeviceFont* font = QdvDeviceFontOf(context, face);
  if (!font) return nullptr;
  // Charset 0x80 alone needs the Japanese set; the other device fonts share the default one.
  if (QdvFontIfi(font)->jWinCharSet != 0x80) return QdvGetDefaultGlyphSet();
  // Only a set that was built is kept: a query made while the resource
  // library was not there must not leave every later document of the
  // process without Japanese device fonts.
  GlyphSets& sets = Sets();
  if (!sets.shift_jis) sets.shift_jis = LoadShiftJisSet();
  return sets.shift_jis;
}

namespace {

// 28.4 device units of a vector of the font's notional space.
POINTFIX Transform(XFORMOBJ* xform, LONG x, LONG y) {
  POINTL in{x, y};
  POINTFIX out{0, 0};
  XFORMOBJ_bApplyXform(xform, XF_LTOFX, 1, &in, &out);
  return out;
}
POINTL TransformLong(XFORMOBJ* xform, LONG x, LONG y) {
  POINTL in{x, y}, out{0, 0};
  XFORMOBJ_bApplyXform(xform, XF_LTOL, 1, &in, &out);
  return out;
}
LONG Length(POINTFIX v) { return static_cast<LONG>(QdvIntHypot(v.x, v.y)); }
// Rounds a 28.4 value to a whole pixel, 16 being one pixel: 24 becomes 32 and 23 becomes 16.
LONG Round16(LONG x) { return (x + 8) & ~15; }

}  // namespace

// Answers two modes: the measures of one glyph, and the extents of the realized font. The extents
// go by the usual two calls, first with a null buffer for the size and then with the buffer.
// Failures give -1, apart from a null font object or null glyph data, which give 0.
LONG QdvDrvQueryFontData(DHPDEV pdev, FONTOBJ* pfo, ULONG mode, HGLYPH glyph, GLYPHDATA* data, PVOID buffer,
                         ULONG) {
  if (!pfo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  QdvContext* context = QdvContextOfPdev(pdev);
  if (!context) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (!context->device_fonts) return -1;
  if (pfo->iFace < 1 || pfo->iFace > context->device_fonts->enumerated) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  QdvDeviceFont* font = context->device_fonts->fonts[pfo->iFace - 1];
  XFORMOBJ* xform = FONTOBJ_pxoGetXform(pfo);
  if (!xform) return -1;
  const IFIMETRICS* ifi = QdvFontIfi(font);
  const LONG units = ifi->fwdUnitsPerEm, top = ifi->rclFontBox.top, bottom = ifi->rclFontBox.bottom;
  if (mode == QFD_GLYPHANDBITMAP) {
    if (!data) return 0;
    // The average width stands in when the width map does not know the code.
    LONG width = ifi->fwdAveCharWidth;
    if (font->width_map_present) {
      SHORT w = QdvCharToGlyph(&font->map, static_cast<WORD>(glyph & 0xFFFF));
      if (w != -1) width = w;
    }
    // A length has no sign, so the sign of the original value is put back: the bottom of the box
    // is normally negative.
    auto signed_length = [&](LONG v) {
      LONG l = Round16(Length(Transform(xform, 0, v)));
      return v < 0 ? -l : l;
    };
    data->fxInkBottom = signed_length(bottom);
    data->fxInkTop = signed_length(top);
    // A vector of 4096 units is transformed once and scaled by the width, which keeps twelve bits
    // of fraction. With unit.x 8192 and width 500 the shift gives 1000, rounded to 1008, or 63
    // pixels.
    const POINTFIX unit = Transform(xform, 4096, 0);
    // Multiplying by 2 to the 32nd puts the 28.4 value in the upper half of the 64-bit field; the
    // fraction below it is 0.
    data->ptqD.x.QuadPart = static_cast<LONGLONG>(Round16((unit.x * width) >> 12)) * 0x100000000LL;
    data->ptqD.y.QuadPart = static_cast<LONGLONG>(Round16((unit.y * width) >> 12)) * 0x100000000LL;
    data->fxD = data->fxAB = Round16((Length(unit) * width) >> 12);
    data->fxA = 0;
    data->hg = glyph;
    return 0;
  }
  if (mode != QFD_MAXEXTENTS) return -1;
  if (!buffer) return sizeof(FD_DEVICEMETRICS);
  auto* m = static_cast<FD_DEVICEMETRICS*>(buffer);
  m->flRealizedType = 0;
  const POINTFIX base = Transform(xform, units, 0), side = Transform(xform, 0, -units);
  const float base_length = std::hypot(static_cast<float>(base.x), static_cast<float>(base.y));
  const float side_length = std::hypot(static_cast<float>(side.x), static_cast<float>(side.y));
  // A transform that collapses the font gives length 0, and the direction is then set to 0 instead
  // of dividing by it.
  m->pteBase = base_length ? POINTE{base.x / base_length, base.y / base_length} : POINTE{0, 0};
  m->pteSide = side_length ? POINTE{side.x / side_length, side.y / side_length} : POINTE{0, 0};
  // The em's height in whole pixels; the shift drops the four fraction bits.
  const LONG pixels = std::abs(Length(side) >> 4);
  ULONGLONG r_item = QdvGetItemValue(context, 21, 2, 2);
  const int resolution = r_item == kQdvNoValue ? 600 : static_cast<int>(r_item & 0xFFFF);
  // The size in points: 83 pixels at 600 to the inch round to 10.
  const int points = MulDiv(pixels, 72, resolution);
  const int family = ifi->jWinPitchAndFamily & 0xF0;
  int leading_points;
  // This is a bit test, so families 0x10, 0x30 and 0x50 all take two points.
  if (family & 0x10)
    leading_points = 2;
  else if (family == 0x20)
    leading_points = points <= 12 ? 2 : points == 13 ? 3 : 4;
  else
    leading_points = MulDiv(points, 196, units);
  // What the cell has beyond the em: top 900 and bottom -250 leave 150 units, which at 83 pixels
  // come to 12.
  const int internal = std::max(0, MulDiv(top - units - bottom, pixels, units));
  const bool fixed = (ifi->jWinPitchAndFamily & 0x03) == 1;
  const bool dbcs_fixed = (ifi->flInfo & 0x10000000) != 0;
  if (fixed || dbcs_fixed) {
    m->lNonLinearIntLeading = m->lNonLinearExtLeading = 0;
  } else {
    m->lNonLinearIntLeading = 16 * internal;
    // The factor 16 turns pixels into 28.4. Two points at 600 to the inch are 17 pixels; less 12
    // of internal leading, 5 remain, stored as 80. Leading already inside the cell is thus not
    // counted twice.
    m->lNonLinearExtLeading = std::max(0, 16 * (MulDiv(leading_points, resolution, 72) - internal));
  }
  const POINTL max_inc = TransformLong(xform, ifi->fwdMaxCharInc, 0);
  m->cxMax = QdvIntHypot(max_inc.x, max_inc.y);
  // A value other than 0 tells GDI that the advance is constant, so fonts without the
  // constant-width flag must give 0.
  m->lD = (ifi->flInfo & 0x1000) ? static_cast<LONG>(m->cxMax) : 0;
  m->fxMaxAscender = Round16(Length(Transform(xform, 0, top)));
  LONG descent = std::abs(bottom);
  // With a negative bottom this comes to the em less the top: 900 and -250 give 100, not 250. The
  // lower bound covers a top above the em.
  if (fixed && !dbcs_fixed) descent = std::max(0L, static_cast<long>(std::abs(bottom) + units - top + bottom));
  m->fxMaxDescender = Round16(Length(Transform(xform, 0, descent)));
  m->ptlUnderline1 = TransformLong(xform, 0, -ifi->fwdUnderscorePosition);
  m->ptlStrikeOut = TransformLong(xform, 0, -ifi->fwdStrikeoutPosition);
  m->ptlULThickness = m->ptlSOThickness = TransformLong(xform, 0, ifi->fwdUnderscoreSize);
  return sizeof(FD_DEVICEMETRICS);
}

// `name_index` follows the order of `ordinals`, not that of the font slots. With `only_id` the
// plain record id is returned; otherwise the style is worked into its low bits, 0x08 for italic
// and the next four bits for the weight in hundreds.
int QdvGetDeviceFontId(QdvContext* context, FONTOBJ* pfo, ULONG name_index, WORD* id, BOOL only_id) {
  if (!context || !id || !context->device_fonts || name_index >= context->device_fonts->total) return 0;
  QdvRecord* record = nullptr;
  if (QdvReadRecordByOrdinal(false, context->main_file, context->companion_file, 11,
                             context->device_fonts->ordinals[name_index], &record) != kQdvOk ||
      !record)
    return 0;
  WORD value = record->id;
  QdvFreeRecord(&record, 11);
  *id = value;
  if (only_id) return 1;
  const IFIMETRICS* ifi = pfo ? FONTOBJ_pifi(pfo) : nullptr;
  // The plain id has been stored by now, so the caller finds it even though 0 is returned.
  if (!ifi) return 0;
  const bool sim_italic = pfo->flFontType & FO_SIM_ITALIC, sim_bold = pfo->flFontType & FO_SIM_BOLD;
  if ((ifi->fsSelection & 0x01) && !sim_italic) value |= 0x08;
  if ((ifi->fsSelection & 0x20) && !sim_bold)
    value = static_cast<WORD>((value & ~0xF0) | ((ifi->usWinWeight / 100) & 0x0F) << 4);
  if (sim_italic) value |= 0x08;
  if (sim_bold) {
    // Three steps match the 300 that simulated bold adds to the weight: a 4 in these bits becomes
    // 7. The limit of 15 keeps the sum within its four bits.
    int nibble = ((value >> 4) & 0x0F) + 3;
    value = static_cast<WORD>((value & ~0xF0) | (std::min(nibble, 15) << 4));
  }
  *id = value;
  return 1;
}
