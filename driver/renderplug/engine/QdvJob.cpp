// The job: settings, life cycle, head and tail.
#include "QdvJob.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Bridge.h"
#include "OemPDEV.h"
#include "QdvCommands.h"
#include "job/JobAttrMaker.h"
#include "job/JobInfoRecord.h"
#include "pal/codepage.h"
#include "pal/spooler.h"
#include "pal/system.h"
#include "pal/time.h"

namespace {

constexpr DWORD kPdlLowest = 0x01010501;
constexpr DWORD kPdlHighest = 0x01020019;
constexpr char kExit[] = "\x1B%-12345X";
constexpr char kEoj[] = "@PJL EOJ\n";

DWORD& CommentTick(QdvContext* c) { return c->job_state[3]; }

// An item read as a number; an item the model cannot read counts as 0.
DWORD Item(QdvContext* c, WORD item, WORD type) {
  WORD length = type == 8 ? 1 : type == 2 || type == 3 ? 2 : 4;
  ULONGLONG v = QdvGetItemValue(c, item, type, length);
  return v == kQdvNoValue ? 0 : static_cast<DWORD>(v);
}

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

std::string ItemText(QdvContext* c, WORD item, size_t max_chars) {
  // A text item hands back a pointer to its text and the text's length in bytes.
  WORD type = 6, length = 520;
  const WCHAR* text = nullptr;
  if (QdvGetItem(item, c, &type, &length, &text) != 0 || type != 6 || !text) return {};
  std::u16string wide(text, std::min<size_t>(length / sizeof(WCHAR), max_chars));
  return Ansi(wide.c_str(), max_chars);
}

bool FeatureIs(QdvContext* c, const char* feature, const char* option) {
  char value[256] = {};
  if (!c->pdev || !OemGetFeatureValue(c->pdev, feature, sizeof value, value)) return false;
  return std::strcmp(value, option) == 0;
}

bool SwitchOn(QdvContext* c, const char* name) {
  char value[32] = {};
  std::string keyword = std::string("*CapSupport_") + name + ":";
  if (!c->pdev || !OemGetDeviceKeyword(c->pdev, keyword.c_str(), sizeof value, value)) return false;
  return std::strcmp(value, "True") == 0;
}

int Write(QdvContext* c, const std::string& bytes) {
  return QdvWriteBytes(QdvJobOutput(c), static_cast<DWORD>(bytes.size()), bytes.data()) < 0 ? -1 : 0;
}

std::string PortName(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 5, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(printer, 5, info.data(), needed, &needed)) return {};
  return Ansi(reinterpret_cast<PRINTER_INFO_5W*>(info.data())->pPortName, 260);
}

}  // namespace

QdvJobRecord* QdvJob(QdvContext* context) { return reinterpret_cast<QdvJobRecord*>(context->job_record); }
QdvOutput* QdvJobOutput(QdvContext* context) { return static_cast<QdvOutput*>(context->job.output); }

// ---- settings ----

DWORD QdvJobTypeOf(const char* text) {
  static const struct {
    const char* keyword;
    DWORD type;
  } kTypes[] = {{"NormalPrint", 0}, {"SecurePrint", 1}, {"SamplePrint", 2}, {"SaveToMailBox", 3}, {"DelayedPrint", 5}};
  if (text)
    for (const auto& t : kTypes)
      if (std::strcmp(text, t.keyword) == 0) return t.type;
  return 0;
}

int QdvReadJobSettings(QdvJobRecord* r, QdvContext* c, DWORD pdl_version, const char* job_type_text) {
  r->pdl_version = pdl_version;
  OSVERSIONINFOW os{};
  os.dwOSVersionInfoSize = sizeof os;
  if (GetVersionExW(&os)) {
    r->os_major = static_cast<WORD>(os.dwMajorVersion);
    r->os_minor = static_cast<WORD>(os.dwMinorVersion);
  }
  r->copies = static_cast<WORD>(Item(c, 12, 2));
  r->collate = Item(c, 18, 2) == 1;
  r->item1320_switch = Item(c, 1320, 1) != 0;
  r->always_on = 1;
  r->job_type = QdvJobTypeOf(job_type_text);

  r->item1289_switch = Item(c, 1289, 1) != 0;
  switch (Item(c, 270, 2) & 0xFFFF) {
    case 1: r->colour_mode = 1; break;
    case 2: r->colour_mode = 2; break;
    case 3: r->colour_mode = r->item1289_switch ? 0 : 2; break;
    default: r->colour_mode = 0;
  }
  r->colour_adjust_switch = Item(c, 4129, 1) != 0 && (Item(c, 5153, 8) & 0xFF) == 1 && r->colour_mode == 0;
  if (r->colour_adjust_switch) {
    DWORD adjust = Item(c, 5126, 2);
    r->colour_adjust_value = static_cast<WORD>(adjust & 0xFF);
    DWORD level = (adjust >> 8) & 0xF;
    if (level <= 2) r->colour_adjust_level = level;
    else r->colour_adjust_switch = 0;
  }

  int result = 0;
  switch (Item(c, 16, 2) & 0xFFFF) {
    case 1: r->duplex = 1; break;
    case 2:
    case 3: r->duplex = 2; break;
    default: result = -1;
  }
  DWORD nup = Item(c, 295, 2) & 0xFFFF;
  r->pages_per_sheet = static_cast<WORD>(nup == 1 || nup == 2 || nup == 4 || nup == 8 || nup == 9 || nup == 16 || nup == 32 ? nup : 1);

  r->poster = r->booklet = r->booklet_kind = 0;
  r->booklet_value = 0;
  r->booklet_order = r->cover = r->booklet_finishing = 0;
  DWORD layout = Item(c, 321, 2) & 0xFFFF;
  r->poster = layout == 1;
  r->booklet = layout == 2;
  if (SwitchOn(c, "CONST_BOXPRINT") && r->job_type == 3) r->booklet = 0;
  if (r->poster) {
    static const struct {
      DWORD tiling;
      WORD columns, rows;
    } kTilings[] = {{258, 2, 1}, {259, 1, 3}, {260, 1, 4}, {514, 2, 2}, {771, 3, 3}, {1028, 4, 4}};
    DWORD tiling = Item(c, 296, 2) & 0xFFFF;
    r->poster = 0;
    for (const auto& t : kTilings)
      if (t.tiling == tiling) {
        r->poster = 1;
        r->poster_columns = t.columns;
        r->poster_rows = t.rows;
      }
    r->poster_item1285_switch = Item(c, 1285, 1) != 0;
  }
  if (r->booklet) {
    DWORD kind = Item(c, 446, 8) & 0xFF;
    if (kind <= 2) r->booklet_kind = kind;
    if (r->booklet_kind == 1) r->booklet_value = static_cast<WORD>(Item(c, 4364, 2));
    if (r->booklet_kind == 2) r->booklet_value = static_cast<WORD>(Item(c, 323, 2));
  }

  r->item336_flag = (Item(c, 336, 2) & 0xFFFF) == 1;
  r->item340_flag = (Item(c, 339, 2) & 0xFFFF) == 1 && !ItemText(c, 340, 9).empty();
  r->item1313_mode = Item(c, 1313, 1) == 0 ? 0 : (Item(c, 441, 8) & 0xFF) ? 2 : 1;
  r->item262_switch = (Item(c, 262, 2) & 0xFFFF) == 267;
  r->single_layout_switch = 1;
  r->item1334_switch = Item(c, 1334, 1) != 0;
  r->item1350_switch = Item(c, 1350, 1) != 0 && Item(c, 4103, 1) != 0 && pdl_version >= 0x01020008;
  if (r->pages_per_sheet > 1 || r->booklet) r->item262_switch = r->single_layout_switch = r->item1350_switch = 0;
  if (r->job_type == 3 || r->poster || r->item336_flag || r->item1313_mode) r->item1350_switch = 0;
  if (pdl_version >= 0x01010701) {
    r->item1293_switch = Item(c, 1293, 1) != 0;
    r->item1294_switch = Item(c, 1294, 1) != 0;
  } else {
    r->item1293_switch = r->item1294_switch = 0xFFFFFFFF;
  }

  r->item383_switch = (Item(c, 383, 2) & 0xFFFF) == 1;
  r->item387_switch = (Item(c, 387, 2) & 0xFFFF) == 1;
  r->item326 = static_cast<WORD>(Item(c, 326, 2));
  r->item344 = static_cast<WORD>(Item(c, 344, 2));
  r->item1343_off = 1;

  // The collated copies made by the driver need the two optional inputs of
  // the document, which this build does not receive: they stay 0.
  r->driver_collated_copies = 0;
  r->item1312_switch = Item(c, 1312, 1) != 0;
  r->document_security = (Item(c, 1339, 2) & 0xFFFF) != 0 && r->document_security_active != 0;
  r->item1343 = Item(c, 1343, 1);
  if (r->item1343) r->item1343_off = 0;
  r->any_special = r->driver_collated_copies || r->item1312_switch || r->document_security || r->item1343;

  r->red_text_emphasis = FeatureIs(c, "UniversalEmphasisPrint", "ShadeRedTextLight")  ? 1
                         : FeatureIs(c, "UniversalEmphasisPrint", "ShadeRedTextDark") ? 2
                         : FeatureIs(c, "UniversalEmphasisPrint", "UnderlineRedText") ? 3
                                                                                       : 0;
  if (r->booklet_finishing || r->document_security || r->item336_flag) r->combined = 1;
  r->item29253_switch = Item(c, 29253, 1) != 0;

  static const struct {
    const char* option;
    WORD method;
  } kMethods[] = {{"Type1", 1}, {"Type2", 3}, {"Type3", 2}, {"Type4", 0}};
  for (const auto& m : kMethods)
    if (FeatureIs(c, "TransparentProcessMethod", m.option)) r->transparency_method = m.method;
  r->staple_present = !FeatureIs(c, "StapleInMenu", "Off");
  r->punch_present = !FeatureIs(c, "PunchHoleInMenu", "None");
  r->job_info_extension = FeatureIs(c, "pfsst_PJLJobInfoCommentExtention", "On");
  return result;
}

// ---- head and tail ----

DWORD QdvGetPdlVersion(QdvContext* context) {
  if (!context) return kPdlLowest;
  DWORD v = Item(context, 8205, 5);
  return v < kPdlLowest ? kPdlLowest : v > kPdlHighest ? kPdlHighest : v;
}

WORD QdvGetDeviceResolution(QdvContext* context) {
  if (!context) return 200;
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
  std::snprintf(line, sizeof line, "%sKVQDV-%d.%d.%d%s%c", "%", static_cast<int>((v >> 16) & 0xFF),
                static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF), "%", '\n');
  return line;
}

int QdvWriteBannerLines(QdvContext* context) {
  if (Write(context, QdvBannerLine1(QdvJob(context)->pdl_version)) != 0) return -1;
  OSVERSIONINFOW os{};
  os.dwOSVersionInfoSize = sizeof os;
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
      side_count = static_cast<SHORT>(r->cover ? ((n + 6) / 4) * 2 - 1 : ((n + 4) / 4) * 2);
    }
    if (!context->pdev || !context->pdev->Manager()) return -1;
    std::string header;
    try {
      Kvpf::JobInfoRecord record;
      record.InitDefaults();
      Kvpf::JobAttrMaker maker(context->pdev->Manager(), &record, &side_count);
      if (!maker.Make(header)) return -1;
    } catch (...) {
      return -1;
    }
    return Write(context, header);
  }
  if (QdvJob(context)->always_on == 1) {
    // The job-information lines of the collector belong between the exit
    // and the end of job; this build has no collector yet, so none follow.
    if (Write(context, kExit) != 0) return -1;
    return Write(context, kEoj);
  }
  return Write(context, std::string(kExit) + kEoj);
}

int QdvComment(QdvContext* context, const WCHAR* message, WORD flags) {
  if (!context) return -1;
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
    text += "[" + Ansi(QdvJob(context)->document_name, 64) + "]";
    text += "[" + PortName(QdvJob(context)->printer) + "]";
  }
  if (flags & 2) {
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "[%ldms]", static_cast<long>(GetTickCount() - CommentTick(context)));
    text += elapsed;
  }
  std::string ansi = Ansi(message, 260);
  text += ansi.substr(0, 260);
  text += "\"";
  return QdvCmdComment(out, static_cast<DWORD>(text.size()), text.data());
}

int QdvWriteIdComments(QdvContext* context) {
  // The stamp comment; the device-data and build comments need the data
  // versions of the device-data pair, which are not read yet.
  return QdvComment(context, u"", 4);
}

int QdvWriteJobStart(QdvContext* context) {
  QdvJobRecord* r = QdvJob(context);
  QdvOutput* out = QdvJobOutput(context);
  if (QdvWriteJobControl(context, 1) != 0) return -1;
  if (QdvWriteBannerLines(context) != 0) return -1;
  if (QdvCmdU8(out, QdvCode('E', 'A'), 0x90) != 0) return -1;
  if (r->item336_flag == 1) {
    std::string s = ItemText(context, 338, 9);
    if (QdvCmdJobString(out, static_cast<WORD>(s.size()), s.data()) != 0) return -1;
  }
  if (r->item340_flag == 1 && r->pdl_version >= 0x01010902) {
    std::string s = ItemText(context, 340, 9);
    if (QdvCmdJobString2(out, static_cast<WORD>(s.size()), s.data()) != 0) return -1;
  }
  if (r->item336_flag == 0 && QdvWriteResolution(context) != 0) return -1;
  return QdvWriteIdComments(context);
}

int QdvWriteJobEnd(QdvContext* context) {
  QdvComment(context, u"EndJob", 2);
  int result = QdvCmd(QdvJobOutput(context), QdvCode('E', 'B'));
  if (QdvWriteJobControl(context, 0) != 0) result = -1;
  return result;
}

// ---- life cycle ----

int QdvPrepareJob(QdvContext* context, HANDLE printer, const char* job_type_text) {
  std::memset(context->job_record, 0, sizeof context->job_record);
  QdvJobRecord* r = QdvJob(context);
  int settings = QdvReadJobSettings(r, context, QdvGetPdlVersion(context), job_type_text);
  std::memset(context->page_layout, 0, sizeof context->page_layout);
  std::memset(context->job_state, 0, sizeof context->job_state);
  r->printer = printer;
  if (context->job.output) QdvFreeOutput(QdvJobOutput(context));
  QdvOutput* out = QdvCreateOutput(nullptr);
  if (out && QdvOutputReset(out) != 0) {
    QdvFreeOutput(out);
    out = nullptr;
  }
  context->job.output = out;
  if (!out) return -1;
  return QdvOutputReset(out) != 0 || settings != 0 ? -1 : 0;
}

int QdvOpenJob(QdvContext* context, const WCHAR* document_name) {
  QdvJobStateWord(context) &= ~kQdvJobClosed;
  QdvComment(context, nullptr, 1);
  QdvJobStateWord(context) = kQdvJobOpen;
  QdvRecordingWord(context) = 0;
  QdvJobRecord* r = QdvJob(context);
  std::memset(r->document_name, 0, sizeof r->document_name);
  if (document_name) {
    size_t n = std::min<size_t>(std::char_traits<char16_t>::length(document_name), 259);
    std::memcpy(r->document_name, document_name, n * sizeof(WCHAR));
  }
  QdvOutput* out = QdvJobOutput(context);
  if (!out) return -1;
  out->printer = r->printer;
  out->buffered = 0;
  out->kind = r->printer ? kQdvOutputPrinter : kQdvOutputNone;
  return r->printer ? 0 : -1;
}

int QdvBeginJobOutput(QdvContext* context) {
  DWORD& state = QdvJobStateWord(context);
  if ((state & kQdvJobClosed) || !(state & kQdvJobOpen) ||
      (QdvRecordingWord(context) & kQdvRecordingStored && QdvRecordingWord(context) & 1))
    return -1;
  state |= kQdvJobOutputBegun;
  QdvJobRecord* r = QdvJob(context);
  int result = 0;
  if (r->item336_flag) r->any_special = 1;
  else if (r->combined == 0) result = QdvWriteJobStart(context);
  if (result != 0) QdvCloseJob(context);
  return result;
}

int QdvDrvEndDoc(QdvContext* context) {
  DWORD& state = QdvJobStateWord(context);
  if ((state & kQdvJobClosed) || !(state & kQdvJobOpen)) return -1;
  QdvOutput* out = QdvJobOutput(context);
  int result = 0;
  if (QdvLogicalPagesWritten(context) > 0) {
    // Stored pages are replayed by the page store's end of job; a plain job
    // ends with its trailer. A trailer that could not be written fails the
    // document: the printer would otherwise wait for the rest of the job.
    if (QdvWriteJobEnd(context) != 0) result = -1;
  }
  if (out && out->printer && QdvCloseOutput(out) != 0) result = -1;
  QdvJobCleanup(context);
  state &= ~(kQdvJobOpen | kQdvJobOutputBegun);
  return result;
}

int QdvCloseJob(QdvContext* context) {
  DWORD& state = QdvJobStateWord(context);
  if ((state & kQdvJobClosed) || !(state & kQdvJobOpen)) return -1;
  state |= kQdvJobClosed;
  QdvOutput* out = QdvJobOutput(context);
  if (out && out->printer) QdvCloseOutput(out);
  int result = QdvJobCleanup(context);
  state &= ~(kQdvJobOpen | kQdvJobOutputBegun);
  return result;
}

int QdvJobCleanup(QdvContext*) { return 0; }
