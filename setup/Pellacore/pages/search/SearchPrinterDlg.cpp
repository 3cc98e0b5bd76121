/*
 * Searches for a printer on a worker while a timer moves a bar, and turns the result message the
 * worker posts into the code of the next page. OnInitDialog picks SearchChain or Refind by the
 * application's flow; both fill the application's m_vecDevices from the engine and post at most
 * one result. The matching handler joins the worker, records what the next page needs and calls
 * Leave. Worker and page share the application object, so a search posts only after its last write
 * there. While the exit question is open, bar and worker are both held.
 */
#include "pages/search/SearchPrinterDlg.h"

#include <cwctype>

#include "app/PellacoreApp.h"
#include "app/SystemHelpers.h"
#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "ini/SetupIni.h"
#include "lang/Localization.h"
#include "lang/LocalizedMessageBox.h"
#include "lang/resource.h"
#include "pal/process.h"
#include "pal/sync.h"
#include "skin/UXMessageBox.h"

namespace {

constexpr int kTitlePoints = 23;
constexpr DWORD kAttemptPause = 200;
constexpr int kWpsAttempts = 3;
constexpr int kRefindAttempts = 6;

// Neither pointer may be null. The loop stops at the end of the shorter text, and the last
// comparison then catches a difference in length: "abc" against "ab" compares 'c' with the
// terminator and gives false.
bool SameText(const WCHAR* a, const WCHAR* b) {
  for (; *a && *b; ++a, ++b)
    if (std::towlower(static_cast<wint_t>(*a)) != std::towlower(static_cast<wint_t>(*b))) return false;
  return *a == *b;
}

// A missing or empty INI table gives null, which the callers treat like a model without the
// wireless, Ethernet or USB support they ask about.
const ModelSettings* FirstModel() {
  if (!gINIFile || gINIFile->m_mapModels.empty()) return nullptr;
  return &gINIFile->m_mapModels.begin()->second;
}

// Reads up to `count` devices in the engine's order; `keep` decides which
// go into `out`, `done` stops the reading. A device whose size or record
// cannot be had is skipped.
template <typename Keep, typename Done>
void ReadTargets(CEngineGate& gate, int count, bool firstOnly, std::vector<DeviceRecord>& out, Keep&& keep,
                 Done&& done) {
  // The count is of devices asked for, not of records kept: with three devices and an unreadable
  // second one, `out` gets the first and the third. `done` is asked before each read, so a match
  // in one round prevents the next engine call.
  for (int i = 0; i < count && !done(); ++i) {
    const bool first = i == 0;
    const std::u16string reply = AskForReply([&](WCHAR* buffer, DWORD size, DWORD* needed) {
      return first ? gate.GetFirstTarget(buffer, size, needed) : gate.GetNextTarget(buffer, size, needed);
    });
    DeviceRecord record{};
    if (!reply.empty() && ReadDeviceRecord(reply.c_str(), record) && keep(record)) out.push_back(record);
    // Ends after the first device even when its record was skipped, so `out` can stay empty
    // although the engine reported devices.
    if (firstOnly) return;
  }
}

// Runs one engine search and returns its count; ReadTargets then fetches the devices. A request
// that cannot be built counts as nothing found. Without an INI the mode is 1, which gives kind 2.
int NetworkSearch(CEngineGate& gate) {
  std::u16string request;
  if (!BuildEnumTargetRequest(NetworkSearchKind(gINIFile ? gINIFile->m_nWsdSearchMode : 1), request)) return 0;
  return gate.EnumTarget(request.c_str());
}

}  // namespace

DWORD NetworkSearchKind(LONG wsdSearchMode) {
  switch (wsdSearchMode) {
    case 0:
      return 3;
    case 2:
      return 6;
    default:
      return 2;
  }
}

bool IsTableModel(const WCHAR* model) {
  if (!gINIFile || !model) return false;
  // Goes through the table entry by entry because SameText ignores case. Without an INI no model
  // matches, and the network step and the re-find then keep no device.
  for (const auto& [name, settings] : gINIFile->m_mapModels)
    if (SameText(name.c_str(), model)) return true;
  return false;
}

BEGIN_MESSAGE_MAP(CSearchPrinterDlg, CWizardPage)
ON_WM_TIMER()
ON_MESSAGE(CSearchPrinterDlg::kNothingFound, OnNothingFound)
ON_MESSAGE(CSearchPrinterDlg::kWpsResult, OnWpsResult)
ON_MESSAGE(CSearchPrinterDlg::kNetworkResult, OnNetworkResult)
ON_MESSAGE(CSearchPrinterDlg::kUsbResult, OnUsbResult)
ON_MESSAGE(CSearchPrinterDlg::kRefindResult, OnRefindResult)
ON_MESSAGE(CSearchPrinterDlg::kUnused, OnUnused)
END_MESSAGE_MAP()

CSearchPrinterDlg::CSearchPrinterDlg() : CWizardPage(kTemplateId, RememberedControl::Base) {}

CSearchPrinterDlg::~CSearchPrinterDlg() {
  JoinWorker();
}

BOOL CSearchPrinterDlg::OnInitDialog() {
  CWizardPage::OnInitDialog();
  InitControlTexts();
  ShowWindow(SW_SHOW);
  m_nSearchSeconds = gINIFile ? static_cast<int>(gINIFile->m_nSearchTimeOut) : 120;
  m_progress.SubclassDlgItem(kProgressId, this);
  StartWaitBar(*this, m_progress, m_nSearchSeconds, kProgressTimer);
  const CPellacoreApp* app = GetPellacoreApp();
  const ModelSettings* model = FirstModel();
  // Flow 1 re-finds when m_bRefindDevice is set and runs the whole chain otherwise; flow 12 runs
  // the chain only when the first model supports wireless. In another flow the body stays null and
  // only the bar runs.
  CPageWorker::Body body = nullptr;
  if (app && app->m_flow == 1)
    body = app->m_bRefindDevice ? &Refind : &SearchChain;
  else if (app && app->m_flow == 12)
    body = model && model->m_bSupportWireless ? &SearchChain : &Refind;
  // Started once the window and the bar exist: the results go to m_hWnd, and handlers such as
  // OnNetworkResult fill the bar.
  if (body) m_worker.Start(m_hWnd, body, this);
  LayoutControls();
  return TRUE;
}

void CSearchPrinterDlg::InitControlTexts() {
  m_title.SubclassDlgItem(kTitleId, this);
  m_title.SetFontSize(kTitlePoints, FALSE);
  m_title.SetText(GetLocalizedString(m_wLangID, u"IDS_STATIC_DLG_TLT_SEARCHING", IDS_STATIC_DLG_TLT_SEARCHING), FALSE);
  m_image.SubclassDlgItem(kImageId, this);
  // The picture alone, on the page's white: under the pointer, at rest.
  for (BYTE state : {0, 3, 9, 12, 15}) {
    // Each start value covers itself and the value two above it: 0 and 2, 3 and 5, 9 and 11, 12
    // and 14, 15 and 17.
    m_image.SetColor(state, 0xFFFFFF, FALSE);
    m_image.SetColor(static_cast<BYTE>(state + 2), 0xFFFFFF, FALSE);
  }
  m_image.SetBitmaps(0, 2031, 0xFFFFFF, 2030, 0xFFFFFF);
}

void CSearchPrinterDlg::LayoutControls() {
  if (m_title.m_hWnd) m_title.MoveWindow(119, 156, 800, 34, FALSE);
  if (m_image.m_hWnd) m_image.MoveWindow(55, 147, 47, 47, FALSE);
  if (m_progress.m_hWnd) m_progress.MoveWindow(120, 240, 680, 20, FALSE);
}

void CSearchPrinterDlg::OnTimer(UINT_PTR id) {
  // The bar stands still while the exit question is open; the timer itself keeps running.
  if (id != kProgressTimer || m_bSuspended) return;
  StepWaitBar(m_progress, m_nSearchSeconds);
}

void CSearchPrinterDlg::JoinWorker() { m_worker.Finish(false); }

void CSearchPrinterDlg::FillBar() { FillWaitBar(m_progress); }

void CSearchPrinterDlg::Leave(LONG code) {
  KillTimer(kProgressTimer);
  // The code has to be set before OnOK closes the page. The qualified call goes straight to
  // CTemplateDlg, past any override in a class between.
  m_nNextPage = code;
  CTemplateDlg::OnOK();
}

// The worker posts this as its last step, so joining it can wait until the message box is
// answered. The overlay is up only while the box is open.
LRESULT CSearchPrinterDlg::OnNothingFound(WPARAM, LPARAM) {
  FillBar();
  ShowOverlay(TRUE);
  MessageBoxLabels labels = LocalizedMessageBoxLabels(m_wLangID);
  labels.ok = GetLocalizedString(m_wLangID, u"IDS_BTN_OK", IDS_BTN_OK);
  UXStyle::ShowUXMessageBox(u"", GetLocalizedString(m_wLangID, u"MSG_PRINTER_NOT_FOUND", MSG_PRINTER_NOT_FOUND), labels,
                            0, this, 0, 18, 14, 40, 0);
  ShowOverlay(FALSE);
  JoinWorker();
  Leave(8);
  return 0;
}

LRESULT CSearchPrinterDlg::OnWpsResult(WPARAM count, LPARAM kind) {
  JoinWorker();
  if (static_cast<int>(count) > 0) {
    FillBar();
    Leave(6);
  } else if (count == 0 && kind == kWpsNoneInToolFlow) {
    // In flow 12 an empty WPS search ends the page here with code 11; SearchChain has returned
    // without trying the network or USB.
    Leave(11);
  }
  return 0;
}

// The count is the number of table models kept, not the number of devices the engine found: five
// found with two in the table arrive as 2.
LRESULT CSearchPrinterDlg::OnNetworkResult(WPARAM count, LPARAM) {
  JoinWorker();
  if (static_cast<int>(count) > 0) {
    FillBar();
    Leave(39);
  }
  return 0;
}

LRESULT CSearchPrinterDlg::OnUsbResult(WPARAM count, LPARAM) {
  JoinWorker();
  if (static_cast<int>(count) > 0) {
    FillBar();
    // Set before Leave, so that the install type is in place when the next page opens.
    if (CPellacoreApp* app = GetPellacoreApp()) app->m_flowInstall = INSTALL_USB;
    Leave(6);
  }
  return 0;
}

// The lParam alone decides. The count is ignored because table models may have been listed without
// one having the wanted MAC address.
LRESULT CSearchPrinterDlg::OnRefindResult(WPARAM, LPARAM result) {
  JoinWorker();
  CPellacoreApp* app = GetPellacoreApp();
  if (result == kRefound) {
    if (app) {
      app->m_flowInstall = INSTALL_WIRELESS;
      app->m_bDeviceFound = 1;
    }
    Leave(43);
  } else if (result == kNotRefound) {
    Leave(app && app->m_flow == 12 ? 15 : 46);
  }
  return 0;
}

void CSearchPrinterDlg::OnBeforeExitConfirm() {
  m_bSuspended = TRUE;
  if (m_worker.Running()) {
    m_worker.Pause();
    // Undoes the UPnP setting for as long as the question is open. m_bUpnpDisabledForSearch stays
    // as the worker left it and tells OnExitConfirmResult whether to set it again.
    RestoreWcnDisableUPnP();
  }
}

// IDOK goes on with the search and IDCANCEL quits. The UPnP setting is put back before Resume,
// because a paused WPS attempt expects it.
void CSearchPrinterDlg::OnExitConfirmResult(int result) {
  m_bSuspended = FALSE;
  if (result == IDOK) {
    const CPellacoreApp* app = GetPellacoreApp();
    if (gINIFile && gINIFile->m_bDisableUPnP && app && app->m_bUpnpDisabledForSearch) SetWcnDisableUPnP();
    m_worker.Resume();
  } else if (result == IDCANCEL && m_worker.Running()) {
    // Without a worker the page ends the wizard through the page loop.
    QuitNow();
    return;
  }
  CWizardPage::OnExitConfirmResult(result);
}

void CSearchPrinterDlg::StopWorkerAndTerminate(DWORD milliseconds) {
  StopWorkerAndTerminateEngine(m_worker, milliseconds);
}

void CSearchPrinterDlg::QuitNow() {
  StopWorkerAndTerminate(kQuitWaitMilliseconds);
  ::ExitProcess(0);
}

// Tries up to three steps in order and returns right after the first one that posts. When Wait or
// Checkpoint gives false, the search is to end, so it returns without posting and the page gets no
// result.
void CSearchPrinterDlg::SearchChain(CWorkerLink& link, void*) {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app || !app->m_pEngineGate) return;
  CEngineGate& gate = *app->m_pEngineGate;
  const ModelSettings* model = FirstModel();
  app->m_vecDevices.clear();
  auto anyRecord = [](const DeviceRecord&) { return true; };
  auto never = [] { return false; };
  auto tableModel = [](const DeviceRecord& record) { return IsTableModel(record.m_szModelName); };

  // 1: a device waiting for the PC's wireless profile.
  if (model && model->m_bSupportWireless) {
    // Refind reads this later in flow 1: only then does it put the device it matched into the
    // target and install lists.
    if (app->m_flow == 1) app->m_bProfileSearched = 1;
    const std::u16string request = TitleOnlyRequest(u"Available Wireless Profile");
    const std::u16string reply = AskForReply(
        [&](WCHAR* buffer, DWORD size, DWORD* needed) { return gate.Get(request.c_str(), buffer, size, needed); });
    std::vector<std::u16string> profiles;
    // Without a profile the WPS search is left out and the chain goes on to the network, in flow
    // 12 too.
    if (!reply.empty() && ReadInfoList(reply.c_str(), profiles) && !profiles.empty()) {
      CopyToField(app->m_szWirelessProfile, profiles.front());
      const std::u16string wps = TitleOnlyRequest(u"WPS Static-PIN Connection");
      int found = 0;
      // At most three attempts, each after a pause; any count other than 0 ends the loop.
      for (int attempt = 0; attempt < kWpsAttempts && found == 0; ++attempt) {
        if (!link.Wait(kAttemptPause)) return;
        // The flag goes up before the UPnP setting changes and comes down after it is restored, so
        // it covers the whole time in which the exit question may have to undo and redo the
        // setting.
        app->m_bUpnpDisabledForSearch = 1;
        if (gINIFile && gINIFile->m_bDisableUPnP) SetWcnDisableUPnP();
        found = gate.EnumTarget(wps.c_str());
        RestoreWcnDisableUPnP();
        app->m_bUpnpDisabledForSearch = 0;
      }
      if (!link.Checkpoint()) return;
      if (found > 0) {
        ReadTargets(gate, found, true, app->m_vecDevices, anyRecord, never);
        // If the first device's record could not be read, nothing is posted and the network step
        // gets its turn.
        if (!app->m_vecDevices.empty()) {
          link.Post(kWpsResult, static_cast<WPARAM>(found), 0);
          return;
        }
      } else if (app->m_flow == 12) {
        link.Post(kWpsResult, static_cast<WPARAM>(found), kWpsNoneInToolFlow);
        return;
      }
    }
  }
  if (!link.Checkpoint()) return;

  // 2: the network. Printers found, none of them a table model, go on to
  // the USB step rather than leave the page without a next page.
  if (model && model->m_bSupportEthernet) {
    const int found = NetworkSearch(gate);
    if (found > 0) {
      ReadTargets(gate, found, false, app->m_vecDevices, tableModel, never);
      if (!app->m_vecDevices.empty()) {
        link.Post(kNetworkResult, app->m_vecDevices.size(), 0);
        return;
      }
    }
  }
  if (!link.Checkpoint()) return;

  // 3: USB.
  if (model && model->m_bSupportUsb) {
    const std::u16string usb = TitleOnlyRequest(u"USB Connection");
    const int found = gate.EnumTarget(usb.c_str());
    if (found > 0) {
      ReadTargets(gate, found, true, app->m_vecDevices, anyRecord, never);
      link.Post(kUsbResult, static_cast<WPARAM>(found), 0);
      return;
    }
  }
  // Also reached at once when there is no model or it supports none of the three connections.
  link.Post(kNothingFound, app->m_vecDevices.size(), 0);
}

void CSearchPrinterDlg::Refind(CWorkerLink& link, void*) {
  CPellacoreApp* app = GetPellacoreApp();
  if (!app || !app->m_pEngineGate) return;
  CEngineGate& gate = *app->m_pEngineGate;
  app->m_vecDevices.clear();
  int found = 0;
  // Up to six searches with a pause before each, ending early as soon as one reports devices.
  for (int attempt = 0; attempt < kRefindAttempts && found == 0; ++attempt) {
    if (!link.Wait(kAttemptPause)) return;
    found = NetworkSearch(gate);
  }
  if (!link.Checkpoint()) return;
  // An empty MAC address identifies no device.
  const DeviceRecord wanted = app->m_curDevice;
  if (found > 0 && wanted.m_szMacAddress[0]) {
    bool matched = false;
    DeviceRecord match{};
    ReadTargets(
        gate, found, false, app->m_vecDevices,
        [&](const DeviceRecord& record) {
          // A printer outside the table is dropped before its MAC address is looked at, so it
          // cannot be the match. Table models read before the match stay in the list: if the third
          // of four devices matches, the fourth is not read.
          if (!IsTableModel(record.m_szModelName)) return false;
          if (SameText(record.m_szMacAddress, wanted.m_szMacAddress)) {
            matched = true;
            match = record;
          }
          return true;
        },
        [&] { return matched; });
    if (matched) {
      // After a profile search in flow 1 the fresh record replaces m_curDevice. Otherwise
      // m_curDevice keeps its earlier record, and the engine's target below is built from that.
      if (app->m_flow == 1 && app->m_bProfileSearched) {
        app->m_curDevice = match;
        app->m_vecTargetDevices.push_back(match);
        app->m_vecInstallPrinters.push_back(match);
      }
      std::u16string target;
      if (BuildTargetInfoXml(app->m_curDevice, target)) gate.SetTarget(target.c_str(), nullptr, 0, nullptr);
      link.Post(kRefindResult, app->m_vecDevices.size(), kRefound);
      return;
    }
  }
  link.Post(kRefindResult, app->m_vecDevices.size(), kNotRefound);
}
