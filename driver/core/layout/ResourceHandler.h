// Resource libraries: the driver's strings, dialogs and bitmaps live in
// resource-only libraries installed beside the description and named by its
// pseudo-feature "RESDLL" (each option's "*Name:" is a file name, possibly a
// comma-separated list). CResourceHandler finds them, loads each once per
// process from its driver folder (preferring the variant for the asked
// language, "Lumeno4200Res_1041.dll" before "Lumeno4200Res.dll") and hands
// out module handles and strings. All handlers share one process-wide cache
// of loaded libraries, kept by full path: each handler loads from its own
// folder, and the default library names are read from the description asked
// about, so that a process serving two models never gives one the other's
// strings.
#pragma once

#include <map>
#include <string>

#include "pal/sync.h"
#include "pal/types.h"

namespace Kvpf {

class CDeviceDescription_PlugIn;
class CDXDAccess;

// The cache of loaded libraries. One per process (GetInstance); a handler
// may be given another, as the tests do.
class CResourceAccess {
 public:
  CResourceAccess();
  virtual ~CResourceAccess();
  CResourceAccess(const CResourceAccess&) = delete;
  CResourceAccess& operator=(const CResourceAccess&) = delete;

  static CResourceAccess& GetInstance();

  // Loads one library of the folder (its language variant first) under the
  // resource lock.
  HMODULE LoadLibraryOf(const std::u16string& folder, const std::u16string& name, LANGID language);

 private:
  CRITICAL_SECTION lock_;
  std::map<std::u16string, HMODULE> cache_;
};

class IResourceHandler {
 public:
  virtual ~IResourceHandler() = default;
  virtual HMODULE FindResourceModule(const std::u16string& names, UINT id, UINT type, LANGID language) = 0;
  virtual void SetFolder(const std::u16string& folder) = 0;
  virtual bool LoadDefaultString(CDeviceDescription_PlugIn* description, UINT id, std::u16string& out) = 0;
  virtual bool LoadString(const std::u16string& names, UINT id, std::u16string& out, LANGID language) = 0;
};

class CResourceHandler : public IResourceHandler {
 public:
  explicit CResourceHandler(const std::u16string& folder, CResourceAccess* access = nullptr);
  ~CResourceHandler() override = default;

  HMODULE FindResourceModule(const std::u16string& names, UINT id, UINT type, LANGID language) override;
  void SetFolder(const std::u16string& folder) override;
  bool LoadDefaultString(CDeviceDescription_PlugIn* description, UINT id, std::u16string& out) override;
  bool LoadString(const std::u16string& names, UINT id, std::u16string& out, LANGID language) override;

 private:
  CResourceAccess* access_;
  std::u16string folder_;
};

// The default library file name of the kind "String" or "Layout" in the
// description; false for any other kind or when the description does not
// resolve it.
bool GetResourceDllName(CDXDAccess& access, const std::string& kind, std::u16string& out);
bool GetResourceDllNameOf(CDeviceDescription_PlugIn* description, const std::string& kind, std::u16string& out);

// A resource reference "RESDLL.<option>.<number>": the library names of the
// option and the number. False when the text is no reference or the option is
// not in the description; the number is 0 when it is not a plain decimal.
bool ResolveResourceReference(CDeviceDescription_PlugIn* description, const std::string& text,
                              std::u16string& library, UINT& id);

}  // namespace Kvpf
