// Kvpf::CDevmodeHandler: the plug-ins' answer to the core's four DevMode
// requests. It sizes the private part, gives a new DEVMODE its default (the
// stored default of the printer, else one built from the description and
// stored for next time), carries the settings of an older part over into the
// current layout, and on merge brings the public DEVMODE and the core's
// options in step with the plug-in's settings: paper information, devmode
// emulation, the first-use synchronisation of a new default and the
// defaults of a customized driver package.
//
// The user-interface plug-in holds one per plug-in object (merge mode 2) and
// calls it under its DevMode lock; the rendering plug-in holds one per
// plug-in object (merge mode 1). Nothing here locks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pal/devmode.h"
#include "pal/printdriver.h"
#include "pal/types.h"
#include "settings/DMLiteAccess.h"
#include "settings/DmeSettings.h"
#include "settings/PrivateDevmode.h"

namespace Kvpf {

class CDXDSingleton;
class CDeviceDescription_PlugIn;
class CDeviceModelMgr;
class CDeviceModel_PlugIn;
class IDeviceModelMgr;
class CPreservation;
class CPrivateDevmodeContext;

inline constexpr DWORD kMergeModeRenderer = 1;
inline constexpr DWORD kMergeModeUserInterface = 2;
// The largest stored default, in printer data and in the ".dxdm" file.
inline constexpr DWORD kStoredDefaultMax = 65536;

// The core's helper as it was published: one of the two is set.
struct CoreHelpers {
  IPrintCoreHelperUni* uni = nullptr;
  IPrintCoreHelperPS* ps = nullptr;
  IPrintCoreHelper* Any() const {
    if (ps) return ps;
    return uni;
  }
};

class CDevmodeHandler {
 public:
  // `loader` null: the process-wide loader.
  CDevmodeHandler(HANDLE printer, DWORD merge_mode, CDXDSingleton* loader = nullptr);
  virtual ~CDevmodeHandler();
  CDevmodeHandler(const CDevmodeHandler&) = delete;
  CDevmodeHandler& operator=(const CDevmodeHandler&) = delete;

  virtual DWORD GetPrivateSize();
  virtual HRESULT CopyStoredDefault(OEMDMPARAM* param, bool refresh);
  virtual HRESULT BuildDefault(OEMDMPARAM* param, IDeviceModelMgr* manager);
  virtual HRESULT Convert(OEMDMPARAM* param);
  virtual HRESULT Merge(OEMDMPARAM* param);
  virtual HRESULT ApplyDevmodeEmulation(OEMDMPARAM* param);
  virtual void SyncPublicDevmode(DEVMODEW* devmode, BYTE* part, const CoreHelpers& helpers);
  virtual bool EnsureStoredDefault();
  virtual bool SyncCoreOptions(DEVMODEW* devmode, BYTE* part, const CoreHelpers& helpers);
  virtual bool ApplyCustomizedPrinterDefaults(IDeviceModelMgr* manager);
  virtual const BYTE* ReadStoredDefault();

  // One DevMode request in the calling order of the plug-in this handler
  // serves (by its merge mode). A default that has to be built is built
  // with `manager` (the user interface's own, bound to the printer and
  // loaded with the settings of kind 0 here) or, without one, with a
  // temporary manager as the renderer makes it. The user interface's
  // manager also keeps the paper size of the DEVMODE each merge gives out.
  HRESULT DevMode(DWORD mode, OEMDMPARAM* param, const CoreHelpers& helpers, CDeviceModelMgr* manager = nullptr);

  const DmeSettings* Dme() const { return dme_; }
  CDeviceDescription_PlugIn* EnsureDescription();

 protected:
  bool EnsureDevmodeStore();
  const BYTE* ReadDefaultFile();
  bool WriteStoredDefault(const BYTE* part);
  bool WriteDefaultFile(const BYTE* part);
  bool NeedsDefaultRefresh(const BYTE* part);
  bool WriteHeader(BYTE* part, DWORD capacity);
  void StampNewDefault(BYTE* part, IDeviceModelMgr* manager);
  bool ApplyDescriptionDefaults(DEVMODEW* devmode, DWORD size, IDeviceModelMgr* manager);
  void ConvertBody(const BYTE* in, BYTE* out, DWORD out_capacity);
  void ConvertWatermarkColour(BYTE* out, DWORD end);
  void ApplyPaperInfoHandling(OEMDMPARAM* param);
  bool GetFormSize(DWORD form, LONG* shorter, LONG* longer);
  void MatchCustomSizeToForm(const DEVMODEW* in, DEVMODEW* out);
  // A light reader over the DEVMODE and its private part, made anew.
  CDMLiteAccess* Reader(DEVMODEW* devmode, BYTE* part, const CoreHelpers& helpers, bool device_options);
  // The public DEVMODE's synchronisation steps work on a device model
  // manager over the DEVMODE and the part, its settings of kind 0 loaded;
  // null without the core's helper.
  IDeviceModelMgr* SyncManager(DEVMODEW* devmode, BYTE* part, const CoreHelpers& helpers);
  // Room the output part of a request has: the core's buffer size when it
  // gives one, else the size the part now takes.
  DWORD OutputCapacity(const OEMDMPARAM* param);
  // The size word of a part that carries the signature, else 0.
  static DWORD PartSize(const BYTE* part);

 private:
  bool LoadStored(const std::vector<BYTE>& bytes);

  HANDLE printer_;
  CDXDSingleton* loader_;
  CDeviceDescription_PlugIn* description_ = nullptr;
  std::unique_ptr<CPreservation> store_;
  bool store_ready_ = false;
  bool stored_loaded_ = false;
  std::vector<BYTE> stored_;
  DWORD merge_mode_;
  DmeSettings* dme_ = nullptr;
  std::unique_ptr<CDMLiteAccess> reader_;
  std::unique_ptr<CPrivateDevmodeContext> sync_context_;
  std::unique_ptr<CDeviceModelMgr> sync_manager_;
};

}  // namespace Kvpf
