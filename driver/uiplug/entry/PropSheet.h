// The document and device property sheets of the user-interface plug-in:
// the record of why and by whom a sheet was opened, and the sheet objects
// that answer the core's PROPSHEETUI calls (the tabs from the layout, the
// write-back of the settings when the sheet reports its result, the
// clean-up).
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "model/DataMgr.h"
#include "pal/compstui.h"
#include "pal/printdriver.h"

namespace Kvpf {

class CDeviceModelMgr;
class CDspBase;

// Caller types: how a sheet was opened.
inline constexpr int kCallerDeviceSheet = 0;
inline constexpr int kCallerPrintingDefaults = 1;
inline constexpr int kCallerPrintingPreferences = 2;
inline constexpr int kCallerApplication = 3;
inline constexpr int kCallerNoSheet = 4;
inline constexpr int kCallerUnknown = 10;

inline constexpr int kUiDocument = 1;
inline constexpr int kUiDevice = 2;

// The sheet's title in the common property sheet's header.
inline constexpr char16_t kSheetTitle[] = u"OEM UI Page";

class CSystemUIInfo {
 public:
  CSystemUIInfo(HANDLE com_prop_sheet, OEMUIPSPARAM* params, PFNCOMPROPSHEET com_prop_sheet_proc, int ui_kind);
  virtual ~CSystemUIInfo() = default;

  // The driver's help file for the user's UI language: the first of the
  // shortest ".chm" dependent files, unless one carries the language suffix.
  virtual bool GetHelpFileName(std::u16string& name);
  // Asked once: the request kind of the sheet classified by the titles of
  // the windows above `window`; both answers are kept.
  int GetCallerType(HWND window, int* title_match);

  HANDLE printer = nullptr;
  HWND window = nullptr;
  std::u16string printerName;
  bool permission = false;
  int callerType = kCallerUnknown;
  int titleMatch = 0;
  int uiKind = kUiDocument;
  HANDLE comPropSheet = nullptr;
  OEMUIPSPARAM* params = nullptr;
  PFNCOMPROPSHEET comPropSheetProc = nullptr;
  bool hasParams = false;
};

// The record of work outside the sheets (the document events): a document
// kind with full permission and the printer's name from the spooler.
class CPrintingUIInfo : public CSystemUIInfo {
 public:
  explicit CPrintingUIInfo(HANDLE printer);
};

// "ReferenceCounter" under the printer's per-user key "Printer Bidi": one
// count per open document sheet, which the printer's bidirectional program
// reads.
class CBidiReferenceCounter {
 public:
  CBidiReferenceCounter(HANDLE printer, std::u16string subkey) : printer_(printer), subkey_(std::move(subkey)) {}
  bool IncrementBidiReferenceCounter();
  // Nothing is written when the count cannot be read or is 0.
  bool DecrementBidiReferenceCounter();

 private:
  HANDLE printer_;
  std::u16string subkey_;
};

class CPropSheet {
 public:
  CPropSheet(HANDLE com_prop_sheet, OEMUIPSPARAM* params, PFNCOMPROPSHEET com_prop_sheet_proc, int ui_kind,
             IDataMgr* data_mgr);
  virtual ~CPropSheet();
  CPropSheet(const CPropSheet&) = delete;
  CPropSheet& operator=(const CPropSheet&) = delete;

  virtual LONG Init(PROPSHEETUI_INFO* info, LPARAM lparam);
  virtual LONG SetResult(PROPSHEETUI_INFO* info, SETRESULT_INFO* result);
  virtual LONG Destroy(PROPSHEETUI_INFO* info, LPARAM lparam);
  virtual LONG AddTabs();
  // After the settings of `kind` were saved: the kept DeviceCapabilities
  // answers that they change.
  virtual void RefreshCapabilities(HANDLE printer, CDeviceModelMgr* model, int kind);

  // The core's PROPSHEETUI call: 0 with ERROR_INVALID_PARAMETER for a call
  // that is not one; else the reason's answer, also left in Result.
  LONG OnPropSheetUI(PROPSHEETUI_INFO* info, LPARAM lparam);

  CSystemUIInfo& uiInfo() { return uiInfo_; }
  // The tab layout names of the sheet's root as the last AddTabs read them.
  const std::vector<std::string>& tabNames() const { return tabNames_; }
  // The tab objects whose pages the sheet added, in layout order.
  const std::vector<std::unique_ptr<CDspBase>>& tabs() const { return tabs_; }

 protected:
  LONG Dispatch(PROPSHEETUI_INFO* info, LPARAM lparam);

  CSystemUIInfo uiInfo_;
  IDataMgr* dataMgr_;
  std::vector<std::string> tabNames_;
  std::vector<std::unique_ptr<CDspBase>> tabs_;
};

class CDocumentPropSheet : public CPropSheet {
 public:
  CDocumentPropSheet(HANDLE com_prop_sheet, OEMUIPSPARAM* params, PFNCOMPROPSHEET com_prop_sheet_proc,
                     IDataMgr* data_mgr)
      : CPropSheet(com_prop_sheet, params, com_prop_sheet_proc, kUiDocument, data_mgr) {}
  ~CDocumentPropSheet() override;
  LONG Init(PROPSHEETUI_INFO* info, LPARAM lparam) override;
  LONG Destroy(PROPSHEETUI_INFO* info, LPARAM lparam) override;

 private:
  std::unique_ptr<CBidiReferenceCounter> bidiCounter_;
};

class CDevicePropSheet : public CPropSheet {
 public:
  CDevicePropSheet(HANDLE com_prop_sheet, OEMUIPSPARAM* params, PFNCOMPROPSHEET com_prop_sheet_proc,
                   IDataMgr* data_mgr)
      : CPropSheet(com_prop_sheet, params, com_prop_sheet_proc, kUiDevice, data_mgr) {}
  ~CDevicePropSheet() override = default;
};

}  // namespace Kvpf
