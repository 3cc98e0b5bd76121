// What the favorites' tests add to the sample's description (the favourite
// in use as the favourites selector keeps it), and the fixture of the
// favorites' dialogs over that sample.
#pragma once

#include <memory>

#include "UICmdFavorite.h"
#include "controls_fixture.h"
#include "kill_rounds.h"
#include "pal/user.h"
#include "sandbox.h"

namespace favorites_test {

inline constexpr char kSelection[] = R"(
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
*Feature: IsFavoriteChanged
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: True
    *Option: False
    *Option: True
}
)";

// The sample with the selection above in a sandbox of the test's own, the
// favourites' keyword list and the scripted driver fresh for each test.
class FavoritesDialogTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    pal::ui::Reset();
    Kvpf::CUICmd_Favorite::ResetFavoriteFeatures();
    model_ = std::make_unique<controls_test::Model>(kSelection);
  }
  void TearDown() override {
    model_.reset();
    Kvpf::CUICmd_Favorite::ResetFavoriteFeatures();
    pal::ui::Reset();
  }
  Kvpf::IDataMgr& Data() { return model_->Data(); }
  // In the second process of kill rounds, in place of SetUp: the first
  // process's printer, with the scripted driver and the keyword list fresh.
  void UseTheKillRoundsPrinter() {
    pal::test::UseKillRoundsRoot(root());
    pal::ui::Reset();
    Kvpf::CUICmd_Favorite::ResetFavoriteFeatures();
    model_ = std::make_unique<controls_test::Model>(controls_test::Model::Installed{});
  }

  std::unique_ptr<controls_test::Model> model_;
};

}  // namespace favorites_test
