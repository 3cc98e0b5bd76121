// Fuzz entry for the readers of the engine's replies and the masking of the
// installer log: the input as the reply text of every reader.
#include <cstdint>
#include <string>
#include <vector>

#include "client/EngineGate.h"
#include "client/EngineReply.h"
#include "pal/strings.h"

namespace {

template <size_t N>
void CheckTerminated(const WCHAR (&field)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (field[i] == 0) return;
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string reply = pal::ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  const WCHAR* text = reply.c_str();
  DeviceRecord device;
  ReadDeviceRecord(text, device);
  CheckTerminated(device.m_szModelName);
  CheckTerminated(device.m_szNodeName);
  FaxSettings fax;
  ReadFaxSettings(text, fax);
  CheckTerminated(fax.m_szCountryName);
  AccessPointEntry entry;
  ReadAccessPointList(text, entry);
  CheckTerminated(entry.m_szSsid);
  std::vector<std::u16string> items;
  ReadInfoList(text, items);
  std::vector<WORD> languages;
  ReadPanelLanguageList(text, languages);
  // No list is longer than the reply has items, so never longer than its text.
  if (items.size() > reply.size() || languages.size() > reply.size()) __builtin_trap();
  for (auto reader : {ReadWirelessProtocolList, ReadIpModeList, ReadIpv4ModeList, ReadFaxCountryList,
                      ReadFaxLineTypeList, ReadFaxTonePulseList, ReadWirelessTestResult}) {
    std::vector<LONG> codes;
    reader(text, codes);
    if (codes.size() > reply.size()) __builtin_trap();
  }
  const std::u16string masked = MaskLogSecrets(reply);
  if (masked.size() > reply.size() + 8 * (reply.size() / 8 + 1)) __builtin_trap();
  return 0;
}
