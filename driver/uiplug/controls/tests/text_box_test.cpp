// The checked text boxes on the print position template, driven as a user
// would: a single-byte box refuses a double-byte character with its message
// and puts the last text it took back; the plain box undoes a text beyond
// its lengths.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EditBox.h"
#include "controls_fixture.h"
#include "dialog_harness.h"
#include "dialog_texts.h"
#include "resource.h"

namespace {

using namespace Kvpf;
using controls_test::DialogHarness;
using controls_test::ItemText;
using controls_test::Model;
using controls_test::ShownMessages;
using controls_test::UIInfo;
namespace ui = pal::ui;

const char* const kLayout = R"(
*Feature: TestUserId
{
    *Name: "User &ID"
    *OEMDataType: TEMPORARY
    *DataType: STR(20)
    *InputType: Text
    *MaxLength: 8
    *MinLength: 1
    *DefaultOption: "guest"
    *CodeRange: Ascii
    {
        *MinMaxSb: "20,7e"
    }
}
*Dialog: DLG_D094_UserId
{
    *Resource: RESDLL.StringRes.2600
    *EditBox: EDT_D094_UserId
    {
        *Feature: TestUserId
        *Resource: RESDLL.StringRes.2602
        *Title: RESDLL.StringRes.2601
    }
}
)";

class TextBoxes : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    ui::Reset();
    model_ = std::make_unique<Model>(kLayout);
  }
  void TearDown() override {
    harness_.reset();
    model_.reset();
    ui::Reset();
  }
  template <typename Box>
  INT_PTR Run(std::vector<ui::Step> steps) {
    harness_ = std::make_unique<DialogHarness>(model_->Data(), [this](HWND dialog, auto& controls) {
      controls.push_back(std::make_unique<Box>(ui_, model_->Data(), dialog, "EDT_D094_UserId"));
    });
    steps.push_back(ui::Click(IDOK));
    return harness_->Run(IDD_DLG_PRINT_POSITION, std::move(steps));
  }
  static ui::Step Read(std::u16string& out) {
    return ui::Call([&out](HWND dialog) { out = ItemText(dialog, IDC_POSITION_NAME); });
  }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<DialogHarness> harness_;
};

TEST_F(TextBoxes, ASingleByteBoxRefusesADoubleByteCharacter) {
  std::u16string after_refusal;
  const int field = IDC_POSITION_NAME;
  Run<CEditBoxSBCS>({ui::Click(field), ui::SetText(field, u"\uff21dmin"), ui::Click(IDC_POSITION_LEFTRIGHT),
                     ui::Answer(IDOK), Read(after_refusal), ui::Click(field), ui::SetText(field, u"admin"),
                     ui::Click(IDC_POSITION_LEFTRIGHT)});
  EXPECT_EQ(after_refusal, u"guest") << "the last text taken comes back";
  EXPECT_EQ(ShownMessages(), (std::vector<std::u16string>{u"Text Too Long: User ID takes 1 to 8 characters."}));
  EXPECT_EQ(model_->Value("TestUserId"), "admin");
}

TEST_F(TextBoxes, APlainBoxUndoesATextBeyondItsLengths) {
  std::u16string after;
  const int field = IDC_POSITION_NAME;
  // An emptied field is below the minimum length: the paste is undone.
  Run<CEditBox>({ui::Click(field), ui::SetText(field, u""), ui::Click(IDC_POSITION_LEFTRIGHT), Read(after)});
  EXPECT_EQ(after, u"guest");
  EXPECT_EQ(model_->Value("TestUserId"), "guest");
  EXPECT_TRUE(ShownMessages().empty()) << "the plain box shows no message";
}

// The double-byte box cuts a text to its maximum in bytes of the code page,
// or in characters when the printer takes UTF-8 texts.
TEST_F(TextBoxes, TheDoubleByteBoxCutsToTheMaximumInBytesOrCharacters) {
  sandbox_.Set("codepage", "932");
  std::u16string bytes_cut, chars_cut;
  Run<CEditBoxMBCS>({ui::Call([&](HWND) {
    auto* box = dynamic_cast<CEditBoxMBCS*>(harness_->controls().front().get());
    ASSERT_NE(box, nullptr);
    bytes_cut = u"\u3042\u3044\u3046\u3048\u304a";
    EXPECT_TRUE(box->TruncateToLimit(bytes_cut));
    model_->Set("pfsst_PJLUTF8", "On");
    chars_cut = u"\u3042\u3044\u3046\u3048\u304a";
    EXPECT_FALSE(box->TruncateToLimit(chars_cut));
  })});
  EXPECT_EQ(bytes_cut, u"\u3042\u3044\u3046\u3048") << "8 bytes: four double-byte characters";
  EXPECT_EQ(chars_cut, u"\u3042\u3044\u3046\u3048\u304a") << "five characters of eight";
}

}  // namespace
