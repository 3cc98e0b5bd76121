// The edit-settings dialog's export and import buttons with the file dialogs
// answered by the scripted driver: the proposed file name, a favorite
// exported on one queue and imported on a second queue of the driver, a file
// of another driver refused and the dialog shown again, a name already used,
// a file that cannot be read, and a favorite whose values conflict with the
// constraints, which is resolved in the list while the printer's settings
// stay as they were.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "FavoriteFileButtons.h"
#include "controls_fixture.h"
#include "favorites_fixture.h"
#include "pal/com.h"
#include "pal/commdlg.h"
#include "pal/files.h"
#include "pal/profile.h"
#include "util/CoreUtil.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;
using favorites_test::kSelection;
namespace ui = pal::ui;

// The document check of the sheet's opening: a document set for envelopes
// prints on one side.
const char kOpeningCheck[] = R"(
*Feature: DocProp
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: CLOSE
    *Option: CLOSE
    *Option: OPEN
}
*ConstraintsArray: OpeningEnvelopes
{
    *Constraint: LIST(DocProp.OPEN, CHANGE, Duplex.None, WARNING_220)
    *Constraint: LIST(PaperType.Envelope, NORMAL)
}
)";

constexpr const char16_t* kForbidden = u"\\/:,;*?\"<>|";

class FavoriteFileButtons : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    ui::SetIdleTime(100);
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    CUICmd_Favorite::ResetFavoriteFeatures();
    model_ = std::make_unique<Model>(std::string(kSelection) + Extra());
  }
  // The description text the suite adds beside the selection.
  virtual std::string Extra() { return kOpeningCheck; }
  void TearDown() override {
    model_.reset();
    CUICmd_Favorite::ResetFavoriteFeatures();
    CoUninitialize();
    ui::Reset();
  }
  IDataMgr& Data() { return model_->Data(); }
  std::u16string String(IDataMgr& data, UINT id) {
    std::u16string text;
    data.LoadDefaultString(id, text);
    return text;
  }
  // Exports the user favorite `name` (stored with a value of its own) into
  // the file the save dialog is given; returns the name it proposed.
  std::u16string Export(const std::u16string& name, const std::u16string& file) {
    CUICmd_Favorite command(Data());
    EXPECT_TRUE(command.CreateUserFavorite(name));
    EXPECT_TRUE(command.SaveFavoriteValues(name, 0, "Duplex", u"DuplexShortEdge"));
    EXPECT_TRUE(command.SetComment(name, 0, u"weekly\r\nfor the board"));
    CFavoriteDataCache cache(Data());
    EXPECT_TRUE(cache.Fill());
    cache.SetCurrent(static_cast<LONG>(cache.GetCount() - 1));
    EXPECT_EQ(Data().SetValueW("FavoriteNameEdit", name), S_OK);
    CButton_OpenFavoriteFileSave button(ui_, Data(), nullptr, "BTN_D048_FavoriteFileSave", "DLG_D048_EditSetting",
                                        &cache);
    std::u16string proposed;
    ui::Queue({ui::Call([&](HWND window) {
                 WCHAR text[MAX_PATH] = {};
                 GetDlgItemTextW(window, IDC_FILE_NAME, text, MAX_PATH);
                 proposed = text;
               }),
               ui::SetText(IDC_FILE_NAME, file), ui::Click(IDOK)});
    button.Export();
    return proposed;
  }
  // Imports `file` into a cache of `model`'s favorites; the dialog steps
  // after the first choice are the test's.
  bool Import(Model& model, CFavoriteDataCache& cache, const std::u16string& file, std::vector<ui::Step> then) {
    EXPECT_TRUE(cache.Fill());
    CButton_FavoriteFileRead button(ui_, model.Data(), nullptr, "BTN_D048_FavoriteFileRead", "DLG_D048_EditSetting",
                                    &cache);
    ui::Queue({ui::SetText(IDC_FILE_NAME, file), ui::Click(IDOK)});
    ui::Queue(std::move(then));
    return button.Import();
  }
  std::unique_ptr<Model> model_;
  UIInfo ui_;
};

TEST_F(FavoriteFileButtons, TheProposedFileNameHasNoBlanksAroundItAndNoForbiddenCharacters) {
  struct Case {
    std::u16string name, file;
  } cases[] = {{u"Report: A/B", u"Report AB"},
               {u"  Draft  ", u"Draft"},
               {u"   ", u"   "},
               {u"a\\b*c?d\"e<f>g|h,i;j", u"abcdefghij"},
               {u"\u3000Full\u3000", u"\u3000Full\u3000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.name));
    std::u16string name = c.name;
    CButton_OpenFavoriteFileSave::MakeFileName(name, kForbidden);
    EXPECT_EQ(name, c.file);
  }
}

TEST_F(FavoriteFileButtons, AFavoriteExportedOnOneQueueIsImportedOnASecondQueue) {
  const std::u16string folder = FavoriteFileFolder(Data());
  EXPECT_NE(folder.find(u"\\Orbel\\Favorites"), std::u16string::npos) << WideToUtf8(folder);
  EXPECT_EQ(Export(u"Report: A/B", u"weekly"), u"Report AB");
  const std::u16string file = folder + u"\\weekly.kvq";
  ASSERT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << "the default extension was added";

  Model second(kSelection, u"Lumeno (second floor)");
  CFavoriteDataCache cache(second.Data());
  ASSERT_TRUE(Import(second, cache, file, {}));
  ASSERT_EQ(cache.GetCount(), 4u);
  const FavoriteEntry* imported = cache.GetEntry(3);
  EXPECT_EQ(imported->Name, u"Report: A/B");
  EXPECT_EQ(imported->ID, 0);
  EXPECT_EQ(imported->Comment, u"weekly\r\nfor the board");
  EXPECT_EQ(imported->Settings.at("Duplex"), u"DuplexShortEdge");
  EXPECT_EQ(cache.GetCurrent(), 0) << "a new name leaves the selection";
  // Until the dialog's OK, the favorite is the list's only.
  EXPECT_FALSE(CUICmd_Favorite(second.Data()).IsExist(u"Report: A/B"));
}

// The export and import buttons' file dialogs carry the system's labels and
// buttons in the user's interface language, as the system's own dialogs do.
TEST_F(FavoriteFileButtons, TheFileDialogsLabelsAndButtonsAreInTheUsersLanguage) {
  // The driver reads the language of its own texts once per process: read
  // here first, the cases change only the system's texts, and the tests after
  // this one find the driver's as they were.
  Kvpf::GetUserUILanguage();
  struct Case {
    const char* ui_language;
    std::vector<std::u16string> labels;
    std::u16string save, open, cancel;
  } cases[] = {
      {"0x0409", {u"File &name:", u"Files of &type:"}, u"&Save", u"&Open", u"Cancel"},
      {"0x0411", {u"ファイル名(&N):", u"ファイルの種類(&T):"}, u"保存(&S)", u"開く(&O)", u"キャンセル"},
      {"0x0407", {u"Datei&name:", u"Datei&typ:"}, u"&Speichern", u"Ö&ffnen", u"Abbrechen"},
      {"0x040C", {u"&Nom du fichier :", u"&Type :"}, u"&Enregistrer", u"&Ouvrir", u"Annuler"},
      {"0x041E", {u"ชื่อไฟล์(&N):", u"ชนิดไฟล์(&T):"}, u"บันทึก(&S)", u"เปิด(&O)", u"ยกเลิก"},
  };
  Model second(kSelection, u"Lumeno (second floor)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ui_language);
    sandbox_.Set("uilanguage", c.ui_language);
    ui::Reset();
    ui::SetIdleTime(100);
    // The folder's name is the model's, in the user's language too.
    const std::u16string folder = FavoriteFileFolder(Data());
    const std::u16string file = u"weekly-" + pal::ToUtf16(c.ui_language);
    Export(u"Weekly " + pal::ToUtf16(c.ui_language), file);
    CFavoriteDataCache cache(second.Data());
    ASSERT_TRUE(Import(second, cache, folder + u"\\" + file + u".kvq", {}));
    const auto shown = ui::Shown();
    ASSERT_EQ(shown.size(), 2u);  // the save dialog, then the open dialog
    for (const ui::WindowShown& dialog : shown) {
      std::vector<std::u16string> labels;
      for (const ui::ControlShown& control : dialog.controls)
        if (control.class_name == u"Static") labels.push_back(control.text);
      EXPECT_EQ(labels, c.labels);
      EXPECT_EQ(dialog.Control(IDCANCEL)->text, c.cancel);
    }
    EXPECT_EQ(shown[0].Control(IDOK)->text, c.save);
    EXPECT_EQ(shown[1].Control(IDOK)->text, c.open);
  }
}

TEST_F(FavoriteFileButtons, AFileOfAnotherDriverIsRefusedAndTheOpenDialogShownAgain) {
  const std::u16string file = core_test::kStaging + u"other.kvq";
  Model other(kSelection, u"Lumeno 5300", u"Orbel Lumeno 5300");
  FavoriteEntry entry;
  entry.Name = u"Theirs";
  ASSERT_TRUE(CFavoriteINIFileInfo(file, other.Data()).WriteFavoritesFile(entry));

  CFavoriteDataCache cache(Data());
  EXPECT_TRUE(Import(*model_, cache, file, {ui::Answer(IDOK), ui::Click(IDCANCEL)}));
  EXPECT_EQ(cache.GetCount(), 3u);
  const auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].caption, String(Data(), 4093));
  EXPECT_NE(shown[1].text.find(u"other.kvq"), std::u16string::npos);
  EXPECT_EQ(shown[1].type & 0xF0u, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_EQ(shown[2].result, IDCANCEL) << "the open dialog again";
}

TEST_F(FavoriteFileButtons, AFavoriteWithAUsedNameIsSelectedForRenaming) {
  const std::u16string file = core_test::kStaging + u"standard.kvq";
  FavoriteEntry entry;
  entry.Name = u"Standard";
  ASSERT_TRUE(CFavoriteINIFileInfo(file, Data()).WriteFavoritesFile(entry));
  CFavoriteDataCache cache(Data());
  EXPECT_FALSE(Import(*model_, cache, file, {ui::Answer(IDOK)}));
  ASSERT_EQ(cache.GetCount(), 4u);
  EXPECT_EQ(cache.GetCurrent(), 3);
  EXPECT_EQ(cache.GetEntry(3)->ID, 0);
  const auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].caption, String(Data(), 4099));
  EXPECT_NE(shown[1].text.find(u"Standard"), std::u16string::npos);
}

TEST_F(FavoriteFileButtons, AFileThatCannotBeReadIsNotAppended) {
  const std::u16string file = core_test::kStaging + u"broken.kvq";
  core_test::PutText(
      file, "[Header]\r\nModel Name=Orbel Lumeno 4200\r\nSel Name=0041\r\n[Duplex]\r\n[Copies]\r\nKeyword=2\r\n");
  CFavoriteDataCache cache(Data());
  EXPECT_TRUE(Import(*model_, cache, file, {ui::Answer(IDOK)}));
  EXPECT_EQ(cache.GetCount(), 3u);
  const auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].caption, String(Data(), 9400));
}

// The header of an export file of this printer for a favorite `name`.
std::string FileHeader(std::u16string_view name) {
  return "[Header]\r\nModel Name=Orbel Lumeno 4200\r\nSel Name=" + WideToUtf8(CFavoriteINIFileInfo::EncodeHex(name)) +
         "\r\n";
}

// Every section is read, however many there are, and only the favorite's
// own settings are kept: sections named as pseudo-features or paths are
// dropped. A file too large to be an export file is refused unread.
TEST_F(FavoriteFileButtons, AFileIsReadWholeOrRefusedAndOnlyTheFavoritesSettingsAreKept) {
  const std::u16string many = core_test::kStaging + u"many.kvq";
  std::string text = FileHeader(u"Many");
  for (int i = 0; i < 3000; ++i) text += "[Junk" + std::to_string(i) + "]\r\nKeyword=x\r\n";
  text += "[..\\..\\Windows\\evil]\r\nKeyword=1\r\n[DocProp]\r\nKeyword=OPEN\r\n[IsFavoriteChanged]\r\nKeyword=False\r\n";
  text += "[Duplex]\r\nKeyword=DuplexShortEdge\r\n";
  core_test::PutText(many, text);
  CFavoriteDataCache cache(Data());
  EXPECT_TRUE(Import(*model_, cache, many, {}));
  ASSERT_EQ(cache.GetCount(), 4u);
  const FavoriteSettings& settings = cache.GetEntry(3)->Settings;
  EXPECT_EQ(settings, (FavoriteSettings{{"Duplex", u"DuplexShortEdge"}}));

  const std::u16string large = core_test::kStaging + u"large.kvq";
  core_test::PutText(large, FileHeader(u"Large") + "[Duplex]\r\nKeyword=" + std::string(2 << 20, 'a') + "\r\n");
  ui::Reset();
  CFavoriteDataCache refused(Data());
  EXPECT_TRUE(Import(*model_, refused, large, {ui::Answer(IDOK)}));
  EXPECT_EQ(refused.GetCount(), 3u);
  const auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].caption, String(Data(), 9400));
}

// An imported name goes through the check the name box lends the cache (here
// one that, as the box does, refuses blanks only), and may hold nothing a
// one-line box cannot: such a file is refused with the read-failed message
// and the list stays as it was.
TEST_F(FavoriteFileButtons, ImportedNamesPassTheNameBoxCheck) {
  const std::u16string file = core_test::kStaging + u"imported.kvq";
  auto blanksRefused = std::make_shared<const CFavoriteDataCache::NameCheck>(
      [](const std::u16string& name) { return name.find_first_not_of(u" \u3000") != std::u16string::npos; });
  auto import = [&](const std::u16string& name, std::vector<ui::Step> then) {
    core_test::PutText(file, FileHeader(name) + "[Duplex]\r\nKeyword=DuplexShortEdge\r\n");
    ui::Reset();
    CFavoriteDataCache cache(Data());
    cache.SetNameCheck(blanksRefused);
    EXPECT_TRUE(Import(*model_, cache, file, std::move(then)));
    return cache.GetCount();
  };
  const std::u16string refused[] = {u"   ", u"\u3000\u3000", u"Line\r\nFeed", u"Escape\x1b%-12345X",
                                    std::u16string(u"Cut\0Here", 8), u"Tab\there"};
  for (const std::u16string& name : refused) {
    SCOPED_TRACE(WideToUtf8(CFavoriteINIFileInfo::EncodeHex(name)));
    EXPECT_EQ(import(name, {ui::Answer(IDOK)}), 3u);
    const auto shown = ui::Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].caption, String(Data(), 9400));
  }
  // A name the file cannot spell (not four digits a character) is none.
  core_test::PutText(file, "[Header]\r\nModel Name=Orbel Lumeno 4200\r\nSel Name=004\r\n[Duplex]\r\nKeyword=x\r\n");
  ui::Reset();
  CFavoriteDataCache odd(Data());
  EXPECT_TRUE(Import(*model_, odd, file, {ui::Answer(IDOK)}));
  EXPECT_EQ(odd.GetCount(), 3u);
  // What a user may type is taken as it stands.
  EXPECT_EQ(import(u"Imported ..\\ \"quoted\"", {}), 4u);
}

TEST_F(FavoriteFileButtons, AConflictingFavoriteIsResolvedInTheListAndThePrinterKeepsItsSettings) {
  const std::u16string file = core_test::kStaging + u"envelopes.kvq";
  FavoriteEntry entry;
  entry.Name = u"Envelopes";
  entry.Settings = {{"PaperType", u"Envelope"}, {"Duplex", u"DuplexLongEdge"}};
  ASSERT_TRUE(CFavoriteINIFileInfo(file, Data()).WriteFavoritesFile(entry));

  const std::unique_ptr<std::map<std::string, std::string>> before(Data().GetAllCurrentOptions());
  CFavoriteDataCache cache(Data());
  EXPECT_TRUE(Import(*model_, cache, file, {ui::Answer(IDOK)}));
  const std::unique_ptr<std::map<std::string, std::string>> after(Data().GetAllCurrentOptions());
  EXPECT_EQ(*after, *before);

  ASSERT_EQ(cache.GetCount(), 4u);
  const FavoriteSettings& settings = cache.GetEntry(3)->Settings;
  EXPECT_EQ(settings.at("PaperType"), u"Envelope");
  EXPECT_EQ(settings.count("Duplex") ? WideToUtf8(settings.at("Duplex")) : "default", "None");
  const auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].caption, String(Data(), 4146));
  EXPECT_NE(shown[1].text.find(u"Envelopes"), std::u16string::npos);
  EXPECT_NE(shown[1].text.find(u"2-Sided Printing"), std::u16string::npos) << WideToUtf8(shown[1].text);
}

}  // namespace

namespace {

// A customized package: the tone is locked to its default.
const char kCustomized[] = R"(
*CustomizedDriver: True
*Feature: LockedTone
{
    *Name: "Tone"
    *OEMDataType: OEMDM
    *InputType: PickOne
    *DefaultOption: Soft
    *CustomizeFlag: NotChange
    *Option: Soft
    *Option: Hard
}
)";

class CustomizedFavoriteFile : public FavoriteFileButtons {
 protected:
  std::string Extra() override { return kCustomized; }
};

TEST_F(CustomizedFavoriteFile, AFavoriteTheCustomizationForbidsIsRefused) {
  ASSERT_TRUE(Data().GetDeviceModelMgr()->IsCustomizedDriver());
  const std::u16string file = core_test::kStaging + u"hard.kvq";
  FavoriteEntry entry;
  entry.Name = u"Hard Tone";
  entry.Settings = {{"LockedTone", u"Hard"}};
  ASSERT_TRUE(CFavoriteINIFileInfo(file, Data()).WriteFavoritesFile(entry));
  std::u16string printerID;
  ASSERT_TRUE(CFavoriteINIFileInfo(file, Data()).GetCustomizeID(printerID));
  char16_t written[256] = {};
  GetPrivateProfileStringW(u"Header", u"CustomizeID", u"", written, 256, file.c_str());
  EXPECT_EQ(std::u16string(written), printerID);

  CFavoriteDataCache probe(Data());
  ASSERT_TRUE(probe.Fill());
  const size_t stored = probe.GetCount();
  CFavoriteDataCache cache(Data());
  EXPECT_TRUE(Import(*model_, cache, file, {ui::Answer(IDOK)}));
  EXPECT_EQ(cache.GetCount(), stored) << "not appended";
  const auto shown = ui::Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].caption, String(Data(), 4166));

  // Under a name already used, the customization has its say all the same.
  entry.Name = u"Standard";
  ASSERT_TRUE(CFavoriteINIFileInfo(file, Data()).WriteFavoritesFile(entry));
  ui::Reset();
  CFavoriteDataCache again(Data());
  EXPECT_TRUE(Import(*model_, again, file, {ui::Answer(IDOK)}));
  EXPECT_EQ(again.GetCount(), stored) << "not appended";
  const auto refused = ui::Shown();
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[1].caption, String(Data(), 4166));

  // The printer's own identifier names the customization: another queue has
  // another one.
  Model second(std::string(kSelection) + kCustomized, u"Lumeno (second floor)");
  EXPECT_FALSE(CFavoriteINIFileInfo(file, second.Data()).IsFileForThisPrinter());
  EXPECT_TRUE(CFavoriteINIFileInfo(file, Data()).IsFileForThisPrinter());
}

}  // namespace
