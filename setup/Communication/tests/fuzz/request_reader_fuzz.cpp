// Fuzz entry for the request reader: the input read as a UTF-16 request
// through every reader, and the masking the log applies to it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/EngineLog.h"
#include "engine/ParamDeserializer.h"

// Turns the input into one UTF-16 text and passes it to the request readers in turn, then to the
// masking. Apart from crashes, it traps when a fixed-size text field has lost its terminating NUL.
// The log information is built once, on the first input, and kept for the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (BuildModuleLogInfo(u""), true);
  (void)ready;
  std::u16string text(size / 2, u'\0');
  // Low byte first: the bytes 41 00 become u'A'. Since size / 2 rounds down, a last odd byte is
  // dropped, and an empty input gives an empty, still terminated text.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  const WCHAR* t = text.c_str();

  using P = CParamDeserializer;
  INT code = 0;
  P::XMLEnumTarget(t, code);
  SnmpSearchOptions options{};
  P::XMLEnumTargetCommunityName(t, options);
  if (options.version[511] != 0) __builtin_trap();  // the field stays terminated
  DeviceRecord record;
  P::XMLDeviceRecord(t, record);
  if (record.model[254] != 0 || record.portName[511] != 0) __builtin_trap();
  QueryRequest query;
  P::XMLIs(t, query);
  P::XMLGet(t, code);
  P::XMLEnum(t, code);
  P::XMLSet(t, code);
  P::XMLAction(t, code);
  IpAddressSettings ip{};
  P::XMLSetIPAddressSettings(t, ip);
  WirelessSetupSettings wireless{};
  P::XMLSetWirelessNetworkSettings(t, wireless);
  P::XMLStartWirelessConnectionTest(t, wireless.wireless);
  auto fax = std::make_unique<FaxSettingsRequest>();
  P::XMLSetFaxSettings(t, *fax);
  LanguageRequest lang{};
  P::XMLSetPanelLanguage(t, lang);
  P::XMLInstallationLanguage(t, lang);
  InstallPrinterSettings install{};
  P::XMLActionInstallPrinterDriver(t, install);
  SoftwareRequest software{};
  P::XMLActionInstallSoftware(t, software);
  P::XMLActionUpdateSoftware(t, software);
  MaskSecrets(text);
  return 0;
}
