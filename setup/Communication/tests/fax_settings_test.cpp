// Reading the printer's fax settings: the DINQUIRE answers of the printer
// model taken against the engine INI's allowed values and defaults, and the
// computer's location when the printer's fax is off.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "device_settings.h"
#include "netns.h"
#include "pjl/FaxSettings.h"
#include "pjl/FaxTables.h"

namespace setupengine::test {
namespace {

// Exercises the fax query end to end: a simulated printer answers, and the query merges those
// answers with the engine INI's allowed values and defaults into the fax record of a CTargetInfo.
// SetUp loads the INI once into support_ and defaults_, which the tests hand to the query. The
// printer's answers live in the fax map of PjlDeviceState and the computer's location in the
// sandbox's geoid, so both have to be set before the query runs. The name-filling test at the end
// needs neither printer nor INI.
class FaxReadTest : public DeviceSettingsTest {
 protected:
  void SetUp() override {
    DeviceSettingsTest::SetUp();
    // The order matters: LoadDeviceSupportInfo takes the loaded settings, and BuildFaxDefaults
    // takes both the settings and the filled support_. A failed ASSERT here ends SetUp, and gtest
    // then skips the test body.
    CEngineSettings settings(EngineIni());
    ASSERT_TRUE(settings.Load());
    CConnectionState state(EngineIni());
    ASSERT_TRUE(LoadDeviceSupportInfo(&settings, &support_, &state));
    ASSERT_TRUE(BuildFaxDefaults(&settings, &support_, &defaults_));
  }
  CDeviceSupportInfo support_;
  FaxSettingsRecord defaults_{};
};

TEST_F(FaxReadTest, ThePrintersAnswersAreTakenWhereTheEngineIniAllowsThem) {
  // The cases below write 244 and 1 wherever the default is to win, so a changed sample INI is
  // reported here first.
  ASSERT_EQ(defaults_.country, 244) << "the sample's default country";
  ASSERT_EQ(defaults_.lineType, 1);
  struct Case {
    const char* name;
    std::map<std::string, std::string> answers;  // over the sample printer's; "" removes (answered "?")
    const char* geoid;                            // the computer's location
    const char16_t* lineTypes;                    // FAX_LINE_TYPE of the engine INI; null: the sample's
    // One inquiry answered "?" is enough for FALSE, yet the other answers are still applied. A
    // value that is answered but unknown or not allowed still gives TRUE.
    BOOL result;
    // The function is 0 for OFF in either letter case and 1 for the sample printer. A country word
    // without a number gives -1, not the default.
    INT function, country;
    std::u16string countryName;
    INT lineType;
    // An accepted answer keeps the printer's spelling: "pbx" gives number 2 with the name "pbx". A
    // refused one leaves both number and name at the default.
    std::u16string lineTypeName;
    INT receiveMode;
    std::u16string headerName;
  } cases[] = {
      {"the sample printer", {}, nullptr, nullptr, TRUE, 1, 244, u"UNITEDSTATES", 1, u"PSTN", 2, u"Orbel Office"},
      {"fax off on a computer in Germany: Germany whatever the printer says",
       {{"IWAFAXFUNC", "OFF"}, {"FAX_SET_COUNTRY", "JAPAN"}}, "94", nullptr, TRUE, 0, 94, u"GERMANY", 1, u"PSTN", 2,
       u"Orbel Office"},
      {"fax off on a computer in a country the INI does not allow: the default",
       {{"IWAFAXFUNC", "off"}}, "223", nullptr, TRUE, 0, 244, u"UNITEDSTATES", 1, u"PSTN", 2, u"Orbel Office"},
      {"fax off, the computer's location unknown: the default", {{"IWAFAXFUNC", "OFF"}}, nullptr, nullptr, TRUE, 0, 244,
       u"UNITEDSTATES", 1, u"PSTN", 2, u"Orbel Office"},
      {"a country in mixed case keeps the name as received", {{"FAX_SET_COUNTRY", "Japan"}}, "94", nullptr, TRUE, 1, 122,
       u"Japan", 1, u"PSTN", 2, u"Orbel Office"},
      {"an unknown country word", {{"FAX_SET_COUNTRY", "ATLANTIS"}}, nullptr, nullptr, TRUE, 1, -1, u"ATLANTIS", 1,
       u"PSTN", 2, u"Orbel Office"},
      {"a line type the INI does not allow keeps the default", {{"FAX_SET_LINE_TYPE", "PBX"}}, nullptr, u"1", TRUE, 1,
       244, u"UNITEDSTATES", 1, u"PSTN", 2, u"Orbel Office"},
      {"an allowed line type in another case", {{"FAX_SET_LINE_TYPE", "pbx"}}, nullptr, nullptr, TRUE, 1, 244,
       u"UNITEDSTATES", 2, u"pbx", 2, u"Orbel Office"},
      {"a receive mode answered ?: FALSE, the default stays", {{"FAX_SET_RCV_MODE", ""}}, nullptr, nullptr, FALSE, 1, 244,
       u"UNITEDSTATES", 1, u"PSTN", defaults_.receiveMode, u"Orbel Office"},
      {"the header name answered ?", {{"FAX_SET_SD_HEAD_NAME", ""}}, nullptr, nullptr, FALSE, 1, 244, u"UNITEDSTATES", 1,
       u"PSTN", 2, u""},
      {"the country answered ? with the fax on: the default", {{"FAX_SET_COUNTRY", ""}}, nullptr, nullptr, FALSE, 1, 244,
       u"UNITEDSTATES", 1, u"PSTN", 2, u"Orbel Office"},
      {"the country answered ? with the fax off: the computer's", {{"IWAFAXFUNC", "OFF"}, {"FAX_SET_COUNTRY", ""}},
       "122", nullptr, FALSE, 0, 122, u"JAPAN", 1, u"PSTN", 2, u"Orbel Office"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases count on each call starting again from the sample's answers: the header name
    // erased in one case is expected back in the next.
    UsbPrinter([&](PjlDeviceState& s) {
      for (const auto& [key, value] : c.answers) {
        if (value.empty()) s.fax.erase(key);
        else s.fax[key] = value;
      }
    });
    // Set in both branches so that the location of an earlier case does not carry over, such as
    // 223 into the case that expects it to be unknown.
    if (c.geoid) sandbox_.Set("geoid", c.geoid);
    else sandbox_.Set("geoid", "");
    // A copy, so that narrowed line types stay within their case.
    CDeviceSupportInfo support = support_;
    if (c.lineTypes) {
      // With "1" as the only allowed line type, the printer's PBX, which is number 2, is refused
      // and the default 1 with PSTN stays. The support record is emptied and loaded again because
      // support_ was read before this change.
      SetEngineIni(u"Fax Setting", u"FAX_LINE_TYPE", c.lineTypes);
      support = CDeviceSupportInfo{};
      CEngineSettings settings(EngineIni());
      CConnectionState state(EngineIni());
      ASSERT_TRUE(settings.Load());
      ASSERT_TRUE(LoadDeviceSupportInfo(&settings, &support, &state));
      // The query takes the allowed values from the support record it is given, so the INI can be
      // put back before the query runs.
      SetEngineIni(u"Fax Setting", u"FAX_LINE_TYPE", u"1,2");
    }
    CTargetInfo target = UsbTarget();
    EXPECT_EQ(QueryPrinterFaxSettings(&target, defaults_, support), c.result);
    const FaxSettingsRecord& fax = target.fax;
    EXPECT_EQ(fax.faxFunction, c.function);
    EXPECT_EQ(fax.country, c.country);
    EXPECT_EQ(engine::FieldText(fax.countryName), c.countryName);
    EXPECT_EQ(fax.lineType, c.lineType);
    EXPECT_EQ(engine::FieldText(fax.lineTypeName), c.lineTypeName);
    EXPECT_EQ(fax.receiveMode, c.receiveMode);
    EXPECT_EQ(engine::FieldText(fax.headerName), c.headerName);
    // No case touches this answer, so it must arrive even where another inquiry failed and the
    // result is FALSE.
    EXPECT_EQ(engine::FieldText(fax.g3Id), u"+1 555 0100");
  }
}

// Two kinds of failure leave different records: a USB printer that cannot be opened gives the
// defaults with their names, while a WSD target gives a cleared record.
TEST_F(FaxReadTest, APrinterThatCannotBeReadLeavesTheDefaults) {
  CTargetInfo target = UsbTarget();
  target.devicePath = u"\\\\?\\usb#none";
  // Old text is planted to show that the defaults replace the whole record instead of filling gaps
  // in it.
  engine::CopyToField(target.fax.headerName, u"old");
  EXPECT_FALSE(QueryPrinterFaxSettings(&target, defaults_, support_));
  EXPECT_EQ(target.fax.country, 244);
  EXPECT_EQ(engine::FieldText(target.fax.countryName), u"UNITEDSTATES");
  EXPECT_EQ(engine::FieldText(target.fax.receiveModeName), u"FAX");
  EXPECT_EQ(engine::FieldText(target.fax.headerName), u"");

  // The same target is used again, so its country is still 244 from the call before, and the 0
  // expected below can only come from clearing.
  target.connectionKind = kConnectionWsd;
  EXPECT_FALSE(QueryPrinterFaxSettings(&target, defaults_, support_));
  EXPECT_EQ(target.fax.country, 0) << "cleared, not filled";
  // A null target has no record to fill and must be refused without being touched.
  EXPECT_FALSE(QueryPrinterFaxSettings(nullptr, defaults_, support_));
}

TEST_F(FaxReadTest, TheNetworkPrinterIsAskedTheEightInquiriesInOnePacket) {
  dqtest::NetNamespaces net({"t"}, "true");
  ASSERT_TRUE(net.made());
  net.Run(0, [&] {
    PjlDevice printer("lumeno-4200");
    // With hands back what its callback returns, hence the return 0 here and the packet count read
    // the same way below. DRPD is expected as receive mode 5 and PAT6 as pattern 6.
    printer.With([](PjlDeviceState& s) { s.fax["FAX_SET_RCV_MODE"] = "DRPD"; s.fax["FAX_SET_DRPD"] = "PAT6"; return 0; });
    ASSERT_TRUE(printer.ListenTcp("127.0.0.1"));
    printer.Start();
    CTargetInfo target;
    target.connectionKind = kConnectionNetwork;
    target.ipv4Address = u"127.0.0.1";
    EXPECT_TRUE(QueryPrinterFaxSettings(&target, defaults_, support_));
    EXPECT_EQ(target.fax.receiveMode, 5);
    EXPECT_EQ(target.fax.drpdPattern, 6);
    EXPECT_EQ(engine::FieldText(target.fax.drpdPatternName), u"PAT6");
    printer.Stop();
    // Counted after Stop, when no more packets can arrive. A count of 1 shows that the inquiries
    // were not sent one by one.
    EXPECT_EQ(printer.With([](PjlDeviceState& s) { return s.packets; }), 1);
  });
  std::u16string command;
  std::vector<PjlReplyItem> items;
  BuildFaxInquiry(&command, &items);
  ASSERT_EQ(items.size(), 8u);
  // A key is the whole inquiry line including its CR LF, exactly as it stands in the command. The
  // items follow the command's order, so the country, asked second, is item 1.
  EXPECT_EQ(items[1].key, u"@PJL DINQUIRE FAX_SET_COUNTRY\r\n");
  EXPECT_TRUE(command.starts_with(u"@PJL DINQUIRE IWAFAXFUNC\r\n@PJL DINQUIRE FAX_SET_COUNTRY\r\n"));
  EXPECT_TRUE(command.ends_with(u"@PJL DINQUIRE FAX_SET_G3ID\r\n"));
}

// FillFaxNames works from the numbers alone: 122 becomes JAPAN and line type 2 becomes PBX.
TEST(FaxNames, NumbersFoundInTheirTablesNameTheFieldsAndOthersLeaveThem) {
  FaxSettingsRecord fax{};
  fax.country = 122;
  fax.lineType = 2;
  fax.dialType = 9;  // no such row
  fax.receiveMode = 5;
  fax.drpdPattern = 7;
  // Planted so that a field left alone can be told from one that was emptied: 9 finds no row, and
  // the text has to survive.
  engine::CopyToField(fax.dialTypeName, u"kept");
  FillFaxNames(&fax);
  EXPECT_EQ(engine::FieldText(fax.countryName), u"JAPAN");
  EXPECT_EQ(engine::FieldText(fax.lineTypeName), u"PBX");
  EXPECT_EQ(engine::FieldText(fax.dialTypeName), u"kept");
  EXPECT_EQ(engine::FieldText(fax.receiveModeName), u"DRPD");
  EXPECT_EQ(engine::FieldText(fax.drpdPatternName), u"PAT7");
}

}  // namespace
}  // namespace setupengine::test
