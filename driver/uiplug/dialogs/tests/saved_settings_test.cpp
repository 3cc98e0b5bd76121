// The sample's save and load setting dialogs: the printer's saved names in
// the user's registry, the name rules, deleting a name, and what a load
// puts back and offers to store again. Passwords and passcodes never reach
// a saved set.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "dialogs_fixture.h"
#include "settings/PrinterUserKey.h"
#include "util/DebugLog.h"

namespace {

using namespace dialogs_test;
using Kvpf::CUserRegAccess;
using Kvpf::FavoriteKind;
using Kvpf::MakeFavoriteStoredName;

// A locked document setting, and the document check that resolves the
// loaded set's conflicts by taking stapling off.
const char kLoadRules[] =
    "\n*Feature: LockedDuplex\n{\n    *Name: \"Locked Duplex\"\n    *OEMDataType: OEMDM\n    *InputType: PickOne\n"
    "    *DefaultOption: Off\n    *CustomizeFlag: NotChange\n    *Option: Off\n    *Option: On\n}\n"
    "*Feature: DocProp\n{\n    *OEMDataType: TEMPORARY\n    *InputType: PickOne\n    *DefaultOption: CLOSE\n"
    "    *Option: CLOSE\n    *Option: OPEN\n}\n"
    "*ConstraintsArray: DocumentCheck\n{\n    *Constraint: LIST(DocProp.OPEN, CHANGE, Staple.None, WARNING_202)\n}\n";

class SavedSettings : public DialogTest {
 protected:
  std::string Extra() override { return kLoadRules; }
  std::u16string FavoriteKey() { return Kvpf::GetFavoriteKeyPath(Data().GetPrinterHandle()); }
  std::u16string SubKey(const std::u16string& name) {
    return FavoriteKey() + u"\\" + MakeFavoriteStoredName(name, FavoriteKind::kSavedSetting);
  }
  // A saved set as an earlier save left it.
  void Store(const std::u16string& name, std::initializer_list<std::pair<const char16_t*, const char16_t*>> values) {
    for (auto [keyword, value] : values) ASSERT_TRUE(CUserRegAccess(SubKey(name)).SetString(keyword, value));
  }
  std::u16string Stored(const std::u16string& name, const char16_t* keyword) {
    std::u16string value;
    return CUserRegAccess(SubKey(name)).GetString(keyword, value) ? value : u"-";
  }
  std::vector<std::u16string> ListedNames(HWND dialog, int id) {
    std::vector<std::u16string> names;
    const LRESULT count = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      WCHAR text[64] = {};
      SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      names.push_back(text);
    }
    return names;
  }
};

TEST_F(SavedSettings, ANameIsStoredAsTheHexDigitsOfItsCharacters) {
  EXPECT_EQ(Open("DLG_D018_SaveSetting", Join({Enter(IDC_SAVE_NAME, u"abc"), {ui::Click(IDOK)}})), IDOK);
  std::vector<std::u16string> keys;
  CUserRegAccess(FavoriteKey()).EnumKeys(keys);
  EXPECT_EQ(keys, std::vector<std::u16string>{u"006100620063"});
  EXPECT_EQ(Stored(u"abc", u"Staple"), u"None");
}

// With 21 choices of "SettingNameSelect" 20 names are kept: a 21st new one
// is refused with the maximum, an existing one is replaced after asking.
TEST_F(SavedSettings, TwentyNamesFitAndAnExistingOneIsReplacedAfterAsking) {
  for (int i = 1; i <= 20; ++i) Store(u"set" + pal::ToUtf16(std::to_string(i)), {{u"Staple", u"TopLeft"}});
  std::vector<std::u16string> listed;
  const INT_PTR refused = Open("DLG_D018_SaveSetting", Join({{ui::Call([&](HWND dialog) {
                                                              listed = ListedNames(dialog, IDC_SAVE_NAME);
                                                            })},
                                                             Enter(IDC_SAVE_NAME, u"set21"),
                                                             {ui::Click(IDOK), ui::Answer(IDOK), ui::Click(IDCANCEL)}}));
  EXPECT_EQ(refused, IDCANCEL);
  ASSERT_EQ(listed.size(), 21u);
  EXPECT_EQ(listed.back(), u"(New Setting)");
  ASSERT_EQ(ShownMessages().size(), 1u);
  EXPECT_NE(ShownMessages()[0].find(u"20 entries"), std::u16string::npos) << pal::ToUtf8(ShownMessages()[0]);
  ui::Reset();
  EXPECT_EQ(Open("DLG_D018_SaveSetting", Join({Enter(IDC_SAVE_NAME, u"set7"), {ui::Click(IDOK), ui::Answer(IDOK)}})),
            IDOK);
  ASSERT_EQ(ShownMessages().size(), 1u);
  EXPECT_EQ(ShownMessages()[0].substr(0, 13), u"Replace Entry");
  EXPECT_EQ(Stored(u"set7", u"Staple"), u"None");
}

// Enter or Esc in the name field: the dialog's button is pressed while the
// focus stays in the field.
ui::Step Press(int button) {
  return ui::Call([button](HWND dialog) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); });
}

// The save button waits for a name and takes the placeholder for none;
// blanks alone are refused and nothing is saved.
TEST_F(SavedSettings, BlankNamesAndThePlaceholderAreNoNames) {
  std::vector<bool> save;
  Open("DLG_D018_SaveSetting", {NoteEnabled(save, IDOK), ui::Click(IDC_SAVE_NAME),
                                ui::SetText(IDC_SAVE_NAME, u"abc"), NoteEnabled(save, IDOK),
                                ui::SetText(IDC_SAVE_NAME, u"(New Setting)"), NoteEnabled(save, IDOK),
                                ui::Click(IDCANCEL)});
  EXPECT_EQ(save, (std::vector<bool>{false, true, false}));
  ui::Reset();
  const INT_PTR result =
      Open("DLG_D018_SaveSetting", {ui::Click(IDC_SAVE_NAME), ui::SetText(IDC_SAVE_NAME, u"   "), Press(IDOK),
                                    ui::Answer(IDOK), Press(IDCANCEL)});
  EXPECT_EQ(result, IDCANCEL);
  const auto messages = ShownMessages();
  ASSERT_EQ(messages.size(), 1u) << "OK refuses the name once; Cancel leaves the field unchecked";
  EXPECT_EQ(messages[0].substr(0, 13), u"Text Too Long");
  EXPECT_EQ(ValueW("SettingName"), u"");
  std::vector<std::u16string> keys;
  CUserRegAccess(FavoriteKey()).EnumKeys(keys);
  EXPECT_TRUE(keys.empty());
}

// Deleting the chosen name rebuilds the list with one entry fewer and dims
// the delete button until another saved name is chosen.
TEST_F(SavedSettings, DeletingANameRebuildsTheListAndDimsDelete) {
  Store(u"first", {{u"Staple", u"TopLeft"}});
  Store(u"second", {{u"Staple", u"DualLeft"}});
  std::vector<std::vector<std::u16string>> lists;
  std::vector<bool> del;
  const auto note = [&] {
    return std::vector<ui::Step>{ui::Call([&](HWND dialog) { lists.push_back(ListedNames(dialog, IDC_LOAD_NAME)); }),
                                 NoteEnabled(del, IDC_LOAD_DELETE)};
  };
  const INT_PTR result = Open("DLG_D019_LoadSetting",
                              Join({note(), {ui::Select(IDC_LOAD_NAME, 1)}, note(),
                                    {ui::Click(IDC_LOAD_DELETE), ui::Answer(IDOK)}, note(), {ui::Click(IDCANCEL)}}));
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(lists[0].size(), 3u);
  EXPECT_EQ(lists[2].size(), 2u);
  EXPECT_EQ(std::count(lists[2].begin(), lists[2].end(), lists[1][1]), 0) << "the deleted name is gone";
  EXPECT_EQ(del, (std::vector<bool>{false, true, false}));
  std::vector<std::u16string> keys;
  CUserRegAccess(FavoriteKey()).EnumKeys(keys);
  EXPECT_EQ(keys.size(), 1u);
}

// Alt+D, the delete button's key, first takes the name typed into the box:
// a name the rules refuse is named in the message and keeps the focus in
// the box; an empty field is left alone.
TEST_F(SavedSettings, AltDTakesTheTypedNameFirstAndARefusedOneKeepsTheFocus) {
  Store(u"first", {{u"Staple", u"TopLeft"}});
  Store(u"second", {{u"Staple", u"DualLeft"}});
  const struct {
    const char16_t* typed;
    bool refused;
    const char16_t* name;
  } cases[] = {{u"second", false, u"second"}, {u"   ", true, u""}, {u"", false, u""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.typed));
    bool focus = false;
    std::vector<ui::Step> steps = Enter(IDC_LOAD_NAME, c.typed);
    steps.push_back(ui::Call([&](HWND dialog) {
      COMBOBOXINFO info{};
      info.cbSize = sizeof info;
      GetComboBoxInfo(GetDlgItem(dialog, IDC_LOAD_NAME), &info);
      SendMessageW(info.hwndItem, WM_SYSKEYDOWN, 'D', 0);
      focus = GetFocus() == info.hwndItem;
    }));
    if (c.refused) steps.push_back(ui::Answer(IDOK));
    steps.push_back(ui::Click(IDCANCEL));
    Open("DLG_D019_LoadSetting", std::move(steps));
    EXPECT_EQ(ValueW("SettingName"), c.name);
    EXPECT_EQ(ShownMessages().size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_TRUE(focus);
    }
    ui::Reset();
    SetW("SettingName", u"");
  }
}

// A load that brings back a locked setting puts its default back and says
// so (112, "Favourite Not Available" in the sample); one whose conflicts change a visible setting offers to store
// the corrected set (59), which OK does.
TEST_F(SavedSettings, ALoadPutsBackLockedSettingsAndOffersTheCorrectedSet) {
  Store(u"office", {{u"Staple", u"TopLeft"}, {u"LockedDuplex", u"On"}});
  SetW("SettingName", u"office");
  const INT_PTR result = Open("DLG_D019_LoadSetting", {ui::Click(IDOK), ui::Answer(IDOK), ui::Answer(IDOK)});
  EXPECT_EQ(result, IDOK);
  std::vector<std::u16string> captions;
  for (const auto& m : ShownMessages()) captions.push_back(m.substr(0, m.find(u':')));
  EXPECT_EQ(captions, (std::vector<std::u16string>{u"Favourite Not Available", u"Update Favourite"}));
  EXPECT_EQ(Value("LockedDuplex"), "Off");
  EXPECT_EQ(Value("Staple"), "None");
  EXPECT_EQ(ValueW("SettingName"), u"office");
  EXPECT_EQ(Stored(u"office", u"Staple"), u"None") << "the corrected set is stored";
}

// Passwords and passcodes are left out of a saved set, and a load keeps the
// ones the user has entered; with the debug log on, no log file holds them.
TEST_F(SavedSettings, SecretsNeverReachASavedSetOrALogAndALoadKeepsThem) {
  Kvpf::CLog::ResetForTests();
  core_test::PutText(u"C:\\Drivers\\Log.cfg", "[Log]\r\nLog=0x10000000\r\n");
  Kvpf::SetLogConfigPath(u"C:\\Drivers\\Log.cfg");
  SetW("SecurePrintUserID", u"kim");
  EXPECT_EQ(Open("DLG_D002_SecurePrint", Join({Enter(IDC_SECURE_PASSCODE, u"9753"), {ui::Click(IDOK)}})), IDOK);
  EXPECT_EQ(ValueW("SecurePrintPasscode"), u"9753");
  SetW("JobOwnerNamePassword_User", u"Pw-2718");
  SetW("BillingIDPassword_User", u"Bp-3141");
  SetW("JobOwnerName_User", u"kim");
  EXPECT_EQ(Open("DLG_D018_SaveSetting", Join({Enter(IDC_SAVE_NAME, u"mine"), {ui::Click(IDOK)}})), IDOK);
  EXPECT_EQ(Stored(u"mine", u"JobOwnerName_User"), u"kim");
  std::map<std::u16string, std::u16string> values;
  CUserRegAccess(SubKey(u"mine")).EnumValues(values);
  ASSERT_FALSE(values.empty());
  for (const auto& [name, value] : values) {
    SCOPED_TRACE(pal::ToUtf8(name));
    EXPECT_EQ(name.find(u"Password"), std::u16string::npos);
    EXPECT_EQ(value.find(u"2718"), std::u16string::npos);
    EXPECT_EQ(value.find(u"3141"), std::u16string::npos);
  }
  SetW("BillingIDPassword_User", u"Bp-1618");
  ui::Reset();
  EXPECT_EQ(Open("DLG_D019_LoadSetting", {ui::Click(IDOK)}), IDOK);
  EXPECT_EQ(ValueW("BillingIDPassword_User"), u"Bp-1618");
  EXPECT_EQ(ValueW("JobOwnerName_User"), u"kim");
  // Every file the sandbox holds, logs among them: none carries a secret.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root())) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* secret : {"9753", "Pw-2718", "Bp-3141", "Bp-1618"})
      EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path() << " holds " << secret;
  }
  Kvpf::CLog::ResetForTests();
}

TEST_F(SavedSettings, TheDialogsLookAsTheirGoldenPictures) {
  Store(u"Office Duplex", {{u"Staple", u"TopLeft"}});
  Store(u"Leaflets", {{u"Staple", u"None"}});
  Open("DLG_D018_SaveSetting",
       Join({Enter(IDC_SAVE_NAME, u"Monthly Report"), {Picture("save_setting.png"), ui::Click(IDCANCEL)}}));
  SetW("SettingName", u"Leaflets");
  Open("DLG_D019_LoadSetting", {Picture("load_setting.png"), ui::Click(IDCANCEL)});
}

}  // namespace
