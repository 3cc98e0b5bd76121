// The favourite buttons of the Paper/Output tab and the stored favourite the
// selector reads: the load-setting button is dimmed while the printer keeps
// no saved setting in the user's registry; the paper and output defaults drop
// the favourite in use on PCL and QDV models and restore the paper and
// output settings (PS, PCL) or all of them (QDV); a favourite's stored value
// is removed from its key.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ButtonOpenLoadSetting.h"
#include "UICmdFavorite.h"
#include "controls_fixture.h"
#include "pal/registry.h"
#include "settings/PrinterUserKey.h"
#include "util/CoreUtil.h"
#include "util/CurrentUserRegAccess.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

// The favourite in use, which the sample's selector keeps.
const char kFavoriteInUse[] = R"(
*Feature: FavoriteCurrentSelName
{
    *OEMDataType: TEMPORARY
    *DataType: STR(64)
    *InputType: Text
    *MaxLength: 63
    *DefaultOption: ""
}
*Feature: FavoriteCurrentSelID
{
    *OEMDataType: TEMPORARY
    *InputType: Integer
    *MinValue: 0
    *MaxValue: 65535
    *DefaultOption: "1"
}
)";

class FavoriteButtons : public pal::test::SandboxTest {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(kFavoriteInUse); }
  void TearDown() override { model_.reset(); }
  ConstraintLevel LoadSettingLevel() {
    CCstHandler_OpenLoadSetting handler(&model_->Handler(), model_->Data());
    return handler.GetFeatureConstraintLevel("Defaults");
  }
  std::u16string FavoriteKey() { return GetFavoriteKeyPath(model_->Mgr().GetPrinterHandle()); }
  std::unique_ptr<Model> model_;
  UIInfo ui_;
};

TEST_F(FavoriteButtons, TheLoadSettingButtonIsDimmedWithoutAStoredFavorite) {
  const ConstraintLevel core = model_->Handler().GetFeatureConstraintLevel("Defaults");
  ASSERT_NE(core, kCstDimout);
  EXPECT_EQ(LoadSettingLevel(), kCstDimout) << "no favourite key";
  HKEY key = nullptr;
  ASSERT_EQ(
      RegCreateKeyExW(HKEY_CURRENT_USER, FavoriteKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(LoadSettingLevel(), kCstDimout) << "a key without favourites";
  // The selector's favourites are not what the load dialog offers.
  CUICmd_Favorite favorites(model_->Data());
  ASSERT_TRUE(favorites.CreateUserFavorite(u"Mine"));
  EXPECT_EQ(LoadSettingLevel(), kCstDimout) << "only the selector's favourites";
  const std::u16string saved = FavoriteKey() + u"\\" + MakeFavoriteStoredName(u"Office", FavoriteKind::kSavedSetting);
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, saved.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(LoadSettingLevel(), core) << "a saved setting";
}

class RecordingDefaults : public CButton_DefaultPaperOutput {
 public:
  using CButton_DefaultPaperOutput::CButton_DefaultPaperOutput;
  void RestoreDefaultsPaperOutput() override { paperOutput = true; }
  bool paperOutput = false;
};

TEST_F(FavoriteButtons, PaperOutputDefaultsDropTheFavoriteInUseOnPclAndQdv) {
  struct Case {
    const char* pdl;
    bool dropped;
    bool paperOutput;  // else every setting's default
  };
  const Case cases[] = {{"PS", false, true}, {"PCL", true, true}, {"QDV", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pdl);
    model_->Set("PDLKind", c.pdl);
    model_->Set("FavoriteCurrentSelName", "Mine");
    model_->Set("FavoriteCurrentSelID", "0");
    model_->Set("Duplex", "DuplexShortEdge");
    RecordingDefaults button(ui_, model_->Data(), nullptr, "BTN_PaperOutputDefaults", "TAB_T003_PaperOutput");
    button.RestoreDefaults();
    EXPECT_EQ(model_->Value("FavoriteCurrentSelName"), c.dropped ? "" : "Mine");
    EXPECT_EQ(model_->Value("FavoriteCurrentSelID"), c.dropped ? "1" : "0");
    EXPECT_EQ(button.paperOutput, c.paperOutput);
  }
}

TEST_F(FavoriteButtons, ADeletedValueLeavesTheKeyTheFavoriteListNames) {
  CUICmd_Favorite favorites(model_->Data());
  ASSERT_TRUE(favorites.CreateUserFavorite(u"Mine"));
  ASSERT_TRUE(favorites.SaveFavoriteValues(u"Mine", 0, "Duplex", u"DuplexShortEdge"));
  // A user's favourite is kept under its name and "_UserDef", in hex.
  const CCurrentUserRegAccess key(FavoriteKey() + u"\\" + WideToHexString(u"Mine_UserDef"));
  std::u16string value;
  ASSERT_TRUE(key.GetString(u"Duplex", value));
  EXPECT_EQ(value, u"DuplexShortEdge");
  CFavoriteFromReg stored(favorites, u"Mine", 0);
  ASSERT_TRUE(stored.GetValue("Duplex", value));
  stored.DeleteValue("Duplex");
  EXPECT_FALSE(key.GetString(u"Duplex", value));
  EXPECT_FALSE(stored.GetValue("Duplex", value));
  EXPECT_TRUE(key.KeyExists()) << "the favourite stays";
}

}  // namespace
