// The escape dispatcher. Payload layouts belong to the senders; the
// dispatcher reads only what it checks to lie inside the sizes it is given.
#include "QdvEscape.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <string.h>
#include <new>
#include <string>

#include "Bridge.h"
#include "job/JobInfoRecord.h"
#include "QdvCommands.h"
#include "QdvDeferredImages.h"
#include "QdvImageSteps.h"
#include "QdvJob.h"
#include "QdvLayout.h"
#include "QdvPage.h"
#include "QdvWriter.h"

namespace {

// Seen as a signed number this is -1, the general failure; the more specific failures go through
// Code.
constexpr ULONG kFail = static_cast<ULONG>(-1);
// Carries a negative result through the unsigned return type: -4 becomes 0xFFFFFFFC, and the
// sender gets -4 back by reading it as signed.
ULONG Code(int value) { return static_cast<ULONG>(value); }

struct EscapeName {
  WORD number;
  const char* name;
};
// The names serve the trace, but the table is more than text: QuerySupport answers 1 for a number
// from kQdvEscGetPageInfo upwards when it has a row here. Adding or removing such a row therefore
// changes what senders are told is supported.
constexpr EscapeName kEscapeNames[] = {
    {20, "GETTECHNOLOGY"},
    {4209, "PESC_PRIVATEGATE"},
    {4210, "PESC_DIRECT_BLT"},
    {4211, "PESC_SET_PAGE_COLORMODE"},
    {4212, "PESC_LAYOUT"},
    {4216, "PESC_SWB_INTERACTION"},
    {4224, "PESC_JOBOWNER"},
    {4225, "PESC_ACCOUNTID"},
    {4226, "PESC_JOBOWNERPASSWORD"},
    {4227, "PESC_BILLINGID"},
    {4228, "PESC_BILLINGIDPASSWORD"},
    {4229, "PESC_LOGINNAME"},
    {4230, "PESC_DOCNAME"},
    {17, "SETCOPYCOUNT"},
    {20481, "QDVESC_GETPAGEINFO"},
    {20483, "QDVESC_GETSETSTAMPMODE"},
    {20484, "QDVESC_SETPAPEROFFSET"},
    {20486, "QDVESC_GETHEADERFOOTER"},
    {20487, "QDVESC_SETHEADERFOOTER"},
    {20488, "QDVESC_GETSETHEADERMODE"},
    {20493, "QDVESC_GETHEADERFOOTERPAGENUM"},
    {20520, "QDVESC_GETPESC_STATUS"},
    {20521, "QDVESC_SETPESC_STATUS"},
    {20523, "QDVESC_DISABLEFORMFILE"},
    {20526, "QDVESC_GET_SWBDATA"},
    {20531, "QDVESC_SET_JOBOWNERINFO"},
    {20532, "QDVESC_GET_JOBOWNERINFO"},
    {20548, "QDVESC_GETSETCALLSTARTPAGE"},
    {20547, "QDVESC_GET_JOBID"},
    {19, "PASSTHROUGH"},
};

const char* EscapeName(WORD number) {
  for (const auto& row : kEscapeNames)
    if (row.number == number) return row.name;
  return nullptr;
}

// QdvCheckPrivateFunction takes the first row that fits, so rows of one function must run from the
// highest minimum version to the lowest. For 0x1102, version 0x01010601 passes over the first row
// and gets capability 0x10; in the opposite order every version would get 0.
constexpr QdvPrivateFunction PrivateFunctionTable[] = {
    {0x1101, 4209, 0x01010501, {0x7F8F, 0xFF00, 0xFF00}},
    {0x1102, 4210, 0x01010701, {0x30, 0, 0}},
    {0x1102, 4210, 0x01010601, {0x10, 0, 0}},
    {0x1102, 4210, 0x01010501, {0, 0, 0}},
    {0x1103, 4211, 0x01010601, {0x1F, 0, 0}},
    {0x1104, 4212, 0x01010501, {0x31F, 0x8B, 0}},
    {0x1108, 4216, 0x01010501, {1, 0, 0}},
    {0x1105, 4213, 0x01010501, {0, 0, 0}},
    {0x1106, 4215, 0x01010501, {0, 0, 0}},
    {0x1107, 4215, 0x01010501, {0, 0, 0}},
    {0x1110, 4224, 0x01010501, {1, 0, 0}},
    {0x1111, 4225, 0x01010501, {1, 0, 0}},
    {0x1112, 4226, 0x01010501, {1, 0, 0}},
    {0x1113, 4227, 0x01010501, {1, 0, 0}},
    {0x1114, 4228, 0x01010501, {1, 0, 0}},
    {0x1115, 4229, 0x01010501, {1, 0, 0}},
    {0x1116, 4230, 0x01010501, {1, 0, 0}},
};

// An item read as a number; one the model cannot read counts as 0.
DWORD Item(QdvContext* c, WORD item, WORD type = 5) { return static_cast<DWORD>(QdvGetItemInt(c, item, type)); }

// False stands for a different value and also for a value that could not be read. A negated call,
// as in QdvIsVendorFeatureSet, therefore comes out true when the feature is unknown.
bool FeatureIs(QdvContext* c, const char* feature, const char* option) {
  char value[256] = {};
  if (!c->pdev || !OemGetFeatureValue(c->pdev, feature, sizeof value, value)) return false;
  return std::strcmp(value, option) == 0;
}

// Like FeatureIs, this gives false when the attribute cannot be read, so a "NotChange" test
// restricts a feature only when the device data says so explicitly.
bool AttributeIs(QdvContext* c, const char* feature, const char* attribute, const char* expected) {
  char value[256] = {};
  if (!c->pdev || !OemGetFeatureAttribute(c->pdev, feature, attribute, sizeof value, value)) return false;
  return std::strcmp(value, expected) == 0;
}

// Stops at the limit, so text without a terminator can be measured; the result is a count of
// characters, not of bytes.
size_t strnlen16(const char16_t* text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n]) ++n;
  return n;
}

// Copies byte by byte because payload fields need not be aligned for their type. It checks no
// size: the caller must have established that offset plus the size of T lies inside the input.
template <typename T>
T Read(const void* in, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const BYTE*>(in) + offset, sizeof value);
  return value;
}

// The counterpart of Read, with the same precondition. Alignment matters here too: PrivateGate
// writes 4-byte values at offsets 6, 10 and 14.
template <typename T>
void Put(void* out, size_t offset, T value) {
  std::memcpy(static_cast<BYTE*>(out) + offset, &value, sizeof value);
}

bool IsPrivateEscape(WORD number) {
  return (number >= kPescPrivateGate && number <= kPescLayout) || number == kPescSwbInteraction ||
         (number >= kPescJobOwner && number <= kPescDocName);
}

// The accounting escapes are consecutive, and so are their function numbers: the one two above
// kPescJobOwner gives 0x1112. Other numbers give 0, which has no row in the table and is therefore
// refused by QdvCheckPrivateFunction.
WORD FunctionOf(WORD escape) {
  switch (escape) {
    case kPescDirectBlt: return 0x1102;
    case kPescSetPageColorMode: return 0x1103;
    case kPescLayout: return 0x1104;
    case kPescSwbInteraction: return 0x1108;
    default: return static_cast<WORD>(escape >= kPescJobOwner && escape <= kPescDocName ? 0x1110 + (escape - kPescJobOwner) : 0);
  }
}

// ---- query form ----

ULONG QuerySupport(QdvContext* c, WORD asked) {
  switch (asked) {
    case kEscSetCopyCount: return Item(c, 1333, 1) ? 0 : 999;
    case kEscPassThrough: return Item(c, 1358, 1) ? 1 : 0;
    case kEscGetTechnology: return kPescPrivateGate;
    case kPescPrivateGate: return 1;
    default: break;
  }
  // The gate escape itself also passes this test, but the switch above has already answered 1 for
  // it, so a sender can discover the gate while it is closed. The other private escapes report
  // support only after the gate has been opened.
  if (IsPrivateEscape(asked)) {
    if (!c) return kFail;
    return QdvEscapeState(c)->gate_open ? 1 : 0;
  }
  if (asked >= kQdvEscGetPageInfo && EscapeName(asked)) return 1;
  return 0;
}

// ---- standard escapes ----

ULONG SetCopyCount(QdvContext* c, ULONG in_size, const void* in, ULONG out_size, void* out) {
  // Item 1333 makes the escape unavailable; QuerySupport answers 0 under the same condition, and
  // the two have to agree.
  if (Item(c, 1333, 1)) return kFail;
  if (!in || in_size < 4) return kFail;
  char text[256] = {};
  DWORD count = Read<DWORD>(in, 0);
  // Without a known maximum the count is left as it is.
  if (!c->pdev || !OemGetFeatureAttribute(c->pdev, "Copies", "*MaxValue:", sizeof text, text)) return 1;
  const long maximum = std::strtol(text, nullptr, 10);
  // With a maximum of 999, a request for 1500 becomes 999. A maximum that does not parse gives 0
  // from strtol and sets no limit. A request for 0 copies is raised to 1 on the next line.
  if (maximum > 0 && count > static_cast<DWORD>(maximum)) count = static_cast<DWORD>(maximum);
  if (count == 0) count = 1;
  if (out && out_size >= 4) Put<DWORD>(out, 0, count);
  // The count is held twice, as item 12 and in the context, so both are written together.
  QdvSetItem(12, c, count);
  c->copy_count = count;
  return 1;
}

ULONG GetTechnology(const void* in, ULONG out_size, void* out) {
  if (!in || !out || out_size < 4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Four bytes: the three letters and the terminating zero, which is why the output must hold at
  // least 4.
  std::memcpy(out, "QDV", 4);
  return 1;
}

// ---- private gate ----

ULONG PrivateGate(QdvContext* c, ULONG in_size, const void* in, ULONG out_size, void* out) {
  // The block starts with a DWORD that must be 8, followed by the command word at offset 4. Six
  // bytes are enough for the commands without an argument; command 3 also reads the function
  // number at offset 6 and checks for 8 bytes itself.
  if (!in || in_size < 6 || Read<DWORD>(in, 0) != 8) return Code(-4);
  PrivateEscapeState* s = QdvEscapeState(c);
  switch (Read<WORD>(in, 4)) {
    case 1: s->gate_open = 1; return 1;
    case 2: s->gate_open = 0; return 1;
    case 3: {
      if (!out) return kFail;
      if (in_size < 8) return Code(-4);
      // The answer takes 18 bytes: a leading DWORD, the escape number at 4 and three capability
      // DWORDs from 6. A buffer of another size is accepted when its leading DWORD says 18.
      if (out_size != 18 && !(out_size >= 4 && Read<DWORD>(out, 0) == 18)) return Code(-4);
      // The test before this one lets through a 4-byte buffer that merely claims 18, so the real
      // size is checked before anything is written up to byte 17.
      if (out_size < 18) return Code(-4);
      QdvPrivateFunction row{};
      if (QdvCheckPrivateFunction(c, Read<WORD>(in, 6), &row) != 0) return Code(-3);
      Put<WORD>(out, 4, row.escape);
      for (int i = 0; i < 3; ++i) Put<DWORD>(out, 6 + 4 * i, row.caps[i]);
      return 1;
    }
    case 25989:
      if (!out || out_size < 4) return kFail;
      Put<DWORD>(out, 0, 0x4B565045);
      return 1;
    default: return Code(-2);
  }
}

// ---- page colour mode ----

ULONG SetPageColourMode(QdvContext* c, ULONG in_size, const void* in) {
  // A closed gate or an unavailable function gives 0 before the input is looked at; negative
  // results are kept for requests that reached the function but were wrong. Layout follows the
  // same order.
  PrivateEscapeState* s = QdvEscapeState(c);
  if (!s->gate_open || QdvCheckPrivateFunction(c, 0x1103, nullptr) != 0) return 0;
  if (!in || in_size < 2) return kFail;
  const WORD code = Read<WORD>(in, 0);
  if (code < 4609 || code > 4613) return Code(-3);
  const bool started = QdvJobStateWord(c) & kQdvJobOutputBegun;
  switch (code) {
    // Codes 4609 and 4610 switch page-by-page colour on and off for the job, so they are refused
    // once output has begun. Codes 4611 and 4612 choose the colour of a page and need the switch
    // to be on.
    case 4609:
      if (started) return Code(-6);
      s->per_page_colour = 1;
      s->page_colour_code = static_cast<SHORT>(QdvDualColorToItem(c));
      return 1;
    case 4610:
      if (started) return Code(-6);
      s->per_page_colour = 0;
      return 1;
    case 4611:
    case 4612:
      if (!s->per_page_colour) return Code(-6);
      s->page_colour_code = code == 4611 ? 1 : 2;
      return 1;
    // The range check above leaves only 4613 for this branch: it puts the page code back to the
    // one derived from the job's own colour pair.
    default:
      s->page_colour_code = static_cast<SHORT>(QdvDualColorToItem(c));
      return 1;
  }
}

// ---- layout overrides ----

bool ValidPagesPerSheet(DWORD n) { return n == 1 || n == 2 || n == 4 || n == 8 || n == 9 || n == 16 || n == 32; }

// Setting functions only record their values in the escape state, where -1 means not overridden;
// QdvApplyLayoutOverrides carries them into the settings later. The reading functions look at the
// items, so they do not show an override that is still waiting.
ULONG Layout(QdvContext* c, ULONG in_size, const void* in, ULONG out_size, void* out) {
  PrivateEscapeState* s = QdvEscapeState(c);
  if (!s->gate_open || QdvCheckPrivateFunction(c, 0x1104, nullptr) != 0) return 0;
  if (!in || in_size < 8 || Read<DWORD>(in, 0) != 8) return Code(-4);
  const WORD function = Read<WORD>(in, 4);
  const WORD value = Read<WORD>(in, 6);
  switch (function) {
    case 0x1301: {
      if (!out || out_size < 2) return Code(-4);
      const DWORD duplex = Item(c, 16, 2);
      if (duplex < 1 || duplex > 3) return kFail;
      // Item values 1 to 3 map to 0x1311 to 0x1313, the same codes that function 0x1302 accepts: a
      // duplex item of 2 is reported as 0x1312.
      Put<WORD>(out, 0, static_cast<WORD>(0x1310 + duplex));
      return 1;
    }
    case 0x1302:
      if (value == 0x1311) s->duplex = 1;
      else if (value == 0x1312 || value == 0x1313) {
        // Only the two-sided codes depend on bit 0x1000 of item 6; one-sided printing and
        // withdrawing the override, 0x1314, are accepted without it.
        if (!(Item(c, 6) & 0x1000)) return Code(-6);
        s->duplex = value == 0x1312 ? 2 : 3;
      } else if (value == 0x1314) s->duplex = -1;
      else return Code(-5);
      return 1;
    case 0x1303: {
      if (!out || out_size < 2) return Code(-4);
      // A non-zero item 321 is reported as 0 pages per sheet, a value outside the valid counts,
      // and item 295 is not consulted.
      if (Item(c, 321, 2)) {
        Put<WORD>(out, 0, 0);
        return 1;
      }
      const DWORD n = Item(c, 295, 2);
      if (!ValidPagesPerSheet(n)) return kFail;
      Put<WORD>(out, 0, static_cast<WORD>(n));
      return 1;
    }
    case 0x1304:
      if (!QdvIsFeatureChangeable(c, 295)) return Code(-5);
      if (value == 0) {
        // Value 0 withdraws the override. The five fields are set as a group and must be cleared
        // as one, or a stale order or orientation would be applied without its page count.
        s->pages_per_sheet = s->image_order = s->nup_orientation = s->item321 = s->item296 = -1;
        return 1;
      }
      if (!ValidPagesPerSheet(value)) return Code(-5);
      s->pages_per_sheet = static_cast<SHORT>(value);
      // The order follows the page count: 1 page gives 0, 2 pages give 1, and 4 or more give 3. A
      // request for 4 therefore stores count 4, order 3, orientation 1 and item 296 at 0.
      s->image_order = value == 1 ? 0 : value == 2 ? 1 : 3;
      s->nup_orientation = 1;
      s->item321 = -1;
      s->item296 = 0;
      return 1;
    default: return Code(-3);
  }
}

// ---- security add-on blob ----

ULONG SwbInteraction(QdvContext* c, ULONG in_size, const void* in) {
  if (!in || in_size < 4) return Code(-4);
  const DWORD size = Read<DWORD>(in, 0);
  if (size > 0xFFFC) return Code(-4);
  // The subtraction cannot wrap because in_size is already known to be at least 4; adding 4 to the
  // sender's length instead would need its own overflow check.
  if (size > in_size - 4) return kFail;
  QdvEscapeExtras* x = QdvEscapes(c);
  if (!x) return kFail;
  // A length of 1 to 3 discards the held blob and still reports failure. A length of 0 goes on to
  // the assignment below, which leaves an empty blob and reports success.
  if (size >= 1 && size <= 3) {
    x->blob.clear();
    return kFail;
  }
  x->blob.assign(static_cast<const BYTE*>(in) + 4, static_cast<const BYTE*>(in) + 4 + size);
  return 1;
}

ULONG GetSwbData(QdvContext* c, ULONG in_size, const void* in, ULONG out_size, void* out) {
  QdvEscapeExtras* x = QdvEscapes(c);
  if (!x || !in || in_size < 2 || !out) return kFail;
  // The blob is fetched in two calls: selector 0 writes its length into 4 bytes, and selector 1
  // copies it into a buffer of exactly that length. A blob replaced between the calls by one of
  // another length makes the second fail.
  const WORD selector = Read<WORD>(in, 0);
  if (selector == 0 && out_size == 4) {
    Put<DWORD>(out, 0, static_cast<DWORD>(x->blob.size()));
    return 1;
  }
  if (selector == 1 && out_size == x->blob.size()) {
    if (!x->blob.empty()) std::memcpy(out, x->blob.data(), x->blob.size());
    return 1;
  }
  return kFail;
}

// ---- accounting strings ----

bool IsPrinterDevice(QdvContext* c) { return FeatureIs(c, "pfsst_DeviceType", "Printer"); }

// Gives a buffer length that includes the terminator. A maximum of 32 from the device gives 33;
// one that is missing, below 1 or above the attribute's limit falls back to a fixed length, for
// two of the attributes depending on whether the device is a printer.
DWORD BufferLength(QdvContext* c, const char* attribute) {
  INT maximum = 0;
  const bool known = c->pdev && OemGetPjlInfoMaxLength(c->pdev, attribute, &maximum);
  auto within = [&](int limit) { return known && maximum >= 1 && maximum <= limit; };
  if (!std::strcmp(attribute, "JOAU") || !std::strcmp(attribute, "DAID")) return within(64) ? maximum + 1 : 33;
  if (!std::strcmp(attribute, "LUNA")) return within(260) ? maximum + 1 : 256;
  if (!std::strcmp(attribute, "ACID")) return within(64) ? maximum + 1 : IsPrinterDevice(c) ? 9 : 25;
  return within(260) ? maximum + 1 : IsPrinterDevice(c) ? 13 : 65;  // ACNA
}

ULONG AccountingString(QdvContext* c, WORD escape, ULONG in_size, const void* in) {
  PrivateEscapeState* s = QdvEscapeState(c);
  // All seven accounting escapes share this entry test; FunctionOf turns the escape number into
  // the function whose availability is checked.
  if (!in || !s->gate_open || QdvCheckPrivateFunction(c, FunctionOf(escape), nullptr) != 0) return 0;
  const QdvJobOwnerField* field = nullptr;
  const char* attribute = nullptr;
  bool password = false;
  switch (escape) {
    case kPescJobOwner: field = &kQdvJobOwnerName; attribute = "JOAU"; break;
    case kPescAccountId: field = &kQdvAccountId; attribute = "DAID"; break;
    case kPescJobOwnerPassword: field = &kQdvJobOwnerPassword; password = true; break;
    case kPescBillingId: field = &kQdvBillingId; attribute = "ACID"; break;
    case kPescBillingIdPassword: field = &kQdvBillingPassword; password = true; break;
    case kPescLoginName: field = &kQdvLoginName; attribute = "LUNA"; break;
    default: field = &kQdvDocumentName; attribute = "ACNA"; break;
  }
  BYTE* destination = s->job_owner + field->offset;
  if (password) {
    // Passwords are kept only in the encoder's protected form.
    char clear[13];
    // The buffer keeps 12 characters and the terminator, so a longer password is cut rather than
    // refused. The copy fails only on its argument checks, before it has written anything into the
    // buffer.
    if (QdvCopyAttributeString(in_size, in, sizeof clear, clear) != 0) return kFail;
    char encoded[17] = {};
    OemEncodePassword(clear, encoded);
    // An ordinary memset of a buffer that is not read again may be removed by the optimiser;
    // explicit_bzero may not.
    explicit_bzero(clear, sizeof clear);
    std::memset(destination, 0, field->size);
    // All 17 bytes are copied whatever the length of the encoded text, so both password fields
    // must be at least 17 bytes long.
    std::memcpy(destination, encoded, sizeof encoded);
    explicit_bzero(encoded, sizeof encoded);
  } else {
    // The length from the device data may exceed the room in the block, so the smaller of the two
    // counts; the copy then keeps its terminator inside the field.
    const DWORD length = std::min<DWORD>(BufferLength(c, attribute), field->size);
    // The whole field is cleared first, so a short name leaves nothing of a longer one behind; the
    // block is later handed out as a whole.
    std::memset(destination, 0, field->size);
    if (QdvCopyAttributeString(in_size, in, length, reinterpret_cast<char*>(destination)) != 0) return kFail;
  }
  // The first word of the block collects one flag for each field that holds a value.
  // QdvCopyJobOwner passes on flagged fields only, so a string stored without this step would
  // never reach the job record.
  Put<WORD>(s->job_owner, 0, static_cast<WORD>(Read<WORD>(s->job_owner, 0) | field->flag));
  return 1;
}

// ---- job-owner block ----

// The user-interface side hands back the block it read, which carries no
// passwords: a password the block does not carry stays as it was held.
ULONG SetJobOwnerInfo(QdvContext* c, ULONG in_size, const void* in) {
  if (!in || in_size != kQdvJobOwnerInfoSize) return kFail;
  BYTE* held = QdvEscapeState(c)->job_owner;
  BYTE block[kQdvJobOwnerInfoSize];
  std::memcpy(block, in, sizeof block);
  WORD flags = Read<WORD>(block, 0);
  for (const QdvJobOwnerField* f : {&kQdvJobOwnerPassword, &kQdvBillingPassword}) {
    // A flag present in the incoming block means that its bytes replace the held password as they
    // are; without it, both the held bytes and the held flag are merged into the local copy before
    // that copy replaces the block.
    if (flags & f->flag) continue;
    std::memcpy(block + f->offset, held + f->offset, f->size);
    flags = static_cast<WORD>(flags | (Read<WORD>(held, 0) & f->flag));
  }
  Put<WORD>(block, 0, flags);
  std::memcpy(held, block, sizeof block);
  explicit_bzero(block, sizeof block);
  return 1;
}

// Any program that can open the printer may send this escape, so the block
// goes back without the two passwords: their fields are blank and their
// flags clear. Nothing in the driver reads the passwords back.
ULONG GetJobOwnerInfo(QdvContext* c, ULONG in_size, const void* in, ULONG out_size, void* out) {
  if (!in || in_size < 2 || !out) return kFail;
  const WORD selector = Read<WORD>(in, 0);
  if (selector == 0 && out_size == 4) {
    Put<DWORD>(out, 0, kQdvJobOwnerInfoSize);
    // Selector 0 returns the size itself as well as writing it, unlike the 1 that selector 1
    // returns, so a caller should not compare this result with 1.
    return kQdvJobOwnerInfoSize;
  }
  if (selector == 1 && out_size == kQdvJobOwnerInfoSize) {
    BYTE* block = static_cast<BYTE*>(out);
    std::memcpy(block, QdvEscapeState(c)->job_owner, kQdvJobOwnerInfoSize);
    for (const QdvJobOwnerField* f : {&kQdvJobOwnerPassword, &kQdvBillingPassword}) {
      std::memset(block + f->offset, 0, f->size);
      Put<WORD>(block, 0, static_cast<WORD>(Read<WORD>(block, 0) & ~f->flag));
    }
    return 1;
  }
  return kFail;
}

// ---- page information ----

// What the user-interface side needs to draw its stamps on the page at hand:
// whether the watermark goes before or after the page's drawing, whether
// header and footer go now, and the printable areas of the current and the
// output paper in device pixels.
ULONG GetPageInfo(QdvContext* c, ULONG in_size, const void* in, ULONG out_size, void* out) {
  // The record is exactly 44 bytes: three DWORD switches at 0, 4 and 8, then eight LONG edges from
  // 12, four for each paper.
  if (!out || out_size != 44) return kFail;
  std::memset(out, 0, 44);
  const DWORD state = QdvJobStateWord(c);
  const DWORD needed = kQdvJobOpen | kQdvJobOutputBegun | kQdvPhysicalPageStarted;
  // Without an open job, begun output and a started physical page the answer is success with the
  // zeroed record, which tells the caller to draw nothing.
  if ((state & needed) != needed) return 1;
  const QdvJobRecord* r = QdvJob(c);
  const DWORD n = r->pages_per_sheet;
  if (n == 0) return kFail;
  const bool page_end = in && in_size >= 4 && Read<DWORD>(in, 0) != 0;
  const bool page_open = state & kQdvJobPageOpen;
  const DWORD logical = QdvLogicalPagesWritten(c), sheets = QdvPageNumber(c);
  // With item 1334 set, the sheet's change counts only while a page is open.
  const bool may_trigger = !Item(c, 1334, 1) || page_open;
  DWORD sheet = sheets;
  bool trigger = false;
  DWORD before = 0, after = 0;
  if (!page_end) {
    // Asked before the page ends, the count looks one page ahead. With 4 pages a sheet and 3
    // written, next is 4, a multiple of 4, so this page fills the sheet and the sheet number
    // becomes the following one. With 1 written, next is 2 and nothing triggers.
    const DWORD next = std::min<DWORD>(logical + 1, 0xFFFF);
    if (next % n == 0) {
      sheet = std::min<DWORD>(sheets + 1, 0xFFFF);
      trigger = may_trigger;
    }
    // With item1286_value set, the watermark under the drawing is limited to the first logical
    // page; otherwise it applies to each open page.
    before = r->item1288_off && page_open && (!r->item1286_value || next == 1) ? 1 : 0;
    after = trigger;
  } else {
    if (logical % n != 0) {
      sheet = std::min<DWORD>(sheets + 1, 0xFFFF);
    } else {
      trigger = may_trigger;
    }
    // At the page end the meaning turns round: 4 pages written of 4 give a trigger and so 0, while
    // 3 of 4 give 1.
    after = trigger ? 0 : 1;
  }
  if (!(state & kQdvSomethingDrawn)) after = 0;
  DWORD header_footer = after;
  // Up to here the value says only that the moment has come. It is now split into the watermark,
  // which depends on item1288_on and perhaps on being sheet 1, and the header and footer, which
  // depend on their own presence.
  if (after == 1) {
    after = r->item1288_on && (!r->item1286_value || sheet == 1) ? 1 : 0;
    header_footer = r->header_footer_present;
  }
  Put<DWORD>(out, 0, after);
  Put<DWORD>(out, 4, before);
  Put<DWORD>(out, 8, header_footer);
  const LONG resolution = static_cast<LONG>(Item(c, 20, 2) ? Item(c, 20, 2) : 600);
  auto pixels = [resolution](LONG units) {
    // Paper edges count 18432 units to the inch. At 600 pixels an inch, 4608 units give 150
    // pixels. The product is formed in 64 bits, and the inner cast drops fractions before the
    // value becomes a float.
    return static_cast<float>(static_cast<LONG>(static_cast<LONGLONG>(units) * resolution / 18432));
  };
  const QdvPaperInfo* papers[2] = {&c->current_paper, &c->output_paper};
  float fields[8];
  for (int i = 0; i < 2; ++i) {
    const QdvPaperInfo& p = *papers[i];
    LONG area[4] = {p.left, p.top, p.right, p.bottom};
    // A watermark drawn before the page, and a booklet's header and footer,
    // are placed on the page as the layout places it: its placement margins
    // less its centring offsets.
    if (i == 0 && (before || r->header_footer_switch)) {
      const QdvPaperGeometry& g = QdvLayout(c)->current;
      // Layout margins are in tenths of a millimetre: 254 of them are an inch, so about 18432
      // paper units.
      auto units = [](LONG tenths) { return static_cast<LONG>(tenths * (100.0 * 18432 / 25400)); };
      const LONG ox = g.offset_x, oy = g.offset_y;
      if (QdvLayout(c)->orientation == 0) {
        area[0] += units(g.margin_left - ox), area[1] += units(g.margin_top - oy);
        area[2] -= units(g.margin_right - ox), area[3] -= units(g.margin_bottom - oy);
      } else {
        // On the other orientation the margins move round by one side: the bottom margin insets
        // the left edge, the left one the top, the top one the right and the right one the bottom.
        area[0] += units(g.margin_bottom - oy), area[1] += units(g.margin_left - ox);
        area[2] -= units(g.margin_top - oy), area[3] -= units(g.margin_right - ox);
      }
    }
    for (int k = 0; k < 4; ++k) fields[4 * i + k] = pixels(area[k]);
  }
  const QdvPageLayout* L = QdvLayout(c);
  if (L->booklet_nup && QdvHeaderMode(c)) {
    // A booklet page with several pages on it is half the output sheet.
    const float P = QdvToDevice(L, L->output.printable_width, 0), Q = QdvToDevice(L, L->output.printable_height, 1);
    const float f = P > 0 && Q > 0 ? std::min(P / Q, Q * 0.5f / P) : 1.0f;
    // The four edges are saved before any is replaced, because each new edge depends on several
    // old ones. With edges 0, 0, 4000, 6000 and f at 2/3, the width of 4000 gives a new bottom of
    // 6000 and the half height of 3000 a new right of 4500.
    const float f7 = std::trunc(fields[4]), f8 = std::trunc(fields[5]), f9 = std::trunc(fields[6]),
                f10 = std::trunc(fields[7]);
    fields[7] = f7 + (f9 - f7) / f;
    fields[6] = f8 + ((f10 + f8) * 0.5f - f8) / f;
    if (L->item1291_switch) fields[6] -= QdvToDevice(L, L->item324, 0) / f;
    if (L->creep_switch && L->item1292_switch) fields[6] -= QdvToDevice(L, L->creep_margin, 0) / f;
  }
  // On a turned page the output paper's area is given across the page.
  if (QdvPageTurned(c)) {
    std::swap(fields[4], fields[5]);
    std::swap(fields[6], fields[7]);
  }
  // The record gives its two areas in whole device pixels, as the
  // user-interface side's watermark and header and footer drawing read them.
  for (int k = 0; k < 8; ++k) Put<LONG>(out, 12 + 4 * k, static_cast<LONG>(fields[k]));
  return 1;
}

// ---- stamp and header modes ----

// Stamp mode: the user-interface side draws a watermark into the page;
// header mode: it draws the header and footer. Both need a page under way.
bool PageUnderWay(QdvContext* c) {
  // All three bits must be set together, hence the comparison with the mask instead of a test for
  // non-zero.
  const DWORD needed = kQdvJobOpen | kQdvJobOutputBegun | kQdvPhysicalPageStarted;
  return (QdvJobStateWord(c) & needed) == needed;
}

QdvWriterState* WriterOf(QdvContext* c) { return static_cast<QdvWriterState*>(c->job.writer_state); }

// A stamp drawn on a sheet of several pages stays inside its own page: the
// page's matrix is kept for the header mode, and the clip becomes the
// page's printable area.
int ClipToPage(QdvContext* c) {
  QdvWriterState* w = WriterOf(c);
  if (!w) return -1;
  if (QdvEscapeExtras* x = QdvEscapes(c)) std::memcpy(x->saved_matrix, w->sent.matrix, sizeof w->sent.matrix);
  const QdvPageLayout* L = QdvLayout(c);
  if (QdvCmd(w->output, QdvCode('A', 'R')) != 0) return -1;
  // Tenths of a millimetre to device pixels: 2540 tenths at 600 pixels an inch give 6000. The
  // other orientation exchanges width and height, but each product keeps the resolution of the
  // axis it ends up on.
  LONG width = static_cast<LONG>(L->current.printable_width * static_cast<LONG>(L->resolution_x) / 254);
  LONG height = static_cast<LONG>(L->current.printable_height * static_cast<LONG>(L->resolution_y) / 254);
  if (L->orientation) {
    width = static_cast<LONG>(L->current.printable_height * static_cast<LONG>(L->resolution_x) / 254);
    height = static_cast<LONG>(L->current.printable_width * static_cast<LONG>(L->resolution_y) / 254);
  }
  if (QdvSetClipRect(w, RECTL{0, 0, width, height}) != 0) return -1;
  // The printer's clip is now this rectangle: the next drawing sends its own.
  w->clip_state = 3;
  return 0;
}

ULONG SetPaperOffset(QdvContext* c, ULONG in_size, const void* in) {
  // An input of another size is ignored and still counts as success.
  if (!in || in_size != 8) return 1;
  const float x = static_cast<float>(Read<LONG>(in, 0)), y = static_cast<float>(Read<LONG>(in, 4));
  if (!(QdvJobStateWord(c) & kQdvJobPageOpen) && QdvOpenPage(c) != 0) return kFail;
  QdvWriterState* w = WriterOf(c);
  if (!w) return kFail;
  // Held images belong to the placement in force until now, so they are sent before the matrix
  // changes. A failure from here on is remembered in result, and the remaining steps still run so
  // that clip and flags end in a defined state.
  int result = QdvFlushStoredImages(c, 0);
  const QdvJobRecord* r = QdvJob(c);
  const QdvPageLayout* L = QdvLayout(c);
  const DWORD side = QdvSideIndex(c) ? 1 : 0;
  const bool booklet_stamp = L->booklet_nup && r->item1288_on && QdvStampMode(c);
  float m[6];
  if (booklet_stamp) {
    // The stamp's clip is the logical page's half of the booklet sheet.
    const DWORD imposition = QdvImpositionFlag(c);
    // The placement is computed with the imposition flag forced to 1 and no offset, as the clip
    // concerns the logical page. The flag is put back whether or not that succeeds, since the
    // placement of the stamp itself further down needs the real value.
    QdvImpositionFlag(c) = 1;
    if (QdvOffsetPlacement(c, m, 0, 0, side) != 0) result = -1;
    else QdvSetPageMatrix(c, m);
    QdvImpositionFlag(c) = imposition;
    const float l = QdvToDevice(L, L->output.printable_width, 0), h = QdvToDevice(L, L->output.printable_height, 0);
    // Fits the page into half the sheet by the tighter of two ratios. With l at 4000 and h at 6000
    // these are 0.667 and 0.75, so f is 0.667, W about 4500 and H about 6000. An empty printable
    // area gives 1 instead of a division by zero.
    const float f = l > 0 && h > 0 ? std::min(l / h, h / (2 * l)) : 1.0f;
    const float x0 = QdvToDevice(L, L->output.offset_x, 0), y0 = QdvToDevice(L, L->output.offset_y, 0);
    LONG W = static_cast<LONG>(x0 + h / (2 * f)) - static_cast<LONG>(x0);
    LONG H = static_cast<LONG>(y0 + l / f) - static_cast<LONG>(y0);
    if (L->turned) std::swap(W, H);
    if (QdvCmd(w->output, QdvCode('A', 'R')) != 0 || QdvSetClipRect(w, RECTL{0, 0, W, H}) != 0) result = -1;
    w->clip_state = 3;
  }
  if (QdvOffsetPlacement(c, m, x, y, side) != 0) {
    result = -1;
  } else if ((L->booklet_nup && QdvHeaderMode(c)) || r->item1343) {
    QdvSetPageMatrix(c, m);
  } else if (QdvCmdF32s(w->output, QdvCode('A', 'a'), 6, m) != 0) {
    result = -1;
  } else {
    // The writer's record of the matrix must match what the printer was sent, so it is updated
    // only after the command succeeded; ClipToPage saves its matrix from this record.
    std::memcpy(w->sent.matrix, m, sizeof m);
  }
  if (booklet_stamp) {
    if (QdvCmd(w->output, QdvCode('A', 'R')) != 0) result = -1;
  } else if (!(r->header_footer_switch && r->item1288_on)) {
    if (QdvCmd(w->output, QdvCode('A', 'R')) != 0) result = -1;
    w->clip_state = 0;
  }
  return result != 0 ? kFail : 1;
}

ULONG StampMode(QdvContext* c, ULONG in_size, const void* in, ULONG out_size, void* out) {
  const QdvJobRecord* r = QdvJob(c);
  // The answer is written before a new mode is taken in, so a call that does both returns the
  // state from before the change.
  if (out && out_size == 4) {
    const DWORD active = QdvStampMode(c) ? (r->item1288_on || r->item1288_off ? 1 : 0) : QdvHeaderMode(c);
    Put<DWORD>(out, 0, active);
  }
  if (in && in_size == 4) {
    if (!PageUnderWay(c)) return kFail;
    if (Read<DWORD>(in, 0) == 1) {
      // Without a watermark or a header and footer there is nothing to stamp, and the mode is
      // refused rather than entered.
      if (!r->item1288_on && !r->item1288_off && !r->header_footer_present) return kFail;
      const bool several = r->pages_per_sheet > 1 || (r->booklet && Item(c, 321, 2) == 2);
      if ((r->header_footer_switch && r->item1288_on) || (several && r->item1288_off)) {
        if (ClipToPage(c) != 0) return kFail;
      }
      QdvStampMode(c) = 1;
    } else {
      // Leaving either mode ends both; HeaderMode does the same, so a sender needs only one
      // closing call.
      QdvStampMode(c) = QdvHeaderMode(c) = 0;
    }
  }
  return 1;
}

ULONG HeaderMode(QdvContext* c, ULONG in_size, const void* in, ULONG out_size, void* out) {
  if (out && out_size == 4) Put<DWORD>(out, 0, QdvHeaderMode(c));
  if (in && in_size == 4) {
    if (!PageUnderWay(c)) return kFail;
    if (Read<DWORD>(in, 0) == 1) {
      const QdvJobRecord* r = QdvJob(c);
      QdvEscapeExtras* x = QdvEscapes(c);
      // Under this condition ClipToPage has saved the page's matrix on entry to stamp mode. It is
      // put back here because SetPaperOffset may have moved the matrix for the watermark in
      // between.
      if (x && r->header_footer_switch && r->item1288_on) QdvSetPageMatrix(c, x->saved_matrix);
      QdvHeaderMode(c) = 1;
    } else {
      QdvStampMode(c) = QdvHeaderMode(c) = 0;
    }
  }
  return 1;
}

// ---- header and footer ----

// The user-name text the header and footer show: the input, unless the
// settings name the login user (items 5164/5165 at 1: item 5174) or a
// fixed user (items 5127/5178 at 7: item 5121/5150).
std::u16string HeaderFooterUser(QdvContext* c, const char16_t* input) {
  auto text = [&](WORD item) -> std::u16string {
    WORD type = 6, length = 520;
    const WCHAR* value = nullptr;
    if (QdvGetItem(item, c, &type, &length, &value) != 0 || type != 6 || !value) return {};
    // The item's length is in bytes, so it is halved for the character limit: 520 bytes are 260
    // characters. The value need not be terminated.
    return std::u16string(value, strnlen16(value, length / sizeof(WCHAR)));
  };
  const bool variant = Item(c, 5163, 2) != 0;
  std::u16string chosen;
  char keyword[32] = {};
  const bool job_accounting = c->device_data && c->pdev &&
                              OemGetDeviceKeyword(c->pdev, "*CapSupport_JBA:", sizeof keyword, keyword) &&
                              !std::strcmp(keyword, "True");
  // The login user takes precedence when job accounting is supported. If its text is empty, the
  // result is the sender's input and not the fixed user, because the second branch is no longer
  // considered.
  if (job_accounting && Item(c, variant ? 5165 : 5164, 2) == 1) chosen = text(5174);
  else if (Item(c, variant ? 5178 : 5127, 2) == 7) chosen = text(variant ? 5150 : 5121);
  return chosen.empty() ? std::u16string(input) : chosen;
}

ULONG SetHeaderFooter(QdvContext* c, ULONG in_size, const void* in) {
  QdvEscapeExtras* x = QdvEscapes(c);
  if (!in || in_size != kQdvHeaderFooterRecordSize || !x) return kFail;
  // Allocated at the first record and then kept, so later records update it in place.
  if (!x->header_footer && !(x->header_footer = new (std::nothrow) HeaderFooterTexts{})) return kFail;
  HeaderFooterTexts* h = x->header_footer;
  const auto* p = static_cast<const BYTE*>(in);
  // A field whose first word is 0 is left as it was held, and its has_ flag with it. A sender can
  // therefore change one text without repeating the others, but cannot erase one this way.
  if (Read<WORD>(p, 16)) {
    std::memcpy(h->text1, p + 16, sizeof h->text1);
    h->has_text1 = true;
  }
  if (Read<WORD>(p, 210)) {
    std::memcpy(h->text3, p + 210, sizeof h->text3);
    h->has_text3 = true;
  }
  if (Read<WORD>(p, 734)) {
    std::memcpy(h->record22, p + 734, sizeof h->record22);
    h->has_record22 = true;
  }
  if (Read<WORD>(p, 756)) {
    std::memcpy(h->record12, p + 756, sizeof h->record12);
    h->has_record12 = true;
  }
  if (Read<WORD>(p, 144)) {
    char16_t input[34] = {};
    // Copies 33 characters into a cleared array of 34, so the text is terminated even when the
    // sender fills its field completely.
    std::memcpy(input, p + 144, 66);
    std::u16string user = HeaderFooterUser(c, input);
    user.resize(std::min<size_t>(user.size(), 32));
    std::memset(h->user, 0, sizeof h->user);
    std::memcpy(h->user, user.data(), user.size() * sizeof(char16_t));
    h->has_user = true;
  }
  return 1;
}

ULONG GetHeaderFooter(QdvContext* c, ULONG out_size, void* out) {
  if (!out || out_size != kQdvHeaderFooterRecordSize) return kFail;
  auto* o = static_cast<BYTE*>(out);
  QdvEscapeExtras* x = QdvEscapes(c);
  const QdvJobRecord* r = QdvJob(c);
  const HeaderFooterTexts* h = x ? x->header_footer : nullptr;
  if (!h) {
    // Before any texts have been stored the call fails, yet the switches are zeroed and the page
    // number at 732 is filled in.
    std::memset(o, 0, 16);
    Put<WORD>(o, 732, static_cast<WORD>(QdvPageNumber(c)));
    return kFail;
  }
  Put<DWORD>(o, 0, r->header_footer_present);
  for (int i = 0; i < 6; ++i) Put<WORD>(o, 4 + 2 * i, r->header_footer[i]);
  // An entry whose field is off reads as empty.
  auto entry = [&](size_t offset, size_t size, const BYTE* source, bool set, int position) {
    // 0xFFFF marks a header or footer entry as switched off. A position of -1 is passed for the
    // two records that have no such switch.
    if (position >= 0 && r->header_footer[position] == 0xFFFF) {
      Put<WORD>(o, offset, 0);
      return;
    }
    // An entry that is neither off nor stored leaves the caller's bytes at that place unchanged.
    if (set) std::memcpy(o + offset, source, size);
  };
  entry(16, sizeof h->text1, h->text1, h->has_text1, 0);
  entry(144, sizeof h->user, h->user, h->has_user, 1);
  // The cleared 522 bytes are 520 for the document name and the closing zero word at 730.
  std::memset(o + 210, 0, 522);
  std::memcpy(o + 210, r->document_name, std::min<size_t>(sizeof r->document_name, 520));
  Put<WORD>(o, 730, 0);
  Put<WORD>(o, 732, x->header_footer_page);
  entry(734, sizeof h->record22, h->record22, h->has_record22, -1);
  entry(756, sizeof h->record12, h->record12, h->has_record12, -1);
  return 1;
}

// ---- image pass-through ----

// The pass-through image: a JPEG or PNG the sender hands over in pieces,
// written as the printer's image command around the sender's own bytes.
struct DirectBlt {
  // 0 means that the sender gave no total, and the input size is the limit instead.
  DWORD total_size;
  // The description and the pieces' positions are offsets from the start of the block and from the
  // start of the image respectively; neither is a pointer.
  DWORD description, image_bytes, piece_offset, piece_size;
  WORD image_id, rotation;
  DWORD rectangle;
};

// Written with a subtraction so that large values cannot wrap: offset 0xFFFFFFF0 plus length 32
// would come out as 16 and seem to fit.
bool Within(DWORD limit, DWORD offset, DWORD length) { return offset <= limit && length <= limit - offset; }

ULONG DirectBltEscape(QdvContext* c, ULONG in_size, const void* in) {
  PrivateEscapeState* s = QdvEscapeState(c);
  if (!s->gate_open || QdvCheckPrivateFunction(c, 0x1102, nullptr) != 0) return 0;
  if (!in || in_size < 4 + 36) return Code(-4);
  DirectBlt b{};
  b.total_size = Read<DWORD>(in, 0);
  // A stated total may be smaller than the input, in which case it narrows every later range
  // check, but it may not be larger.
  if (b.total_size && b.total_size > in_size) return Code(-4);
  const DWORD limit = b.total_size ? b.total_size : in_size;
  b.description = Read<DWORD>(in, 4 + 4);
  b.image_bytes = Read<DWORD>(in, 4 + 8);
  b.piece_offset = Read<DWORD>(in, 4 + 12);
  b.piece_size = Read<DWORD>(in, 4 + 16);
  b.image_id = Read<WORD>(in, 4 + 20);
  b.rotation = Read<WORD>(in, 4 + 22);
  b.rectangle = Read<DWORD>(in, 4 + 32);
  if (!Within(limit, b.description, 32)) return Code(-5);
  const DWORD d = b.description;
  // Only the plain source copy, 0xCC0020, is taken; any other raster operation gets 0, not an
  // error code.
  if (Read<DWORD>(in, d + 28) != 0xCC0020) return 0;
  if (QdvJob(c)->dual_colour_pair != 0 && QdvPageColourKind(c) != 1) return 0;
  // The printer takes at most this much of an image per command: a larger
  // piece is refused (and the transfer ended) rather than dropped, so the
  // sender learns that the image did not get through.
  auto end_transfer = [s] {
    s->image_id = 0;
    s->expected = s->received = 0;
  };
  // An image given up half-way has had its command and byte count sent:
  // the rest is filled with zeros, so that the commands after it are read
  // as commands and the job goes on without this image.
  auto abandon = [&] {
    if (s->image_id && s->received < s->expected) {
      if (QdvOutput* out = QdvJobOutput(c)) {
        // One buffer of at most 64 KB of zeros is written repeatedly: 150000 missing bytes go out
        // as 65536, 65536 and 18928.
        const std::vector<BYTE> zeros(std::min<DWORD>(s->expected - s->received, 65536), 0);
        for (DWORD left = s->expected - s->received; left;) {
          const DWORD n = std::min<DWORD>(left, static_cast<DWORD>(zeros.size()));
          if (QdvWriteBytes(out, n, zeros.data()) < 0) break;
          left -= n;
        }
      }
    }
    end_transfer();
  };
  if (b.piece_size > kQdvDirectBltPieceLimit) {
    abandon();
    return Code(-5);
  }
  // The description, its bitmap header and the piece's bytes, all inside
  // the block.
  const DWORD bytes_at = Read<DWORD>(in, d + 20), header_at = Read<DWORD>(in, d + 24);
  if (!Within(limit, header_at, 40) || !Within(limit, bytes_at, b.piece_size) ||
      (b.rectangle && !Within(limit, b.rectangle, 8)))
    return Code(-5);
  const WORD source_w = Read<WORD>(in, d + 16), source_h = Read<WORD>(in, d + 18);
  const LONG bitmap_w = Read<LONG>(in, header_at + 4), bitmap_h = Read<LONG>(in, header_at + 8);
  const WORD bit_count = Read<WORD>(in, header_at + 14);
  const DWORD compression = Read<DWORD>(in, header_at + 16);
  // The source must be the whole bitmap: both origin words 0 and the size equal to the bitmap
  // header's. The height is compared without its sign, since a negative height marks a top-down
  // bitmap.
  if (Read<WORD>(in, d + 12) || Read<WORD>(in, d + 14) || bitmap_w != source_w || std::labs(bitmap_h) != source_h ||
      (b.rotation != 0 && b.rotation != 90 && b.rotation != 180 && b.rotation != 270))
    return Code(-5);
  const bool jpeg = compression == 4, png = compression == 5 && bit_count == 24;
  const bool indexed = compression == 5 && bit_count == 8;
  if (!jpeg && !png && !indexed) return kFail;
  // An indexed PNG takes its palette from the colour table behind the
  // bitmap header: its used colours, at most 256.
  const DWORD used = Read<DWORD>(in, header_at + 32);
  // A colour count of 0 means the full table by the bitmap convention; counts of 256 and above
  // come to 256 as well.
  const WORD entries = static_cast<WORD>(used && used < 256 ? used : 256);
  std::vector<BYTE> palette;
  if (indexed) {
    if (!Within(limit, header_at + 40, 4u * entries)) return Code(-5);
    const BYTE* table = static_cast<const BYTE*>(in) + header_at + 40;
    // Table entries have four bytes, of which the first three are kept in their order: 16 colours
    // give a palette of 48 bytes.
    for (WORD i = 0; i < entries; ++i) palette.insert(palette.end(), table + 4 * i, table + 4 * i + 3);
  }
  // Comes after the checks on the block's contents, so a malformed block does not start a page.
  if (QdvBeginDrawing(c) != 0) return kFail;

  if (s->image_id == 0) {
    // A new transfer must start at offset 0 with id 0; a sender learns the id from the result and
    // repeats it with the following pieces.
    if (b.piece_offset != 0 || b.image_id != 0) return Code(-4);
    // Numbers run from 1 to 0x3FFF and start again at 1. They skip 0 because an image_id of 0
    // means that no transfer is open.
    s->image_counter = static_cast<WORD>(s->image_counter >= 0x3FFF ? 1 : s->image_counter + 1);
    s->image_id = s->image_counter;
    s->expected = b.image_bytes;
    s->received = 0;
  } else if (b.image_id != s->image_id || b.piece_offset != s->received) {
    // A wrong id or a gap or overlap in the offsets cannot be mended, because the bytes already
    // sent belong to a command in progress; the transfer is filled up and closed.
    abandon();
    return Code(-4);
  }
  // Kept aside because end_transfer clears the stored id before the function returns it for the
  // last piece.
  const WORD id = s->image_id;
  QdvWriterState* w = static_cast<QdvWriterState*>(c->job.writer_state);
  QdvOutput* out = QdvJobOutput(c);
  if (!w || !out) return kFail;
  if (b.piece_offset == 0) {
    // Held images lie under this one; between its pieces nothing may come.
    if (QdvFlushStoredImages(c, 0) != 0) {
      end_transfer();
      return kFail;
    }
    RECTL clip;
    if (b.rectangle) {
      clip = {Read<SHORT>(in, b.rectangle), Read<SHORT>(in, b.rectangle + 2), Read<SHORT>(in, b.rectangle + 4),
              Read<SHORT>(in, b.rectangle + 6)};
    } else {
      const LONG resolution = static_cast<LONG>(c->effective_resolution ? c->effective_resolution : 600);
      clip = {0, 0, static_cast<LONG>(static_cast<LONGLONG>(c->current_paper.width) * resolution / 18432),
              static_cast<LONG>(static_cast<LONGLONG>(c->current_paper.height) * resolution / 18432)};
    }
    const WORD dest_w = Read<WORD>(in, d + 8), dest_h = Read<WORD>(in, d + 10);
    // The scale is source pixels for each destination pixel: 1200 source columns on 600 give 2. An
    // empty destination side gives 1 and avoids the division.
    const float sx = dest_w ? static_cast<float>(source_w) / dest_w : 1.0f;
    const float sy = dest_h ? static_cast<float>(source_h) / dest_h : 1.0f;
    const float W = source_w, H = source_h;
    QdvImageHeader h{};
    // One matrix for each quarter turn, picked by rotation / 90; the earlier check admits only 0,
    // 90, 180 and 270. At 180 degrees both scales are negative, and the offsets W and H bring the
    // coordinates back into the image.
    const float matrices[4][6] = {{sx, 0, 0, sy, 0, 0}, {0, -sy, sx, 0, 0, H}, {-sx, 0, 0, -sy, W, H},
                                  {0, sy, -sx, 0, W, 0}};
    std::memcpy(h.matrix, matrices[b.rotation / 90], sizeof h.matrix);
    h.x = Read<WORD>(in, d + 4);
    h.y = Read<WORD>(in, d + 6);
    h.width = source_w;
    h.height = source_h;
    h.data = true;
    h.colour_kind = jpeg ? 5 : indexed ? 11 : 4;
    if (indexed) {
      h.palette_entries = entries;
      h.palette = palette.data();
    }
    h.bits = 8;
    h.encoding = jpeg ? 4 : 8;
    // Announces the bytes of the whole image although only the first piece follows now. This is
    // the count that abandon must fill up if the rest does not come.
    h.data_bytes = b.image_bytes;
    if (QdvSetClipRect(w, clip) != 0 || QdvSetRop(w, 2, 0xCC) != 0 || QdvSendImageHeader(w, h) != 0) {
      end_transfer();
      return kFail;
    }
  }
  if (QdvWriteBytes(out, b.piece_size, static_cast<const BYTE*>(in) + bytes_at) < 0) {
    end_transfer();
    return kFail;
  }
  // The next piece must start exactly at this sum, which makes the pieces strictly consecutive.
  s->received += b.piece_size;
  if (s->received >= s->expected) {
    const bool beyond = s->received > s->expected;
    end_transfer();
    if (beyond) return 0;
  }
  // A picture the engine cannot look into makes an N-up sheet whose colour
  // is still open a colour sheet.
  if (QdvJob(c)->pages_per_sheet > 1 && QdvPageColourKind(c) == 0) QdvPageColourKind(c) = 2;
  return id;
}

}  // namespace

// ---- state ----

PrivateEscapeState* QdvEscapeState(QdvContext* context) {
  // A typed view of storage the context already has; nothing is allocated here, unlike the extras
  // below.
  return reinterpret_cast<PrivateEscapeState*>(context->private_escape_state);
}

QdvEscapeExtras* QdvEscapes(QdvContext* context) {
  // Made at first use. Without memory the result is null, so callers have to test it; a later call
  // tries again.
  if (!context->escape_extras) context->escape_extras = new (std::nothrow) QdvEscapeExtras;
  return static_cast<QdvEscapeExtras*>(context->escape_extras);
}

void QdvFreeEscapes(QdvContext* context) {
  delete static_cast<QdvEscapeExtras*>(context->escape_extras);
  // The pointer is cleared so that a second call deletes nothing and a later QdvEscapes starts
  // with a new object.
  context->escape_extras = nullptr;
}

void QdvInitDeviceInfo(QdvContext* context) {
  PrivateEscapeState* s = QdvEscapeState(context);
  s->gate_open = 0;
  // The device is asked for its version only when item 1332 is set; otherwise the base version
  // applies. This value decides in QdvCheckPrivateFunction which private functions exist.
  s->pdl_version = Item(context, 1332, 1) ? QdvGetPdlVersion(context) : kQdvPrivateBaseVersion;
  s->item4103 = Item(context, 4103, 1);
  s->colour_permission = context->color_device == 2 ? 1 : 0;
  // -1 marks a setting as not overridden; 0 would not do, since it is a real value for image_order
  // and item296.
  s->pages_per_sheet = s->image_order = s->nup_orientation = s->item321 = s->item296 = s->duplex = -1;
  s->page_colour_code = -1;
  s->per_page_colour = 0;
  s->applied = 0;
}

int QdvCopyAttributeString(DWORD in_size, const void* in, DWORD size, char* destination) {
  if (in_size == 0 || !in || !destination || size == 0) return -1;
  std::memset(destination, 0, size);
  const char* text = static_cast<const char*>(in);
  // Reads at most in_size bytes, so the input needs no terminator, and at most size - 1, so the
  // cleared destination keeps one. With a size of 13, a text of 20 characters is cut to 12.
  const size_t length = strnlen(text, std::min<DWORD>(in_size, size - 1));
  std::memcpy(destination, text, length);
  return 0;
}

int QdvIsVendorFeatureSet(QdvContext* context) {
  return FeatureIs(context, "pfsst_FeatureSet", "KV") && !FeatureIs(context, "PDLKind", "PS") ? 1 : 0;
}

DWORD QdvDualColorToItem(QdvContext* context) {
  // The table is not in numerical order: pair 2 gives 6 and pair 3 gives 5. A pair outside 1 to 6
  // gives 0.
  static constexpr DWORD kItems[] = {4, 6, 5, 7, 8, 9};
  const DWORD mode = QdvJob(context)->dual_colour_pair;
  return mode >= 1 && mode <= 6 ? kItems[mode - 1] : 0;
}

int QdvIsFeatureChangeable(QdvContext* context, WORD item) {
  // The restriction is looked up only while the gate is open and only for items 295, 294 and 264;
  // everything else counts as changeable.
  if (!QdvEscapeState(context)->gate_open) return 1;
  const char* feature = item == 295 ? "MultipleUp" : item == 294 ? "NupOrientation" : item == 264 ? "ImageOrder" : nullptr;
  if (!feature) return 1;
  return AttributeIs(context, feature, "*CustomizeFlag:", "NotChange") ? 0 : 1;
}

int QdvCheckPrivateFunction(QdvContext* context, WORD function, QdvPrivateFunction* out) {
  if (!QdvIsValidContext(context)) return -1;
  if (function == 0x1102 && Item(context, 1333, 1)) return -1;
  const PrivateEscapeState* s = QdvEscapeState(context);
  for (const QdvPrivateFunction& row : PrivateFunctionTable) {
    if (row.function != function) continue;
    // A version outside the overall range fails every row. One below a row's own minimum only
    // skips that row, so an older row of the same function can still match.
    if (s->pdl_version < 0x01010501 || s->pdl_version > 0x01020019 || s->pdl_version < row.min_version) continue;
    if (function == 0x1103 && (!s->colour_permission || Item(context, 5202, 1) == 1 ||
                               AttributeIs(context, "OutputColor", "*CustomizeFlag:", "NotChange")))
      continue;
    if (function >= 0x1110 && function <= 0x1116 && !QdvIsVendorFeatureSet(context)) continue;
    if (out) {
      *out = row;
      // Without item 4103 two capability bits are withheld: 0x31F becomes 0x313. Only the caller's
      // copy changes, never the constant table.
      if (function == 0x1104 && !s->item4103) out->caps[0] &= ~0x0Cu;
    }
    return 0;
  }
  return -1;
}

void QdvApplyLayoutOverrides(void* target, QdvItemSetter set_item, QdvContext* context) {
  PrivateEscapeState* s = QdvEscapeState(context);
  s->applied = 0;
  static constexpr WORD kSaved[] = {295, 264, 294, 321, 296, 16, 270};
  // The settings are saved before the loop below changes any of them, so that saved holds the
  // values from before the overrides.
  for (int i = 0; i < 7; ++i) s->saved[i] = static_cast<WORD>(Item(context, kSaved[i], 2));
  const struct {
    WORD item;
    SHORT value;
    bool needs_change;
  } overrides[] = {
      {16, s->duplex, false},           {295, s->pages_per_sheet, true}, {264, s->image_order, true},
      {294, s->nup_orientation, true},  {321, s->item321, false},         {296, s->item296, false},
  };
  for (const auto& o : overrides) {
    if (o.value == -1) continue;
    // The sender's wish is checked again at this point, since the stored value says nothing about
    // whether the item may be changed now; a refused item is skipped and the others still apply.
    if (o.needs_change && !QdvIsFeatureChangeable(context, o.item)) continue;
    set_item(target, o.item, o.value);
  }
  if (s->per_page_colour && s->gate_open && QdvCheckPrivateFunction(context, 0x1103, nullptr) == 0 && context->items)
    context->items->SetDdmValue(270, QdvDualColorToItem(context));
  s->applied = 1;
}

void QdvCopyJobOwner(QdvContext* context, Kvpf::JobInfoRecord* record) {
  const BYTE* block = QdvEscapeState(context)->job_owner;
  const WORD flags = Read<WORD>(block, 0);
  if (!record || !flags) return;
  record->SetWord(Kvpf::kJobItemUserDetailFlags, flags);
  // The position in this list decides the record item, kJobItemUserDetail1 + i, so the order must
  // not change; it differs from the order of the escapes.
  const QdvJobOwnerField* fields[] = {&kQdvJobOwnerName, &kQdvJobOwnerPassword, &kQdvBillingId, &kQdvBillingPassword,
                                      &kQdvAccountId,    &kQdvLoginName,        &kQdvDocumentName};
  for (int i = 0; i < 7; ++i) {
    const QdvJobOwnerField* f = fields[i];
    if (!(flags & f->flag)) continue;
    // The length is limited to one byte less than the field, so a field without a terminator
    // cannot run into its neighbour.
    const std::string text(reinterpret_cast<const char*>(block + f->offset), strnlen(reinterpret_cast<const char*>(block + f->offset), f->size - 1));
    record->SetText(Kvpf::kJobItemUserDetail1 + i, text.c_str());
  }
}

// ---- dispatcher ----

ULONG QdvEscape(QdvContext* context, ULONG escape, ULONG in_size, const void* in, ULONG out_size, void* out) {
  // Answered before the context is checked, so a sender may ask about support without a valid
  // context; QuerySupport then receives null.
  if (escape == kEscQuerySupport) {
    QdvTracePrint("Escape = QUERYESCSUPPORT");
    if (!in || in_size < 2) return kFail;
    return QuerySupport(QdvIsValidContext(context) ? context : nullptr, Read<WORD>(in, 0));
  }
  if (!QdvIsValidContext(context)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  QdvTracePrint("Escape != QUERYESCSUPPORT");
  // Only the low 16 bits select the function: 0x15001 is handled as 0x5001. The support query
  // above is compared in full.
  const WORD number = static_cast<WORD>(escape);
  if (const char* name = EscapeName(number)) QdvTracePrint("Escape = %s", name);
  else QdvTracePrint("DrvEscape 0x%x not supported.", static_cast<unsigned>(escape));
  // Created here for any valid escape. If that fails, only the escapes that need the extras report
  // failure, each by its own test.
  QdvEscapeExtras* extras = QdvEscapes(context);
  switch (number) {
    case kEscSetCopyCount: return SetCopyCount(context, in_size, in, out_size, out);
    case kEscPassThrough: return 0;
    case kEscGetTechnology: return GetTechnology(in, out_size, out);
    case kPescPrivateGate: return PrivateGate(context, in_size, in, out_size, out);
    case kPescDirectBlt: return DirectBltEscape(context, in_size, in);
    case kPescSetPageColorMode: return SetPageColourMode(context, in_size, in);
    case kPescLayout: return Layout(context, in_size, in, out_size, out);
    case kPescSwbInteraction: return SwbInteraction(context, in_size, in);
    case kPescJobOwner:
    case kPescAccountId:
    case kPescJobOwnerPassword:
    case kPescBillingId:
    case kPescBillingIdPassword:
    case kPescLoginName:
    case kPescDocName: return AccountingString(context, number, in_size, in);
    case kQdvEscGetPageInfo: return GetPageInfo(context, in_size, in, out_size, out);
    case kQdvEscGetSetStampMode: return StampMode(context, in_size, in, out_size, out);
    case kQdvEscSetPaperOffset: return SetPaperOffset(context, in_size, in);
    case kQdvEscGetSetHeaderMode: return HeaderMode(context, in_size, in, out_size, out);
    case kQdvEscSetHeaderFooter: return SetHeaderFooter(context, in_size, in);
    case kQdvEscGetHeaderFooter: return GetHeaderFooter(context, out_size, out);
    case kQdvEscGetSwbData: return GetSwbData(context, in_size, in, out_size, out);
    case kQdvEscSetJobOwnerInfo: return SetJobOwnerInfo(context, in_size, in);
    case kQdvEscGetJobOwnerInfo: return GetJobOwnerInfo(context, in_size, in, out_size, out);
    case kQdvEscGetHeaderFooterPageNum:
      if (!out || out_size < 4 || !extras) return kFail;
      Put<DWORD>(out, 0, extras->header_footer_page);
      return 1;
    case kQdvEscGetPescStatus: {
      if (!out || out_size != 12) return kFail;
      const PrivateEscapeState* s = QdvEscapeState(context);
      // The same 12-byte layout is read back by kQdvEscSetPescStatus, so a caller can save the
      // gate and colour state and restore it later; bytes 10 and 11 are unused padding.
      Put<DWORD>(out, 0, s->gate_open);
      Put<DWORD>(out, 4, s->per_page_colour);
      Put<SHORT>(out, 8, s->page_colour_code);
      Put<WORD>(out, 10, 0);
      return 1;
    }
    case kQdvEscSetPescStatus: {
      if (!in || in_size != 12) return kFail;
      PrivateEscapeState* s = QdvEscapeState(context);
      s->gate_open = Read<DWORD>(in, 0);
      s->per_page_colour = Read<DWORD>(in, 4);
      s->page_colour_code = Read<SHORT>(in, 8);
      return 1;
    }
    case kQdvEscDisableFormFile:
      if (!in || in_size != 4 || !extras) return kFail;
      extras->form_file_switch = Read<DWORD>(in, 0);
      return 1;
    case kQdvEscGetSetCallStartPage:
      if (!extras) return kFail;
      // The old value is written before the new one is read, so one call with both buffers
      // exchanges them.
      if (out && out_size == 4) Put<DWORD>(out, 0, extras->called_start_page);
      if (in && in_size == 4) extras->called_start_page = Read<DWORD>(in, 0);
      return 1;
    case kQdvEscGetJobId:
      if (!out || out_size < 4) return kFail;
      Put<DWORD>(out, 0, context->job_id);
      return 1;
    default: return 0;
  }
}

ULONG QdvDrvEscape(SURFOBJ* pso, ULONG escape, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  return QdvEscape(QdvContextOf(pso), escape, in_size, in, out_size, out);
}
