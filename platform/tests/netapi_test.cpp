// The local machine's network shares of netapi32.dll, over the server
// service's registry keys.
#include "pal/lmshare.h"

#include <gtest/gtest.h>

#include <string>

#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "sandbox.h"

namespace {

using namespace std::string_literals;

// Resolves the three functions by export name, so the tests cover the module's export table as
// well as the calls. Every test starts with two shares: Docs, which has a security descriptor, and
// Lumeno, which has none.
class NetApiTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    module_ = LoadLibraryW(u"Netapi32.DLL");
    ASSERT_NE(module_, nullptr);
    get_ = reinterpret_cast<PFN_NetShareGetInfo>(GetProcAddress(module_, "NetShareGetInfo"));
    enum_ = reinterpret_cast<PFN_NetShareEnum>(GetProcAddress(module_, "NetShareEnum"));
    free_ = reinterpret_cast<PFN_NetApiBufferFree>(GetProcAddress(module_, "NetApiBufferFree"));
    ASSERT_TRUE(get_ && enum_ && free_);
    // The s suffix builds the string with its full length; a plain literal converted to
    // std::u16string would end at the first embedded NUL and lose Remark and Type.
    Share(u"Docs", u"Path=C:\\Docs\0Remark=Documents\0Type=0\0"s, true);
    Share(u"Lumeno", u"Path=C:\\Windows\\System32\\spool\0Type=1\0"s, false);
  }
  void TearDown() override { FreeLibrary(module_); }

  static void Share(const std::u16string& name, const std::u16string& lines, bool descriptor) {
    const std::u16string key = u"SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Shares";
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    // The list already ends in a NUL, and the added one takes in the terminator of c_str(), giving
    // the double NUL that closes a REG_MULTI_SZ. Sizes are in bytes: the Docs list has 37 units,
    // so (37 + 1) * 2 = 76.
    RegSetValueExW(h, name.c_str(), 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(lines.c_str()),
                   static_cast<DWORD>((lines.size() + 1) * 2));
    RegCloseKey(h);
    if (!descriptor) return;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (key + u"\\Security").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &h, nullptr),
              ERROR_SUCCESS);
    // The other 16 bytes are zero. The enumeration test reads back the leading 1.
    const BYTE bytes[20] = {1, 0, 0x04, 0x80};
    RegSetValueExW(h, name.c_str(), 0, REG_BINARY, bytes, sizeof bytes);
    RegCloseKey(h);
  }

  HMODULE module_ = nullptr;
  PFN_NetShareGetInfo get_ = nullptr;
  PFN_NetShareEnum enum_ = nullptr;
  PFN_NetApiBufferFree free_ = nullptr;
};

// The rows also fix that an empty server name means the local machine, as null does, and that
// "docs" finds "Docs".
TEST_F(NetApiTest, ShareInformationByNameAtLevelsTwoAnd502) {
  struct Case {
    const char16_t* server;
    const char16_t* name;
    DWORD level;
    NET_API_STATUS status;
    const char16_t* path;
    bool descriptor;
  } const cases[] = {
      {nullptr, u"Docs", 2, NERR_Success, u"C:\\Docs", false},
      {u"", u"docs", 502, NERR_Success, u"C:\\Docs", true},
      {nullptr, u"Lumeno", 502, NERR_Success, u"C:\\Windows\\System32\\spool", false},
      {nullptr, u"Other", 2, NERR_NetNameNotFound, nullptr, false},
      {nullptr, u"Docs", 1, ERROR_INVALID_LEVEL, nullptr, false},
      {u"\\\\server", u"Docs", 2, ERROR_BAD_NETPATH, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.name) + " " + std::to_string(c.level));
    // Writable copies, because data() must yield non-const pointers. The call below tests c.server
    // again so that null and empty stay distinct cases.
    std::u16string server = c.server ? c.server : u"", name = c.name;
    LPBYTE buffer = nullptr;
    EXPECT_EQ(get_(c.server ? server.data() : nullptr, name.data(), c.level, &buffer), c.status);
    if (c.status != NERR_Success) {
      EXPECT_EQ(buffer, nullptr);
      continue;
    }
    ASSERT_NE(buffer, nullptr);
    // SHARE_INFO_502 begins with the same members as SHARE_INFO_2, so the path can be read through
    // it at both levels. The descriptor lies beyond the level 2 layout and is read only at 502.
    const auto* info = reinterpret_cast<const SHARE_INFO_502*>(buffer);
    EXPECT_EQ(std::u16string(info->shi502_path), c.path);
    if (c.level == 502) {
      EXPECT_EQ(info->shi502_security_descriptor != nullptr, c.descriptor);
    }
    EXPECT_EQ(free_(buffer), NERR_Success);
  }
}

TEST_F(NetApiTest, EnumerationListsEveryShareWithItsDescriptor) {
  LPBYTE buffer = nullptr;
  // The nonzero start for resume lets the later check for 0 show that the call wrote it.
  DWORD read = 0, total = 0, resume = 5;
  ASSERT_EQ(enum_(nullptr, 502, &buffer, MAX_PREFERRED_LENGTH, &read, &total, &resume), NERR_Success);
  ASSERT_EQ(read, 2u);
  EXPECT_EQ(total, 2u);
  EXPECT_EQ(resume, 0u);
  // The entries lie in one array at the start of the buffer, so a single free releases both.
  const auto* shares = reinterpret_cast<const SHARE_INFO_502*>(buffer);
  EXPECT_EQ(std::u16string(shares[0].shi502_netname), u"Docs");
  EXPECT_EQ(std::u16string(shares[0].shi502_remark), u"Documents");
  ASSERT_NE(shares[0].shi502_security_descriptor, nullptr);
  EXPECT_EQ(static_cast<const BYTE*>(shares[0].shi502_security_descriptor)[0], 1);
  EXPECT_EQ(std::u16string(shares[1].shi502_netname), u"Lumeno");
  EXPECT_EQ(shares[1].shi502_type, STYPE_PRINTQ);
  EXPECT_EQ(shares[1].shi502_security_descriptor, nullptr);
  free_(buffer);
  EXPECT_EQ(enum_(nullptr, 502, &buffer, MAX_PREFERRED_LENGTH, nullptr, &total, nullptr), ERROR_INVALID_PARAMETER);
}

}  // namespace
