// Printer data, the printer identifier and driver information through the
// spooler.
#include "util/PrinterData.h"

#include <cstring>

#include "pal/com.h"
#include "pal/errors.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "util/CoreUtil.h"

namespace Kvpf {
namespace {

std::u16string KeyOf(const std::u16string& subkey) {
  std::u16string key = u"PrinterDriverData";
  if (!subkey.empty()) key += u"\\" + subkey;
  return key;
}

// Reads a value whole: its type and bytes.
bool ReadValue(HANDLE printer, const std::u16string& key, const std::u16string& name, DWORD* type,
               std::vector<BYTE>& data) {
  DWORD needed = 0;
  DWORD t = 0;
  DWORD rc = GetPrinterDataExW(printer, key.c_str(), name.c_str(), &t, nullptr, 0, &needed);
  if (rc != ERROR_MORE_DATA && rc != ERROR_SUCCESS) return false;
  data.assign(needed, 0);
  if (needed > 0) {
    rc = GetPrinterDataExW(printer, key.c_str(), name.c_str(), &t, data.data(), needed, &needed);
    if (rc != ERROR_SUCCESS) return false;
    data.resize(needed);
  }
  *type = t;
  return true;
}

std::u16string TextOf(const std::vector<BYTE>& data) {
  std::u16string s(data.size() / 2, u'\0');
  if (!s.empty()) std::memcpy(s.data(), data.data(), s.size() * 2);
  return s;
}

// Replaces `buffer` by the answer of a spooler call asked first for the size
// it needs: `fill(buf, size, needed)` is that call. False, and no buffer,
// when no size is named or the second call fails.
template <typename Fill>
bool FillSpoolerBuffer(BYTE*& buffer, Fill fill) {
  KvFree(buffer);
  buffer = nullptr;
  DWORD needed = 0;
  fill(nullptr, 0, &needed);
  if (needed == 0) return false;
  auto* buf = static_cast<BYTE*>(KvAlloc(needed));
  if (!buf) return false;
  if (!fill(buf, needed, &needed)) {
    KvFree(buf);
    return false;
  }
  buffer = buf;
  return true;
}

}  // namespace

bool GetPrinterDataString(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                          std::u16string& out) {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadValue(printer, KeyOf(subkey), name, &type, data) || type != REG_SZ) return false;
  std::u16string s = TextOf(data);
  s.resize(pal::WideLength(s.c_str()) < s.size() ? pal::WideLength(s.c_str()) : s.size());
  out = s;
  return true;
}

bool GetPrinterDataMultiSz(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                           std::vector<std::u16string>& list) {
  list.clear();
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadValue(printer, KeyOf(subkey), name, &type, data) || type != REG_MULTI_SZ || data.empty()) return false;
  const std::u16string all = TextOf(data);
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find(u'\0', pos);
    if (end == std::u16string::npos) end = all.size();
    if (end == pos) break;
    list.push_back(all.substr(pos, end - pos));
    pos = end + 1;
  }
  return true;
}

bool GetPrinterDataDword(HANDLE printer, const std::u16string& subkey, const std::u16string& name, DWORD* out) {
  if (!out) return false;
  DWORD type = 0, needed = 0, value = 0;
  if (GetPrinterDataExW(printer, KeyOf(subkey).c_str(), name.c_str(), &type, reinterpret_cast<BYTE*>(&value),
                        sizeof value, &needed) != ERROR_SUCCESS)
    return false;
  *out = value;
  return true;
}

bool GetPrinterDataBinary(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                          std::vector<BYTE>& bytes) {
  bytes.clear();
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadValue(printer, KeyOf(subkey), name, &type, data) || type != REG_BINARY || data.empty()) return false;
  bytes = std::move(data);
  return true;
}

bool GetPrinterDataRaw(HANDLE printer, const std::u16string& subkey, const std::u16string& name, DWORD* size,
                       BYTE* buffer) {
  if (!size) return false;
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadValue(printer, KeyOf(subkey), name, &type, data) || type != REG_BINARY || data.empty()) return false;
  if (!buffer || *size < data.size()) {
    *size = static_cast<DWORD>(data.size());
    return false;
  }
  std::memcpy(buffer, data.data(), data.size());
  return true;
}

BYTE* GetPrinterDataAlloc(HANDLE printer, const std::u16string& name, DWORD* size) {
  if (!size) return nullptr;
  const std::u16string key = KeyOf(u"");
  DWORD type = 0, needed = 0;
  if (GetPrinterDataExW(printer, key.c_str(), name.c_str(), &type, nullptr, 0, &needed) != ERROR_MORE_DATA)
    return nullptr;
  auto* buf = static_cast<BYTE*>(KvAlloc(needed));
  if (!buf) return nullptr;
  if (GetPrinterDataExW(printer, key.c_str(), name.c_str(), &type, buf, needed, &needed) != ERROR_SUCCESS) {
    KvFree(buf);
    return nullptr;
  }
  *size = needed;
  return buf;
}

bool SetPrinterDataString(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                          const std::u16string& text) {
  return SetPrinterDataExW(printer, KeyOf(subkey).c_str(), name.c_str(), REG_SZ,
                           reinterpret_cast<BYTE*>(const_cast<char16_t*>(text.c_str())),
                           static_cast<DWORD>((text.size() + 1) * 2)) == ERROR_SUCCESS;
}

bool SetPrinterDataMultiSz(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                           const std::vector<std::u16string>& list) {
  std::u16string all;
  for (const auto& s : list) {
    all += s;
    all += u'\0';
  }
  all += u'\0';
  return SetPrinterDataExW(printer, KeyOf(subkey).c_str(), name.c_str(), REG_MULTI_SZ,
                           reinterpret_cast<BYTE*>(all.data()), static_cast<DWORD>(all.size() * 2)) == ERROR_SUCCESS;
}

bool SetPrinterDataDword(HANDLE printer, const std::u16string& subkey, const std::u16string& name, DWORD value) {
  return SetPrinterDataExW(printer, KeyOf(subkey).c_str(), name.c_str(), REG_DWORD, reinterpret_cast<BYTE*>(&value),
                           sizeof value) == ERROR_SUCCESS;
}

bool SetPrinterDataBinary(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                          std::vector<BYTE>& bytes) {
  const bool ok = SetPrinterDataExW(printer, KeyOf(subkey).c_str(), name.c_str(), REG_BINARY, bytes.data(),
                                    static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
  std::vector<BYTE>().swap(bytes);
  return ok;
}

bool SetPrinterDataRaw(HANDLE printer, const std::u16string& subkey, const std::u16string& name, const BYTE* data,
                       DWORD size) {
  if (name.empty() || !data || size == 0) return false;
  return SetPrinterDataExW(printer, KeyOf(subkey).c_str(), name.c_str(), REG_BINARY, const_cast<BYTE*>(data),
                           size) == ERROR_SUCCESS;
}

bool SetPrinterDataRawPlain(HANDLE printer, const std::u16string& name, const BYTE* data, DWORD size) {
  return SetPrinterDataRaw(printer, u"", name, data, size);
}

bool DeletePrinterDataValue(HANDLE printer, const std::u16string& subkey, const std::u16string& name) {
  if (name.empty()) return false;
  return DeletePrinterDataExW(printer, KeyOf(subkey).c_str(), name.c_str()) == ERROR_SUCCESS;
}

bool GetPrinterID(HANDLE printer, std::u16string& out) {
  std::u16string id;
  if (GetPrinterDataString(printer, u"", u"PRNID", id)) {
    out = id;
    return true;
  }
  UUID uuid;
  if (UuidCreate(&uuid) != RPC_S_OK) return false;
  RPC_WSTR text = nullptr;
  if (UuidToStringW(&uuid, &text) != RPC_S_OK || !text) return false;
  id = GetDriverName(printer) + u":" + std::u16string(pal::WideView(text));
  RpcStringFreeW(&text);
  if (!SetPrinterID(printer, id)) return false;
  out = id;
  return true;
}

bool SetPrinterID(HANDLE printer, const std::u16string& text) {
  return SetPrinterDataString(printer, u"", u"PRNID", text);
}

CDriverInfo::~CDriverInfo() { KvFree(buffer_); }

bool CDriverInfo::Query(HANDLE printer, DWORD level) {
  return FillSpoolerBuffer(buffer_, [&](BYTE* buf, DWORD size, DWORD* needed) {
    return GetPrinterDriverW(printer, nullptr, level, buf, size, needed);
  });
}

std::u16string GetDriverName(HANDLE printer) {
  CDriverInfo1 info;
  if (!info.Query(printer, 1) || !info.GetBuffer()) return {};
  const auto* d = reinterpret_cast<const DRIVER_INFO_1W*>(info.GetBuffer());
  return std::u16string(pal::WideView(d->pName));
}

bool GetDependentFiles(HANDLE printer, std::vector<std::u16string>& list) {
  list.clear();
  CDriverInfo3 info;
  if (!info.Query(printer, 3) || !info.GetBuffer()) return false;
  const auto* d = reinterpret_cast<const DRIVER_INFO_3W*>(info.GetBuffer());
  if (!d->pDependentFiles) return false;
  for (const WCHAR* p = d->pDependentFiles; *p; p += pal::WideLength(p) + 1) list.emplace_back(p);
  return true;
}

std::u16string GetDependentFileByExt(HANDLE printer, const std::u16string& extension) {
  std::vector<std::u16string> files;
  GetDependentFiles(printer, files);
  for (const auto& f : files)
    if (HasExtension(f, extension)) return f;
  return {};
}

bool GetHelpFilePaths(HANDLE printer, std::vector<std::u16string>& list) {
  list.clear();
  std::vector<std::u16string> files;
  if (!GetDependentFiles(printer, files)) return false;
  for (const auto& f : files)
    if (HasExtension(f, u".chm")) list.push_back(f);
  return true;
}

PrinterInfoBuffer::~PrinterInfoBuffer() { KvFree(buffer); }

bool PrinterInfoBuffer::Get() {
  return FillSpoolerBuffer(buffer, [&](BYTE* buf, DWORD size, DWORD* needed) {
    return GetPrinterW(printer, level, buf, size, needed);
  });
}

JobInfoBuffer::~JobInfoBuffer() { KvFree(buffer); }

bool JobInfoBuffer::Get() {
  return FillSpoolerBuffer(buffer, [&](BYTE* buf, DWORD size, DWORD* needed) {
    return GetJobW(printer, job_id, level, buf, size, needed);
  });
}

}  // namespace Kvpf
