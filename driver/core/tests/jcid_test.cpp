// The job client identifier: its switch in the registry, its adapter and
// GUID parts over an environment of the tests' own, and over the machine's
// real network adapters.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "job/Jcid.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

using namespace Kvpf;

// Stands in for the registry, the adapter lists and the GUID source that the identifier is built
// from. A test fills the three containers at the end of the class before it calls the builder.
// Open handles point into them, so they must not change while a call is running.
class FakeEnvironment : public JCID::EnvDependAPI {
 public:
  // A root other than the current user's counts as the machine's. The handle given back is the
  // address of the map's own value, so nothing is allocated and closing has nothing to release.
  LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD, REGSAM, PHKEY result) override {
    const auto it = disabled.find({key == HKEY_CURRENT_USER, sub_key});
    if (it == disabled.end()) return ERROR_FILE_NOT_FOUND;
    *result = reinterpret_cast<HKEY>(&it->second);
    return ERROR_SUCCESS;
  }
  LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD, LPBYTE data, LPDWORD size) override {
    // The value is served under this one name, and only to a caller with room for a whole DWORD.
    if (std::u16string_view(name) != u"Disabled" || *size < 4) return ERROR_FILE_NOT_FOUND;
    std::memcpy(data, reinterpret_cast<const DWORD*>(key), 4);
    return ERROR_SUCCESS;
  }
  LSTATUS RegCloseKey(HKEY) override { return ERROR_SUCCESS; }
  ULONG GetAdaptersAddresses(ULONG, ULONG, void*, PIP_ADAPTER_ADDRESSES out, ULONG* size) override {
    // With no hardware the need is zero bytes, so the size check passes for a buffer of any size
    // and the call ends in ERROR_NO_DATA.
    const ULONG needed = static_cast<ULONG>(hardware.size() * sizeof(IP_ADAPTER_ADDRESSES));
    if (*size < needed) {
      *size = needed;
      return ERROR_BUFFER_OVERFLOW;
    }
    if (hardware.empty()) return ERROR_NO_DATA;
    for (size_t i = 0; i < hardware.size(); ++i) {
      IP_ADAPTER_ADDRESSES& a = out[i];
      std::memset(&a, 0, sizeof a);
      a.PhysicalAddressLength = static_cast<ULONG>(hardware[i].size());
      // An empty vector may have a null data pointer, which memcpy must not be given even for zero
      // bytes. Lengths are not checked here, so a test's address must fit the PhysicalAddress
      // array.
      if (!hardware[i].empty()) std::memcpy(a.PhysicalAddress, hardware[i].data(), hardware[i].size());
      a.Next = i + 1 < hardware.size() ? &out[i + 1] : nullptr;
    }
    return ERROR_SUCCESS;
  }
  DWORD GetAdaptersInfo(PIP_ADAPTER_INFO out, ULONG* size) override {
    // At least one record is asked for even when the list is empty, so the caller still makes its
    // second call and meets ERROR_NO_DATA there.
    const ULONG needed = static_cast<ULONG>(std::max<size_t>(1, ipv4.size()) * sizeof(IP_ADAPTER_INFO));
    if (!out || *size < needed) {
      *size = needed;
      return ERROR_BUFFER_OVERFLOW;
    }
    for (size_t i = 0; i < ipv4.size(); ++i) {
      std::memset(&out[i], 0, sizeof out[i]);
      // Fifteen characters hold the longest dotted address, and the zeroed record supplies the
      // terminator.
      std::strncpy(out[i].IpAddressList.IpAddress.String, ipv4[i].c_str(), 15);
      out[i].Next = i + 1 < ipv4.size() ? &out[i + 1] : nullptr;
    }
    return ipv4.empty() ? ERROR_NO_DATA : ERROR_SUCCESS;
  }
  // A fixed GUID lets a test compare the whole identifier.
  HRESULT CreateGuid(GUID* guid) override {
    *guid = GUID{0x1C3F1E2A, 0x46B7, 0xD4E0, {0xF8, 0xA9, 0xB0, 0xC1, 0xD2, 0xE3, 0xF4, 0xA5}};
    return S_OK;
  }

  std::map<std::pair<bool, std::u16string>, DWORD> disabled;  // (current user, path) -> value
  std::vector<std::vector<BYTE>> hardware;
  std::vector<std::string> ipv4;
};

class JobClientId : public pal::test::SandboxTest {};

TEST_F(JobClientId, SwitchedOffPerUserOrPerMachine) {
  const std::u16string root = u"Software\\Orbel\\Lumeno 4200", key = root + u"\\JCID";
  struct Case {
    const char* what;
    std::map<std::pair<bool, std::u16string>, DWORD> disabled;
    int result;
  } cases[] = {
      {"no switch", {}, kJcidOk},
      {"machine only", {{{false, key}, 1}}, kJcidDisabled},
      {"user 0, machine 1", {{{true, key}, 0}, {{false, key}, 1}}, kJcidDisabled},
      {"user 1", {{{true, key}, 1}}, kJcidDisabled},
      {"both 0", {{{true, key}, 0}, {{false, key}, 0}}, kJcidOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeEnvironment env;
    env.disabled = c.disabled;
    env.hardware = {{0x00, 0x52, 0x54, 0x00, 0x12, 0x34}};
    std::u16string id;
    // Either switch is enough: a user value of 0 does not override a machine value of 1. The
    // expected text is 0, the twelve hardware digits, a dot, 1, then the GUID's 32 digits.
    EXPECT_EQ(BuildJcid(&id, &root, &env), c.result);
    if (c.result == kJcidOk) {
      EXPECT_EQ(id, u"0005254001234.11C3F1E2A46B7D4E0F8A9B0C1D2E3F4A5");
    } else {
      EXPECT_EQ(id, u"");
    }
  }
  // Without a root the switch is not asked.
  FakeEnvironment env;
  // The machine switch is on, yet the identifier is still built, because no root leads to its key.
  env.disabled = {{{false, key}, 1}};
  env.hardware = {{1, 2, 3, 4, 5, 6}};
  std::u16string id;
  EXPECT_EQ(BuildJcid(&id, nullptr, &env), kJcidOk);
  EXPECT_EQ(BuildJcid(nullptr, nullptr, &env), kJcidNoRoom);
}

TEST_F(JobClientId, AdapterPartFromHardwareOrIPv4) {
  struct Case {
    const char* what;
    std::vector<std::vector<BYTE>> hardware;
    std::vector<std::string> ipv4;
    int result;
    std::u16string part;
  } cases[] = {
      {"first 6-byte address", {{}, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}, {1, 2, 3, 4, 5, 6}}, {}, kJcidOk,
       u"0AABBCCDDEEFF"},
      {"a loopback's zero address is skipped", {{0, 0, 0, 0, 0, 0}, {0x02, 0xFC, 0, 0, 0, 1}}, {}, kJcidOk,
       u"002FC00000001"},
      {"only 8-byte addresses: IPv4", {{1, 2, 3, 4, 5, 6, 7, 8}}, {"0.0.0.0", "192.168.1.10"}, kJcidOk, u"1C0A8010A"},
      {"no adapter", {}, {}, kJcidNoValue, u""},
      {"only zero IPv4 addresses", {{1, 2, 3, 4, 5, 6, 7, 8}}, {"0.0.0.0"}, kJcidNoValue, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeEnvironment env;
    env.hardware = c.hardware;
    env.ipv4 = c.ipv4;
    std::u16string id;
    EXPECT_EQ(JcidBuilder(&id, env), c.result);
    EXPECT_EQ(id.substr(0, id.find(u'.')), c.part);
  }
}

std::u16string Upper(std::string mac) {
  std::u16string hex;
  for (char ch : mac)
    if (ch != ':') hex.push_back(static_cast<char16_t>(std::toupper(static_cast<unsigned char>(ch))));
  return hex;
}

// Over the machine's own adapters through the layer's IP Helper: the
// adapter part is one of the hardware addresses Linux lists for them, and
// two identifiers differ only in their GUID.
TEST_F(JobClientId, FromTheMachinesRealAdapters) {
  std::set<std::u16string> macs;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net")) {
    std::ifstream in(entry.path() / "address");
    std::string mac;
    // Seventeen characters are six two-digit bytes and five colons, so longer link addresses drop
    // out, as does the loopback's zero address. An entry whose address cannot be read is skipped.
    if (in >> mac && mac.size() == 17 && mac != "00:00:00:00:00:00") macs.insert(u"0" + Upper(mac));
  }
  std::u16string first, second;
  const int result = BuildJcid(&first, nullptr);
  if (macs.empty()) {
    // No hardware address on this machine: the IPv4 form or nothing.
    EXPECT_TRUE(result == kJcidOk || result == kJcidNoValue) << result;
    if (result == kJcidOk) {
      EXPECT_EQ(first[0], u'1');
    }
    return;
  }
  ASSERT_EQ(result, kJcidOk);
  ASSERT_EQ(BuildJcid(&second, nullptr), kJcidOk);
  // 13 for the adapter part, 1 for the dot, 1 for the digit before the GUID and 32 for the GUID
  // make 47.
  ASSERT_EQ(first.size(), 47u);
  const std::u16string part = first.substr(0, 13);
  EXPECT_TRUE(macs.count(part)) << pal::ToUtf8(first);
  // Fourteen characters take in the dot, so the adapter must stay the same between two calls.
  EXPECT_EQ(second.substr(0, 14), first.substr(0, 14));
  EXPECT_EQ(second[14], u'1');
  EXPECT_NE(second.substr(15), first.substr(15));
  for (char16_t ch : first.substr(15)) EXPECT_TRUE((ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'F'));
}

}  // namespace
