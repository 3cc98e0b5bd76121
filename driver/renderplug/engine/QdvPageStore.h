// Temporary spool files and the page store built on them.
//
// A temporary stream is one file of the engine's own temporary area, read and
// written at a position of its own. The page store keeps the command bytes of
// pages that cannot be sent in the order they are drawn, with small markers
// where page-boundary commands would have gone, and replays them later. Every
// temporary file is recorded in the registry while it exists, so that a file
// left by a job that stopped half-way is deleted when the next job opens.
#pragma once

#include <string>

#include "pal/types.h"

struct QdvOutput;

struct QdvTempStream {
  HMODULE resources;
  HANDLE file;       // invalid when closed
  WCHAR name[260];   // full path; empty when none
  DWORD size;        // highest position written so far
  DWORD position;
  DWORD open;        // 1 while the file may be used
  BYTE depth;        // bits per pixel of image data held (image path only)
};

// Each returns -1 for a missing or closed stream.
int QdvStreamReset(QdvTempStream* stream, HMODULE resources, bool sweep);
int QdvStreamOpen(QdvTempStream* stream);
int QdvStreamDelete(QdvTempStream* stream);
int QdvStreamWrite(QdvTempStream* stream, const void* bytes, DWORD count);  // bytes written
int QdvStreamRead(QdvTempStream* stream, void* buffer, DWORD count);        // bytes read
LONG QdvStreamSeek(QdvTempStream* stream, DWORD offset);
LONG QdvStreamSeekEnd(QdvTempStream* stream);
LONG QdvStreamSize(QdvTempStream* stream);

// A table of fixed-size records that grows by its step when an index at or
// beyond its capacity is needed.
struct QdvGrowTable {
  WORD capacity;
  WORD record_size;
  WORD step;
  BYTE* records;
};

inline constexpr WORD kQdvPageRecordSize = 116;

struct QdvPageOffsets {
  LONG start;
  LONG end;
  LONG first_marker;  // -1 when the page has none
};

inline constexpr DWORD kQdvStoreIdle = 0;
inline constexpr DWORD kQdvStoreReplaying = 1;
inline constexpr DWORD kQdvStoreRecording = 2;

struct QdvPageStore {
  WORD first_page;
  WORD page_count;
  QdvGrowTable records;  // 116-byte page records, owned by the callers' meaning
  QdvGrowTable offsets;  // QdvPageOffsets
  DWORD recording;
  LONG first_marker, last_marker;
  LONG write_position;
  LONG replay_end, replay_stop, replay_position;
  WORD kind_before;  // the output's kind while no page is recorded
};

// Marker records inside a stored page: kind, data length and the distance to
// the page's next marker (0 for the last), little-endian, then the data.
struct QdvMarkerHeader {
  WORD kind;
  WORD length;
  DWORD distance;
};
inline constexpr DWORD kQdvMarkerHeaderSize = 8;
inline constexpr WORD kQdvMarkerPageSetup = 0;      // 60 bytes: the page set-up record
inline constexpr WORD kQdvMarkerPageEnd = 1;        // stands for FB
inline constexpr WORD kQdvMarkerLogicalEnd = 2;     // stands for ED
inline constexpr WORD kQdvMarkerTransform = 3;      // 72 bytes: the page transformation
inline constexpr WORD kQdvMarkerReset = 4;          // stands for AR
inline constexpr int kQdvMarkerPageFinished = 3;

int QdvPageStoreBegin(QdvOutput* output, WORD first_page, WORD step);
int QdvPageStoreStartPage(QdvOutput* output, WORD page);
int QdvPageStoreEndPage(QdvOutput* output);
int QdvPageStoreMark(QdvOutput* output, WORD kind, WORD length, const void* data);
int QdvPageRecordPut(QdvOutput* output, WORD page, const BYTE record[kQdvPageRecordSize]);
int QdvPageRecordGet(QdvOutput* output, WORD page, BYTE record[kQdvPageRecordSize]);
int QdvPageStoreBeginReplay(QdvOutput* output, WORD page);
int QdvPageStoreNextMarker(QdvOutput* output, QdvMarkerHeader* header);
int QdvPageStoreReadData(QdvOutput* output, DWORD count, void* buffer);
// Frees both tables and forgets the store's pages.
void QdvPageStoreFree(QdvOutput* output);

// ---- temporary files ----

// A new, empty temporary file in the engine's own area, made so that only
// the current user can reach it; 1 with its full path, 0 without a buffer or
// when no area yields a file.
int QdvMakeTempFileName(WCHAR path[260]);
// The area a base folder gives (it ends with a backslash); empty when the
// area cannot be made or is not the current user's alone.
std::u16string QdvTempArea(const std::u16string& base);
int QdvRecordTempFile(const WCHAR* path);
int QdvDropTempFileRecord(const WCHAR* path);
int QdvSweepTempFiles();
// The registry key under HKEY_LOCAL_MACHINE that holds the records' key
// "TempFile"; it ends with a backslash. Shared by every context.
std::u16string QdvEngineRegistryKey();
void QdvSetEngineRegistryKey(const std::u16string& key);
// 0, -1 (go on without the folder) or -2 (fail the job).
int QdvCreateFolderPath(HMODULE resources, const WCHAR* path);
