// The watermark record built from the sample model's watermark settings and
// its predefined watermarks, and written back.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <cwchar>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "WatermarkInfo.h"
#include "sample_manager.h"

namespace {

using watermark_test::CoreKind;

class WatermarkInfoTest : public watermark_test::SampleManagerTest {
 protected:
  void SetUp() override {
    SampleManagerTest::SetUp();
    MakeManager(driver_->printer(), CoreKind::Unidrv);
  }
  void Set(const char* feature, const char* option) {
    DWORD result = 0;
    ASSERT_EQ(mgr_->SetOption(feature, option, &result), S_OK) << feature << "=" << option;
  }
  std::string Value(const char* feature) {
    std::string value;
    return mgr_->CDeviceModelMgr::GetValue(feature, value) == S_OK ? value : "(none)";
  }
  Kvpf::WatermarkData Build(bool expect = true) {
    Kvpf::WatermarkData data;
    std::memset(&data, 0xAB, sizeof data);
    Kvpf::CWatermarkInfo info(mgr_.get());
    EXPECT_EQ(info.GetData(data), expect);
    return data;
  }

};

// A field's text up to its terminator (the whole field without one).
template <size_t N>
std::u16string Text(const WCHAR (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::u16string(field, n);
}

TEST(WatermarkFontConstants, NamesFlagsAndNumbers) {
  struct Case {
    const char* text;
    LONG constant;
    LONG flags;
  } cases[] = {
      {"FW_BOLD", 700, 700},
      {"700", 700, 700},
      {"Bold", 0, 0},
      {"fw_bold", 0, 0},
      {"FIXED_PITCH|FF_MODERN", 0, 49},
      {"FIXED_PITCH | FF_MODERN", 0, 0},
      {"|VARIABLE_PITCH||FF_SWISS|", 0, 34},
      {"", 0, 0},
      {"CLIP_DFA_DISABLE|CLIP_DFA_OVERRIDE", 0, 64},
      {"SHIFTJIS_CHARSET", 128, 128},
      {"OUT_PS_ONLY_PRECIS", 10, 10},
      {"FF_DECORATIVE", 80, 80},
      {"12abc", 12, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Kvpf::ParseFontConstant(c.text), c.constant);
    EXPECT_EQ(Kvpf::ParseFontFlags(c.text), c.flags);
  }
}

TEST_F(WatermarkInfoTest, BuiltInIdentifierTakesTextAndFontFromItsDefinitionTheRestFromSettings) {
  mgr_->planted = {{"wmID", "3"}, {"wmName", "Anything"}};
  Set("wmText", "MINE");
  Set("wmAngle", "-30");
  Set("wmPosition", "LeftBottom");
  Set("wmHorizontal", "120");
  Set("wmBorder", "Circle");
  Set("wmRepeatOnWholePage", "On");
  const Kvpf::WatermarkData d = Build();
  EXPECT_EQ(Text(d.text), u"REFERENCE");
  EXPECT_EQ(d.font.lfWeight, 400);  // FW_NORMAL of "Reference"
  EXPECT_EQ(d.font.lfHeight, 72);
  EXPECT_EQ(d.font.lfPitchAndFamily, 2 | 32);
  EXPECT_EQ(d.font.lfQuality, 2);
  EXPECT_EQ(d.font.lfOutPrecision, 4);
  EXPECT_EQ(Text(d.font.lfFaceName), u"Arial");
  EXPECT_EQ(d.type, Kvpf::kWatermarkText);
  EXPECT_EQ(d.angle, -30);        // the definition says 0
  EXPECT_EQ(d.position, 6);       // the definition says Top
  EXPECT_EQ(d.horizontal, 120);
  EXPECT_EQ(d.density, 30);
  EXPECT_EQ(d.scale, 100);
  EXPECT_EQ(d.border, Kvpf::kBorderCircle);
  EXPECT_EQ(d.repeatOnWholePage, 1);
  EXPECT_EQ(d.fromDefinition, 0);
  EXPECT_EQ(Text(d.bitmapPath), u"");
}

TEST_F(WatermarkInfoTest, DisplayNameOfAPredefinedWatermarkTakesEverythingFromItsDefinition) {
  mgr_->planted = {{"wmID", "0"}, {"wmName", "Express"}};
  Set("wmAngle", "-30");
  Set("wmBorder", "Circle");
  const Kvpf::WatermarkData d = Build();
  EXPECT_EQ(d.fromDefinition, 1);
  EXPECT_EQ(Text(d.text), u"EXPRESS");
  EXPECT_EQ(d.color, 0x0000FFu);
  EXPECT_EQ(d.angle, 0);
  EXPECT_EQ(d.density, 40);
  EXPECT_EQ(d.position, 2);  // RightTop
  EXPECT_EQ(d.border, Kvpf::kBorderSquare);
  EXPECT_EQ(d.repeatOnWholePage, 0);
  EXPECT_EQ(d.font.lfWeight, 700);
}

TEST_F(WatermarkInfoTest, ValuesADefinitionLeavesOutAreTheSettingsDefaultsAndFontZeros) {
  // "Handle With Care" has no colour, density or font escapement of its
  // own.
  mgr_->planted = {{"wmID", "0"}, {"wmName", "Handle With Care"}};
  Set("wmDensity", "90");
  Set("wmColor", "255");
  const Kvpf::WatermarkData d = Build();
  EXPECT_EQ(d.fromDefinition, 1);
  EXPECT_EQ(Text(d.text), u"HANDLE WITH CARE");
  EXPECT_EQ(d.density, 30);       // the model's default, not the current 90
  EXPECT_EQ(d.color, 0x808080u);  // the model's grey, not the current red
  EXPECT_EQ(d.font.lfHeight, 48);
  EXPECT_EQ(d.font.lfEscapement, 0);
  EXPECT_EQ(d.font.lfWeight, 700);
  EXPECT_EQ(d.position, 7);
}

TEST_F(WatermarkInfoTest, OwnWatermarkIsBuiltFromTheSettingsAlone) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> planted;
    std::set<std::string> failing;
  } cases[] = {
      {"no identifier, unknown name", {{"wmID", "0"}, {"wmName", "Mine"}}, {}},
      {"identifier unreadable", {{"wmName", "Express"}}, {"wmID"}},
      {"identifier outside the six", {{"wmID", "7"}, {"wmName", "Mine"}}, {}},
      {"name differs in case", {{"wmID", "0"}, {"wmName", "express"}}, {}},
  };
  Set("wmText", "DRAFT");
  Set("wmAngle", "15");
  Set("wmVertical", "-40");
  Set("wmPosition", "Right");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mgr_->planted = c.planted;
    mgr_->failing = c.failing;
    const Kvpf::WatermarkData d = Build();
    EXPECT_EQ(d.fromDefinition, 0);
    EXPECT_EQ(Text(d.text), u"DRAFT");
    EXPECT_EQ(d.angle, 15);
    EXPECT_EQ(d.vertical, -40);
    EXPECT_EQ(d.position, 5);
    EXPECT_EQ(d.scale, 100);
    // The driver's own font of the unset font setting.
    EXPECT_EQ(d.font.lfHeight, 72);
    EXPECT_EQ(d.font.lfWeight, 400);
  }
}

// The time stamp is the local time written as the user's locale writes it
// (short date, long time, short day name) and the zone's name.
TEST_F(WatermarkInfoTest, TimeStampIsTheLocalTimeInTheUsersFormats) {
  sandbox_.Set("clock", "2024-02-29T13:45:30Z");
  sandbox_.Set("timezone", "+09:00 Tokyo Standard Time");  // a Thursday, 22:45:30 local
  mgr_->planted = {{"wmID", "0"}, {"wmName", "Stamp"}, {"wmType", "TimeStamp"}};
  struct Case {
    const char* language;
    const char* word;
    int value;
    std::u16string text;
  } cases[] = {
      {"0x0409", "DateAndTime", 0, u"2/29/2024 10:45:30 PM"},
      {"0x0409", "WeekdayDateTimeAndTimeZone", 5, u"Thu 2/29/2024 10:45:30 PM Tokyo Standard Time"},
      {"0x0407", "Date", 1, u"29.02.2024"},
      {"0x0407", "WeekdayAndDate", 4, u"Do 29.02.2024"},
      {"0x0407", "TimeAndTimeZone", 7, u"22:45:30 Tokyo Standard Time"},
      {"0x0411", "WeekdayDateAndTime", 3, u"\u6728 2024/02/29 22:45:30"},
      {"0x0411", "Time", 2, u"22:45:30"},
      {"0x0809", "DateTimeAndTimeZone", 6, u"29/02/2024 22:45:30 Tokyo Standard Time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.word);
    sandbox_.Set("language", c.language);
    Set("wmTimeFormat", c.word);
    const Kvpf::WatermarkData d = Build();
    EXPECT_EQ(d.type, Kvpf::kWatermarkTimeStamp);
    EXPECT_EQ(d.timeFormat, c.value);
    EXPECT_EQ(Text(d.text), c.text);
  }
}

TEST(TimeStampParts, MidnightAndNoonInTheTwelveHourClock) {
  pal::test::Sandbox sandbox;
  sandbox.Set("language", "0x0409");
  SYSTEMTIME t{};
  t.wYear = 2025, t.wMonth = 1, t.wDay = 5, t.wDayOfWeek = 0;
  EXPECT_EQ(Kvpf::time_stamp::Time(t), u"12:00:00 AM");
  t.wHour = 12, t.wMinute = 7, t.wSecond = 9;
  EXPECT_EQ(Kvpf::time_stamp::Time(t), u"12:07:09 PM");
  EXPECT_EQ(Kvpf::time_stamp::Date(t), u"1/5/2025");
  EXPECT_EQ(Kvpf::time_stamp::DayName(t), u"Sun");
}

TEST_F(WatermarkInfoTest, BuildFailsOnUnreadableOrUnknownWordsAndLeavesTheRecordUntouched) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> planted;
    std::set<std::string> failing;
  } cases[] = {
      {"unknown type", {{"wmType", "Picture"}}, {}},
      {"unknown time format", {{"wmType", "TimeStamp"}, {"wmTimeFormat", "Century"}}, {}},
      {"time format unreadable", {{"wmType", "TimeStamp"}}, {"wmTimeFormat"}},
      {"unknown position", {{"wmPosition", "Middle"}}, {}},
      {"unknown border", {{"wmBorder", "Oval"}}, {}},
      {"repeat neither on nor off", {{"wmRepeatOnWholePage", "Yes"}}, {}},
      {"text unreadable", {}, {"wmText"}},
      {"colour unreadable", {}, {"wmColor"}},
      {"vertical unreadable", {}, {"wmVertical"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mgr_->planted = c.planted;
    mgr_->planted.insert({{"wmID", "0"}, {"wmName", "Mine"}});
    mgr_->failing = c.failing;
    Kvpf::WatermarkData data;
    std::memset(&data, 0xAB, sizeof data);
    Kvpf::CWatermarkInfo info(mgr_.get());
    EXPECT_FALSE(info.GetData(data));
    const auto* bytes = reinterpret_cast<const unsigned char*>(&data);
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof data, [](unsigned char b) { return b == 0xAB; }));
  }
  // A word a definition gives outside its table fails too; the sample's are
  // all valid, so the repeat word "True" of a setting reads as on.
  mgr_->planted = {{"wmID", "0"}, {"wmName", "Mine"}, {"wmRepeatOnWholePage", "True"}};
  mgr_->failing.clear();
  EXPECT_EQ(Build().repeatOnWholePage, 1);
}

TEST_F(WatermarkInfoTest, StoredRecordIsReadBackFromTheSettings) {
  mgr_->planted = {{"wmID", "0"}, {"wmName", "Mine"}};
  Kvpf::CWatermarkInfo info(mgr_.get());
  Kvpf::WatermarkData& d = info.Data();
  std::memset(&d, 0, sizeof d);
  d.type = Kvpf::kWatermarkBitmap;
  d.timeFormat = 3;
  std::u16string text = u"LOGO";
  std::copy(text.begin(), text.end(), d.text);
  std::u16string path = u"C:\\Logos\\logo.bmp";
  std::copy(path.begin(), path.end(), d.bitmapPath);
  d.font.lfHeight = 48;
  d.font.lfWeight = 700;
  d.font.lfItalic = 1;
  std::u16string face = u"Courier New";
  std::copy(face.begin(), face.end(), d.font.lfFaceName);
  d.angle = -45;
  d.scale = 150;
  d.density = 60;
  d.position = 8;
  d.horizontal = 25;
  d.vertical = -25;
  d.border = Kvpf::kBorderSquare;
  d.repeatOnWholePage = 1;
  EXPECT_TRUE(info.StoreToSettings());
  const Kvpf::WatermarkData back = Build();
  EXPECT_EQ(back.type, Kvpf::kWatermarkBitmap);
  EXPECT_EQ(Text(back.text), u"LOGO");
  EXPECT_EQ(Text(back.bitmapPath), path);
  EXPECT_EQ(back.font.lfHeight, 48);
  EXPECT_EQ(back.font.lfItalic, 1);
  EXPECT_EQ(Text(back.font.lfFaceName), u"Courier New");
  EXPECT_EQ(back.angle, -45);
  EXPECT_EQ(back.scale, 150);
  EXPECT_EQ(back.density, 60);
  EXPECT_EQ(back.position, 8);
  EXPECT_EQ(back.horizontal, 25);
  EXPECT_EQ(back.vertical, -25);
  EXPECT_EQ(back.border, Kvpf::kBorderSquare);
  EXPECT_EQ(back.repeatOnWholePage, 1);
  EXPECT_EQ(Value("wmTimeFormat"), "WeekdayDateAndTime");
}

TEST_F(WatermarkInfoTest, StoringValuesOutsideTheirTablesWritesTheRest) {
  Set("wmType", "Bitmap");
  Set("wmPosition", "Left");
  Set("wmTimeFormat", "Time");
  Kvpf::CWatermarkInfo info(mgr_.get());
  Kvpf::WatermarkData& d = info.Data();
  std::memset(&d, 0, sizeof d);
  d.type = 5;
  d.timeFormat = 9;
  d.position = 12;
  d.border = 7;
  d.angle = 10;
  EXPECT_TRUE(info.StoreToSettings());
  EXPECT_EQ(Value("wmType"), "Bitmap");
  EXPECT_EQ(Value("wmPosition"), "Left");
  EXPECT_EQ(Value("wmAngle"), "10");
  // The empty word is refused by the pick-one setting, which keeps its value.
  EXPECT_EQ(Value("wmTimeFormat"), "Time");
}

}  // namespace
