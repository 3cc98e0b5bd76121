// The device-data file pair of a printer model: the main file (".ddd") with
// its header, numbered fields, kind directory and record indexes, and its
// companion (".cdd") that holds further record bodies. Every read is a
// positioned read inside the loaded image, bounded by the image's size and
// by the counts the data itself gives; data that would run past the end is
// malformed and refused with status 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pal/types.h"

// Statuses of the readers.
inline constexpr WORD kQdvOk = 0;
inline constexpr WORD kQdvBad = 1;
inline constexpr WORD kQdvMissing = 2;
inline constexpr WORD kQdvNoMemory = 4;

struct QdvDataScratch {
  bool strings_usable = true;
  HMODULE default_library = nullptr;
};

struct QdvDataFile {
  std::vector<BYTE> image;
  bool loaded = false;
  DWORD position = 0;
  DWORD role = 0;  // 2 the main file, 0 the companion
  DWORD version = 0;
  DWORD level = 0;
  QdvDataFile* partner = nullptr;
  std::shared_ptr<QdvDataScratch> scratch;
  std::u16string name;
};

struct QdvSizePair {
  SHORT a[2];
  SHORT b[2];
};

struct QdvTypedValue {
  BYTE type = 0;
  WORD length = 0;
  BYTE bytes[8] = {};      // non-text values (up to 8 bytes)
  std::u16string text;     // type 6
  std::vector<BYTE> data;  // longer values
};

// One record of any kind. Only the members of its kind are filled.
struct QdvRecord {
  WORD kind = 0;
  WORD id = 0;
  BYTE selector = 0;
  const QdvDataFile* file = nullptr;
  std::u16string name, second_name;
  bool has_name = false;
  BYTE attribute = 0;
  WORD attribute16 = 0;
  WORD default_option = 0;
  WORD reference = 0;
  std::vector<WORD> options;           // kinds 3, 4: option record ids
  std::vector<WORD> keys, values;      // kinds 5, 6
  BYTE usable = 1;                     // kinds 5, 6 (level >= 512)
  WORD data_block = 0;                 // kinds 3, 4, 13, 14
  WORD target_kind = 0;                // kinds 13, 14
  QdvTypedValue value;                 // kinds 13, 14
  QdvSizePair links[4] = {};           // kinds 5, 6: link 1; kind 10: links 1 to 4
  WORD link_ids[4] = {};
  WORD default_paper = 0;              // kind 10
  std::vector<std::u16string> aliases, texts_b;  // kind 11
  std::vector<BYTE> data;              // kinds 11, 12, 16, 18, 20
  bool has_data = false;
};

using QdvRecordPtr = QdvRecord*;

struct QdvDataHeader {
  std::u16string text1, text2;
  DWORD major = 0, minor = 0, revision = 0, level = 0;
  std::u16string name;
};

WORD QdvLoadDeviceData(const WCHAR* path, QdvDataFile* main, QdvDataFile* companion);
WORD QdvLoadDeviceDataImages(std::vector<BYTE> main_image, std::vector<BYTE> companion_image, QdvDataFile* main,
                             QdvDataFile* companion);
WORD QdvFreeDataFile(QdvDataFile* file);
// The format level of the main file of the pair loaded last in the process.
DWORD QdvDeviceDataLevel();
WORD QdvReadDataHeader(QdvDataFile* file, QdvDataHeader* header);
WORD QdvParseVersionText(const char* text, DWORD* major, DWORD* minor, DWORD* revision);
WORD QdvReadRecordById(bool full, QdvDataFile* main, QdvDataFile* companion, WORD kind, WORD id, QdvRecord** out);
WORD QdvReadRecordByOrdinal(bool full, QdvDataFile* main, QdvDataFile* companion, WORD kind, WORD ordinal,
                            QdvRecord** out);
WORD QdvFreeRecord(QdvRecord** record, int kind);
WORD QdvCountRecords(QdvDataFile* main, WORD kind, WORD* count);
// Element `index` of a field of 1-, 2- or 4-byte elements (element 0 when
// the index is past the field's count); the value form gives 0 on failure.
WORD QdvReadFieldElement(QdvDataFile* file, WORD field, WORD element_size, WORD index, DWORD* value);
DWORD QdvGetFieldValue(QdvDataFile* file, WORD field, WORD element_size, WORD index);
// The field that holds the bytes of the printer's memory for downloaded
// glyphs (one 32-bit value).
inline constexpr WORD kQdvDownloadMemoryField = 26;
WORD QdvReadFieldText(QdvDataFile* file, WORD field, WORD index, std::u16string* text);
