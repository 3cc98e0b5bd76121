// The device data of one printer (its ".ddd"/".cdd" pair, found among the
// driver's dependent files) and the lookups built on it: items, trays, paper
// types and paper sizes by number, options by value, and the device keywords
// of the description that tell the engine about the device.
#pragma once

#include <string>

#include "QdvDataFile.h"

struct QdvContext;

struct QdvDeviceData {
  QdvDataFile main;
  QdvDataFile companion;
};

QdvDeviceData* QdvOpenDeviceData(HANDLE printer);
BOOL QdvCloseDeviceData(QdvDeviceData* data);
bool QdvFindDddFile(HANDLE printer, std::u16string* path);
bool QdvGetCfgFileName(QdvDeviceData* data, std::u16string* path);
bool QdvReadProfileSection(const WCHAR* file, const WCHAR* section, std::u16string* lines);

// ---- lookups ----
void QdvMapItemToRecord(WORD item, const DWORD* value, WORD* kind, WORD* id);
// The record of an item; for items 1 and 259 `text` receives header text 1
// instead and no record is returned.
WORD QdvLookupItem(bool full, QdvDataFile* main, QdvDataFile* companion, WORD item, const void* value, WORD* kind,
                   QdvRecord** record, std::u16string* text = nullptr);
WORD QdvFindOptionByValue(bool full, QdvDataFile* main, QdvDataFile* companion, const QdvRecord* feature,
                          const void* value, WORD* kind, QdvRecord** option);
WORD QdvGetPaperMargins(const QdvRecord* paper, QdvSizePair* margins);

// Device keywords of the description, read through the plug-in's bridge.
WORD QdvReadColorDevice(QdvContext* context, BYTE* out);
WORD QdvReadDeviceMode(QdvContext* context, BYTE* out);
// The device mode as the engine asks for it: 1 "PRINTER", 2 "DIRECTFAX",
// 3 "PRINTER_MN", 4 "MF_MN", 0 for any other value.
int QdvGetDeviceMode(QdvContext* context);
WORD QdvReadFontStream(QdvContext* context, DWORD* out);
WORD QdvReadModuleKeyword(QdvContext* context, int choice, std::u16string* file);
