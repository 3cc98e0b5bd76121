// The steps that start a device set-up flow, shared by the welcome, support
// tools, connection method and printer selection pages: select the printer
// found on USB, read the engine's lists the next page needs (each once per
// run), ask whether the printer has its wireless adapter, read the current
// fax settings, and the IP and wireless starts of the welcome and support
// tools pages.
#pragma once

#include "app/PellacoreApp.h"
#include "ini/SetupIni.h"

class CTemplateDlg;

// A handler's result that keeps the page open.
inline constexpr LONG kStayOnPage = -1;

// The current model: the first of the set-up INI's model table; null when
// the table is empty.
const ModelSettings* CurrentSetupModel();

// The first device on USB: read (an unreadable record is not appended to
// m_vecDevices), selected in the engine with its target document, and with
// `copyToCurrent` copied into m_curDevice.
void SelectFirstUsbTarget(CPellacoreApp& app, bool copyToCurrent);

// Reads one list unless it is loaded; a failed read leaves it unloaded.
using ListReader = BOOL (*)(const WCHAR* reply, std::vector<LONG>& codes);
void LoadEngineList(CEngineGate& gate, const char16_t* title, ListReader reader, EngineList& list);
void LoadIpLists(CPellacoreApp& app);
void LoadFaxLists(CPellacoreApp& app);
void LoadWirelessProtocolList(CPellacoreApp& app);

// The current fax settings into m_faxSettings. No data is no fault (the
// record stays as it was); a data request that fails (the record stays),
// or an answer that cannot be read (the record is emptied), shows the "not
// acquired" box over the page.
void ReadCurrentFaxSettings(CTemplateDlg& page, CPellacoreApp& app);

// Whether the selected printer has its wireless adapter; without it the
// page shows the adapter box and the check fails.
bool CheckWirelessAdapter(CTemplateDlg& page, CPellacoreApp& app);

// A skin message box over the dimmed page: an empty heading, the text of
// `key` and an OK button.
void ShowOkBox(CTemplateDlg& page, const char16_t* key, UINT id);
// The box of a printer without its wireless adapter, over the dimmed page:
// headed "No Wireless Adapter was detected." where a set-up starts, and by
// the error title where the settings were to be sent.
enum class AdapterBoxHeading { NoAdapter, Error };
void ShowNoWirelessAdapterBox(CTemplateDlg& page, AdapterBoxHeading heading);
// The box of a model that names neither USB nor NET as its connection.
void ShowNoConnectionBox(CTemplateDlg& page);

// The IP and wireless starts of the welcome and support tools pages: the
// next page code, or kStayOnPage after a box. Both empty m_vecDevices.
LONG StartIpSetup(CTemplateDlg& page, CPellacoreApp& app);
LONG StartWirelessSetup(CTemplateDlg& page, CPellacoreApp& app);
