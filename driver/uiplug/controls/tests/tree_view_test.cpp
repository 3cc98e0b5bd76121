// A tree control's layout shown as a tree view: an item for each node whose
// feature is in the model or that holds such items, named by its feature or
// by its own name string, in layout order.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CheckBox.h"
#include "control_host.h"
#include "controls_fixture.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

constexpr int kTreeId = 100;

const char* const kLayout = R"(
*Dialog: DLG_D097_Tree
{
    *Resource: RESDLL.StringRes.2600
    *Tree: TV_D097_Settings
    {
        *Resource: RESDLL.StringRes.100
        *Node: TVI_D097_Paper
        {
            *rcNameID: RESDLL.StringRes.2952
            *Node: TVI_D097_PaperSize
            {
                *Feature: PaperSize
            }
            *Node: TVI_D097_Missing
            {
                *Feature: NoSuchFeature
                *Node: TVI_D097_BelowMissing
                {
                    *Feature: Duplex
                }
            }
        }
        *Node: TVI_D097_Empty
        {
            *rcNameID: RESDLL.StringRes.2953
        }
        *Node: TVI_D097_Duplex
        {
            *Feature: Duplex
        }
    }
    *Tree: TV_D097_Nothing
    {
        *Resource: RESDLL.StringRes.101
        *Node: TVI_D097_OnlyMissing
        {
            *Feature: NoSuchFeature
        }
    }
}
)";

class TreeView : public pal::test::SandboxTest {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(kLayout); }
  void TearDown() override { model_.reset(); }
  UIInfo ui_;
  std::unique_ptr<Model> model_;
};

TEST_F(TreeView, ShowsTheNodesThatHoldAFeatureOfTheModel) {
  pal::test::ControlHost host(300, 300);
  HWND tree = host.Add(WC_TREEVIEWW, WS_VISIBLE | TVS_HASLINES, 0, 0, 200, 200, kTreeId);
  HWND none = host.Add(WC_TREEVIEWW, WS_VISIBLE, 0, 200, 200, 50, kTreeId + 1);
  CTreeView view(ui_, model_->Data(), host.window(), "TV_D097_Settings");
  ASSERT_TRUE(view.Initialize(nullptr));
  view.OnInitDialog(0);
  // Depth first: the paper group and its size, then 2-sided printing; the
  // node of a missing feature goes with what lies below it, and a node
  // without a feature or items goes too.
  EXPECT_EQ(pal::ui::DescribeControl(tree).items,
            (std::vector<std::u16string>{u"Paper", u"Paper Size", u"2-Sided Printing"}));
  ASSERT_EQ(view.GetChildren().size(), 2u);
  EXPECT_EQ(view.GetChildren()[0]->GetChildren().size(), 1u);
  // A refresh of the plain tree changes nothing.
  view.UpdateState(0);
  EXPECT_EQ(pal::ui::DescribeControl(tree).items.size(), 3u);

  CTreeView empty(ui_, model_->Data(), host.window(), "TV_D097_Nothing");
  EXPECT_FALSE(empty.Initialize(nullptr));
  EXPECT_FALSE(IsWindowVisible(none)) << "a tree without items is hidden";
}

}  // namespace
