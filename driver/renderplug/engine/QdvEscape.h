// The engine's escapes: the standard ones GDI passes through, and the
// private ones through which the user-interface plug-in talks to the
// renderer while a job is spooled (the private gate, layout and colour
// overrides, accounting strings, pass-through images, the security add-on's
// blob, job-owner information, job id).
#pragma once

#include <vector>

#include "Qdv.h"

inline constexpr ULONG kEscQuerySupport = 8;
inline constexpr ULONG kEscSetCopyCount = 17;
inline constexpr ULONG kEscPassThrough = 19;
inline constexpr ULONG kEscGetTechnology = 20;
inline constexpr ULONG kPescPrivateGate = 4209;
inline constexpr ULONG kPescDirectBlt = 4210;
inline constexpr ULONG kPescSetPageColorMode = 4211;
inline constexpr ULONG kPescLayout = 4212;
inline constexpr ULONG kPescSwbInteraction = 4216;
inline constexpr ULONG kPescJobOwner = 4224;
inline constexpr ULONG kPescAccountId = 4225;
inline constexpr ULONG kPescJobOwnerPassword = 4226;
inline constexpr ULONG kPescBillingId = 4227;
inline constexpr ULONG kPescBillingIdPassword = 4228;
inline constexpr ULONG kPescLoginName = 4229;
inline constexpr ULONG kPescDocName = 4230;
inline constexpr ULONG kQdvEscGetPageInfo = 20481;
inline constexpr ULONG kQdvEscGetSetStampMode = 20483;
inline constexpr ULONG kQdvEscSetPaperOffset = 20484;
inline constexpr ULONG kQdvEscGetHeaderFooter = 20486;
inline constexpr ULONG kQdvEscSetHeaderFooter = 20487;
inline constexpr ULONG kQdvEscGetSetHeaderMode = 20488;
inline constexpr ULONG kQdvEscGetHeaderFooterPageNum = 20493;
inline constexpr ULONG kQdvEscGetPescStatus = 20520;
inline constexpr ULONG kQdvEscSetPescStatus = 20521;
inline constexpr ULONG kQdvEscDisableFormFile = 20523;
inline constexpr ULONG kQdvEscGetSwbData = 20526;
inline constexpr ULONG kQdvEscSetJobOwnerInfo = 20531;
inline constexpr ULONG kQdvEscGetJobOwnerInfo = 20532;
inline constexpr ULONG kQdvEscGetJobId = 20547;
inline constexpr ULONG kQdvEscGetSetCallStartPage = 20548;

// Largest piece of a pass-through image the printer takes in one command.
inline constexpr DWORD kQdvDirectBltPieceLimit = 65280;
// Default private-function version when the device's own is not used.
inline constexpr DWORD kQdvPrivateBaseVersion = 0x01010501;

// Job-owner block: 850 bytes, handed over whole.
inline constexpr DWORD kQdvJobOwnerInfoSize = 850;
using JobOwnerInfo = BYTE[kQdvJobOwnerInfoSize];
struct QdvJobOwnerField {
  WORD offset, size, flag;
};
inline constexpr QdvJobOwnerField kQdvJobOwnerName{2, 65, 0x01};
inline constexpr QdvJobOwnerField kQdvJobOwnerPassword{67, 65, 0x02};
inline constexpr QdvJobOwnerField kQdvBillingId{132, 65, 0x04};
inline constexpr QdvJobOwnerField kQdvBillingPassword{197, 65, 0x08};
inline constexpr QdvJobOwnerField kQdvAccountId{262, 65, 0x10};
inline constexpr QdvJobOwnerField kQdvLoginName{327, 261, 0x20};
inline constexpr QdvJobOwnerField kQdvDocumentName{588, 262, 0x40};

// The dispatcher's state in the context: set when the PDEV is enabled and
// carried across a PDEV reset.
struct PrivateEscapeState {
  DWORD gate_open;
  DWORD pdl_version;
  DWORD item4103;
  DWORD colour_permission;
  WORD image_counter;
  WORD image_id;
  DWORD expected, received;
  // -1 leaves the item as it is: pages per sheet (295), image order (264),
  // N-up orientation (294), item 321, item 296, duplex (16).
  SHORT pages_per_sheet, image_order, nup_orientation, item321, item296, duplex;
  SHORT page_colour_code;
  DWORD per_page_colour;
  DWORD applied;
  WORD saved[7];  // items 295, 264, 294, 321, 296, 16, 270
  JobOwnerInfo job_owner;
};
static_assert(sizeof(PrivateEscapeState) <= sizeof(QdvContext::private_escape_state));

// What the escapes keep beside it for the context's life: the security
// add-on's blob and the job's small switches.
struct HeaderFooterTexts {
  BYTE text1[128];
  BYTE user[66];
  BYTE text3[522];
  BYTE record22[22];
  BYTE record12[12];
  bool has_text1, has_user, has_text3, has_record22, has_record12;
};
inline constexpr DWORD kQdvHeaderFooterRecordSize = 768;

struct QdvEscapeExtras {
  std::vector<BYTE> blob;
  HeaderFooterTexts* header_footer = nullptr;  // made on first use
  ~QdvEscapeExtras() { delete header_footer; }
  DWORD form_file_switch = 0;
  DWORD called_start_page = 0;
  WORD header_footer_page = 0;
  // The page's matrix when a stamp took the clip of its page, for the
  // header and footer that follow it.
  float saved_matrix[6] = {1, 0, 0, 1, 0, 0};
};

// A private-function row: function, escape, minimum version, capabilities.
struct QdvPrivateFunction {
  WORD function;
  WORD escape;
  DWORD min_version;
  DWORD caps[3];
};

PrivateEscapeState* QdvEscapeState(QdvContext* context);
QdvEscapeExtras* QdvEscapes(QdvContext* context);
void QdvFreeEscapes(QdvContext* context);

// The dispatcher's facts, from the device data and the settings, at
// EnablePDEV.
void QdvInitDeviceInfo(QdvContext* context);

ULONG QdvDrvEscape(SURFOBJ* pso, ULONG escape, ULONG in_size, PVOID in, ULONG out_size, PVOID out);
ULONG QdvEscape(QdvContext* context, ULONG escape, ULONG in_size, const void* in, ULONG out_size, void* out);
int QdvCheckPrivateFunction(QdvContext* context, WORD function, QdvPrivateFunction* row);
int QdvIsFeatureChangeable(QdvContext* context, WORD item);
DWORD QdvDualColorToItem(QdvContext* context);
int QdvIsVendorFeatureSet(QdvContext* context);
int QdvCopyAttributeString(DWORD in_size, const void* in, DWORD size, char* destination);

namespace Kvpf {
class JobInfoRecord;
}
// The job-owner block of the escapes as the record's user details (items
// 26 to 33); nothing when the escapes set no field.
void QdvCopyJobOwner(QdvContext* context, Kvpf::JobInfoRecord* record);

// Writes the layout overrides into the items at job start; `set_item` is the
// item target (the job's items, or the layout record's setter).
using QdvItemSetter = void (*)(void* target, WORD item, SHORT value);
void QdvApplyLayoutOverrides(void* target, QdvItemSetter set_item, QdvContext* context);
