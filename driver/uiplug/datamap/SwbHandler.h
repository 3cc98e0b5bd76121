// Kvpf::CSwbHandler: the driver's side of the document-security stamping
// tool, a separate program of the maker. It tells whether the tool takes part
// for a printer, shows the tool's own settings dialog, asks the tool whether
// the sheet's settings conflict with its own and asks how many outputs a job
// makes. Before an exchange the tool is handed the driver settings it asks
// for, read through a data map of the handler's own. Each exchange loads the
// tool's module, and releases and unloads it before returning.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DdmPaperAdapters.h"
#include "DeviceModelMgrDdm.h"
#include "SwbModuleStub.h"

// The paper size as the tool numbers it: a size's `*DdmMap:` number, 256 for
// a size without one and for the user's own size.
class CDdmAdpt_PaperSizeForSWB : public Kvpf::CDdmAdapter {
 public:
  using Kvpf::CDdmAdapter::CDdmAdapter;
  void GetFunctionIds(std::vector<WORD>& ids) override { ids.push_back(8); }
  HRESULT GetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) override;
};

// The output paper size as the tool numbers it: 267 for "same as the paper"
// (and for a non-QDV job that is not fitted to a new page), 262 for a form of
// the user's.
class CDdmAdpt_OutputPaperSizeForSWB : public Kvpf::CDdmPaperAdapter {
 public:
  using Kvpf::CDdmPaperAdapter::CDdmPaperAdapter;
  void GetFunctionIds(std::vector<WORD>& ids) override { ids.push_back(262); }
  HRESULT GetInteger(DEVMODEW* dm, DWORD dm_size, WORD id, INT* value) override;
};

namespace Kvpf {

class CSwbHandler {
 public:
  CSwbHandler(HANDLE printer, IDeviceModelMgr* owner);
  virtual ~CSwbHandler();
  CSwbHandler(const CSwbHandler&) = delete;
  CSwbHandler& operator=(const CSwbHandler&) = delete;

  // The model allows the tool, the tool is installed and it lists this
  // printer's driver.
  virtual bool IsInteractionEnabled();
  // The tool's dialog: its answer (1 when the new settings were stored), 2
  // when the dialog could not be shown.
  virtual int ShowSettingsUI(HWND owner);
  // 0 when the tool refuses the current settings, -1 when it cannot be
  // asked, anything else when they agree.
  virtual int CheckConflict(HWND owner);
  // The number of outputs the tool makes of a job with these settings.
  virtual bool GetNumOfOutputs(const std::vector<BYTE>& tool_settings, const std::vector<BYTE>& extra_data,
                               int* outputs);

  // The driver settings of the last exchange, as the tool was handed them.
  const std::vector<SwbIdEntry>& records() const { return records_; }

 private:
  void* CreateToolHandle();
  void FillDriverSettings(void* handle);
  void BuildAdapters();

  HANDLE printer_;
  std::vector<SwbIdEntry> records_;
  IDeviceModelMgr* owner_;
  CDdmRegistry registry_;
  std::unique_ptr<CDdmFeature> description_;
  std::string driver_name_;
  std::string printer_name_;
};

}  // namespace Kvpf
