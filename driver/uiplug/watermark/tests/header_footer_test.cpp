// The header and footer record built from the settings: item codes and
// colours, limited texts, the printing user, date and time texts.
#include <gtest/gtest.h>

#include <string>

#include "HeaderFooterPrinter.h"
#include "pal/registry.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "sample_manager.h"

namespace {

using watermark_test::PlantedManager;

// The sample's manager with the job-owner capability switchable.
class JbaManager : public PlantedManager {
 public:
  HRESULT GetGlobalAttributeString(const std::string& attribute, std::string& out) override {
    if (attribute == "*CapSupport_JBA:") {
      out = jba ? "True" : "False";
      return S_OK;
    }
    return PlantedManager::GetGlobalAttributeString(attribute, out);
  }
  bool jba = false;
};

class HeaderFooter : public watermark_test::SampleManagerTest {
 protected:
  void SetUp() override {
    SampleManagerTest::SetUp();
    core_ = std::make_unique<model_test::Core>(pal::printcore::CoreKind::Unidrv, watermark_test::SmallCore());
    devmode_.dmSize = sizeof(DEVMODEW);
    devmode_.dmPrintQuality = 600;
    manager_ = model_test::MakeManager<JbaManager>(*core_, driver_->printer(), loader_, &devmode_, &part_);
    sandbox_.Set("user", "kim");
    printer_.Refresh(manager_.get(), &devmode_, driver_->printer());
  }
  void Plant(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [k, v] : values) manager_->planted[k] = v;
  }
  void SetWinlogonUser(const char16_t* name) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string value(name);
    RegSetValueExW(key, u"DefaultUserName", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
  }
  static std::u16string Computer() {
    WCHAR name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &size) ? name : u"UnkownHost";
  }

  std::unique_ptr<JbaManager> manager_;
  Kvpf::HeaderFooterPrinter printer_;
};

TEST_F(HeaderFooter, PositionAndAccountCodesFollowTheOptionTable) {
  const std::pair<const char*, int> cases[] = {
      {"LeftTop", 0x0101},    {"Top", 0x0201},          {"RightTop", 0x0301},           {"LeftBottom", 0x0103},
      {"Bottom", 0x0203},     {"RightBottom", 0x0303},  {"Administrator", 0},           {"User", 1},
      {"NotUse", 2},          {"OwnerNameForAllUser", 7}, {"Middle", -1},
  };
  for (const auto& [option, expected] : cases) {
    Plant({{"HFDatePosition", option}});
    WORD code = 0xABCD;
    EXPECT_EQ(Kvpf::GetHeaderFooterCode(manager_.get(), "HFDatePosition", &code), expected >= 0) << option;
    if (expected >= 0) {
      EXPECT_EQ(code, expected) << option;
    }
  }
  manager_->failing.insert("HFTimePosition");
  EXPECT_FALSE(Kvpf::GetHeaderFooterCode(manager_.get(), "HFTimePosition", nullptr));
}

TEST_F(HeaderFooter, FontColourFollowsTheColourTableAndFallsBackToBlack) {
  const std::pair<const char*, COLORREF> cases[] = {
      {"Purple", RGB(141, 81, 147)}, {"Red", RGB(255, 51, 0)}, {"Green", RGB(99, 137, 101)}, {"Black", RGB(0, 0, 0)}};
  for (const auto& [option, expected] : cases) {
    Plant({{"HFFontColor", option}});
    COLORREF colour = 1;
    EXPECT_TRUE(Kvpf::GetHeaderFooterColor(manager_.get(), "HFFontColor", &colour));
    EXPECT_EQ(colour, expected) << option;
  }
  Plant({{"HFFontColor", "Magenta"}});
  COLORREF colour = 1;
  EXPECT_FALSE(Kvpf::GetHeaderFooterColor(manager_.get(), "HFFontColor", &colour));
  EXPECT_EQ(colour, RGB(0, 0, 0));
}

TEST_F(HeaderFooter, LimitedTextsKeepWholeCharacters) {
  const std::u16string seventy(70, u'n');
  WCHAR field[64];
  for (const char* utf8 : {"On", "Off"}) {
    Plant({{"pfsst_PJLUTF8", utf8}});
    EXPECT_EQ(Kvpf::CopyLimitedText(manager_.get(), seventy, field, 63), 63u) << utf8;
    EXPECT_EQ(std::u16string(field), seventy.substr(0, 63));
    EXPECT_EQ(Kvpf::CopyLimitedText(manager_.get(), seventy, field, 32), 32u) << utf8;
    EXPECT_EQ(std::u16string(field), seventy.substr(0, 32));
  }
  // UTF-8: a pair that would be cut in half goes whole.
  Plant({{"pfsst_PJLUTF8", "On"}});
  const std::u16string paired = std::u16string(31, u'a') + u"\xD83D\xDE00";
  EXPECT_EQ(Kvpf::CopyLimitedText(manager_.get(), paired, field, 32), 31u);
  // ANSI: a character the code page lacks comes back as its default one.
  Plant({{"pfsst_PJLUTF8", "Off"}});
  Kvpf::CopyLimitedText(manager_.get(), u"a\x4E00z", field, 32);
  EXPECT_EQ(std::u16string(field), u"a?z");
}

TEST_F(HeaderFooter, PrintingUserFromAServiceIsTheWinlogonDefault) {
  std::u16string name;
  EXPECT_TRUE(Kvpf::GetPrintingUserName(name));
  EXPECT_EQ(name, u"kim");

  sandbox_.Set("user", "SYSTEM");
  EXPECT_FALSE(Kvpf::GetPrintingUserName(name));  // no Winlogon value yet
  EXPECT_EQ(name, u"UnknownUser");
  SetWinlogonUser(u"ana");
  EXPECT_TRUE(Kvpf::GetPrintingUserName(name));
  EXPECT_EQ(name, u"ana");
  SetWinlogonUser(u" \x3000");
  EXPECT_TRUE(Kvpf::GetPrintingUserName(name));
  EXPECT_EQ(name, u"UnknownUser");
}

TEST(HeaderFooterTexts, DateFollowsTheLocaleOrderAndTimeIsTwoDigits) {
  SYSTEMTIME time{};
  time.wYear = 2024;
  time.wMonth = 1;
  time.wDay = 31;
  time.wHour = 9;
  time.wMinute = 5;
  const std::pair<int, const char16_t*> cases[] = {{0, u"01/31/2024"}, {1, u"31/01/2024"}, {2, u"2024/01/31"}};
  for (const auto& [order, expected] : cases) {
    WCHAR date[11];
    Kvpf::MakeDateText(order, time, date);
    EXPECT_EQ(std::u16string(date), expected) << order;
  }
  WCHAR text[6];
  Kvpf::MakeTimeText(time, text);
  EXPECT_EQ(std::u16string(text), u"09:05");
  const int order = Kvpf::GetDateOrder();
  EXPECT_TRUE(order >= 0 && order <= 2);
}

TEST_F(HeaderFooter, RecordFromSettingsHoldsTheSwitchedOnTexts) {
  Plant({{"HFUserNameToPrint", "On"}, {"HFUserIDToPrint", "On"}, {"HFDocNameToPrint", "On"},
         {"HFPageNumberToPrint", "Off"}, {"HFDateToPrint", "On"}, {"HFTimeToPrint", "On"}});
  printer_.SetDocumentName(std::u16string(300, u'd'));
  EXPECT_EQ(printer_.BuildHeaderFooterFromSettings(), 1);
  const Kvpf::HeaderFooterRecord& r = printer_.record();
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(std::u16string(r.user_name), u"kim");
  EXPECT_EQ(std::u16string(r.user_id), (u"kim\\" + Computer()).substr(0, 32));
  EXPECT_EQ(std::u16string(r.document_name), std::u16string(259, u'd'));
  EXPECT_EQ(std::u16string(r.date).size(), 10u);
  EXPECT_EQ(std::u16string(r.time).size(), 5u);
  EXPECT_EQ(r.time[2], u':');
  for (WORD position : r.positions) EXPECT_EQ(position, 0);  // left to the rendering plug-in
  EXPECT_EQ(r.page_number, 0);

  // Without a held name the document name stays; switched off, all goes.
  printer_.SetDocumentName(u"");
  Plant({{"HFUserNameToPrint", "Off"}, {"HFUserIDToPrint", "Off"}, {"HFDateToPrint", "Off"}, {"HFTimeToPrint", "Off"}});
  printer_.BuildHeaderFooterFromSettings();
  EXPECT_EQ(r.flag, 0);  // a kept name is not a copied one
  EXPECT_EQ(std::u16string(r.document_name).size(), 259u);
  EXPECT_EQ(r.user_name[0] | r.user_id[0] | r.date[0] | r.time[0], 0);
  Plant({{"HFDocNameToPrint", "Off"}, {"HFPageNumberToPrint", "On"}});
  printer_.BuildHeaderFooterFromSettings();
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(r.document_name[0], 0);
}

TEST_F(HeaderFooter, FontIsTheListedFaceOrBuiltFromTheSettings) {
  const std::vector<std::u16string> families = pal::ScreenFontFamilies();
  ASSERT_FALSE(families.empty());
  Plant({{"HFFont", pal::ToUtf8(families[0]).c_str()}, {"HFFontSize", "12"}, {"HFFontBold", "On"},
         {"HFFontItalic", "Off"}});
  LOGFONTW font{};
  printer_.MakeHeaderFooterFont(&font);
  EXPECT_EQ(std::u16string(font.lfFaceName), families[0]);
  EXPECT_EQ(font.lfHeight, -100);  // 12 points at 600 dpi
  EXPECT_EQ(font.lfWidth, 0);
  EXPECT_EQ(font.lfWeight, 700);
  EXPECT_EQ(font.lfItalic, 0);

  // A face the screen lacks: its name, and the character set of the model's string.
  printer_.SetStringSource([](UINT id, std::u16string& out) {
    if (id != Kvpf::kHeaderFooterCharsetString) return false;
    out = u"128";
    return true;
  });
  Plant({{"HFFont", "No Such Face Anywhere At All In This Sandbox"}, {"HFFontBold", "Off"}, {"HFFontItalic", "On"}});
  printer_.MakeHeaderFooterFont(&font);
  EXPECT_EQ(std::u16string(font.lfFaceName), u"No Such Face Anywhere At All In");  // 31 characters
  EXPECT_EQ(font.lfCharSet, 128);
  EXPECT_EQ(font.lfQuality, 2);
  EXPECT_EQ(font.lfWeight, 0);
  EXPECT_EQ(font.lfItalic, 1);
}

TEST_F(HeaderFooter, UserIdOfJobOwnerAccountsPrefersTheChosenOwnerName) {
  manager_->jba = true;
  struct Case {
    const char* mode;
    const char* popup;
    const char* specify;
    const char* windows_user;
    const char16_t* expected;
  } cases[] = {
      {"Administrator", "On", "EnterName", "kim", u"popup"},
      {"Administrator", "Off", "EnterName", "kim", u"admin"},
      {"Administrator", "Off", "UseLoginName", "kim", u"kim"},
      {"User", "Off", "EnterName", "kim", u"user"},
      {"User", "Off", "EnterName", "SYSTEM", u"user"},
      {"User", "Off", "NotUse", "SYSTEM", u"before"},  // neither a choice nor a name: unchanged
  };
  Plant({{"HFUserIDToPrint", "On"}, {"JobOwnerName_Popup", "popup"}, {"JobOwnerName_Admin", "admin"},
         {"JobOwnerName_User", "user"}});
  for (const Case& c : cases) {
    sandbox_.Set("user", "before");
    Plant({{"AccountMode", "User"}, {"AccountPopup_User", "Off"}, {"SpecifyJobOwnerName_User", "UseLoginName"}});
    printer_.BuildHeaderFooterFromSettings();
    sandbox_.Set("user", c.windows_user);
    const bool admin = std::string(c.mode) == "Administrator";
    Plant({{"AccountMode", c.mode}, {admin ? "AccountPopup_Admin" : "AccountPopup_User", c.popup},
           {admin ? "SpecifyJobOwnerName_Admin" : "SpecifyJobOwnerName_User", c.specify}});
    printer_.BuildHeaderFooterFromSettings();
    EXPECT_EQ(std::u16string(printer_.record().user_id), c.expected) << c.mode << " " << c.specify;
  }
}

}  // namespace
