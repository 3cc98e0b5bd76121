// The job: settings, life cycle, head and tail.
#include "QdvJob.h"
#include "QdvColor.h"
#include "QdvCompressModule.h"
#include "QdvLayout.h"
#include "QdvStoredPages.h"
#include "QdvDeferredImages.h"
#include "QdvPage.h"
#include "QdvWriter.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "Bridge.h"
#include "DocumentInfo.h"
#include "OemPDEV.h"
#include "QdvCommands.h"
#include "QdvDeviceData.h"
#include "QdvEnhance.h"
#include "QdvEscape.h"
#include "QdvJobInfo.h"
#include "QdvPageStore.h"
#include "QdvFaxCover.h"
#include "QdvSealwise.h"
#include "description/DxdSingleton.h"
#include "job/JobOrientation.h"
#include "pal/codepage.h"
#include "pal/memory.h"
#include "pal/spooler.h"
#include "pal/system.h"
#include "pal/time.h"

namespace {

constexpr DWORD kPdlLowest = 0x01010501;
constexpr DWORD kPdlHighest = 0x01020019;
constexpr char kExit[] = "\x1B%-12345X";
constexpr char kEoj[] = "@PJL EOJ\n";

// The tick that elapsed times in comments are counted from. It shares the job_state array with the
// stored page count in slot 4, and QdvPrepareJob zeroes both.
DWORD& CommentTick(QdvContext* c) { return c->job_state[3]; }

// An item read as a number; an item the model cannot read counts as 0.
DWORD Item(QdvContext* c, WORD item, WORD type) { return static_cast<DWORD>(QdvGetItemInt(c, item, type)); }

// `max_chars` limits UTF-16 units, not the bytes of the result, which may be longer; the buffer
// allows four bytes per unit. Null text, empty text and a failed conversion all give an empty
// string.
std::string Ansi(const WCHAR* text, size_t max_chars) {
  if (!text) return {};
  size_t n = std::min<size_t>(std::char_traits<char16_t>::length(text), max_chars);
  if (n == 0) return {};
  std::string out(n * 4, '\0');
  int len = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(n), out.data(), static_cast<int>(out.size()), nullptr,
                                nullptr);
  out.resize(len > 0 ? len : 0);
  return out;
}

// A text item hands back a pointer to its text and the text's length in bytes.
std::u16string ItemWide(QdvContext* c, WORD item, size_t max_chars) {
  // Both values are nonzero, so QdvGetItem takes them as the requested form even for an item
  // without a row. On return `length` is the real size in bytes, hence the division below.
  WORD type = 6, length = 520;
  const WCHAR* text = nullptr;
  if (QdvGetItem(item, c, &type, &length, &text) != 0 || type != 6 || !text) return {};
  return std::u16string(text, std::min<size_t>(length / sizeof(WCHAR), max_chars));
}

std::string ItemText(QdvContext* c, WORD item, size_t max_chars) {
  return Ansi(ItemWide(c, item, max_chars).c_str(), max_chars);
}

// An unreadable feature and a different option both give false, so a negated test is true when
// there is no device object or the feature cannot be read.
bool FeatureIs(QdvContext* c, const char* feature, const char* option) {
  char value[256] = {};
  if (!c->pdev || !OemGetFeatureValue(c->pdev, feature, sizeof value, value)) return false;
  return std::strcmp(value, option) == 0;
}

// Builds a keyword such as "*CapSupport_XJCL_BKTP:". The value must be exactly "True"; a missing
// keyword counts as off.
bool SwitchOn(QdvContext* c, const char* name) {
  char value[32] = {};
  std::string keyword = std::string("*CapSupport_") + name + ":";
  if (!c->pdev || !OemGetDeviceKeyword(c->pdev, keyword.c_str(), sizeof value, value)) return false;
  return std::strcmp(value, "True") == 0;
}

// Turns the result of QdvWriteBytes into 0 or -1, so callers can compare with 0.
int Write(QdvContext* c, const std::string& bytes) {
  return QdvWriteBytes(QdvJobOutput(c), static_cast<DWORD>(bytes.size()), bytes.data()) < 0 ? -1 : 0;
}

// The names in a comment are outside text inside the command stream: a line
// end or an escape there (the universal exit above all) would end the
// command stream early for the printer, so control bytes are left out.
std::string CommentName(std::string text) {
  // The cast matters: multibyte ANSI text has bytes above 0x7F, which a signed char would make
  // negative and so remove.
  std::erase_if(text, [](char ch) { return static_cast<unsigned char>(ch) < 0x20; });
  return text;
}

// The first call asks for the needed size, the second fills the buffer. The port name points into
// that buffer, so it is converted before the buffer goes away.
std::string PortName(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 5, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(printer, 5, info.data(), needed, &needed)) return {};
  return Ansi(reinterpret_cast<PRINTER_INFO_5W*>(info.data())->pPortName, 260);
}

}  // namespace

// The record lives in raw storage inside the context, so it is cleared with the context's array
// and not freed on its own.
QdvJobRecord* QdvJob(QdvContext* context) { return reinterpret_cast<QdvJobRecord*>(context->job_record); }
QdvOutput* QdvJobOutput(QdvContext* context) { return static_cast<QdvOutput*>(context->job.output); }

// ---- settings ----

namespace {

// Number 4 has no keyword: JobTypeText gives null for it, and QdvJobTypeOf turns null back into 0.
const struct {
  const char* keyword;
  DWORD type;
} kJobTypes[] = {{"NormalPrint", 0}, {"SecurePrint", 1}, {"SamplePrint", 2}, {"SaveToMailBox", 3}, {"DelayedPrint", 5}};

const char* JobTypeText(DWORD type) {
  for (const auto& t : kJobTypes)
    if (t.type == type) return t.keyword;
  return nullptr;
}

// The job type the user-interface side stored in the document's job
// information; none without a document or a record.
const char* DocumentJobType(QdvContext* c) {
  if (!c || !c->pdev || !c->pdev->document_info) return nullptr;
  return c->pdev->document_info->record.GetString(Kvpf::kJobItemJobType);
}

}  // namespace

// The comparison is exact, including case. Null and unknown keywords become 0, the same number as
// NormalPrint.
DWORD QdvJobTypeOf(const char* text) {
  if (text)
    for (const auto& t : kJobTypes)
      if (std::strcmp(text, t.keyword) == 0) return t.type;
  return 0;
}

namespace {

WORD Item16(QdvContext* c, WORD item) { return QdvGetItemShort(c, item); }
BYTE Item8(QdvContext* c, WORD item) { return static_cast<BYTE>(Item(c, item, 8)); }

bool FeatureIsOneOf(QdvContext* c, const char* feature, std::initializer_list<const char*> options) {
  for (const char* option : options)
    if (FeatureIs(c, feature, option)) return true;
  return false;
}

// The three tests the staple and punch codes share.
struct SheetFacts {
  // `fit` needs two features at once: the second mixed-size pattern and FitToOrientation on. The
  // initializer in SheetFactsOf goes by position, so the order of these members must match it.
  bool large, portrait, fit;
};

SheetFacts SheetFactsOf(QdvContext* c) {
  return {FeatureIsOneOf(c, "MixPageSize_RM", {"A3", "B4", "Tabloid", "8KAI", "8KAI_GCO"}),
          FeatureIs(c, "Orientation", "Portrait"),
          FeatureIs(c, "pfsst_MixSizeSettingPattern", "Second") && FeatureIs(c, "FitToOrientation", "On")};
}

}  // namespace

int QdvReadPosterSettings(QdvJobRecord* r, QdvContext* c) {
  static const struct {
    WORD tiling, columns, rows;
  } kTilings[] = {{258, 2, 1}, {259, 1, 3}, {260, 1, 4}, {514, 2, 2}, {771, 3, 3}, {1028, 4, 4}};
  // The table is needed because the size does not follow from the bytes of the code: 258 (0x0102)
  // is 2 columns by 1 row, while 259 (0x0103) is 1 column by 3 rows. A code not in the table
  // leaves `poster` at 0, even when the layout item asked for a poster.
  WORD tiling = Item16(c, 296);
  r->poster = 0;
  for (const auto& t : kTilings)
    if (t.tiling == tiling) {
      r->poster = 1;
      r->poster_columns = t.columns;
      r->poster_rows = t.rows;
    }
  r->poster_item1285_switch = Item(c, 1285, 1) != 0;
  return 0;
}

int QdvReadBookletSettings(QdvJobRecord* r, QdvContext* c) {
  // A kind above 2 is ignored, which leaves the 0 that QdvReadJobSettings put there. The two valid
  // nonzero kinds take their value from different items.
  BYTE kind = Item8(c, 446);
  if (kind <= 2) r->booklet_kind = kind;
  if (r->booklet_kind == 1) r->booklet_value = Item16(c, 4364);
  if (r->booklet_kind == 2) r->booklet_value = Item16(c, 323);
  if (SwitchOn(c, "XJCL_BKTP") && r->booklet_kind == 1) {
    // The device capability decides which item asks for finishing: 465 must be 2, or else 1328
    // must be 1. A positive answer later sets `combined`, which holds back the job header in
    // QdvBeginJobOutput.
    bool finishing = SwitchOn(c, "COMBO_BKLT_FINISHING") ? Item8(c, 465) == 2 : Item(c, 1328, 1) == 1;
    if (finishing) r->booklet_finishing = 1;
  }
  return 0;
}

// Needs `pdl_version` and `job_type` in the record already, which is why QdvReadJobSettings sets
// them near its start.
int QdvReadInserterSettings(QdvJobRecord* r, QdvContext* c) {
  const bool by_pdl = SwitchOn(c, "INTERPOSER_BY_PDL");
  if (by_pdl && Item16(c, 404) == 1) {
    r->inserter_tray = Item16(c, 407);
    // Tray 264 gives mode 2 even when item 1340 is on.
    r->inserter_mode = Item(c, 1340, 1) != 0 && r->inserter_tray != 264 ? 1 : 2;
  } else {
    WORD mode = Item16(c, 332);
    // Mode 2 needs version 0x01020000 or later. On 0x01010900 a request for it becomes 0, no
    // inserter.
    r->inserter_mode = mode == 1 ? 1 : mode == 2 && r->pdl_version >= 0x01020000 ? 2 : 0;
    r->inserter_tray = Item16(c, 333);
  }
  if (by_pdl) {
    if (Item16(c, 405) == 1) {
      r->inserter_front_switch = 1;
      r->inserter_front_tray = Item16(c, 408);
    }
    if (Item16(c, 406) == 1) {
      r->inserter_back_switch = 1;
      r->inserter_back_tray = Item16(c, 409);
      std::memset(r->inserter_pages, 0, sizeof r->inserter_pages);
      // The twenty page entries come from items 1834 to 1853.
      for (WORD i = 0; i < 20; ++i) r->inserter_pages[i] = Item16(c, static_cast<WORD>(1834 + i));
    }
  }
  // This comes last so that it overrides both branches above: on a device with this capability, a
  // job of type 3 uses no inserter.
  if (SwitchOn(c, "CONST_BOXPRINT") && r->job_type == 3)
    r->inserter_mode = r->inserter_front_switch = r->inserter_back_switch = 0;
  return 0;
}

int QdvReadBookletHeaderFooter(QdvJobRecord* r, QdvContext* c) {
  r->header_footer_present = r->header_footer_switch = 0;
  for (WORD i = 0; i < 6; ++i) {
    // 0xFFFF marks a position without header or footer text. Position i is switched by item 1296 +
    // i and valued by item 351 + i, so position 2 uses 1298 and 353.
    r->header_footer[i] = 0xFFFF;
    if (Item8(c, static_cast<WORD>(1296 + i)) == 1) {
      r->header_footer_present = 1;
      r->header_footer[i] = Item16(c, static_cast<WORD>(351 + i));
    }
  }
  // The switch is taken from the device capability for a booklet layout with one page per sheet;
  // otherwise it stays 0.
  if (r->header_footer_present && Item16(c, 321) == 2 && Item16(c, 295) == 1)
    r->header_footer_switch = SwitchOn(c, "SWITCH_BOOKLET_HEADERFOOTER");
  return 0;
}

int QdvReadDualColor(QdvJobRecord* r, QdvContext* c) {
  r->dual_colour_pair = 0;
  if (!FeatureIs(c, "DualColorPrint", "On")) return 0;
  if (r->pdl_version >= 0x01020014) r->dual_colour_extended = 1;
  static const char* const kPairs[] = {"DualColorRed",  "DualColorBlue",    "DualColorGreen",
                                       "DualColorCyan", "DualColorMagenta", "DualColorYellow"};
  // The stored number is the place in the list plus one, so DualColorGreen is 3 and 0 is left to
  // mean no pair. The order of kPairs is therefore part of the value passed to the colour
  // pipeline.
  for (DWORD i = 0; i < 6; ++i)
    if (FeatureIs(c, "OutputColor", kPairs[i])) r->dual_colour_pair = i + 1;
  r->dual_colour_saturation = FeatureIs(c, "DualColorMode", "Saturation");
  return 0;
}

// Most staple items pass through unchanged. The two corner codes below and the four codes after
// them are resolved from orientation, sheet size and the chosen staple option.
int QdvStapleCode(QdvJobRecord* r, QdvContext* c) {
  const WORD item = Item16(c, 326);
  r->staple_code = item;
  if (item == 0x0306 || item == 0x1306) {
    const SheetFacts f = SheetFactsOf(c);
    // These multiple-up choices swap the result of the orientation test. A portrait page without
    // them gives 0x0103, portrait with 2Up gives 0x0203, and a page that is not portrait with 2Up
    // gives 0x0103 again.
    bool turned = f.portrait != FeatureIsOneOf(c, "MultipleUp", {"2Up", "6Up", "8Up", "32Up"});
    r->staple_code = item == 0x0306 ? (turned ? 0x0103 : 0x0203) : (turned ? 0x1103 : 0x1203);
    return 0;
  }
  if (item != 0x0606 && item != 0x0707 && item != 0x1606 && item != 0x1707) return 0;
  const SheetFacts f = SheetFactsOf(c);
  // Codes per staple choice: large sheet, then not large (portrait, other).
  struct Row {
    const char* staple;
    WORD large_portrait, large_other, portrait, other;
  };
  static const Row kFitPattern1[] = {{"Staple1", 0x0103, 0x0103, 0x0104, 0x0104},
                                     {"Stapless1", 0x1103, 0x1103, 0x1104, 0x1104},
                                     {"Stapless2", 0x1303, 0x1303, 0x1101, 0x1101},
                                     {nullptr, 0x0303, 0x0303, 0x0101, 0x0101}};
  static const Row kFitOther[] = {{"Staple1", 0x0203, 0x0203, 0x0103, 0x0103},
                                  {"Stapless1", 0x1203, 0x1203, 0x1103, 0x1103},
                                  {"Stapless2", 0x1303, 0x1303, 0x1101, 0x1101},
                                  {nullptr, 0x0303, 0x0303, 0x0101, 0x0101}};
  static const Row kNoFit[] = {{"Staple1", 0x0103, 0x0203, 0x0103, 0x0203},
                               {"Staple2", 0x0303, 0x0303, 0x0101, 0x0202},
                               {"Staple4", 0x0B0B, 0x0B0B, 0x0909, 0x0A0A},
                               {"Stapless1", 0x1103, 0x1203, 0x1103, 0x1203},
                               {"Stapless2", 0x1303, 0x1303, 0x1101, 0x1202}};
  const Row* rows = kNoFit;
  size_t count = std::size(kNoFit);
  if (f.fit) {
    // Both fit tables have four rows and end with a null staple name that matches whatever is
    // left, so `count` has to follow if a row is added to them.
    rows = FeatureIs(c, "BindPosition", "Pattern1") ? kFitPattern1 : kFitOther;
    count = 4;
  }
  for (size_t i = 0; i < count; ++i) {
    // The first matching row wins. kNoFit has no catch-all, so an unmatched option keeps the
    // item's own code. Without fit, Staple2 on a sheet that is neither large nor portrait gives
    // 0x0202.
    if (rows[i].staple && !FeatureIs(c, "StapleInMenu", rows[i].staple)) continue;
    const Row& row = rows[i];
    r->staple_code = f.large ? (f.portrait ? row.large_portrait : row.large_other)
                             : (f.portrait ? row.portrait : row.other);
    break;
  }
  return 0;
}

int QdvPunchPositionCode(QdvJobRecord* r, QdvContext* c) {
  r->punch_holes_kind = Item8(c, 445);
  const WORD item = Item16(c, 344);
  r->punch_position_code = item;
  // Only this code is resolved from the sheet. Large size is tested first, so a large portrait
  // sheet gives 0x0303; a smaller one gives 0x0101 when it fits or is portrait, otherwise 0x0202.
  if (item == 0x0606) {
    const SheetFacts f = SheetFactsOf(c);
    r->punch_position_code = f.large ? 0x0303 : f.fit || f.portrait ? 0x0101 : 0x0202;
  }
  return 0;
}

// 1 means item 1330 is off; with it on, the fit setting chooses between 3 and 2.
int QdvMixedSizePatternCode(QdvJobRecord* r, QdvContext* c) {
  r->mixed_size_pattern = Item(c, 1330, 1) == 0 ? 1 : SheetFactsOf(c).fit ? 3 : 2;
  return 0;
}

int QdvReadJobSettings(QdvJobRecord* r, QdvContext* c, DWORD pdl_version, const char* job_type_text,
                       bool devmodes_given) {
  // Set first because the inserter and dual-colour readers below compare against it. The record is
  // not cleared here: QdvPrepareJob clears it beforehand, and QdvSetupJobOutput reads over the
  // existing values.
  r->pdl_version = pdl_version;
  OSVERSIONINFOW os{};
  os.dwOSVersionInfoSize = sizeof os;
  if (GetVersionExW(&os)) {
    r->os_major = static_cast<WORD>(os.dwMajorVersion);
    r->os_minor = static_cast<WORD>(os.dwMinorVersion);
  }
  r->copies = Item16(c, 12);
  r->collate = Item16(c, 18) == 1;
  r->item1320_switch = Item(c, 1320, 1) != 0;
  r->always_on = 1;
  r->job_type = QdvJobTypeOf(job_type_text);

  r->item1289_switch = Item(c, 1289, 1) != 0;
  // Value 3 depends on item 1289, which must be read first: with that switch on the mode is 0,
  // without it 2.
  switch (Item16(c, 270)) {
    case 1: r->colour_mode = 1; break;
    case 2: r->colour_mode = 2; break;
    case 3: r->colour_mode = r->item1289_switch ? 0 : 2; break;
    default: r->colour_mode = 0;
  }
  // Colour adjustment applies in colour mode 0 alone, so this must follow the switch above.
  r->colour_adjust_switch = Item(c, 4129, 1) != 0 && Item8(c, 5153) == 1 && r->colour_mode == 0;
  if (r->colour_adjust_switch) {
    WORD adjust = Item16(c, 5126);
    r->colour_adjust_value = static_cast<WORD>(adjust & 0xFF);
    // The low byte is the value and the next four bits are the level. 0x0280 gives value 0x80 at
    // level 2; 0x0380 gives level 3, which is out of range and turns adjustment off.
    DWORD level = (adjust >> 8) & 0xF;
    if (level <= 2) r->colour_adjust_level = level;
    else r->colour_adjust_switch = 0;
  }

  int result = 0;
  switch (Item16(c, 16)) {
    case 1: r->duplex = 1; break;
    case 2:
    case 3: r->duplex = 2; break;
    // An unknown duplex choice makes the call fail, but reading goes on so that the rest of the
    // record is filled in.
    default: result = -1;
  }
  WORD nup = Item16(c, 295);
  // A count outside this list falls back to one page per sheet; 6 becomes 1, for example.
  r->pages_per_sheet = nup == 1 || nup == 2 || nup == 4 || nup == 8 || nup == 9 || nup == 16 || nup == 32 ? nup : 1;

  // Cleared explicitly because this function also runs over a record that is already filled, and
  // the readers below set these fields only when their conditions hold.
  r->poster = r->booklet = r->booklet_kind = 0;
  r->booklet_value = 0;
  r->booklet_order = r->cover = r->booklet_finishing = 0;
  r->item1288_on = r->item1288_off = r->item1286_value = r->item1287_value = 0;
  WORD layout = Item16(c, 321);
  r->poster = layout == 1;
  r->booklet = layout == 2;
  // Must come before the booklet settings are read, so that a type 3 job on such a device gets no
  // booklet kind or finishing.
  if (SwitchOn(c, "CONST_BOXPRINT") && r->job_type == 3) r->booklet = 0;
  if (r->poster) QdvReadPosterSettings(r, c);
  if (r->booklet) QdvReadBookletSettings(r, c);
  // Both texts must be present; one character of each is enough for the test.
  if (!ItemText(c, 297, 1).empty() && !ItemText(c, 299, 1).empty()) {
    if (Item(c, 1288, 1) != 0) r->item1288_on = 1;
    else r->item1288_off = 1;
    r->item1286_value = Item(c, 1286, 1);
    r->item1287_value = Item(c, 1287, 1);
  }

  r->item336_flag = Item16(c, 336) == 1;
  r->item340_flag = Item16(c, 339) == 1 && !ItemText(c, 340, 9).empty();
  // Three states: 0 when item 1313 is off, 2 when it is on and item 441 is not zero, otherwise 1.
  r->item1313_mode = Item(c, 1313, 1) == 0 ? 0 : Item8(c, 441) ? 2 : 1;
  r->item262_switch = Item16(c, 262) == 267;
  r->single_layout_switch = 1;
  r->item1334_switch = Item(c, 1334, 1) != 0;
  r->item1350_switch = Item(c, 1350, 1) != 0 && Item(c, 4103, 1) != 0 && pdl_version >= 0x01020008;
  // Several pages on a sheet or a booklet rule out all three switches, so this has to come after
  // they are read.
  if (r->pages_per_sheet > 1 || r->booklet) r->item262_switch = r->single_layout_switch = r->item1350_switch = 0;
  if (r->job_type == 3 || r->poster || r->item336_flag || r->item1313_mode) r->item1350_switch = 0;
  if (pdl_version >= 0x01010701) {
    r->item1293_switch = Item(c, 1293, 1) != 0;
    r->item1294_switch = Item(c, 1294, 1) != 0;
  } else {
    // All bits set is a third state beside 0 and 1, used for versions below 0x01010701.
    r->item1293_switch = r->item1294_switch = 0xFFFFFFFF;
  }
  QdvReadInserterSettings(r, c);
  QdvReadBookletHeaderFooter(r, c);

  r->item383_switch = Item16(c, 383) == 1;
  r->item387_switch = Item16(c, 387) == 1;
  r->item326 = Item16(c, 326);
  r->item344 = Item16(c, 344);
  r->item1343_off = 1;

  // Collated copies the printer does not make itself (item 8206) are made by
  // the driver: the stored pages are sent once per copy. No copy count (0)
  // is one copy, as the copy-count escape takes it.
  r->driver_collated_copies = devmodes_given && r->copies > 1 && Item16(c, 18) == 1 && Item(c, 8206, 1) == 0;
  r->item1312_switch = Item(c, 1312, 1) != 0;
  // Item 1339 alone is not enough; the active word must be set too. QdvSetupJobOutput turns the
  // item on for this read when the job carries the stamping tool's driver settings.
  r->document_security = Item16(c, 1339) != 0 && r->document_security_active != 0;
  r->item1343 = Item(c, 1343, 1);
  if (r->item1343) r->item1343_off = 0;
  // This assigns the flag and so drops an earlier value. Both callers therefore set it again after
  // this call when a document security blob is present.
  r->any_special = r->driver_collated_copies || r->item1312_switch || r->document_security || r->item1343;

  r->red_text_emphasis = FeatureIs(c, "UniversalEmphasisPrint", "ShadeRedTextLight")  ? 1
                         : FeatureIs(c, "UniversalEmphasisPrint", "ShadeRedTextDark") ? 2
                         : FeatureIs(c, "UniversalEmphasisPrint", "UnderlineRedText") ? 3
                                                                                       : 0;
  if (r->booklet_finishing || r->document_security || r->item336_flag) r->combined = 1;
  r->item29253_switch = Item(c, 29253, 1) != 0;
  QdvReadDualColor(r, c);

  // The method numbers do not follow the option numbers: Type2 is 3 and Type3 is 2. When no option
  // matches, the method already in the record stays.
  static const struct {
    const char* option;
    WORD method;
  } kMethods[] = {{"Type1", 1}, {"Type2", 3}, {"Type3", 2}, {"Type4", 0}};
  for (const auto& m : kMethods)
    if (FeatureIs(c, "TransparentProcessMethod", m.option)) r->transparency_method = m.method;
  // An unreadable feature also counts as present here, because the test is a negated FeatureIs.
  r->staple_present = !FeatureIs(c, "StapleInMenu", "Off");
  r->punch_present = !FeatureIs(c, "PunchHoleInMenu", "None");
  r->job_info_extension = FeatureIs(c, "pfsst_PJLJobInfoCommentExtention", "On");
  // The staple, punch and mixed-size codes are worked out only for devices with the extended
  // job-information comment.
  if (r->job_info_extension) {
    r->bifold_with_staple = FeatureIs(c, "FoldingType", "BiFoldAndStapleMultiple");
    QdvStapleCode(r, c);
    QdvPunchPositionCode(r, c);
    QdvMixedSizePatternCode(r, c);
  }
  return result;
}

// ---- head and tail ----

DWORD QdvGetPdlVersion(QdvContext* context) {
  if (!context) return kPdlLowest;
  // An unreadable item counts as 0 and so is raised to the lowest version. The default of item
  // 8205, 0x01010900, is in range and passes unchanged.
  DWORD v = Item(context, 8205, 5);
  return v < kPdlLowest ? kPdlLowest : v > kPdlHighest ? kPdlHighest : v;
}

WORD QdvGetDeviceResolution(QdvContext* context) {
  if (!context) return 200;
  // Item 386 chooses the source of the resolution. Item 14 has no built-in default, so when the
  // model gives no value for it the result is 200.
  DWORD v = (Item(context, 386, 2) & 0xFFFF) == 1 ? Item(context, 14, 2) : Item(context, 348, 2);
  v &= 0xFFFF;
  return static_cast<WORD>(v ? v : 200);
}

int QdvWriteResolution(QdvContext* context) {
  WORD resolution = QdvGetDeviceResolution(context);
  if (resolution == 0) return -1;
  return QdvCmdResolution(QdvJobOutput(context), resolution);
}

std::string QdvBannerLine1(DWORD pdl_version) {
  DWORD v = pdl_version < kPdlLowest ? kPdlLowest : pdl_version > kPdlHighest ? kPdlHighest : pdl_version;
  char line[64];
  // The percent signs are passed as arguments so that they print literally. Version 0x01010900
  // gives "%KVQDV-1.9.0%" and a line end; the top byte is not printed.
  std::snprintf(line, sizeof line, "%sKVQDV-%d.%d.%d%s%c", "%", static_cast<int>((v >> 16) & 0xFF),
                static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF), "%", '\n');
  return line;
}

int QdvWriteBannerLines(QdvContext* context) {
  if (Write(context, QdvBannerLine1(QdvJob(context)->pdl_version)) != 0) return -1;
  OSVERSIONINFOW os{};
  os.dwOSVersionInfoSize = sizeof os;
  // Version 5.0 is reported when the system does not give its own. The numbers are printed in
  // hexadecimal, so system version 10.0 appears as "a.0".
  DWORD major = 5, minor = 0;
  if (GetVersionExW(&os)) {
    major = os.dwMajorVersion;
    minor = os.dwMinorVersion;
  }
  char line[96];
  std::snprintf(line, sizeof line, "%s%s%x.%x,%s%d%d%02d.%d%s%c", "%", "WINNT-", static_cast<unsigned>(major),
                static_cast<unsigned>(minor), "QDVDRV-", 6, 12, 1, 1, "%", '\n');
  return Write(context, line);
}

int QdvWriteJobControl(QdvContext* context, int start) {
  if (start) {
    QdvJobRecord* r = QdvJob(context);
    INT side_count = 0;
    if (r->booklet_finishing) {
      WORD n = static_cast<WORD>(context->job_state[4] - 1);  // stored page count - 1
      // Integer division rounds up to whole sheets. Five stored pages make n = 4: without a cover
      // (4 + 4) / 4 * 2 = 4 sides, and with one (4 + 6) / 4 * 2 - 1 = 3.
      side_count = static_cast<SHORT>(r->cover ? ((n + 6) / 4) * 2 - 1 : ((n + 4) / 4) * 2);
    }
    if (!context->pdev || !context->pdev->Manager()) return -1;
    std::string header;
    // An exception while the header is made becomes an ordinary -1, and nothing has been written
    // at that point.
    try {
      if (!OemMakeJobControl(context->pdev, &header, 1, &side_count)) return -1;
    } catch (...) {
      return -1;
    }
    return Write(context, header);
  }
  if (QdvJob(context)->always_on == 1) {
    char uel[14];
    // The exit sequence is 9 bytes, the escape and "%-12345X"; any other length is taken as a
    // failure.
    if (QdvWriteUel(uel) != 9 || Write(context, uel) != 0) return -1;
    // The job-information lines, in pieces of whole lines.
    char piece[513];
    int more = 1;
    // The collector says through `more` whether to go on. An empty piece is skipped and does not
    // end the loop.
    while (more) {
      QdvJobInfoCollector* collector = QdvJobInfoOf(context);
      if (!collector) return -1;
      const int length = QdvJobInfoNextLines(collector, piece, sizeof piece, &more);
      if (length < 0) return -1;
      if (length > 0 && Write(context, std::string(piece, static_cast<size_t>(length))) != 0) return -1;
    }
    return Write(context, kEoj);
  }
  // Without the job-information lines the tail is just the exit sequence and the end-of-job line.
  return Write(context, std::string(kExit) + kEoj);
}

int QdvComment(QdvContext* context, const WCHAR* message, WORD flags) {
  if (!context) return -1;
  // Flag 1 restarts the clock that flag 2 reads. With a null message that is all the call does, so
  // it needs no output, and QdvOpenJob uses it that way.
  if (flags & 1) CommentTick(context) = GetTickCount();
  if (!message) return 0;
  QdvOutput* out = QdvJobOutput(context);
  if (!out) return -1;
  std::string text = "\"";
  if (flags & 4) {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "[%04d,%02d/%02d,%02d:%02d:%02d]", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    text += stamp;
    text += "[" + CommentName(Ansi(QdvJob(context)->document_name, 64)) + "]";
    text += "[" + CommentName(PortName(QdvJob(context)->printer)) + "]";
  }
  if (flags & 2) {
    char elapsed[32];
    // The unsigned subtraction stays right across one wrap of the tick counter, which happens
    // after about 49.7 days.
    std::snprintf(elapsed, sizeof elapsed, "[%ldms]", static_cast<long>(GetTickCount() - CommentTick(context)));
    text += elapsed;
  }
  std::string ansi = Ansi(message, 260);
  // Cut again because the limit in Ansi counts characters: 260 of them can take more than 260
  // bytes in a multibyte code page. The closing quote is added after the cut so that it is not
  // lost.
  text += ansi.substr(0, 260);
  text += "\"";
  return QdvCmdComment(out, static_cast<DWORD>(text.size()), text.data());
}

int QdvWriteIdComments(QdvContext* context) {
  int result = QdvComment(context, u"", 4);
  std::u16string ddd;
  OSVERSIONINFOW os{};
  os.dwOSVersionInfoSize = sizeof os;
  // The backslash check guarantees that a file name can be cut out of the path below. When any of
  // these is missing, the job carries the first comment alone and its result is returned.
  if (!QdvFindDddFile(context->printer, &ddd) || ddd.find(u'\\') == std::u16string::npos || !GetVersionExW(&os))
    return result;
  // Which device data and system made the job, and the device's version as
  // the model states it (not clamped).
  const DWORD main_version = context->main_file ? context->main_file->version : 0;
  const DWORD companion_version = context->companion_file ? context->companion_file->version : 0;
  char versions[64], system[80], pdl[16];
  std::snprintf(versions, sizeof versions, ":%lx:%lx][", static_cast<unsigned long>(main_version),
                static_cast<unsigned long>(companion_version));
  std::snprintf(system, sizeof system, "%lx:%lx:%lx:%lx:", static_cast<unsigned long>(os.dwMajorVersion),
                static_cast<unsigned long>(os.dwMinorVersion), static_cast<unsigned long>(os.dwBuildNumber),
                static_cast<unsigned long>(os.dwPlatformId));
  std::snprintf(pdl, sizeof pdl, "][%lx]", static_cast<unsigned long>(Item(context, 8205, 5)));
  auto wide = [](const char* ascii) { return std::u16string(ascii, ascii + std::strlen(ascii)); };
  // Joins the file name, the two data versions, the system numbers and the device version in
  // hexadecimal. The pieces bring their own brackets, so their order matters.
  std::u16string data = u"[" + ddd.substr(ddd.rfind(u'\\') + 1) + wide(versions) + wide(system) +
                        std::u16string(os.szCSDVersion) + wide(pdl);
  // A failed comment is remembered, but the next one is still tried.
  if (QdvComment(context, data.c_str(), 2) != 0) result = -1;
  if (QdvComment(context, u"[PF06120101][DRV-x64]", 2) != 0) result = -1;
  return result;
}

int QdvWriteJobStart(QdvContext* context) {
  QdvJobRecord* r = QdvJob(context);
  QdvOutput* out = QdvJobOutput(context);
  // The order is fixed by the stream: the job control header, the banner lines, the opening
  // command, and then the settings. The first failure among these stops the start.
  if (QdvWriteJobControl(context, 1) != 0) return -1;
  if (QdvWriteBannerLines(context) != 0) return -1;
  if (QdvCmdU8(out, QdvCode('E', 'A'), 0x90) != 0) return -1;
  auto* writer = static_cast<QdvWriterState*>(context->job.writer_state);
  // With item 336 at 1, item 8205 is forced to 0x01010802. That is below the bound for the item
  // 340 string, so a job does not carry both strings, and it also goes without the resolution
  // command.
  if (r->item336_flag == 1 && QdvSendString338(writer, ItemWide(context, 338, 9).c_str()) != 0) return -1;
  if (r->item340_flag == 1 && r->pdl_version >= 0x01010902 &&
      QdvSendString340(writer, ItemWide(context, 340, 9).c_str()) != 0)
    return -1;
  if (r->item336_flag == 0 && QdvWriteResolution(context) != 0) return -1;
  return QdvWriteIdComments(context);
}

int QdvWriteJobEnd(QdvContext* context) {
  // The comment is informative, so its result is ignored. A failed end command does not stop the
  // tail from being written.
  QdvComment(context, u"EndJob", 2);
  int result = QdvCmd(QdvJobOutput(context), QdvCode('E', 'B'));
  // Must run before the tail, because QdvWriteJobControl then takes the collected job-information
  // lines out piece by piece.
  QdvJobInfoFillJobEnd(context);
  if (QdvWriteJobControl(context, 0) != 0) result = -1;
  return result;
}

// ---- job objects ----

namespace {

// Shared by all jobs in the process, so it is read and written under lock kFontTableLock. Until a
// job selects otherwise it holds the set for other than Japanese fonts.
QdvFontTableSet g_font_tables = {15, 1};
constexpr int kFontTableLock = 3;

// Runs no constructor, so T must be valid with all bytes zero. The memory comes from the process
// heap and has to go back through HeapFree, as FreeBlock does; `delete` would be wrong.
template <typename T>
T* NewZeroed() {
  return static_cast<T*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(T)));
}

// Takes the pointer by reference and nulls it, so a second cleanup finds nothing to free.
void FreeBlock(void*& block) {
  if (block) HeapFree(GetProcessHeap(), 0, block);
  block = nullptr;
}

}  // namespace

QdvTempStream* QdvCreateImageStore(WORD store_kind, HMODULE resources) {
  auto* stream = NewZeroed<QdvTempStream>();
  if (!stream) return nullptr;
  QdvStreamReset(stream, resources, false);
  // Kind 1 stores 8 bits deep, kind 2 stores 4, and any other kind 1. Conversion jobs ask for kind
  // 0 and so get depth 1.
  stream->depth = store_kind == 1 ? 8 : store_kind == 2 ? 4 : 1;
  return stream;
}

int QdvSelectFontTables(QdvContext* context) {
  bool japanese = SwitchOn(context, "RYOBI_FONT") || SwitchOn(context, "HEISEI_FONT");
  QdvEnterLock(kFontTableLock);
  g_font_tables = japanese ? QdvFontTableSet{7, 2} : QdvFontTableSet{15, 1};
  QdvLeaveLock(kFontTableLock);
  return 0;
}

QdvFontTableSet QdvCurrentFontTables() {
  QdvEnterLock(kFontTableLock);
  // Copied under the lock so that both numbers come from the same selection.
  QdvFontTableSet set = g_font_tables;
  QdvLeaveLock(kFontTableLock);
  return set;
}

// ---- life cycle ----

int QdvPrepareJob(QdvContext* context, HANDLE printer, const char* job_type_text) {
  // The record must be empty before the settings are read, because several readers leave a field
  // alone when their condition does not hold.
  std::memset(context->job_record, 0, sizeof context->job_record);
  QdvJobRecord* r = QdvJob(context);
  if (!job_type_text) job_type_text = DocumentJobType(context);
  int settings = QdvReadJobSettings(r, context, QdvGetPdlVersion(context), job_type_text);
  // Has to follow QdvReadJobSettings, which assigns `any_special` anew.
  if (QdvHasDocumentSecurityBlob(context)) r->any_special = 1;
  std::memset(context->page_layout, 0, sizeof context->page_layout);
  std::memset(context->job_state, 0, sizeof context->job_state);
  r->printer = printer;
  int fonts = QdvSelectFontTables(context);
  // A fax job captures its own recipients: none are kept from the last job.
  if (QdvFaxMode(context)) {
    QdvFreeFaxRecipients(context);
    QdvSetFaxCapture(context, nullptr);
    QdvRecordingWord(context) = 0;
  }
  if (context->job.output) QdvFreeOutput(QdvJobOutput(context));
  QdvOutput* out = QdvCreateOutput(nullptr);
  // An output that cannot be reset is freed and replaced by null, so the context does not keep a
  // freed pointer or a half-made output.
  if (out && QdvOutputReset(out) != 0) {
    QdvFreeOutput(out);
    out = nullptr;
  }
  context->job.output = out;
  if (!out) return -1;
  // The output stays in the context even when the settings or fonts make the result -1; the next
  // QdvPrepareJob frees it.
  return QdvOutputReset(out) != 0 || settings != 0 || fonts != 0 ? -1 : 0;
}

std::u16string QdvGetDriverRegistryPath(QdvContext* context) {
  if (!context || !context->printer) return {};
  std::u16string root;
  try {
    root = Kvpf::GetUserRegistryRoot(context->printer);
  } catch (...) {
    return {};
  }
  if (root.empty()) return {};
  // Callers append to the path, so it ends in a backslash. The cut at 511 characters leaves room
  // for a terminator in a buffer of 512.
  root.push_back(u'\\');
  return root.substr(0, 511);
}

int QdvOpenJob(QdvContext* context, const WCHAR* document_name) {
  QdvJobStateWord(context) &= ~kQdvJobClosed;
  QdvJobRecord* r = QdvJob(context);
  // Objects a job left behind are freed before this job makes its own.
  QdvJobCleanup(context);
  // The steps below note a failure and go on. What was made stays in the context, where
  // QdvJobCleanup frees it.
  int result = 0;
  if (!(context->job.colour_test = NewZeroed<DWORD>())) result = -1;
  if (QdvJobInfoOpen(context) != 0) result = -1;
  // A conversion job uses store kind 0 and gets no rotation buffer.
  const bool conversion = r->item1343 != 0;
  const WORD store_kind = conversion ? 0 : static_cast<WORD>(Item(context, 330, 2));
  QdvOutput* existing = QdvJobOutput(context);
  // A store that cannot be made fails the open like any other shortage.
  if (!(context->job.image_stream = QdvCreateImageStore(store_kind, existing ? existing->resources : nullptr)))
    result = -1;
  if (!conversion) context->job.image_rotation = NewZeroed<QdvRotationBuffer>();
  // The temporary-file records follow the printer's own registry root.
  QdvSetEngineRegistryKey(QdvGetDriverRegistryPath(context));
  QdvComment(context, nullptr, 1);
  // Assigned rather than combined, so page and sheet flags left by an earlier job are dropped as
  // well.
  QdvJobStateWord(context) = kQdvJobOpen;
  QdvRecordingWord(context) = 0;
  std::memset(r->document_name, 0, sizeof r->document_name);
  if (document_name) {
    // At most 259 characters are copied into the zeroed field, which keeps the name terminated
    // within 260.
    size_t n = std::min<size_t>(std::char_traits<char16_t>::length(document_name), 259);
    std::memcpy(r->document_name, document_name, n * sizeof(WCHAR));
  }
  QdvOutput* out = QdvJobOutput(context);
  if (!out) return -1;
  // Glyphs are downloaded into the printer's memory for them, as large as
  // the device data says (none: each glyph goes with each use).
  const DWORD download_memory = QdvGetFieldValue(context->main_file, kQdvDownloadMemoryField, 4, 0);
  QdvWriterState* writer =
      QdvCreateWriterState(out, download_memory, r->pdl_version, Item(context, 8205, 5), r->item1343 != 0);
  context->job.writer_state = writer;
  if (!writer) result = -1;
  // The printer keeps a job's glyphs from page to page: a page shows the
  // glyphs earlier pages downloaded by their addresses, until the job
  // stores pages to send them in an order of their own (QdvStoreBegin).
  if (writer) writer->reset_pool_on_reset = false;
  QdvBindCompression(context);
  // Shortages noted above end the open here, before the output is connected to the printer.
  if (result != 0) return -1;
  // Files left by a job that stopped half-way go before this one starts.
  result = QdvStreamReset(&out->stream, out->resources, true);
  out->printer = r->printer;
  out->buffered = 0;
  out->kind = r->printer ? kQdvOutputPrinter : kQdvOutputNone;
  // Without a printer the output is set to kQdvOutputNone and the open fails, though the objects
  // have been made.
  return r->printer ? result : -1;
}

// The settings may have changed since StartDoc (a reset of the device
// context before the first page): the job record takes them again, without
// being cleared, with the device's version read anew.
int QdvSetupJobOutput(QdvContext* context) {
  QdvJobRecord* r = QdvJob(context);
  // What the document's layout escapes asked for goes into the items first.
  QdvApplyLayoutOverrides(context, [](void* target, WORD item, SHORT value) {
    // The value goes through WORD first so that a negative one is not sign-extended: -1 is stored
    // as 0x0000FFFF.
    QdvSetItem(item, static_cast<QdvContext*>(target), static_cast<DWORD>(static_cast<WORD>(value)));
  }, context);
  // The accounting strings of the escapes go into the document's
  // job information, where the job header takes them. A job without the
  // document's information is not set up (the steps still run, so that
  // what the job holds is whole when it is closed).
  int result = 0;
  if (context->pdev && context->pdev->document_info)
    QdvCopyJobOwner(context, &context->pdev->document_info->record);
  else
    result = -1;
  DWORD pdl_version = QdvGetPdlVersion(context);
  // The stamping tool's settings and the driver settings that go with them
  // come with the document (its second and third data blocks), with the
  // active word and the number of outputs the tool will make.
  if (context->pdev && context->pdev->document_info) {
    const auto& info = *context->pdev->document_info;
    const auto& tool = info.data_blocks[1];
    const auto& driver = info.data_blocks[2];
    // Either block is enough to set up security. A failure returns at once, before item 1339 is
    // changed, so there is nothing to restore.
    if ((!tool.empty() || !driver.empty()) &&
        QdvSetDocumentSecurity(context, tool.data(), static_cast<DWORD>(tool.size()), driver.data(),
                               static_cast<DWORD>(driver.size()), info.pair[0], info.pair[1]) != 0)
      return -1;
  }
  // The driver settings that come with the stamping tool's settings mean the
  // job is stamped: the settings are read with the tool's switch on.
  const QdvDocumentSecurity* security = QdvGetDocumentSecurity(context);
  const bool forced = security && security->driver_settings;
  // Read through QdvGetItemValue so that an unreadable item can be told from 0; it is put back as
  // 0 below.
  const ULONGLONG saved = forced ? QdvGetItemValue(context, 1339, 2, 2) : 0;
  if (forced) QdvSetItem(1339, context, 1);
  // The job type is the document record's where it names one: the
  // user-interface side's record reaches the plug-in after the job was
  // prepared.
  const char* job_type = DocumentJobType(context);
  // An empty text counts as missing. The type read when the job was prepared is then turned back
  // into its keyword, so reading the settings again keeps it.
  if (!job_type || !*job_type) job_type = JobTypeText(r->job_type);
  if (QdvReadJobSettings(r, context, pdl_version, job_type, true) != 0) result = -1;
  // Put back right after the settings are read, so that the forced switch does not stay on for
  // later readers of the item.
  if (forced) QdvSetItem(1339, context, saved == kQdvNoValue ? 0 : static_cast<DWORD>(saved));
  if (QdvHasDocumentSecurityBlob(context)) r->any_special = 1;
  // The orientation the job information reports, read as the driver core's
  // own job-information lines read it.
  r->orientation = Kvpf::JobOrientationCode([context](const std::string& feature, std::string& value) {
    char text[256] = {};
    if (!context->pdev || !OemGetFeatureValue(context->pdev, feature.c_str(), sizeof text, text)) return false;
    value = text;
    return true;
  });
  // A failure here or in the colour setup is noted without skipping the other step.
  if (QdvSetupPageLayout(context) != 0) result = -1;
  if (QdvSetupColourProcessing(context) != 0) result = -1;
  return result;
}

int QdvSetupColourProcessing(QdvContext* context) {
  auto* record = static_cast<QdvColorPipeline*>(context->job.colour_pipeline);
  if (record) {
    // On a second setup the old contents are released but the block itself is kept and filled
    // again.
    QdvFreeColorPipeline(record);
  } else if (!(record = NewZeroed<QdvColorPipeline>())) {
    return -1;
  }
  context->job.colour_pipeline = record;
  WCHAR folder[260] = {};
  if (!QdvGetModuleFolder(folder, 260)) folder[0] = 0;
  // Takes the dual-colour pair from the job record, so the job settings must have been read first.
  int result = QdvCreateColorPipeline(record, context, QdvGetResourceDll(), folder, QdvJob(context)->dual_colour_pair,
                                      QdvPageColourKind(context), QdvColorWarningsInteractive());
  if (result != 0) {
    // Frees and nulls the block, so that QdvJobCleanup does not try to release a pipeline that was
    // not made.
    FreeBlock(context->job.colour_pipeline);
  } else if (record->enhancement.handle && !context->job.image_processing &&
             !(context->job.image_processing = NewZeroed<QdvImageProcessing>())) {
    // The colour pipeline stays in the context in this case; QdvJobCleanup releases it.
    result = -1;
  }
  return result;
}

int QdvBeginJobOutput(QdvContext* context) {
  DWORD& state = QdvJobStateWord(context);
  // Output can begin only for a job that is open and not closed, and not while the recording word
  // has both the stored flag and its lowest bit set.
  if ((state & kQdvJobClosed) || !(state & kQdvJobOpen) ||
      (QdvRecordingWord(context) & kQdvRecordingStored && QdvRecordingWord(context) & 1))
    return -1;
  // Set before the setup and header run, since QdvWriteRaw refuses bytes without it. QdvCloseJob
  // and QdvDrvEndDoc clear it.
  state |= kQdvJobOutputBegun;
  QdvJobRecord* r = QdvJob(context);
  int result = QdvSetupJobOutput(context);
  if (result == 0) {
    // The job header is written now only when none of item 336, fax capture and `combined`
    // applies. The first two also mark the job special, which keeps the blank cover sheet below
    // from being sent.
    if (r->item336_flag) r->any_special = 1;
    // A fax job goes once per recipient: the header waits for each.
    else if (QdvFaxCaptureRequested(context)) r->any_special = 1;
    else if (r->combined == 0) result = QdvWriteJobStart(context);
    // A job whose pages go out as they come opens with the inserter's blank
    // cover sheet; a stored job's replay sends it ahead of its pages.
    if (result == 0 && r->inserter_mode == 2 && !r->any_special) {
      if (QdvBlankPage(context, r->inserter_tray) != 0 || QdvNewSheetSide(context, r->inserter_tray, 2) != 0)
        result = -1;
    }
  }
  // A failed start closes the job for good: the closed flag makes a later QdvDrvEndDoc return -1.
  if (result != 0) QdvCloseJob(context);
  return result;
}

int QdvDrvEndDoc(QdvContext* context) {
  DWORD& state = QdvJobStateWord(context);
  if ((state & kQdvJobClosed) || !(state & kQdvJobOpen)) return -1;
  // A page the document did not end, and a sheet of several pages not yet
  // full, are ended before the job.
  if (state & kQdvJobPageOpen) {
    QdvComment(context, u"EndJob without EndPage", 2);
    QdvLogicalPageEnd(context);
    // If the page is still open the end is refused and the job keeps its objects and its open
    // state; QdvCloseJob can still release them. The same holds for the sheet below.
    if (state & kQdvJobPageOpen) return -1;
  }
  if (state & kQdvPhysicalPageStarted) {
    QdvComment(context, u"EndJob with left Nup", 2);
    QdvPhysicalPageEnd(context);
    if (state & kQdvPhysicalPageStarted) return -1;
  }
  // Comes before the count of written pages is tested. With no pages written, neither the replay
  // nor the trailer is sent.
  QdvFinishLastSheet(context);
  QdvOutput* out = QdvJobOutput(context);
  int result = 0;
  if (QdvLogicalPagesWritten(context) > 0) {
    // Stored pages are replayed by the page store's end of job; a plain job
    // ends with its trailer. A trailer that could not be written fails the
    // document: the printer would otherwise wait for the rest of the job.
    // A stamped job's stored pages go into the tool's file, and its stamped
    // copies are the job: stamping that fails fails the document.
    const bool stored = (QdvRecordingWord(context) & kQdvRecordingStored) != 0;
    const bool secured = QdvJob(context)->document_security && stored;
    // The redirect must come before the stored pages are replayed, and QdvFinishSecuredJob after
    // them, since it works on what the replay produced.
    if (secured && QdvRedirectSecuredJob(context) != 0) result = -1;
    if (stored) {
      if (QdvEndStoredPages(context) != 0) result = -1;
    } else if (QdvEndPlainPages(context) != 0) {
      result = -1;
    }
    if (secured && QdvFinishSecuredJob(context) != 0) result = -1;
    if (QdvFaxMode(context) && QdvDeleteFaxCaptureFile(context) != 0) result = -1;
  }
  if (out && out->printer && QdvCloseOutput(out) != 0) result = -1;
  // Runs after failures too, so the job's objects are released whatever the result. Its own result
  // does not change the answer.
  QdvJobCleanup(context);
  state &= ~(kQdvJobOpen | kQdvJobOutputBegun);
  return result;
}

int QdvCloseJob(QdvContext* context) {
  DWORD& state = QdvJobStateWord(context);
  if ((state & kQdvJobClosed) || !(state & kQdvJobOpen)) return -1;
  // This is what sets it apart from QdvDrvEndDoc: no open page is ended, no stored page replayed
  // and no trailer written, and the flag makes later begin, end and close calls return -1 until a
  // job is opened again.
  state |= kQdvJobClosed;
  QdvOutput* out = QdvJobOutput(context);
  if (out && out->printer) QdvCloseOutput(out);
  int result = QdvJobCleanup(context);
  state &= ~(kQdvJobOpen | kQdvJobOutputBegun);
  return result;
}

int QdvJobCleanup(QdvContext* context) {
  // Can run with some or all objects missing, as QdvOpenJob does before making new ones. The
  // output itself is not freed here; QdvPrepareJob does that when it replaces it.
  QdvJobObjects& job = context->job;
  if (job.colour_pipeline) {
    // The contents go first, then the block that holds the pointers to them.
    QdvFreeColorPipeline(static_cast<QdvColorPipeline*>(job.colour_pipeline));
    FreeBlock(job.colour_pipeline);
  }
  QdvFreeDeferredImages(context);
  QdvFreeWriterState(static_cast<QdvWriterState*>(job.writer_state));
  job.writer_state = nullptr;
  QdvReleaseCompression(context);
  QdvJobInfoFree(context);
  FreeBlock(job.colour_test);
  FreeBlock(job.image_processing);
  if (auto* stream = static_cast<QdvTempStream*>(job.image_stream)) {
    // A name means the stream has a file. It must be deleted while the block is still there,
    // because the name is stored in it.
    if (stream->name[0]) QdvStreamDelete(stream);
    FreeBlock(job.image_stream);
  }
  int result = 0;
  if (auto* rotation = static_cast<QdvRotationBuffer*>(job.image_rotation)) {
    // A size without a buffer means that the buffer could not be had, which is reported as -1; the
    // rest of the cleanup still runs.
    if (rotation->size && !rotation->buffer) result = -1;
    if (rotation->buffer) HeapFree(GetProcessHeap(), 0, rotation->buffer);
    FreeBlock(job.image_rotation);
  }
  QdvFreeDocumentSecurity(context);
  QdvFreeFaxRecipients(context);
  return result;
}

int QdvWriteRaw(QdvContext* context, DWORD count, const void* bytes) {
  // Bytes are refused until QdvBeginJobOutput has marked the output as begun. The result is 0 or
  // -1, not the number of bytes written.
  if (!(QdvJobStateWord(context) & kQdvJobOutputBegun)) return -1;
  return QdvWriteBytes(QdvJobOutput(context), count, bytes) < 0 ? -1 : 0;
}
