// IOemUI: the object through which the printer-driver core asks the
// user-interface plug-in for every user-interface service. It owns the
// printer's device model manager and the data manager the sheets work
// through, binds them to the printer's description on demand, answers the
// core's DevMode requests under one process-wide lock, and opens the
// document and device sheets.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "ComServer.h"
#include "DevCaps.h"
#include "PropSheet.h"
#include "model/DataMgr.h"
#include "model/DataMgrBinding.h"
#include "model/DeviceModelMgr.h"
#include "pal/printdriver.h"
#include "settings/DevmodeHandler.h"
#include "settings/PrinterDriverSettings.h"

namespace Kvpf {
class CDeviceDescription_PlugIn;
}

class IOemUI final : public IPrintOemUI2 {
 public:
  IOemUI();

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
  ULONG Release() override;

  HRESULT GetInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) override;
  HRESULT DevMode(DWORD mode, POEMDMPARAM param) override;
  HRESULT PublishDriverInterface(IUnknown* unknown) override;
  HRESULT CommonUIProp(DWORD mode, POEMCUIPPARAM param) override;
  HRESULT DocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lparam) override;
  HRESULT DevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lparam) override;
  HRESULT DevQueryPrintEx(POEMUIOBJ, PDEVQUERYPRINT_INFO, PDEVMODEW, PVOID) override { return E_NOTIMPL; }
  HRESULT DeviceCapabilities(POEMUIOBJ ui_object, HANDLE printer, PWSTR device, WORD capability, PVOID output,
                             PDEVMODEW devmode, PVOID private_part, DWORD old_result, DWORD* result) override;
  HRESULT UpgradePrinter(DWORD level, PBYTE upgrade_info) override;
  HRESULT PrinterEvent(PWSTR printer_name, INT event, DWORD flags, LPARAM lparam) override;
  HRESULT DriverEvent(DWORD, DWORD, LPBYTE, LPARAM) override { return E_NOTIMPL; }
  HRESULT QueryColorProfile(HANDLE, POEMUIOBJ, PDEVMODEW, PVOID, ULONG, void*, ULONG*, FLONG*) override {
    return E_NOTIMPL;
  }
  HRESULT FontInstallerDlgProc(HWND, UINT, WPARAM, LPARAM) override { return E_NOTIMPL; }
  HRESULT UpdateExternalFonts(HANDLE, HANDLE, PWSTR) override { return E_NOTIMPL; }
  HRESULT QueryJobAttributes(HANDLE printer, PDEVMODEW devmode, DWORD level, LPBYTE info) override;
  // The core's standard pages are hidden in both sheets.
  HRESULT HideStandardUI(DWORD) override { return S_OK; }
  HRESULT DocumentEvent(HANDLE printer, HDC dc, INT escape, ULONG in_size, PVOID in, ULONG out_size, PVOID out,
                        INT* result) override;

 private:
  template <typename T>
  friend ULONG Kvpf::com::Drop(T* self, std::atomic<LONG>& refs);
  ~IOemUI();

  void BindDeviceDescription(HANDLE printer);
  HRESULT InitDeviceModel(void* private_part);
  void BindDataMgr();
  // The first sheet call makes the sheet object; false when the model of
  // the printer cannot be had.
  void EndSheetOnDestroy(PROPSHEETUI_INFO* info);
  bool EnsureSheet(PROPSHEETUI_INFO* info, bool document);
  LONG Dispatch(PROPSHEETUI_INFO* info, LPARAM lparam);
  HRESULT DevModeLocked(DWORD mode, POEMDMPARAM param);
  Kvpf::CoreHelpers Helpers() const;
  // The printer and job services.
  HRESULT AnswerDeviceCapability(HANDLE printer, WORD capability, PVOID output, PDEVMODEW devmode,
                                 PVOID private_part, DWORD old_result, DWORD* result);
  void RefreshDeviceCaps(HANDLE printer);
  HRESULT SetDriverCopies(ATTRIBUTE_INFO_3* info);
  HRESULT InitialisePrinter(HANDLE printer);
  // What the services bound to a printer handle they opened themselves is
  // let go before the handle is closed.
  void ForgetPrinter(HANDLE printer);

  std::atomic<LONG> refs_{1};
  IPrintCoreHelper* coreHelper_ = nullptr;
  IPrintCoreUI2* coreUI_ = nullptr;
  std::unique_ptr<Kvpf::CPropSheet> propSheet_;
  // The private parts the device model was given, kept while the manager
  // that may still point at them lives.
  std::vector<std::unique_ptr<Kvpf::CPrivateDevmodeContext>> privateContexts_;
  Kvpf::CDeviceModelMgr manager_;
  std::unique_ptr<Kvpf::CDevmodeHandler> devmodeHandler_;
  Kvpf::CDeviceDescription_PlugIn* description_ = nullptr;
  Kvpf::CDataMgrBinding binding_;
  Kvpf::CDataMgr dataMgr_;
  bool pscript_ = false;
  std::unique_ptr<Kvpf::CDevCaps_Handler> capsHandler_;
  // The stored default private part a printer event bound the model to.
  std::vector<BYTE> eventPart_;
};

namespace Kvpf {
// The process-wide DevMode lock, made when the module is loaded and deleted
// when it is unloaded.
void CreateDevModeLock();
// Held for its scope: the private devmode handling of DevMode and of the
// printer's initialisation.
class CDevModeLockHold {
 public:
  CDevModeLockHold();
  ~CDevModeLockHold();
  CDevModeLockHold(const CDevModeLockHold&) = delete;
  CDevModeLockHold& operator=(const CDevModeLockHold&) = delete;
};
void DeleteDevModeLock();
}  // namespace Kvpf
