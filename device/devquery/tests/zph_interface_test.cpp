// The exported device query interface, called as its callers call it: the
// deliverable loaded by name with LoadLibraryW and every function resolved
// with GetProcAddress.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "deliverable.h"
#include "devquery/ZPH.h"
#include "interface/ZPHDefaultUSM.h"
#include "pal/errors.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "sandbox.h"

namespace {

// The interface as the callers bind it.
struct Devquery {
  HMODULE module = nullptr;
#define ZPH_ENTRY(name) decltype(&::name) name = nullptr;
  ZPH_ENTRY(ZPHInit)
  ZPH_ENTRY(ZPHUnInit)
  ZPH_ENTRY(ZPHCommandString)
  ZPH_ENTRY(ZPHCommandInteger)
  ZPH_ENTRY(ZPHTransportAvailable)
  ZPH_ENTRY(ZPHFindAddFilter)
  ZPH_ENTRY(ZPHFindClearFilter)
  ZPH_ENTRY(ZPHFindResetPosition)
  ZPH_ENTRY(ZPHFindDeviceSNMP)
  ZPH_ENTRY(ZPHFindDeviceSNMPEx)
  ZPH_ENTRY(ZPHGetDeviceNext)
  ZPH_ENTRY(ZPHInitDevice)
  ZPH_ENTRY(ZPHInitDeviceEx)
  ZPH_ENTRY(ZPHIsSupportedOID)
  ZPH_ENTRY(ZPHRefreshOptions)
  ZPH_ENTRY(ZPHGetOptionValueBoolean)
  ZPH_ENTRY(ZPHGetOptionValueInteger)
  ZPH_ENTRY(ZPHGetOptionValueUInteger)
  ZPH_ENTRY(ZPHGetOptionValueString)
  ZPH_ENTRY(ZPHGetNumberOfStorageInfo)
  ZPH_ENTRY(ZPHGetNumberOfDeviceInfo)
  ZPH_ENTRY(ZPHGetNumberOfInputTrayInfo)
  ZPH_ENTRY(ZPHGetNumberOfInputTrayInfoEx)
  ZPH_ENTRY(ZPHGetNumberOfOutputTrayInfo)
  ZPH_ENTRY(ZPHGetNumberOfTonerInfo)
  ZPH_ENTRY(ZPHGetNumberOfAlertInfo)
  ZPH_ENTRY(ZPHGetNumberOfJobInfo)
  ZPH_ENTRY(ZPHGetStorageInfo)
  ZPH_ENTRY(ZPHGetDeviceInfo)
  ZPH_ENTRY(ZPHGetInputTrayInfo)
  ZPH_ENTRY(ZPHGetInputTrayInfoEx)
  ZPH_ENTRY(ZPHGetOutputTrayInfo)
  ZPH_ENTRY(ZPHGetTonerInfo)
  ZPH_ENTRY(ZPHGetAlertInfo)
  ZPH_ENTRY(ZPHGetJobInfo)
  ZPH_ENTRY(ZPHGetPrinterInfo)
  ZPH_ENTRY(ZPHCancelJob)
  ZPH_ENTRY(ZPHGetCharSet)
#undef ZPH_ENTRY
  int resolved = 0;
};

class ZphInterfaceTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(dqtest::LoadDeliverable(&dq_.module));
#define ZPH_BIND(name)                                                                  \
  dq_.name = reinterpret_cast<decltype(dq_.name)>(GetProcAddress(dq_.module, #name)); \
  if (dq_.name) ++dq_.resolved;
    ZPH_BIND(ZPHInit)
    ZPH_BIND(ZPHUnInit)
    ZPH_BIND(ZPHCommandString)
    ZPH_BIND(ZPHCommandInteger)
    ZPH_BIND(ZPHTransportAvailable)
    ZPH_BIND(ZPHFindAddFilter)
    ZPH_BIND(ZPHFindClearFilter)
    ZPH_BIND(ZPHFindResetPosition)
    ZPH_BIND(ZPHFindDeviceSNMP)
    ZPH_BIND(ZPHFindDeviceSNMPEx)
    ZPH_BIND(ZPHGetDeviceNext)
    ZPH_BIND(ZPHInitDevice)
    ZPH_BIND(ZPHInitDeviceEx)
    ZPH_BIND(ZPHIsSupportedOID)
    ZPH_BIND(ZPHRefreshOptions)
    ZPH_BIND(ZPHGetOptionValueBoolean)
    ZPH_BIND(ZPHGetOptionValueInteger)
    ZPH_BIND(ZPHGetOptionValueUInteger)
    ZPH_BIND(ZPHGetOptionValueString)
    ZPH_BIND(ZPHGetNumberOfStorageInfo)
    ZPH_BIND(ZPHGetNumberOfDeviceInfo)
    ZPH_BIND(ZPHGetNumberOfInputTrayInfo)
    ZPH_BIND(ZPHGetNumberOfInputTrayInfoEx)
    ZPH_BIND(ZPHGetNumberOfOutputTrayInfo)
    ZPH_BIND(ZPHGetNumberOfTonerInfo)
    ZPH_BIND(ZPHGetNumberOfAlertInfo)
    ZPH_BIND(ZPHGetNumberOfJobInfo)
    ZPH_BIND(ZPHGetStorageInfo)
    ZPH_BIND(ZPHGetDeviceInfo)
    ZPH_BIND(ZPHGetInputTrayInfo)
    ZPH_BIND(ZPHGetInputTrayInfoEx)
    ZPH_BIND(ZPHGetOutputTrayInfo)
    ZPH_BIND(ZPHGetTonerInfo)
    ZPH_BIND(ZPHGetAlertInfo)
    ZPH_BIND(ZPHGetJobInfo)
    ZPH_BIND(ZPHGetPrinterInfo)
    ZPH_BIND(ZPHCancelJob)
    ZPH_BIND(ZPHGetCharSet)
#undef ZPH_BIND
    ASSERT_EQ(dq_.resolved, 38);
    ASSERT_EQ(dq_.ZPHInit(&ctx_), ZPH_OK);
    ASSERT_NE(ctx_, nullptr);
  }

  void TearDown() override {
    if (dq_.ZPHUnInit) dq_.ZPHUnInit(ctx_);
    if (dq_.module) FreeLibrary(dq_.module);
  }

  Devquery dq_;
  void* ctx_ = nullptr;
};

TEST_F(ZphInterfaceTest, ExportsTheInterfaceAndNotTheExclusionFilters) {
  EXPECT_EQ(GetProcAddress(dq_.module, "ZPHFindExcludeFilter"), nullptr);
  EXPECT_EQ(GetProcAddress(dq_.module, "ZPHFindClearExcludeFilter"), nullptr);
}

TEST_F(ZphInterfaceTest, LifecycleRefusesNullAndIgnoresANullHandle) {
  EXPECT_EQ(dq_.ZPHInit(nullptr), ZPH_E_ARG);
  dq_.ZPHUnInit(nullptr);
  void* second = nullptr;
  ASSERT_EQ(dq_.ZPHInit(&second), ZPH_OK);
  EXPECT_NE(second, ctx_);
  dq_.ZPHUnInit(second);
}

TEST_F(ZphInterfaceTest, CommandsMatchTheirWholeNameAndFitTheirField) {
  const std::string longest(255, 'c');
  const std::string too_long(256, 'c');
  struct Case {
    const char* command;
    const char* value;
    std::int32_t expected;
  } cases[] = {
      {"CmdSetCommunityGetOption", "secret", ZPH_OK},
      {"CmdSetCommunityFind", "finders", ZPH_OK},
      {"CmdSetCommunityWrite", "writers", ZPH_OK},
      {"CmdSetCommunityFind", "", ZPH_OK},
      {"cmdsetcommunityfind", "x", ZPH_E_UNSUPPORTED},
      {"CmdSetCommunityFindX", "x", ZPH_E_UNSUPPORTED},
      {"CmdSetCommunity", "x", ZPH_E_UNSUPPORTED},
      {"CmdSetCommunityWrite", longest.c_str(), ZPH_OK},
      {"CmdSetCommunityWrite", too_long.c_str(), ZPH_E_ARG},
      {nullptr, "x", ZPH_E_ARG},
      {"CmdSetCommunityFind", nullptr, ZPH_E_ARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command ? c.command : "(null)") + " = " + (c.value ? c.value : "(null)"));
    EXPECT_EQ(dq_.ZPHCommandString(ctx_, c.command, c.value), c.expected);
  }
  EXPECT_EQ(dq_.ZPHCommandString(nullptr, "CmdSetCommunityFind", "x"), ZPH_E_ARG);

  int value = 0;
  EXPECT_EQ(dq_.ZPHCommandInteger(ctx_, "CmdSetCommunityFind", &value), ZPH_E_UNSUPPORTED);
  EXPECT_EQ(dq_.ZPHCommandInteger(ctx_, nullptr, &value), ZPH_E_UNSUPPORTED);
  EXPECT_EQ(dq_.ZPHCommandInteger(ctx_, "x", nullptr), ZPH_E_ARG);
  EXPECT_EQ(dq_.ZPHCommandInteger(nullptr, "x", &value), ZPH_E_ARG);
}

TEST_F(ZphInterfaceTest, TransportCodesOutsideTheTableAreRefused) {
  for (int code : {0, 3, 4, 6, -1}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(dq_.ZPHTransportAvailable(code), 0);
  }
  // This computer has IPv4.
  EXPECT_EQ(dq_.ZPHTransportAvailable(1), 1);
  std::int32_t count = -1;
  EXPECT_EQ(dq_.ZPHFindDeviceSNMP(ctx_, nullptr, 3, 100, 0, &count), ZPH_E_UNSUPPORTED);
  EXPECT_EQ(dq_.ZPHFindDeviceSNMP(ctx_, nullptr, 4, 100, 0, &count), ZPH_E_ARG);
  EXPECT_EQ(dq_.ZPHFindDeviceSNMP(ctx_, nullptr, 1, 100, 0, nullptr), ZPH_E_ARG);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(dq_.ZPHInitDevice(ctx_, "127.0.0.1", 4, 100, 0), ZPH_E_ARG);
  EXPECT_EQ(dq_.ZPHInitDevice(ctx_, "127.0.0.1", 0, 100, 0), ZPH_E_ARG);
  EXPECT_EQ(dq_.ZPHInitDevice(ctx_, nullptr, 1, 100, 0), ZPH_E_ARG);
  EXPECT_EQ(dq_.ZPHInitDevice(nullptr, "127.0.0.1", 1, 100, 0), ZPH_E_ARG);
  EXPECT_EQ(dq_.ZPHInitDeviceEx(ctx_, "127.0.0.1", 3, 2, ZPHSecurityInfo{}, 100, 0), ZPH_E_ARG);
}

TEST_F(ZphInterfaceTest, WithoutABoundPrinterEveryQuerySaysSoAfterItsArgumentChecks) {
  std::int32_t count = -5;
  std::int16_t flag = 7;
  std::uint32_t unsigned_value = 9;
  char text[256] = "untouched";
  ZPHStorageInfo storage{};
  ZPHDeviceInfo device{};
  ZPHInputTrayInfo tray{};
  ZPHInputTrayInfoEx tray_ex{};
  ZPHOutputTrayInfo output{};
  ZPHTonerInfo toner{};
  ZPHAlertInfo alert{};
  ZPHJobInfo job{};
  ZPHPrinterInfo printer{};
  struct Case {
    const char* call;
    std::int32_t with_context;     // the context, real arguments
    std::int32_t without_output;   // the context, a null output
    std::int32_t without_context;  // a null context, real arguments
  } cases[] = {
      {"RefreshOptions", dq_.ZPHRefreshOptions(ctx_), ZPH_E_NODEVICE, dq_.ZPHRefreshOptions(nullptr)},
      {"GetOptionValueBoolean", dq_.ZPHGetOptionValueBoolean(ctx_, "Scanner", 0, &flag),
       dq_.ZPHGetOptionValueBoolean(ctx_, "Scanner", 0, nullptr),
       dq_.ZPHGetOptionValueBoolean(nullptr, "Scanner", 0, &flag)},
      {"GetOptionValueInteger", dq_.ZPHGetOptionValueInteger(ctx_, "InputTrayType", 0, &count),
       dq_.ZPHGetOptionValueInteger(ctx_, nullptr, 0, &count),
       dq_.ZPHGetOptionValueInteger(nullptr, "InputTrayType", 0, &count)},
      {"GetOptionValueUInteger", dq_.ZPHGetOptionValueUInteger(ctx_, "x", 0, &unsigned_value),
       dq_.ZPHGetOptionValueUInteger(ctx_, "x", 0, nullptr),
       dq_.ZPHGetOptionValueUInteger(nullptr, "x", 0, &unsigned_value)},
      {"GetOptionValueString", dq_.ZPHGetOptionValueString(ctx_, "RomVersion", 0, text),
       dq_.ZPHGetOptionValueString(ctx_, "RomVersion", 0, nullptr),
       dq_.ZPHGetOptionValueString(nullptr, "RomVersion", 0, text)},
      {"GetNumberOfStorageInfo", dq_.ZPHGetNumberOfStorageInfo(ctx_, &count),
       dq_.ZPHGetNumberOfStorageInfo(ctx_, nullptr), dq_.ZPHGetNumberOfStorageInfo(nullptr, &count)},
      {"GetNumberOfDeviceInfo", dq_.ZPHGetNumberOfDeviceInfo(ctx_, &count),
       dq_.ZPHGetNumberOfDeviceInfo(ctx_, nullptr), dq_.ZPHGetNumberOfDeviceInfo(nullptr, &count)},
      {"GetNumberOfInputTrayInfo", dq_.ZPHGetNumberOfInputTrayInfo(ctx_, &count),
       dq_.ZPHGetNumberOfInputTrayInfo(ctx_, nullptr), dq_.ZPHGetNumberOfInputTrayInfo(nullptr, &count)},
      {"GetNumberOfInputTrayInfoEx", dq_.ZPHGetNumberOfInputTrayInfoEx(ctx_, &count),
       dq_.ZPHGetNumberOfInputTrayInfoEx(ctx_, nullptr), dq_.ZPHGetNumberOfInputTrayInfoEx(nullptr, &count)},
      {"GetNumberOfOutputTrayInfo", dq_.ZPHGetNumberOfOutputTrayInfo(ctx_, &count),
       dq_.ZPHGetNumberOfOutputTrayInfo(ctx_, nullptr), dq_.ZPHGetNumberOfOutputTrayInfo(nullptr, &count)},
      {"GetNumberOfTonerInfo", dq_.ZPHGetNumberOfTonerInfo(ctx_, &count), dq_.ZPHGetNumberOfTonerInfo(ctx_, nullptr),
       dq_.ZPHGetNumberOfTonerInfo(nullptr, &count)},
      {"GetNumberOfAlertInfo", dq_.ZPHGetNumberOfAlertInfo(ctx_, &count), dq_.ZPHGetNumberOfAlertInfo(ctx_, nullptr),
       dq_.ZPHGetNumberOfAlertInfo(nullptr, &count)},
      {"GetNumberOfJobInfo", dq_.ZPHGetNumberOfJobInfo(ctx_, 0, &count), dq_.ZPHGetNumberOfJobInfo(ctx_, 0, nullptr),
       dq_.ZPHGetNumberOfJobInfo(nullptr, 0, &count)},
      {"GetStorageInfo", dq_.ZPHGetStorageInfo(ctx_, 0, &storage), dq_.ZPHGetStorageInfo(ctx_, 0, nullptr),
       dq_.ZPHGetStorageInfo(nullptr, 0, &storage)},
      {"GetDeviceInfo", dq_.ZPHGetDeviceInfo(ctx_, 0, &device), dq_.ZPHGetDeviceInfo(ctx_, 0, nullptr),
       dq_.ZPHGetDeviceInfo(nullptr, 0, &device)},
      {"GetInputTrayInfo", dq_.ZPHGetInputTrayInfo(ctx_, 0, &tray), dq_.ZPHGetInputTrayInfo(ctx_, 0, nullptr),
       dq_.ZPHGetInputTrayInfo(nullptr, 0, &tray)},
      {"GetInputTrayInfoEx", dq_.ZPHGetInputTrayInfoEx(ctx_, 0, &tray_ex),
       dq_.ZPHGetInputTrayInfoEx(ctx_, 0, nullptr), dq_.ZPHGetInputTrayInfoEx(nullptr, 0, &tray_ex)},
      {"GetOutputTrayInfo", dq_.ZPHGetOutputTrayInfo(ctx_, 0, &output), dq_.ZPHGetOutputTrayInfo(ctx_, 0, nullptr),
       dq_.ZPHGetOutputTrayInfo(nullptr, 0, &output)},
      {"GetTonerInfo", dq_.ZPHGetTonerInfo(ctx_, 0, &toner), dq_.ZPHGetTonerInfo(ctx_, 0, nullptr),
       dq_.ZPHGetTonerInfo(nullptr, 0, &toner)},
      {"GetAlertInfo", dq_.ZPHGetAlertInfo(ctx_, 0, &alert), dq_.ZPHGetAlertInfo(ctx_, 0, nullptr),
       dq_.ZPHGetAlertInfo(nullptr, 0, &alert)},
      {"GetJobInfo", dq_.ZPHGetJobInfo(ctx_, 0, &job), dq_.ZPHGetJobInfo(ctx_, 0, nullptr),
       dq_.ZPHGetJobInfo(nullptr, 0, &job)},
      {"GetPrinterInfo", dq_.ZPHGetPrinterInfo(ctx_, &printer), dq_.ZPHGetPrinterInfo(ctx_, nullptr),
       dq_.ZPHGetPrinterInfo(nullptr, &printer)},
      {"CancelJob", dq_.ZPHCancelJob(ctx_, "1.2"), dq_.ZPHCancelJob(ctx_, nullptr), dq_.ZPHCancelJob(nullptr, "1.2")},
      {"GetCharSet", dq_.ZPHGetCharSet(ctx_, 0, &count), dq_.ZPHGetCharSet(ctx_, 0, nullptr),
       dq_.ZPHGetCharSet(nullptr, 0, &count)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(c.with_context, ZPH_E_NODEVICE);
    EXPECT_EQ(c.without_context, ZPH_E_ARG);
    if (std::strcmp(c.call, "RefreshOptions") != 0) {
      EXPECT_EQ(c.without_output, ZPH_E_ARG);
    }
  }
  // Nothing was written by a failed query.
  EXPECT_EQ(count, -5);
  EXPECT_EQ(flag, 7);
  EXPECT_EQ(unsigned_value, 9u);
  EXPECT_STREQ(text, "untouched");
}

TEST_F(ZphInterfaceTest, SupportedOidNeverReadsTrueWithoutABoundPrinter) {
  // A caller tests the answer for non-zero: a null context must not pass.
  EXPECT_EQ(dq_.ZPHIsSupportedOID(nullptr, "1.3.6.1.4.1.119"), 0);
  EXPECT_EQ(dq_.ZPHIsSupportedOID(nullptr, ""), 0);
  EXPECT_EQ(dq_.ZPHIsSupportedOID(ctx_, ""), 0);
  EXPECT_EQ(dq_.ZPHIsSupportedOID(ctx_, "1.3.6.1.4.1.119"), 0);
}

TEST_F(ZphInterfaceTest, FiltersAndTheResultWalkBeforeAnySearch) {
  char address[48] = "a", model[256] = "m", reserved[256] = "r", oid[256] = "o";
  EXPECT_EQ(dq_.ZPHGetDeviceNext(ctx_, address, model, reserved, oid), 0);
  EXPECT_STREQ(address, "a");
  dq_.ZPHFindResetPosition(ctx_);
  dq_.ZPHFindResetPosition(nullptr);
  dq_.ZPHFindClearFilter(nullptr);
  EXPECT_EQ(dq_.ZPHGetDeviceNext(nullptr, address, model, reserved, oid), 0);
  EXPECT_EQ(dq_.ZPHGetDeviceNext(ctx_, nullptr, model, reserved, oid), 0);

  for (int i = 0; i < 50; ++i) ASSERT_EQ(dq_.ZPHFindAddFilter(ctx_, "1.3.6.1.4.1.119.1.40.297.93.1.38.20"), ZPH_OK);
  EXPECT_EQ(dq_.ZPHFindAddFilter(ctx_, "1.3.6.1.4.1.119"), ZPH_OK);  // the 51st is dropped
  dq_.ZPHFindClearFilter(ctx_);
  EXPECT_EQ(dq_.ZPHFindAddFilter(ctx_, std::string(64, '1').c_str()), ZPH_E_ARG);
  EXPECT_EQ(dq_.ZPHFindAddFilter(ctx_, std::string(63, '1').c_str()), ZPH_OK);
  EXPECT_EQ(dq_.ZPHFindAddFilter(ctx_, nullptr), ZPH_E_ARG);
  EXPECT_EQ(dq_.ZPHFindAddFilter(nullptr, "1"), ZPH_E_ARG);
}

TEST_F(ZphInterfaceTest, AnAddressLongerThanItsFieldIsRefused) {
  EXPECT_EQ(dq_.ZPHInitDevice(ctx_, std::string(64, '1').c_str(), 1, 100, 0), ZPH_E_ARG);
  std::int32_t count = 0;
  EXPECT_EQ(dq_.ZPHGetNumberOfTonerInfo(ctx_, &count), ZPH_E_NODEVICE);
}

// The SNMPv3 parameter holder of a context.
class ZphSecurityTest : public pal::test::SandboxTest {
 protected:
  static ZPHSecurityInfo Record(const char* user, int level, int auth, int priv) {
    ZPHSecurityInfo info{};
    std::strncpy(info.userName, user, sizeof info.userName - 1);
    info.securityLevel = level;
    info.authProtocol = auth;
    info.privProtocol = priv;
    return info;
  }
};

TEST_F(ZphSecurityTest, RecordsOverTheDefaults) {
  {
    pal::RegKey key;
    ASSERT_EQ(pal::RegKey::Create(HKEY_LOCAL_MACHINE, kZPHCredentialKey, KEY_ALL_ACCESS, key), ERROR_SUCCESS);
    key.SetString(kZPHCredentialUser, u"builtin1");
    key.SetString(kZPHCredentialAuth, u"authAuthAuth12345678");
    key.SetString(kZPHCredentialPriv, u"privPrivPriv12345678");
  }
  const std::string user63(63, 'u');
  struct Case {
    const char* name;
    int version;
    ZPHSecurityInfo record;
    int version_out, level, auth, priv;
    std::string user;
  } cases[] = {
      {"all zero", 0, ZPHSecurityInfo{}, 0, 0, 0, 0, "builtin1"},
      {"version 5", 5, Record("", 2, 1, 1), -1, 2, 1, 1, "builtin1"},
      {"SHA and AES, empty texts", 2, Record("", 2, 2, 2), 2, 2, 2, 2, "builtin1"},
      {"level 7 stays authPriv", 2, Record("", 7, 9, -1), 2, 2, 1, 1, "builtin1"},
      {"user of 63 characters", 2, Record(user63.c_str(), 1, 2, 0), 2, 1, 2, 0, user63},
  };
  ZPHDefaultUSM usm;
  EXPECT_EQ(usm.get_version(), -1);
  EXPECT_EQ(usm.get_security_level(), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    usm.set_security_info(c.version, &c.record);
    EXPECT_EQ(usm.get_version(), c.version_out);
    EXPECT_EQ(usm.get_security_level(), c.level);
    EXPECT_EQ(usm.get_auth_protocol(), c.auth);
    EXPECT_EQ(usm.get_priv_protocol(), c.priv);
    EXPECT_EQ(usm.get_user_name(), c.user);
    EXPECT_STREQ(usm.get_auth_pass_phrase(), "authAuthAuth12345678");
    EXPECT_STREQ(usm.get_priv_pass_phrase(), "privPrivPriv12345678");
    EXPECT_STREQ(usm.get_context_name(), "");
  }
}

TEST_F(ZphSecurityTest, UnterminatedRecordTextsAreReadWithinTheirFields) {
  ZPHSecurityInfo info{};
  std::memset(info.userName, 'n', sizeof info.userName);
  std::memset(info.authPassPhrase, 'a', sizeof info.authPassPhrase);
  std::memset(info.contextName, 'c', sizeof info.contextName);
  ZPHDefaultUSM usm;
  usm.set_security_info(2, &info);
  EXPECT_EQ(std::string(usm.get_user_name()), std::string(63, 'n'));
  EXPECT_EQ(std::string(usm.get_auth_pass_phrase()), std::string(63, 'a'));
  EXPECT_EQ(std::string(usm.get_context_name()), std::string(511, 'c'));
  // Without the setting the default credential is empty.
  EXPECT_STREQ(usm.get_priv_pass_phrase(), "");
}

}  // namespace
