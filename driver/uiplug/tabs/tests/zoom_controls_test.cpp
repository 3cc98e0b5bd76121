// The Basic tab's zoom controls: when the zoom value box is read-only and
// when it takes any text, and the Heron copies box's centred text line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ZoomControls.h"
#include "controls_fixture.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

class ZoomControls : public pal::test::SandboxTest {
 protected:
  void SetUp() override { model_ = std::make_unique<Model>(); }
  void TearDown() override { model_.reset(); }
  std::unique_ptr<Model> model_;
  UIInfo ui_;
};

TEST_F(ZoomControls, TheZoomValueIsReadOnlyOnlyWhileTheZoomIsOffWithoutLayoutOrWithAPoster) {
  struct Case {
    const char* zoom;
    const char* multipleUp;
    const char* layout;
    bool readOnly;
  };
  const Case cases[] = {
      {"Off", "None", "None", true},    {"Off", "None", "Poster", true}, {"Off", "TwoUp", "Poster", true},
      {"Off", "TwoUp", "None", false},  {"Off", "None", "Booklet", false}, {"On", "None", "None", false},
      {"On", "None", "Poster", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zoom) + " " + c.multipleUp + " " + c.layout);
    model_->Data().answers = {{"ApplicationZoom", c.zoom}, {"MultipleUp", c.multipleUp}, {"PageLayout", c.layout}};
    IDataMgr& data = model_->Data();
    EXPECT_EQ(IsZoomOffWithoutLayout(data) || IsZoomOffWithPoster(data), c.readOnly);
  }
}

TEST_F(ZoomControls, AnyZoomTextIsTakenWhileTheZoomIsOff) {
  CEditBox_ApplicationZoom box(ui_, model_->Data(), nullptr, "EDT_T013_SpecifyZoomValue");
  model_->Data().answers = {{"ApplicationZoom", "Off"}};
  std::u16string text = u"99999";
  EXPECT_FALSE(box.IsInvalidText(text));
}

TEST(HeronCopies, TheTextLineIsCentredInTheBox) {
  struct Case {
    RECT client;
    int textHeight;
    RECT expected;
  };
  const Case cases[] = {
      {{0, 0, 40, 20}, 8, {0, 6, 40, 14}},   // 6 px off the top and the bottom
      {{0, 0, 40, 21}, 8, {0, 7, 40, 14}},   // half a pixel rounds up
      {{0, 0, 40, 20}, 20, {0, 0, 40, 20}},  // a full box keeps its rectangle
  };
  for (const Case& c : cases) {
    const RECT r = CenteredTextRect(c.client, c.textHeight);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.right, c.expected.right);
  }
}

}  // namespace
