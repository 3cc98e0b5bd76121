// The settings set behind the description-backed device model: where the
// current values of the plug-in's features are kept (the private DEVMODE
// part, printer data, the user's registry). The settings storage supplies
// the real set of stores; the model reaches it only through this interface,
// made by MakeSettingsSet.
#pragma once

#include <memory>

#include "model/ModelTypes.h"
#include "pal/devmode.h"

namespace Kvpf {

class CDeviceDescription_PlugIn;

class ISettingsSet {
 public:
  virtual ~ISettingsSet() = default;
  virtual void Attach(CPrivateDevmodeContext* context) = 0;
  virtual HRESULT GetBinaryValue(PCSTR feature, void* buffer, DWORD* size) = 0;
  virtual HRESULT GetOption(const DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR* option) = 0;
  virtual HRESULT SetBinaryValue(PCSTR feature, const void* data, DWORD size) = 0;
  virtual HRESULT SetOption(DEVMODEW* devmode, DWORD size, PCSTR feature, PCSTR option) = 0;
  virtual void SaveSettings(HANDLE printer, SettingKind kind) = 0;
  virtual void LoadSettings(HANDLE printer, SettingKind kind) = 0;
  virtual DWORD GetStoredState(DWORD store, PCSTR feature) = 0;
};

// The settings set of one printer (the settings storage's stores).
std::unique_ptr<ISettingsSet> MakeSettingsSet(CDeviceDescription_PlugIn* description, HANDLE printer,
                                              CPrivateDevmodeContext* context);

}  // namespace Kvpf
