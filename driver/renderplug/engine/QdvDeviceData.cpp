/*
 * Finds a printer's device data through the spooler's driver information, loads the pair into one
 * QdvDeviceData, and answers lookups on it. A lookup turns an item number into a record kind and
 * id, reads that record and, when a value is given, walks the record's option list for the option
 * that holds the value. Records handed out belong to the caller, who releases them with
 * QdvFreeRecord. A second group of functions needs no data file: it reads device keywords through
 * the plug-in and translates their text into numbers.
 */
#include "QdvDeviceData.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "Bridge.h"
#include "Qdv.h"
#include "pal/files.h"
#include "pal/memory.h"
#include "pal/profile.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace {

std::u16string LowerExtension(const std::u16string& file) {
  size_t dot = file.rfind(u'.');
  if (dot == std::u16string::npos) return {};
  std::u16string ext = file.substr(dot);
  // Only ASCII letters are folded, so the result does not depend on the locale: "MODEL.DDD" gives
  // ".ddd".
  for (auto& c : ext)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return ext;
}

}  // namespace

bool QdvFindDddFile(HANDLE printer, std::u16string* path) {
  if (!path) return false;
  auto* info = static_cast<DRIVER_INFO_3W*>(QdvGetPrinterDriverInfo(printer, 3));
  if (!info) return false;
  bool found = false;
  // The dependent files are NUL-ended names one after another, closed by an empty name. The step
  // of length + 1 lands on the next name, and the first match ends the walk.
  for (const WCHAR* p = info->pDependentFiles; p && *p && !found; p += std::char_traits<char16_t>::length(p) + 1) {
    if (LowerExtension(p) == u".ddd") {
      *path = p;
      found = true;
    }
  }
  GlobalFree(info);
  return found;
}

QdvDeviceData* QdvOpenDeviceData(HANDLE printer) {
  auto* data = new (std::nothrow) QdvDeviceData;
  if (!data) return nullptr;
  std::u16string path;
  if (!QdvFindDddFile(printer, &path) ||
      QdvLoadDeviceData(path.c_str(), &data->main, &data->companion) != kQdvOk) {
    delete data;
    return nullptr;
  }
  std::u16string config;
  // The configuration file is optional: without it the tracing settings are left alone and the
  // open still succeeds.
  if (QdvGetCfgFileName(data, &config) && GetFileAttributesW(config.c_str()) != INVALID_FILE_ATTRIBUTES)
    QdvReadTraceSettings(config.c_str());
  return data;
}

BOOL QdvCloseDeviceData(QdvDeviceData* data) {
  if (!data) return FALSE;
  BOOL both = QdvFreeDataFile(&data->companion) == kQdvOk;
  // The call stands before the && so that the main file is freed even when freeing the companion
  // failed.
  both = (QdvFreeDataFile(&data->main) == kQdvOk) && both;
  delete data;
  return both;
}

bool QdvGetCfgFileName(QdvDeviceData* data, std::u16string* path) {
  if (!data || !path) return false;
  QdvDataHeader header;
  if (QdvReadDataHeader(&data->main, &header) != kQdvOk) return false;
  // The header's name supplies the base: "abc.ddd" becomes the module folder followed by
  // "abc.cfg". The two are joined as they are, so the folder text has to end in its own separator.
  WCHAR folder[261] = {};
  if (!QdvGetModuleFolder(folder, 261)) return false;
  std::u16string name = header.name;
  size_t dot = name.rfind(u'.');
  if (dot == std::u16string::npos) return false;
  *path = std::u16string(folder) + name.substr(0, dot + 1) + u"cfg";
  return true;
}

bool QdvReadProfileSection(const WCHAR* file, const WCHAR* section, std::u16string* lines) {
  if (!file || !section || !lines) return false;
  HANDLE h = CreateFileW(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(h, nullptr);
  CloseHandle(h);
  if (size == 0 || size == INVALID_FILE_SIZE) return false;
  // A character takes at least one byte in the file, so the file's byte count is enough characters
  // for whatever section is asked for.
  std::u16string buffer(size + 1, u'\0');
  DWORD n = GetPrivateProfileSectionW(section, buffer.data(), size + 1, file);
  if (n == 0) return false;
  // The returned count leaves out the final NUL; n + 1 keeps it, so the lines still end in an
  // empty one.
  buffer.resize(n + 1);
  *lines = std::move(buffer);
  return true;
}

// Kind 4 with the item's own number is the default. Items 274 to 285 share one record per group of
// four: 280 gives 274 + 6 / 4 * 4 = 278. Item 4129 and items 4363 to 4365 lie inside the range
// tested after them, so that order has to stay.
void QdvMapItemToRecord(WORD item, const DWORD* value, WORD* kind, WORD* id) {
  WORD k = 4, i = item;
  if (item == 1 || item == 259) {
    k = 1;
    i = 0;
  } else if (item >= 274 && item <= 285) {
    i = static_cast<WORD>(274 + (item - 274) / 4 * 4);
  } else if (item == 4129 || (item >= 4363 && item <= 4365)) {
    k = 4;
  } else if (item >= 4097 && item <= 4372) {
    k = 3;
  } else if (item >= 32769 && item <= 32771) {
    k = item == 32769 ? 10 : item == 32770 ? 5 : 6;
    i = value ? static_cast<WORD>(*value) : 0;
  } else if (item == 32779) {
    k = 19;
    i = value ? static_cast<WORD>(*value) : 0;
  }
  if (kind) *kind = k;
  if (id) *id = i;
}

namespace {

// The stored type decides how many bytes are read from `wanted`: four, two, one, or a NUL-ended
// text for type 6. A type not listed matches nothing.
bool ValueMatches(const QdvTypedValue& v, const void* wanted) {
  switch (v.type) {
    case 1: case 4: case 5: case 10: {
      DWORD a = 0, b = 0;
      std::memcpy(&a, v.bytes, 4);
      std::memcpy(&b, wanted, 4);
      return a == b;
    }
    case 2: case 3: {
      WORD a = 0, b = 0;
      std::memcpy(&a, v.bytes, 2);
      std::memcpy(&b, wanted, 2);
      return a == b;
    }
    case 8: return v.bytes[0] == *static_cast<const BYTE*>(wanted);
    case 7: {
      float a = 0, b = 0;
      std::memcpy(&a, v.bytes, 4);
      std::memcpy(&b, wanted, 4);
      return a == b;
    }
    case 6: return v.text == static_cast<const WCHAR*>(wanted);
    default: return false;
  }
}

}  // namespace

WORD QdvFindOptionByValue(bool full, QdvDataFile* main, QdvDataFile* companion, const QdvRecord* feature,
                          const void* value, WORD* kind, QdvRecord** option) {
  if (option) *option = nullptr;
  if (!main || !companion || !feature || !value || !kind || !option) return kQdvBad;
  const WORD option_kind = feature->kind == 3 ? 13 : 14;
  for (WORD position : feature->options) {
    QdvRecord* candidate = nullptr;
    // The option list's id is taken as the option's position in its index.
    WORD status = QdvReadRecordByOrdinal(full, main, companion, option_kind, position, &candidate);
    // A failed read ends the search with its own status, so kQdvMissing means that the whole
    // option list was tried.
    if (status != kQdvOk) return status;
    if (ValueMatches(candidate->value, value)) {
      *kind = option_kind;
      *option = candidate;
      return kQdvOk;
    }
    // A rejected candidate is freed here; the matching one passes to the caller.
    QdvFreeRecord(&candidate, -1);
  }
  return kQdvMissing;
}

WORD QdvLookupItem(bool full, QdvDataFile* main, QdvDataFile* companion, WORD item, const void* value, WORD* kind,
                   QdvRecord** record, std::u16string* text) {
  if (record) *record = nullptr;
  if (!main || !companion || !kind || !record) return kQdvBad;
  WORD k = 0, id = 0;
  DWORD number = 0;
  // Four bytes are read whatever the item's type, so a non-null value must point to at least that
  // many.
  if (value) std::memcpy(&number, value, sizeof number);
  QdvMapItemToRecord(item, value ? &number : nullptr, &k, &id);
  if (k == 1) {
    QdvDataHeader header;
    WORD status = QdvReadDataHeader(main, &header);
    if (status == kQdvOk && text) *text = header.text1;
    return status;
  }
  if ((k == 3 || k == 4) && value) {
    QdvRecord* feature = nullptr;
    // The feature is read in full because its option list is needed next; the caller's `full`
    // applies to the option alone.
    WORD status = QdvReadRecordById(true, main, companion, k, id, &feature);
    if (status != kQdvOk) return status;
    status = QdvFindOptionByValue(full, main, companion, feature, value, kind, record);
    QdvFreeRecord(&feature, -1);
    return status;
  }
  *kind = k;
  return QdvReadRecordById(full, main, companion, k, id, record);
}

WORD QdvGetPaperMargins(const QdvRecord* paper, QdvSizePair* margins) {
  if (!paper || !margins || paper->kind != 10) return kQdvBad;
  *margins = paper->links[1];
  return kQdvOk;
}

namespace {

bool Keyword(QdvContext* context, const char* name, std::string* value) {
  if (!QdvIsValidContext(context) || !context->pdev) return false;
  char buffer[256] = {};
  if (!OemGetDeviceKeyword(context->pdev, name, sizeof buffer, buffer)) return false;
  *value = buffer;
  return true;
}

}  // namespace

WORD QdvReadColorDevice(QdvContext* context, BYTE* out) {
  std::string v;
  if (!out || !Keyword(context, "*RMColorDevice:", &v)) return kQdvBad;
  if (v == "BW") *out = 1;
  else if (v == "COLOR") *out = 2;
  else if (v == "COLORONLY") *out = 18;
  else return kQdvBad;
  return kQdvOk;
}

WORD QdvReadDeviceMode(QdvContext* context, BYTE* out) {
  std::string v;
  if (!out || !Keyword(context, "*RMDeviceMode:", &v)) return kQdvBad;
  if (v == "PRINTER") *out = 0;
  else if (v == "DIRECTFAX") *out = 1;
  else if (v == "PRINTER_MN") *out = 2;
  else if (v == "MF_MN") *out = 3;
  else return kQdvBad;
  return kQdvOk;
}

int QdvGetDeviceMode(QdvContext* context) {
  BYTE mode = 0;
  // Adding one keeps 0 free for failure: "DIRECTFAX" is read as 1 and returned as 2.
  return QdvReadDeviceMode(context, &mode) == kQdvOk ? mode + 1 : 0;
}

WORD QdvReadFontStream(QdvContext* context, DWORD* out) {
  std::string v;
  if (!out || !Keyword(context, "*RMFontStream:", &v) || v.empty()) return kQdvBad;
  DWORD n = 0;
  // A sign, a space or a decimal point refuses the whole value, and `out` is then left untouched.
  for (char c : v) {
    if (c < '0' || c > '9') return kQdvBad;
    n = n * 10 + static_cast<DWORD>(c - '0');
  }
  *out = n;
  return kQdvOk;
}

WORD QdvReadModuleKeyword(QdvContext* context, int choice, std::u16string* file) {
  const char* name = choice == 1 ? "*RMNieDLL:" : choice == 4 ? "*RMNieIFDLL:" : choice == 5 ? "*RMMMRDLL:" : nullptr;
  std::string v;
  if (!name || !file || !Keyword(context, name, &v) || v.empty()) return kQdvBad;
  // The description's value is text of the system code page.
  WCHAR* wide = nullptr;
  if (!QdvToWide(v.c_str(), &wide, nullptr)) return kQdvBad;
  *file = wide;
  GlobalFree(wide);
  return kQdvOk;
}
