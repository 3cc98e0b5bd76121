#include "pages/PageTable.h"

#include "pages/NetFrameworkDlg.h"
#include "pages/StandInPage.h"
#include "pages/install/AddPrinterPages.h"
#include "pages/install/DestinationFolderDlg.h"
#include "pages/install/FinishPages.h"
#include "pages/install/ProgressDlg.h"
#include "pages/install/LogicalPrinterDlg.h"
#include "pages/install/UpdatePages.h"
#include "pages/search/PrinterDiscoveryDlg.h"
// The installation choices.
#include "pages/install/LauncherDlg.h"
#include "pages/install/LicenseAgreementDlg.h"
#include "pages/install/MainMenuDlg.h"
#include "pages/install/SelectPrinterDriversDlg.h"
#include "pages/install/UsbInstallDlg.h"
#include "pages/search/SearchPrinterDlg.h"
// The one-click results and the wireless guide pages.
#include "pages/search/PrinterFoundConnectDlg.h"
#include "pages/search/PrinterFoundDlg.h"
#include "pages/search/SearchRetryDlg.h"
#include "pages/search/WirelessGuidePages.h"
// Device set-up start pages.
#include "pages/install/SupportToolsDlg.h"
#include "pages/search/SelectMethodDlg.h"
#include "pages/search/SelectPrinterDlg.h"
#include "pages/search/UsbConnectDlg.h"
#include "pages/search/WelcomeDlg.h"
// The install option page.
#include "pages/install/InstallOptionDlg.h"
// The device restart check and incorrect-IP pages.
#include "pages/search/RestartCheckPages.h"
// The software list page.
#include "pages/install/SoftwareExDlg.h"
// The wireless set-up pages.
#include "pages/search/AccessPointPages.h"
#include "pages/search/WirelessSettingDlg.h"
#include "pages/search/WirelessTestPages.h"
// The software page and the software confirmation page.
#include "pages/install/SoftwarePages.h"
// The IP, fax, guide, confirmation and completion pages of the device set-up.
#include "pages/search/ConfirmPages.h"
#include "pages/search/FaxSettingPages.h"
#include "pages/search/IpSettingPages.h"

namespace {

// The stand-ins' own road, a few pages deep: the software pages go to their
// finish, the install progress to the ready-to-print page; the discovery
// and add-printer pages go to each other.
const PageEntry kPages[] = {
    {3, u"CLicenseAgreementDlg", CLicenseAgreementDlg::kTemplateId, &MakePage<CLicenseAgreementDlg>, 8},
    {4, u"CConnectViaWPSDlg", CConnectViaWPSDlg::kTemplateId, &MakePage<CConnectViaWPSDlg>, 2},
    {5, u"CSearchPrinterDlg", CSearchPrinterDlg::kTemplateId, &MakePage<CSearchPrinterDlg>, 6},
    {6, u"CPrinterFoundDlg", CPrinterFoundDlg::kTemplateId, &MakePage<CPrinterFoundDlg>, 13},
    {7, u"CWirelessConnectionDlg", CWirelessConnectionDlg::kTemplateId, &MakePage<CWirelessConnectionDlg>, 39},
    {8, u"CMainMenuDlg", CMainMenuDlg::kTemplateId, &MakePage<CMainMenuDlg>, 54},
    {9, u"CSoftwareInstallDlg", CSoftwareInstallDlg::kTemplateId, &MakePage<CSoftwareInstallDlg>, 44},
    {11, u"CConfirmWifiStatusDlg", CConfirmWifiStatusDlg::kTemplateId, &MakePage<CConfirmWifiStatusDlg>, 5},
    {13, u"CPrinterFoundConnectDlg", CPrinterFoundConnectDlg::kTemplateId, &MakePage<CPrinterFoundConnectDlg>, 5},
    {10, u"CSupportToolsDlg", CSupportToolsDlg::kTemplateId, &MakePage<CSupportToolsDlg>, 2},
    {12, u"CConnectDlg", CConnectDlg::kTemplateId, &MakePage<CConnectDlg>, 2},
    {14, u"CWelcomDlg", CWelcomDlg::kTemplateId, &MakePage<CWelcomDlg>, 2},
    {15, u"CSelectMethodDlg", CSelectMethodDlg::kTemplateId, &MakePage<CSelectMethodDlg>, 2},
    {16, u"CLauncherDlg", CLauncherDlg::kTemplateId, &MakePage<CLauncherDlg>, 2},
    {17, u"CUSBInstallDlg", CUSBInstallDlg::kTemplateId, &MakePage<CUSBInstallDlg>, 2},
    {18, u"CDisconnectDlg", CDisconnectDlg::kTemplateId, &MakePage<CDisconnectDlg>, 2},
    {19, u"CSelectPrinterDlg", CSelectPrinterDlg::kTemplateId, &MakePage<CSelectPrinterDlg>, 2},
    {20, u"CInstallOptionDlg", CInstallOptionDlg::kTemplateId, &MakePage<CInstallOptionDlg>, 2},
    {21, u"CSoftwareDlg", CSoftwareDlg::kTemplateId, &MakePage<CSoftwareDlg>, 2},
    {22, u"CSoftwareExDlg", CSoftwareExDlg::kTemplateId, &MakePage<CSoftwareExDlg>, 2},
    {23, u"CDestinationFolderEx", CDestinationFolderEx::kTemplateId, &MakePage<CDestinationFolderEx>, 21},
    {24, u"CSelectAPDlg", CSelectAPDlg::kTemplateId, &MakePage<CSelectAPDlg>, 2},
    {25, u"CEnterAPPwdDlg", CEnterAPPwdDlg::kTemplateId, &MakePage<CEnterAPPwdDlg>, 2},
    {26, u"CCheckWirelessDlg", CCheckWirelessDlg::kTemplateId, &MakePage<CCheckWirelessDlg>, 2},
    {27, u"CIncorrectWirelessDlg", CIncorrectWirelessDlg::kTemplateId, &MakePage<CIncorrectWirelessDlg>, 2},
    {28, u"CDefaultIPSetDlg", CDefaultIPSetDlg::kTemplateId, &MakePage<CDefaultIPSetDlg>, 2},
    {29, u"CCheckPrinterSettingDlg", CCheckPrinterSettingDlg::kTemplateId, &MakePage<CCheckPrinterSettingDlg>, 2},
    {30, u"CIPSettingDlg", CIPSettingDlg::kTemplateId, &MakePage<CIPSettingDlg>, 2},
    {31, u"CIncorrectIPDlg", CIncorrectIPDlg::kTemplateId, &MakePage<CIncorrectIPDlg>, 2},
    {32, u"CFAXSettingDlg", CFAXSettingDlg::kTemplateId, &MakePage<CFAXSettingDlg>, 2},
    {33, u"CConfirmConfigDlg", CConfirmConfigDlg::kTemplateId, &MakePage<CConfirmConfigDlg>, 2},
    {34, u"CCompleteDlg", CCompleteDlg::kTemplateId, &MakePage<CCompleteDlg>, 2},
    {35, u"CConnectTelephoneDlg", CConnectTelephoneDlg::kTemplateId, &MakePage<CConnectTelephoneDlg>, 2},
    {36, u"CPulloutUSBCableDlg", CPulloutUSBCableDlg::kTemplateId, &MakePage<CPulloutUSBCableDlg>, 5},
    {37, u"CSettingNowDlg", CSettingNowDlg::kTemplateId, &MakePage<CSettingNowDlg>, 8},
    {38, u"CWirelessSettingDlg", CWirelessSettingDlg::kTemplateId, &MakePage<CWirelessSettingDlg>, 2},
    {39, u"CPrinterDiscoveryDlg", CPrinterDiscoveryDlg::kTemplateId, &MakePage<CPrinterDiscoveryDlg>, 41},
    {40, u"CLogicalPrinterDlg", CLogicalPrinterDlg::kTemplateId, &MakePage<CLogicalPrinterDlg>, 43},
    {41, u"CAddPrinterDlg", CAddPrinterDlg::kTemplateId, &MakePage<CAddPrinterDlg>, 39},
    {42, u"CFinishPnPDlg", CFinishPnPDlg::kTemplateId, &MakePage<CFinishPnPDlg>, 8},
    {43, u"CProgressDlg", CProgressDlg::kTemplateId, &MakePage<CProgressDlg>, 2},
    {44, u"CSdFinishDlg", CSdFinishDlg::kTemplateId, &MakePage<CSdFinishDlg>, 8},
    {45, u"CLocalUpdateDlg", CLocalUpdateDlg::kTemplateId, &MakePage<CLocalUpdateDlg>, 43},
    {47, u"CPersonalUpdateDlg", CPersonalUpdateDlg::kTemplateId, &MakePage<CPersonalUpdateDlg>, 43},
    {46, u"CSearchRetryDlg", CSearchRetryDlg::kTemplateId, &MakePage<CSearchRetryDlg>, 5},
    {48, u"CDestinationFolderUns", CDestinationFolderUns::kTemplateId, &MakePage<CDestinationFolderUns>, 2},
    {49, u"CSelectWirelessConnectionDlg", CSelectWirelessConnectionDlg::kTemplateId,
     &MakePage<CSelectWirelessConnectionDlg>, 12},
    {50, u"CSdFinishRebootDlg", CSdFinishRebootDlg::kTemplateId, &MakePage<CSdFinishRebootDlg>, 8},
    {52, u"CInstallFailDlg", CInstallFailDlg::kTemplateId, &MakePage<CInstallFailDlg>, 0},
    {53, u"CSelectPrinterDriversDlg", CSelectPrinterDriversDlg::kTemplateId, &MakePage<CSelectPrinterDriversDlg>, 2},
    {54, u"CNetFramework", CNetFramework::kTemplateId, &MakePage<CNetFramework>, 9},
    {55, u"CAddPrinterMMDlg", CAddPrinterMMDlg::kTemplateId, &MakePage<CAddPrinterMMDlg>, 39},
    {56, u"CAddPrinterExpDlg", CAddPrinterExpDlg::kTemplateId, &MakePage<CAddPrinterExpDlg>, 53},
    {57, u"CAddPrinterExpMMDlg", CAddPrinterExpMMDlg::kTemplateId, &MakePage<CAddPrinterExpMMDlg>, 53},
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
