// Finding and loading the device description of a printer's driver, once per
// process and driver. CDxdFileInfo lists the description's sources among the driver's
// dependent files and names the compiled cache; CDXDSingleton loads the
// description from a cache whose stamp matches the sources (the driver
// folder first, then the user's temporary folder) or parses and compiles
// the sources with the pre-configuration fragment and writes the cache back.
//
// A process may serve printers of several models (a print server, an
// application's print dialog): each driver's description is loaded on its
// own and kept apart, and printers of one driver share it. Which description
// a printer handle has is kept too, so that asking again reads nothing from
// the spooler; the spooler's change notification of the handle tells when
// that is to be looked up again (the printer or its driver changed, or the
// handle was closed and its value may come back for another printer).
//
// A cache in the temporary folder is taken only when its digest matches the
// one this user recorded when writing it: that folder may be writable by
// other users, whose files are not to be trusted as the driver's own.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "description/DeviceDescription.h"
#include "pal/sync.h"

namespace Kvpf {

class CDxdFileInfo {
 public:
  // Throws std::invalid_argument("CDxdFileInfo") when the driver information
  // cannot be read.
  explicit CDxdFileInfo(HANDLE printer);
  virtual ~CDxdFileInfo() = default;

  virtual size_t GetSourceCount() const { return sources_.size(); }
  virtual std::u16string GetSource(size_t index) const;
  virtual int GetCacheLocationCount() const { return 2; }
  virtual std::u16string GetCacheFilePath(int location) const;
  const std::u16string& GetDriverFolder() const { return folder_; }
  // The printer the sources were read for.
  HANDLE GetPrinter() const { return printer_; }

 private:
  std::vector<std::u16string> sources_;
  std::u16string folder_;
  std::u16string cache_name_;
  HANDLE printer_;
};

// The cache's file name without folder. Throws
// std::invalid_argument("getCacheFileName") when the driver information
// cannot be read.
std::u16string getCacheFileName(HANDLE printer);

class CMyHash {
 public:
  virtual ~CMyHash() = default;
  virtual void AddByte(BYTE b) { h_ = h_ * 137u + b; }
  virtual void AddWord(WORD w) {
    AddByte(static_cast<BYTE>(w));
    AddByte(static_cast<BYTE>(w >> 8));
  }
  virtual void AddDword(DWORD d) {
    for (int i = 0; i < 4; ++i) AddByte(static_cast<BYTE>(d >> (8 * i)));
  }
  virtual void AddWideText(std::u16string_view text) {
    for (char16_t c : text) AddWord(c);
  }
  DWORD Value() const { return h_; }

 private:
  DWORD h_ = 0;
};

class CDXDSingleton {
 public:
  CDXDSingleton();
  virtual ~CDXDSingleton();
  CDXDSingleton(const CDXDSingleton&) = delete;
  CDXDSingleton& operator=(const CDXDSingleton&) = delete;

  // The process-wide instance.
  static CDXDSingleton& GetInstance();

  // The description of the printer's driver, loaded on the first call for
  // that driver and kept to the end of the process. Only loading throws: the
  // parser's errors, and the driver information of the first printer not
  // being readable, leave as std::invalid_argument and the next call tries
  // again. Once a description is loaded, a printer whose driver information
  // cannot be read is answered with null, the spooler's error left as the
  // last error.
  virtual CDeviceDescription_PlugIn* GetDescription(HANDLE printer);
  virtual DWORD ComputeSourceStamp(const CDxdFileInfo& info, const std::u16string& configuration) const;

  // Loads the description of the latest printer's driver and keeps it.
  void Load();
  bool SaveCache(CDxdBinary& compiled, DWORD stamp);

  // Where the latest description loaded came from: "cache" (driver folder),
  // "temporary cache" or "sources".
  const std::string& LoadedFrom() const { return loaded_from_; }

 private:
  // What tells two drivers' descriptions apart: the driver's name (its
  // pre-configuration section and cache name), its sources and its
  // configuration file, with the stamp of what those files hold now, so that
  // a driver installed again under the same name with other files gets its
  // own description.
  std::u16string DescriptionKey(HANDLE printer, const CDxdFileInfo& info) const;

  // The description kept for a printer handle while its notification is
  // quiet; null (and the entry dropped) otherwise.
  CDeviceDescription_PlugIn_bin* KeptFor(HANDLE printer);

  struct PrinterEntry {
    CDeviceDescription_PlugIn_bin* description;
    HANDLE change;
  };

  std::map<std::u16string, std::unique_ptr<CDeviceDescription_PlugIn_bin>> descriptions_;
  std::unordered_map<HANDLE, PrinterEntry> printers_;
  HANDLE printer_ = nullptr;
  std::unique_ptr<CDxdFileInfo> info_;
  std::string loaded_from_;
  CRITICAL_SECTION lock_;
};

// "Software\" and the description's "*RegSubKey:", or
// "Software\Undefined\Print Driver Data" without one; empty when the
// printer has no description (its driver information cannot be read).
std::u16string GetUserRegistryRoot(HANDLE printer, CDXDSingleton* loader = nullptr);

}  // namespace Kvpf
