#include "pages/PageTable.h"

#include "pages/NetFrameworkDlg.h"
#include "pages/StandInPage.h"
#include "pages/install/FinishPages.h"
#include "pages/install/ProgressDlg.h"
// The installation choices.
#include "pages/install/LauncherDlg.h"
#include "pages/install/LicenseAgreementDlg.h"
#include "pages/install/MainMenuDlg.h"
#include "pages/install/SelectPrinterDriversDlg.h"
#include "pages/install/UsbInstallDlg.h"
#include "pages/search/SearchPrinterDlg.h"

namespace {

// The stand-ins' own road, a few pages deep: the software pages go to their
// finish, the install progress to the ready-to-print page; the discovery
// and add-printer pages go to each other.
const PageEntry kPages[] = {
    {3, u"CLicenseAgreementDlg", CLicenseAgreementDlg::kTemplateId, &MakePage<CLicenseAgreementDlg>, 8},
    {4, u"CConnectViaWPSDlg", 211, nullptr, 2},
    {5, u"CSearchPrinterDlg", CSearchPrinterDlg::kTemplateId, &MakePage<CSearchPrinterDlg>, 6},
    {6, u"CPrinterFoundDlg", 229, nullptr, 2},
    {7, u"CWirelessConnectionDlg", 245, nullptr, 2},
    {8, u"CMainMenuDlg", CMainMenuDlg::kTemplateId, &MakePage<CMainMenuDlg>, 54},
    {9, u"CSoftwareInstallDlg", 237, nullptr, 44},
    {10, u"CSupportToolsDlg", 210, nullptr, 2},
    {11, u"CConfirmWifiStatusDlg", 207, nullptr, 2},
    {12, u"CConnectDlg", 208, nullptr, 2},
    {13, u"CPrinterFoundConnectDlg", 230, nullptr, 2},
    {14, u"CWelcomDlg", 244, nullptr, 2},
    {15, u"CSelectMethodDlg", 238, nullptr, 2},
    {16, u"CLauncherDlg", CLauncherDlg::kTemplateId, &MakePage<CLauncherDlg>, 2},
    {17, u"CUSBInstallDlg", CUSBInstallDlg::kTemplateId, &MakePage<CUSBInstallDlg>, 2},
    {18, u"CDisconnectDlg", 214, nullptr, 2},
    {19, u"CSelectPrinterDlg", 239, nullptr, 2},
    {20, u"CInstallOptionDlg", 227, nullptr, 2},
    {21, u"CSoftwareDlg", 241, nullptr, 2},
    {22, u"CSoftwareExDlg", 254, nullptr, 2},
    {23, u"CDestinationFolderEx", 1070, nullptr, 2},
    {24, u"CSelectAPDlg", 236, nullptr, 2},
    {25, u"CEnterAPPwdDlg", 216, nullptr, 2},
    {26, u"CCheckWirelessDlg", 204, nullptr, 2},
    {27, u"CIncorrectWirelessDlg", 221, nullptr, 2},
    {28, u"CDefaultIPSetDlg", 212, nullptr, 2},
    {29, u"CCheckPrinterSettingDlg", 203, nullptr, 2},
    {30, u"CIPSettingDlg", 222, nullptr, 2},
    {31, u"CIncorrectIPDlg", 220, nullptr, 2},
    {32, u"CFAXSettingDlg", 217, nullptr, 2},
    {33, u"CConfirmConfigDlg", 206, nullptr, 2},
    {34, u"CCompleteDlg", 205, nullptr, 2},
    {35, u"CConnectTelephoneDlg", 209, nullptr, 2},
    {36, u"CPulloutUSBCableDlg", CPulloutUSBCableDlg::kTemplateId, &MakePage<CPulloutUSBCableDlg>, 5},
    {37, u"CSettingNowDlg", 240, nullptr, 2},
    {38, u"CWirelessSettingDlg", 246, nullptr, 2},
    {39, u"CPrinterDiscoveryDlg", 215, nullptr, 41},
    {40, u"CLogicalPrinterDlg", 1071, nullptr, 2},
    {41, u"CAddPrinterDlg", 202, nullptr, 39},
    {42, u"CFinishPnPDlg", CFinishPnPDlg::kTemplateId, &MakePage<CFinishPnPDlg>, 8},
    {43, u"CProgressDlg", CProgressDlg::kTemplateId, &MakePage<CProgressDlg>, 2},
    {44, u"CSdFinishDlg", CSdFinishDlg::kTemplateId, &MakePage<CSdFinishDlg>, 8},
    {45, u"CLocalUpdateDlg", 223, nullptr, 2},
    {46, u"CSearchRetryDlg", 235, nullptr, 2},
    {47, u"CPersonalUpdateDlg", 228, nullptr, 2},
    {48, u"CDestinationFolderUns", 213, nullptr, 2},
    {49, u"CSelectWirelessConnectionDlg", 1506, nullptr, 2},
    {50, u"CSdFinishRebootDlg", CSdFinishRebootDlg::kTemplateId, &MakePage<CSdFinishRebootDlg>, 8},
    {52, u"CInstallFailDlg", CInstallFailDlg::kTemplateId, &MakePage<CInstallFailDlg>, 0},
    {53, u"CSelectPrinterDriversDlg", CSelectPrinterDriversDlg::kTemplateId, &MakePage<CSelectPrinterDriversDlg>, 2},
    {54, u"CNetFramework", CNetFramework::kTemplateId, &MakePage<CNetFramework>, 9},
    {55, u"CAddPrinterMMDlg", 1830, nullptr, 39},
    {56, u"CAddPrinterExpDlg", 1860, nullptr, 39},
    {57, u"CAddPrinterExpMMDlg", 1859, nullptr, 39},
};

}  // namespace

std::span<const PageEntry> PageTable() { return kPages; }

const PageEntry* FindPage(PageCode code) {
  for (const PageEntry& entry : kPages)
    if (entry.code == code) return &entry;
  return nullptr;
}

std::unique_ptr<CTemplateDlg> BuildPage(const PageEntry& entry) {
  return entry.make ? entry.make() : MakeStandInPage(entry);
}
