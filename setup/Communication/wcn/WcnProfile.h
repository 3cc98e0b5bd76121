// Joining a printer to the PC's own wireless network with Wi-Fi Protected
// Setup: the PC's connected network and its stored profile, the choice among
// the printers that answer, and the guard that hands the profile only to the
// selected printer.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "pal/com.h"



// The reference counting and the interface answer of a COM object of the
// WCN search that implements one interface: it starts with one reference and
// deletes itself with the last.
template <typename Interface, const IID* kIid>
class WcnComObject : public Interface {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, *kIid)) return E_NOINTERFACE;
    *ppv = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }

 protected:
  virtual ~WcnComObject() = default;

 private:
  std::atomic<ULONG> refs_{1};
};

// How long the search waits for a device and the configuration for the
// printer's answer.
struct WcnTimeouts {
  DWORD searchMs = 120000;
  DWORD connectMs = 180000;
};
extern WcnTimeouts g_wcnTimeouts;

// Module-wide state of one wireless search and the configuration after it.
struct WcnContext {
  INT passwordType = 1;
  GUID interfaceGuid{};
  std::string pin;
  INT configurationMode = 1;
  INT softApSearch = 1;
  std::u16string profileName;
  std::u16string profileXml;  // holds the network key in clear: never logged
  HANDLE wlanClient = nullptr;
  std::u16string deviceName;
  std::u16string manufacturer;
  std::u16string modelName;
  std::u16string macText;
  INT configMethods = 0;
  std::u16string wantedModel;
  std::u16string macFound;
  std::u16string connectedProfile;
};
extern WcnContext g_wcn;

// The context as a loaded engine starts with (the search's WLAN handle is
// closed first).
void InitWcnContext();

// TRUE when the PC can hand a profile to a printer: hosted networks are
// available, the system is Windows 7 or later and a connected network has a
// stored profile (whose name is kept for the search).
BOOL bChecK_foundSSID();

// Steps of the search up to the stored profile: 0 when the PIN is kept, the
// first wireless interface noted and the connected network's profile read
// with its key (not one set by group policy); 1 otherwise.
INT ReadProfileForWcn(const char* pin);

// The search for a WCN printer of the wanted model with this PIN: 0 found
// (its attributes read into the context).
INT SearchWcnDevice(const char* pin);
// Lets go of the objects of the last search (at the next search and unload).
void ReleaseWcnSearch();

// TRUE when a discovered device of this maker and model is the wanted model:
// equal to the model name or to "<maker> <model>" (the model alone when it
// begins with the maker's name), case ignored; an empty model never is.
bool IsWantedWcnModel(const std::u16string& manufacturer, const std::u16string& model, const std::u16string& wanted);

// Which of the printers that answer the search is kept: the first one, then
// any that is not configured yet; a configured one never replaces another.
class WcnDeviceChoice {
 public:
  // TRUE when the device is taken (replacing any earlier one).
  bool Offer(bool configured) {
    if (held_ && configured) return false;
    held_ = true;
    configured_ = configured;
    return true;
  }
  bool held() const { return held_; }
  bool configured() const { return configured_; }

 private:
  bool held_ = false;
  bool configured_ = false;
};

// Upper-case hexadecimal digits of at most the first six bytes.
std::u16string BytesToHexText(const std::vector<BYTE>& bytes);

// What the discovery does with one device it reports as added: only a printer
// (category 3) of the wanted model is offered to `choice`; when taken, its MAC
// becomes the MAC found. A configuration state that could not be read counts
// as not configured. TRUE when the device was taken.
bool ExamineWcnDevice(WcnDeviceChoice& choice, DWORD category, const std::u16string& manufacturer,
                      const std::u16string& model, const std::vector<BYTE>& mac, std::optional<DWORD> configState);

// TRUE when the MAC text found by the search names the same device as the
// selected target's MAC text (colons and case do not count); an empty text
// names no device.
bool IsSameDeviceMac(const std::u16string& found, const std::u16string& target);

// Hands the PC's profile and the PIN to the found printer, but only when it is
// the selected target (MAC `targetMac`): 0 done, 1 failed (nothing sent).
INT ConfigureWcnDevice(const std::u16string& targetMac);
