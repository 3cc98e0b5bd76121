// A print job in the engine: the job record decided at StartDoc from the
// user's settings, the job's life from StartDoc to release, and the bytes
// that frame every job (head and tail).
#pragma once

#include <string>

#include "Qdv.h"
#include "QdvOutput.h"
#include "QdvPageStore.h"

// The job record lives in the context's job area, so that a PDEV reset
// copies it whole with the context.
struct QdvJobRecord {
  DWORD pdl_version;
  WORD os_major, os_minor;
  DWORD colour_mode;
  DWORD item1289_switch;
  DWORD colour_adjust_switch;
  WORD colour_adjust_value;
  DWORD colour_adjust_level;
  WORD duplex;
  WORD pages_per_sheet;
  WORD combined;
  DWORD item1334_switch;
  DWORD poster;
  WORD poster_columns, poster_rows;
  DWORD poster_item1285_switch;
  DWORD booklet;
  DWORD booklet_kind;
  WORD booklet_value;
  DWORD booklet_order, cover;
  DWORD booklet_finishing;
  DWORD item1288_on, item1288_off;
  DWORD item1286_value, item1287_value;
  DWORD item262_switch, single_layout_switch;
  DWORD item1350_switch;
  DWORD item1293_switch, item1294_switch;
  DWORD item336_flag;
  DWORD item340_flag;
  DWORD inserter_mode;
  DWORD header_footer_present, header_footer_switch;
  WORD header_footer[6];
  DWORD item1343_off;
  WORD item326, item344;
  DWORD item383_switch, item387_switch;
  WORD copies;
  DWORD any_special;
  DWORD driver_collated_copies;
  DWORD item1312_switch;
  DWORD document_security;
  WORD inserter_tray;
  WORD first_page_source;  // the paper source of the job's first page
  DWORD always_on;
  DWORD collate;
  DWORD item1320_switch;
  DWORD job_type;
  DWORD item1313_mode;
  WCHAR document_name[260];
  HANDLE printer;
  DWORD document_security_active;
  DWORD inserter_front_switch, inserter_back_switch;
  WORD inserter_front_tray, inserter_back_tray;
  WORD inserter_pages[20];
  DWORD item1343;
  DWORD red_text_emphasis;
  DWORD item29253_switch;
  DWORD dual_colour_pair, dual_colour_saturation, dual_colour_extended;
  WORD transparency_method;
  DWORD staple_present, punch_present;
  DWORD bifold_with_staple;
  WORD staple_code;
  BYTE punch_holes_kind;
  WORD punch_position_code;
  DWORD mixed_size_pattern;
  DWORD job_info_extension;
  DWORD orientation;  // 1 portrait, 2 rotated portrait, 3 landscape, 4 rotated landscape; 0 unknown
};
static_assert(sizeof(QdvJobRecord) <= sizeof(QdvContext::job_record));

QdvJobRecord* QdvJob(QdvContext* context);
QdvOutput* QdvJobOutput(QdvContext* context);

// Job-state words: state, recording, logical pages written.
inline DWORD& QdvJobStateWord(QdvContext* c) { return c->job_state[0]; }
inline DWORD& QdvRecordingWord(QdvContext* c) { return c->job_state[1]; }
inline DWORD& QdvLogicalPagesWritten(QdvContext* c) { return c->job_state[2]; }
inline constexpr DWORD kQdvRecordingStored = 0x8000;

// ---- settings ----
// `job_type_text` is entry 17 of the job's information record, or null.
// `devmodes_given`: the job's devmodes are at hand (the output's set-up), and
// only then may the driver make the collated copies itself.
int QdvReadJobSettings(QdvJobRecord* record, QdvContext* context, DWORD pdl_version, const char* job_type_text,
                       bool devmodes_given = false);
int QdvReadPosterSettings(QdvJobRecord* record, QdvContext* context);
int QdvReadBookletSettings(QdvJobRecord* record, QdvContext* context);
int QdvReadInserterSettings(QdvJobRecord* record, QdvContext* context);
int QdvReadBookletHeaderFooter(QdvJobRecord* record, QdvContext* context);
int QdvReadDualColor(QdvJobRecord* record, QdvContext* context);
int QdvStapleCode(QdvJobRecord* record, QdvContext* context);
int QdvPunchPositionCode(QdvJobRecord* record, QdvContext* context);
int QdvMixedSizePatternCode(QdvJobRecord* record, QdvContext* context);
DWORD QdvJobTypeOf(const char* text);

// ---- job objects ----
// The image rotation's work buffer, grown as rotations need it.
struct QdvRotationBuffer {
  DWORD size;
  BYTE* buffer;
};
// The deferred images' temporary stream, its depth by the store kind
// (1: 8 bits, 2: 4 bits, else 1 bit).
QdvTempStream* QdvCreateImageStore(WORD store_kind, HMODULE resources);
// The set of font-name tables the font matching uses: 15 names of the first
// table, or 7 of the second on devices with either Japanese font family.
struct QdvFontTableSet {
  WORD count;
  int table;  // 1 or 2
};
int QdvSelectFontTables(QdvContext* context);
QdvFontTableSet QdvCurrentFontTables();

// ---- life cycle ----
// The printer's per-user registry root followed by a backslash; empty when
// it cannot be built.
std::u16string QdvGetDriverRegistryPath(QdvContext* context);
int QdvPrepareJob(QdvContext* context, HANDLE printer, const char* job_type_text = nullptr);
int QdvOpenJob(QdvContext* context, const WCHAR* document_name);
int QdvSetupJobOutput(QdvContext* context);
int QdvBeginJobOutput(QdvContext* context);
// The job's colour processing, decided anew from the settings; 0 or the
// failure of the colour set-up (the job then has none).
int QdvSetupColourProcessing(QdvContext* context);
int QdvDrvEndDoc(QdvContext* context);
int QdvCloseJob(QdvContext* context);
int QdvJobCleanup(QdvContext* context);
// Raw bytes into the job's output once it has begun (inserted files and texts).
int QdvWriteRaw(QdvContext* context, DWORD count, const void* bytes);

// ---- head and tail ----
DWORD QdvGetPdlVersion(QdvContext* context);
WORD QdvGetDeviceResolution(QdvContext* context);
int QdvWriteResolution(QdvContext* context);
int QdvWriteBannerLines(QdvContext* context);
int QdvWriteJobControl(QdvContext* context, int start);
int QdvComment(QdvContext* context, const WCHAR* message, WORD flags);
int QdvWriteIdComments(QdvContext* context);
int QdvWriteJobStart(QdvContext* context);
int QdvWriteJobEnd(QdvContext* context);
std::string QdvBannerLine1(DWORD pdl_version);
