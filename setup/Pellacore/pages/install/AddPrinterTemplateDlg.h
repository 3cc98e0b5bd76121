// The page base of the pages that add a printer by hand to the printer
// discovery list: the model (when the set-up data has more than one), a port
// type (TCP/IP, a network path, the local port) with the address or path,
// checked against the ports of this computer and the printers added before.
// Next adds one record, its port name ending in "/Manual" and the port
// type's switch, checked in the list; both ways lead back to the list,
// which shows the printers it knows without a new search.
#pragma once

#include <string>
#include <string_view>

#include "pages/install/InstallPage.h"
#include "skin/UXButton.h"
#include "skin/UXComboBox.h"
#include "skin/UXEditBox.h"
#include "skin/UXHyperLink.h"

class CAddPrinterTemplateDlg : public CInstallPage {
 public:
  static constexpr int kTitleId = 1095;
  static constexpr int kModelLabelId = 1245;
  static constexpr int kModelId = 1787;
  static constexpr int kPortTypeLabelId = 1288;
  static constexpr int kPortTypeId = 1062;
  static constexpr int kAddressLabelId = 1272;
  static constexpr int kAddressId = 1076;
  static constexpr int kPortLabelId = 1287;
  static constexpr int kPortId = 1082;
  static constexpr int kBrowseId = 1679;
  static constexpr int kNextId = 1027;
  // Port types, the item data of the port type box.
  enum PortType : int { kNoPortType = -1, kTcpIp = 0, kUnc = 1, kLocalPort = 2 };
  static constexpr size_t kAddressLimit = 128;
  static constexpr size_t kPortLimit = 40;
  static constexpr size_t kPathLimit = 240;

  explicit CAddPrinterTemplateDlg(UINT templateId);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

  // The checks of Next for the selected port type; false after the first
  // failure was shown (no port type selected: false, nothing shown).
  bool ValidateAddPrinterInput();
  int SelectedPortType() const;

 protected:
  // The model whose switches decide the port types; null for none.
  virtual const ModelSettings* PortTypeModel() const;
  // The model field of the record Next adds.
  virtual std::u16string RecordModelName() const;
  // Places the rows for the port type shown.
  virtual void LayoutRows(int portType);
  virtual void OnPageShown();
  virtual void OnModelChanged();

  void FillModelList();
  void FillPortTypeList();
  void SelectPortType(int portType);
  void ApplyPortType();
  void BrowseNetworkPrinter();
  bool HasManyModels() const;
  std::u16string BoxText(int id) const;
  // Leaves for the discovery list, which then shows what it knows.
  void ReturnToDiscovery();

  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnModelSelChange();
  afx_msg void OnPortTypeSelChange();
  afx_msg void OnAddressChange();
  afx_msg void OnBrowse();
  afx_msg LRESULT OnLinkKey(WPARAM id, LPARAM);
  afx_msg void OnNext();
  afx_msg void OnBack();
  DECLARE_MESSAGE_MAP()

  std::u16string m_strAddress;
  std::u16string m_strPort;
  int m_nShownPortType = kNoPortType;
  UXStyle::CUXStaticText m_title, m_modelLabel, m_portTypeLabel, m_addressLabel, m_portLabel;
  UXStyle::CUXComboBox m_model, m_portType;
  UXStyle::CUXEditBox m_address, m_port;
  UXStyle::CUXHyperLink m_browse;
  UXStyle::CUXButton m_next;
  UXStyle::CUXButtonImage m_back;
};

// Page 41: the page base with one model box.
class CAddPrinterDlg : public CAddPrinterTemplateDlg {
 public:
  static constexpr UINT kTemplateId = 202;
  CAddPrinterDlg() : CAddPrinterTemplateDlg(kTemplateId) {}
};

// A printer address: digits alone or an IPv6 address, or a host name of
// digits, letters and "#$@%&'()-.^_{}~".
bool IsIPv6OrNumber(std::u16string_view text);
bool IsHostNameText(std::u16string_view text);
// Two backslashes, a server, a backslash and a share, 1 to 240 characters;
// a comma only where `allowComma`.
bool IsNetworkPath(std::u16string_view path, bool allowComma);
// A port added by hand before (a "/Manual" record of m_vecDevices) with
// that name for another address.
bool IsAddedPortTaken(std::u16string_view name, std::u16string_view address);
// A port of this computer with that name whose address differs (a port
// whose address cannot be read always does).
bool IsSystemPortTaken(std::u16string_view name, std::u16string_view address);
