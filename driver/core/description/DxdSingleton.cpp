// Loading the device description once per process and driver: sources,
// stamp, cache.
#include "description/DxdSingleton.h"

#include <cstring>
#include <stdexcept>

#include "description/DxdTree.h"
#include "pal/crypto.h"
#include "pal/files.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "pal/sync.h"
#include "settings/PreConfigInfo.h"
#include "util/CoreUtil.h"
#include "util/KvFile.h"
#include "util/PrinterData.h"

namespace Kvpf {
namespace {

constexpr DWORD kTempPathLimit = 8192;
// Where this user records the digest of each cache written to the temporary
// folder: a key only the user (and administrators) can write.
constexpr const WCHAR* kCacheDigestKey = u"Software\\Orbel\\Print Driver Data\\DescriptionCache";

std::u16string FolderOf(const std::u16string& path) {
  const auto slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

std::u16string NameOf(const std::u16string& path) {
  const auto slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string TempFolder() {
  std::u16string buffer(kTempPathLimit, u'\0');
  const DWORD n = GetTempPathW(kTempPathLimit, buffer.data());
  if (n == 0) return {};
  if (n >= kTempPathLimit) return u"C:\\temp\\";
  buffer.resize(n);
  return buffer;
}

std::vector<BYTE> Digest(const BYTE* data, size_t size) {
  std::vector<BYTE> out;
  HCRYPTPROV provider = 0;
  if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) return out;
  HCRYPTHASH hash = 0;
  if (CryptCreateHash(provider, CALG_SHA1, 0, 0, &hash)) {
    if (CryptHashData(hash, data, static_cast<DWORD>(size), 0)) {
      BYTE value[64];
      DWORD length = sizeof value;
      if (CryptGetHashParam(hash, HP_HASHVAL, value, &length, 0)) out.assign(value, value + length);
    }
    CryptDestroyHash(hash);
  }
  CryptReleaseContext(provider, 0);
  return out;
}

void RecordDigest(const std::u16string& path, const std::vector<BYTE>& digest) {
  pal::RegKey key;
  if (digest.empty() || pal::RegKey::Create(HKEY_CURRENT_USER, kCacheDigestKey, KEY_WRITE, key) != ERROR_SUCCESS)
    return;
  key.Set(path, REG_BINARY, digest);
}

bool DigestMatches(const std::u16string& path, const std::vector<BYTE>& bytes) {
  pal::RegKey key;
  if (pal::RegKey::Open(HKEY_CURRENT_USER, kCacheDigestKey, KEY_READ, key) != ERROR_SUCCESS) return false;
  auto stored = key.Get(path);
  if (!stored || stored->type != REG_BINARY || stored->bytes.empty()) return false;
  return stored->bytes == Digest(bytes.data(), bytes.size());
}

}  // namespace

// ---------------------------------------------------------------------------
// Source files

CDxdFileInfo::CDxdFileInfo(HANDLE printer) : printer_(printer) {
  std::vector<std::u16string> files;
  if (!GetDependentFiles(printer, files)) throw std::invalid_argument("CDxdFileInfo");
  for (const auto& f : files)
    if (HasExtension(f, u".dxdb") || HasExtension(f, u".dxd")) sources_.push_back(f);
  for (const auto& f : files)
    if (HasExtension(f, u".dxdt")) sources_.push_back(f);
  for (const auto& f : files)
    if (HasExtension(f, u".dxds")) sources_.push_back(f);
  if (!sources_.empty()) folder_ = FolderOf(sources_.front());
  cache_name_ = getCacheFileName(printer);
}

std::u16string CDxdFileInfo::GetSource(size_t index) const {
  return index < sources_.size() ? sources_[index] : std::u16string();
}

std::u16string CDxdFileInfo::GetCacheFilePath(int location) const {
  if (location == 0) return folder_ + cache_name_;
  if (location == 1) return TempFolder() + cache_name_;
  return u"C:\\temp\\" + cache_name_;
}

std::u16string getCacheFileName(HANDLE printer) {
  std::vector<std::u16string> files;
  if (!GetDependentFiles(printer, files)) throw std::invalid_argument("getCacheFileName");
  for (const auto& f : files)
    if (HasExtension(f, u".dxdc") && f.find(u'\\') != std::u16string::npos) return NameOf(f);
  return GetDriverName(printer) + u".dxdc";
}

// ---------------------------------------------------------------------------
// Loader

CDXDSingleton::CDXDSingleton() { InitializeCriticalSection(&lock_); }

CDXDSingleton::~CDXDSingleton() {
  {
    CSectionLock lock(lock_);
    for (const auto& [printer, entry] : printers_) FindClosePrinterChangeNotification(entry.change);
    printers_.clear();
    descriptions_.clear();
  }
  DeleteCriticalSection(&lock_);
}

CDXDSingleton& CDXDSingleton::GetInstance() {
  static CDXDSingleton instance;
  return instance;
}

std::u16string CDXDSingleton::DescriptionKey(HANDLE printer, const CDxdFileInfo& info) const {
  std::u16string key = GetDriverName(printer);
  for (size_t i = 0; i < info.GetSourceCount(); ++i) key += u'\n' + info.GetSource(i);
  const std::u16string configuration = GetDependentFileByExt(printer, u".cfg");
  key += u'\n' + configuration;
  const std::string stamp = std::to_string(ComputeSourceStamp(info, configuration));
  key += u'\n' + std::u16string(stamp.begin(), stamp.end());
  return key;
}

CDeviceDescription_PlugIn_bin* CDXDSingleton::KeptFor(HANDLE printer) {
  auto it = printers_.find(printer);
  if (it == printers_.end()) return nullptr;
  if (WaitForSingleObject(it->second.change, 0) == WAIT_TIMEOUT) return it->second.description;
  FindClosePrinterChangeNotification(it->second.change);
  printers_.erase(it);
  return nullptr;
}

CDeviceDescription_PlugIn* CDXDSingleton::GetDescription(HANDLE printer) {
  CSectionLock lock(lock_);
  if (CDeviceDescription_PlugIn_bin* kept = KeptFor(printer)) return kept;
  // Watched before the driver is read, so that a change after the read is
  // not missed. A printer that cannot be watched is not kept: its driver is
  // read on every call rather than trusted past a change nobody reports.
  struct Watch {
    HANDLE change;
    ~Watch() {
      if (change != INVALID_HANDLE_VALUE) FindClosePrinterChangeNotification(change);
    }
  } watch{FindFirstPrinterChangeNotification(
      printer, PRINTER_CHANGE_SET_PRINTER | PRINTER_CHANGE_DELETE_PRINTER | PRINTER_CHANGE_SET_PRINTER_DRIVER, 0,
      nullptr)};
  std::unique_ptr<CDxdFileInfo> info;
  try {
    info = std::make_unique<CDxdFileInfo>(printer);
  } catch (const std::invalid_argument&) {
    if (descriptions_.empty()) throw;
    return nullptr;
  }
  const std::u16string key = DescriptionKey(printer, *info);
  auto it = descriptions_.find(key);
  if (it == descriptions_.end()) {
    printer_ = printer;
    Load();
    it = descriptions_.find(key);
    if (it == descriptions_.end()) return nullptr;
  }
  if (watch.change != INVALID_HANDLE_VALUE) {
    printers_[printer] = PrinterEntry{it->second.get(), watch.change};
    watch.change = INVALID_HANDLE_VALUE;
  }
  return it->second.get();
}

DWORD CDXDSingleton::ComputeSourceStamp(const CDxdFileInfo& info, const std::u16string& configuration) const {
  std::vector<std::u16string> paths;
  for (size_t i = 0; i < info.GetSourceCount(); ++i) paths.push_back(info.GetSource(i));
  paths.push_back(configuration);
  CMyHash outer;
  for (const auto& path : paths) {
    CMyHash inner;
    WIN32_FIND_DATAW data;
    if (FindFileData(path, &data)) {
      if (path.find(u'\\') != std::u16string::npos) inner.AddWideText(NameOf(path));
      inner.AddDword(data.dwFileAttributes);
      inner.AddDword(data.ftLastWriteTime.dwLowDateTime);
      inner.AddDword(data.nFileSizeLow);
    }
    outer.AddDword(inner.Value());
  }
  return outer.Value();
}

void CDXDSingleton::Load() {
  info_ = std::make_unique<CDxdFileInfo>(printer_);
  const CDxdFileInfo* info = info_.get();
  const std::u16string configuration = GetDependentFileByExt(printer_, u".cfg");
  const DWORD stamp = ComputeSourceStamp(*info, configuration);

  std::unique_ptr<CDxdBinary> compiled;
  for (int location = 0; location < 2 && !compiled; ++location) {
    const std::u16string path = info->GetCacheFilePath(location);
    auto candidate = std::make_unique<CDxdBinary>();
    candidate->Load(path);
    if (!candidate->IsValid() || candidate->Header().stamp != stamp) continue;
    if (location == 1 && !DigestMatches(path, candidate->FileBytes())) continue;
    compiled = std::move(candidate);
    loaded_from_ = location == 0 ? "cache" : "temporary cache";
  }

  if (!compiled) {
    CDxdTree tree(info->GetSource(0));
    for (size_t i = 1; i < info->GetSourceCount(); ++i) tree.AddFile(info->GetSource(i));
    {
      CPreConfigInfo preconfig(printer_, configuration);
      std::u16string fragment;
      if (preconfig.MakeDxdFile(fragment)) {
        struct DeleteAfter {
          const std::u16string& path;
          ~DeleteAfter() { DeleteFileW(path.c_str()); }
        } remove{fragment};
        tree.AddFile(fragment);
      }
    }
    compiled = std::make_unique<CDxdBinary>();
    compiled->Build(tree);
    SaveCache(*compiled, stamp);
    loaded_from_ = "sources";
  }

  auto description = std::make_unique<CDeviceDescription_PlugIn_bin>(std::move(compiled));
  description->SetFolder(info->GetSource(0));
  description->SetStamp(stamp);
  // A description handed out stays valid to the end of the process: one
  // already kept for the driver is not replaced.
  descriptions_.try_emplace(DescriptionKey(printer_, *info), std::move(description));
}

bool CDXDSingleton::SaveCache(CDxdBinary& compiled, DWORD stamp) {
  if (!compiled.IsValid()) return false;
  CDxdFileInfo* info = info_.get();
  std::unique_ptr<CDxdFileInfo> made;
  if (!info) {
    made = std::make_unique<CDxdFileInfo>(printer_);
    info = made.get();
  }
  DxdHeader& header = compiled.Header();
  std::memcpy(header.magic, "CDXD", 4);
  header.stamp = stamp;

  // The file's bytes in one piece: written at once and digested for the
  // temporary folder.
  std::vector<BYTE> bytes(header.total_size);
  size_t at = 0;
  auto put = [&](const void* p, size_t n) {
    if (n && at + n <= bytes.size()) std::memcpy(bytes.data() + at, p, n);
    at += n;
  };
  put(&header, header.header_size);
  put(compiled.Records(), sizeof(DxdNode) * header.record_count);
  put(compiled.Offsets(), 4u * header.offset_count);
  put(compiled.Area(), header.area_size);
  if (at != bytes.size()) return false;

  for (int location = 0; location < info->GetCacheLocationCount(); ++location) {
    const std::u16string path = info->GetCacheFilePath(location);
    WIN32_FIND_DATAW before;
    const bool existed = FindFileData(path, &before);
    DWORD written = 0;
    {
      CKvFile file;
      if (!file.Open(path, 1)) continue;
      written = file.Write(bytes.data(), static_cast<DWORD>(bytes.size()));
    }
    if (existed) {
      HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        SetFileTime(h, nullptr, nullptr, &before.ftLastWriteTime);
        CloseHandle(h);
      }
    }
    if (written != bytes.size()) continue;
    if (location == 1) RecordDigest(path, Digest(bytes.data(), bytes.size()));
    return true;
  }
  return false;
}

std::u16string GetUserRegistryRoot(HANDLE printer, CDXDSingleton* loader) {
  CDXDSingleton& l = loader ? *loader : CDXDSingleton::GetInstance();
  CDeviceDescription_PlugIn* description = l.GetDescription(printer);
  if (!description) return {};
  CDXDAccess access(description);
  std::string value;
  if (access.GetNthValueText(nullptr, "*RegSubKey:", 0, value)) return u"Software\\" + Utf8ToWide(value);
  return u"Software\\Undefined\\Print Driver Data";
}

}  // namespace Kvpf
