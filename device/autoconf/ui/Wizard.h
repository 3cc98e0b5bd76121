// The device-finder wizard: search the network by broadcast or type a
// printer's name or address, correct the SNMP community, pick a printer and
// have its options read.
#pragma once

#include "AdcDevice.h"
#include "UiEdit.h"
#include "UiTools.h"

class CAdcWizardUI;

// The search details (template 3101), shown over the first page.
class CBroadcastDetailDialog : public CUiDialog {
 public:
  explicit CBroadcastDetailDialog(const CAdcWizardUI* wizard);

  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(int id, HWND control, int code) override;

  // What the search is sent to: the broadcast address (the typed one when
  // asked for) for TCP/IP, the IPX broadcast otherwise.
  const char* Target() const;
  int Transport() const { return transport_; }

 private:
  void ApplyEnablingRule();

  const CAdcWizardUI* wizard_;
  CTcpipControl address_field_;
  int transport_;
  bool specify_broadcast_ = false;
  char broadcast_[31] = "255.255.255.255";
};

// Page 3002: search or type the address; the community.
class CSelectMethodPage : public CUiWizPage {
 public:
  CSelectMethodPage(CAdcDevice* device, const CAdcWizardUI* wizard);

  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(int id, HWND control, int code) override;
  bool OnNotify(int id, NMHDR* header) override;

  CBroadcastDetailDialog& Details() { return details_; }

 private:
  CAdcDevice* device_;
  CBroadcastDetailDialog details_;
  CCommuNamControl community_;
};

// Page 3003: the printers the search found.
class CBroadcastPage : public CUiWizPage {
 public:
  explicit CBroadcastPage(CAdcDevice* device);

  bool OnNotify(int id, NMHDR* header) override;

 private:
  bool Search();
  bool Finish();

  CAdcDevice* device_;
  int search_transport_ = ZPH_TRANSPORT_IPV4;
};

// Page 3004: a printer name, IP address or IPX address.
class CInputAddressPage : public CUiWizPage {
 public:
  CInputAddressPage(CAdcDevice* device, const CAdcWizardUI* wizard);

  INT_PTR OnInitDialog() override;
  INT_PTR OnCommand(int id, HWND control, int code) override;
  bool OnNotify(int id, NMHDR* header) override;

 private:
  void ApplyKind();
  bool Finish();

  CAdcDevice* device_;
  const CAdcWizardUI* wizard_;
  CInetAddrControl name_field_;
  CIpxControl ipx_field_;
  int kind_ = 1;  // 1 name or IP address, 2 IPX
  bool get_now_ = true;
};

class CAdcWizardUI : public CUiWizard {
 public:
  explicit CAdcWizardUI(CAdcDevice* device);

  // Shows the wizard; what it leaves is the device's result code.
  INT_PTR Run(HWND parent) override;

  // The transports this computer can use, as Run takes them.
  void SetTransports(bool ipv4, bool ipv6, bool ipx) {
    ipv4_ = ipv4;
    ipv6_ = ipv6;
    ipx_ = ipx;
  }
  bool HasIpv4() const { return ipv4_; }
  bool HasIpv6() const { return ipv6_; }
  bool HasIpx() const { return ipx_; }
  CAdcDevice* Device() const { return device_; }

 private:
  CAdcDevice* device_;
  bool ipv4_ = false;
  bool ipv6_ = false;
  bool ipx_ = false;
};
