// The Get requests that ask the printer: its current fax settings (the
// printer's values with TRUE, the engine INI's defaults with FALSE, chosen by
// the caller's buffer size) and the result of the wireless connection test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_settings.h"
#include "pal/time.h"

namespace setupengine::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// Sends Get requests to a whole engine whose target is a simulated USB printer, and checks the
// result, the reported size and the document written. SetUp initialises the engine; a test then
// sets up the printer's answers with UsbPrinter and calls Get with a request that holds just a
// title. For the fax settings, m_currentTarget decides whether a printer is asked: with null the
// defaults are written. Sizes passed to Get are bytes, while the buffers count two-byte WCHARs.
std::u16string GetRequest(const std::u16string& title) {
  return u"<root><title>" + title + u"</title></root>";
}

class GetRequestsTest : public DeviceSettingsTest {
 protected:
  void SetUp() override {
    DeviceSettingsTest::SetUp();
    engine_ = EngineOnUsbTarget();
    ASSERT_EQ(engine_->InitializeBody(), TRUE);
    // Without a location the default fax country is the INI's 244; a location among the fax
    // countries would replace it.
    sandbox_.Set("geoid", "");
  }
  void TearDown() override {
    // The engine goes before the base fixture takes down the surroundings it was started in.
    engine_.reset();
    DeviceSettingsTest::TearDown();
  }
  // Bytes needed for "Current Fax Settings" as the engine reports them.
  DWORD NeededForFax() {
    // A null buffer of size 0 only asks for the size: the result is FALSE, and needed receives the
    // bytes.
    DWORD needed = 0;
    EXPECT_EQ(engine_->Get(GetRequest(u"Current Fax Settings").c_str(), nullptr, 0, &needed), FALSE);
    return needed;
  }

  std::unique_ptr<CCommunicationIml> engine_;
};

// The fax texts are the printer's: each reaches the installer's reader as
// that text, and markup in the country answer adds no country.
TEST_F(GetRequestsTest, ThePrintersFaxTextsReachTheInstallerAsText) {
  // If this were written unescaped, it would close the country element with the value 1 and open a
  // second one.
  const std::string country = "JAPAN</string><value>1</value></country><country><string>X";
  UsbPrinter([&](PjlDeviceState& s) {
    s.fax["FAX_SET_SD_HEAD_NAME"] = "Smith & Sons";
    s.fax["FAX_SET_G3ID"] = "+1 555 <0100>";
    s.fax["FAX_SET_COUNTRY"] = country;
  });
  std::vector<WCHAR> buffer(16384);
  DWORD needed = 0;
  // 32768 is the size in bytes of the 16384 WCHARs above.
  ASSERT_EQ(engine_->Get(GetRequest(u"Current Fax Settings").c_str(), buffer.data(), 32768, &needed), TRUE);
  const std::vector<std::u16string> read = InstallerReads("ReadFaxSettingsFields", buffer.data());
  // The reader's count must stay at eight, as an injected element could otherwise add or shift
  // fields. Fields 0 and 1 are the country's name and number, 6 and 7 the header name and fax
  // number.
  ASSERT_EQ(read.size(), 8u) << pal::ToUtf8(buffer.data());
  EXPECT_EQ(read[0], pal::ToUtf16(country));
  EXPECT_EQ(read[1], u"-1") << "no country of that name";
  EXPECT_EQ(read[6], u"Smith & Sons");
  EXPECT_EQ(read[7], u"+1 555 <0100>");
}

TEST_F(GetRequestsTest, CurrentFaxSettingsArePrintersWithTrueOrDefaultsWithFalseBySize) {
  UsbPrinter();
  CTargetInfo* target = engine_->m_currentTarget;
  // The target is taken away for a moment to measure the document of defaults, then put back to
  // measure the printer's.
  engine_->m_currentTarget = nullptr;
  const DWORD defaultsSize = NeededForFax();
  engine_->m_currentTarget = target;
  const DWORD needed = NeededForFax();
  // The printer's document names its sender, the defaults have none.
  ASSERT_GT(needed, defaultsSize);

  const std::u16string request = GetRequest(u"Current Fax Settings");
  // The sizes sit on the boundaries. needed - 2 is one WCHAR short of the printer's document, so
  // the defaults are written instead; defaultsSize - 2 is one short of those too, so nothing is.
  struct Case {
    const char* name;
    DWORD size;
    BOOL result;
    const char* written;  // "printer", "defaults" or "" (untouched)
  } cases[] = {
      {"the printer's size", needed, TRUE, "printer"},
      {"larger", needed + 100, TRUE, "printer"},
      {"between: the defaults fit", needed - 2, FALSE, "defaults"},
      {"exactly the defaults", defaultsSize, FALSE, "defaults"},
      {"too small for either", defaultsSize - 2, FALSE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled with # to show whether anything was written. needed / 2 + 100 WCHARs are needed + 200
    // bytes, enough for the largest case of needed + 100, and the NUL at the end bounds the length
    // taken below if Get writes nothing.
    std::vector<WCHAR> buffer(needed / 2 + 100, u'#');
    buffer.back() = u'\0';
    DWORD reported = 0;
    EXPECT_EQ(engine_->Get(request.c_str(), buffer.data(), c.size, &reported), c.result);
    // The printer's size is reported in each case, even where the smaller defaults were written,
    // so a caller can retry with it.
    EXPECT_EQ(reported, needed);
    const std::string text =
        pal::ToUtf8(std::u16string(buffer.data(), std::char_traits<char16_t>::length(buffer.data())));
    if (std::string(c.written) == "printer") {
      EXPECT_THAT(text, HasSubstr("Orbel Office"));
      EXPECT_THAT(text, HasSubstr("+1 555 0100"));
    } else if (std::string(c.written) == "defaults") {
      EXPECT_THAT(text, HasSubstr("<value>244</value>"));
      EXPECT_THAT(text, Not(HasSubstr("Orbel Office")));
    } else {
      EXPECT_EQ(buffer[0], u'#');
    }
  }
  // The values read land in the chosen printer's record.
  EXPECT_EQ(engine::FieldText(target->fax.headerName), u"Orbel Office");
}

TEST_F(GetRequestsTest, WithoutAReachablePrinterTheDefaultsAreWrittenWithFalse) {
  struct Case {
    const char* name;
    bool target;
    bool printer;
    const char* geoid;
    const char* country;
  } cases[] = {
      {"no printer chosen", false, true, "", "<value>244</value>"},
      {"the chosen printer does not answer", true, false, "", "<value>244</value>"},
      {"the user's country among the fax countries", false, true, "94", "<value>94</value>"},
      {"the user's country not among them", false, true, "217", "<value>244</value>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox_.Set("geoid", c.geoid);
    if (c.printer) {
      UsbPrinter();
    } else if (device_) {
      // A printer left running from the case before would answer, so it is stopped before it is
      // destroyed.
      device_->Stop();
      device_.reset();
    }
    // A new engine for each case, because the case before may have cleared the target. It is
    // initialised after the location and the printer are in place.
    engine_ = EngineOnUsbTarget();
    ASSERT_EQ(engine_->InitializeBody(), TRUE);
    if (!c.target) engine_->m_currentTarget = nullptr;
    std::vector<WCHAR> buffer(8192);
    DWORD needed = 0;
    EXPECT_EQ(engine_->Get(GetRequest(u"Current Fax Settings").c_str(), buffer.data(), 16384, &needed), FALSE);
    // With no answer from a printer, the reported size is that of the defaults just written: their
    // characters and the NUL, two bytes each.
    EXPECT_EQ(needed, (std::char_traits<char16_t>::length(buffer.data()) + 1) * 2);
    const std::string text = pal::ToUtf8(buffer.data());
    EXPECT_THAT(text, HasSubstr(c.country));
    EXPECT_THAT(text, HasSubstr("<fax_settings>"));
  }
}

// The test's result: the printer's status is cleared, the parameters offered
// and the status polled; the answer is its result document.
TEST_F(GetRequestsTest, WirelessConnectTestResultPollsThePrintersStatus) {
  pal::testing::FreezeTickCount(true);
  // The request carries only its title, so the network's name, security and pass phrase have to
  // come from the target's record.
  engine_->m_currentTarget->wireless.ssid = u"Orbel Office";
  engine_->m_currentTarget->wireless.security = 3;
  engine_->m_currentTarget->wireless.passPhrase = u"correct horse battery";
  struct Case {
    const char* name;
    // The statuses the printer reports in turn. Status 4 ends in success and 3 in error; the first
    // case passes through 1, so the poll must go on past it.
    std::vector<PreWlStep> steps;
    const char* answer;
  } cases[] = {
      {"connected", {{"1", "0", true, 1000}, {"4"}}, "<string>success</string>"},
      {"refused", {{"3"}}, "<string>error</string>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PjlDevice& printer = UsbPrinter([&](PjlDeviceState& s) { s.statusSteps = c.steps; });
    std::vector<WCHAR> buffer(4096);
    DWORD needed = 0;
    EXPECT_EQ(engine_->Get(GetRequest(u"Wireless Connect Test Result").c_str(), buffer.data(), 8192, &needed), TRUE);
    EXPECT_THAT(pal::ToUtf8(buffer.data()), HasSubstr(c.answer));
    printer.With([](PjlDeviceState& s) {
      // One Get clears the status once and starts one test; how often the status is read depends
      // on the polling, so only a minimum is checked.
      EXPECT_EQ(s.clears, 1);
      EXPECT_EQ(s.starts, 1);
      EXPECT_GE(s.statusReads, 1);
      return 0;
    });
  }
  pal::testing::FreezeTickCount(false);
  // Both runs had the pass phrase in the target's record, and neither may leave it in the log.
  EXPECT_THAT(ReadLog(), Not(HasSubstr("correct horse battery")));
}

}  // namespace
}  // namespace setupengine::test
