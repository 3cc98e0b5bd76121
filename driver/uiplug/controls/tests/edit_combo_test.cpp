// Edit combo boxes: the typed text written with the caret at its end, the
// edit field subclassed for the dialog's keys, focus losses to Cancel left
// unchecked, and the names of saved settings held to the device's lengths,
// in characters or in bytes of the code page (iconv counts the bytes).
#include <iconv.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "EditComboBox.h"
#include "control_host.h"
#include "controls_fixture.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;

// The same number ends the combo box's *Resource in kLayout. The box is given only the parent
// window and its name in the layout, so the two numbers have to stay equal.
constexpr int kComboId = 300;

const char* const kLayout = R"(
*Dialog: DLG_D096_Names
{
    *Resource: RESDLL.StringRes.2600
    *EditComboBox: CMB_D096_Name
    {
        *Feature: PrintPositionName
        *Resource: RESDLL.StringRes.300
    }
}
)";

// The bytes of the text in the code page, as iconv counts them.
size_t IconvBytes(const std::u16string& text, const char* code_page) {
  // The byte order is named, so iconv neither expects nor skips a byte order mark.
  iconv_t cd = iconv_open(code_page, "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return static_cast<size_t>(-1);
  std::string in(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  // Four bytes for each UTF-16 unit and four spare ones are more than the code pages used here
  // need, so a failed conversion means a character the page lacks, not a full buffer.
  std::string out(text.size() * 4 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t left = in.size(), room = out.size();
  // iconv returns the number of inexact conversions, not a length. The bytes written are the room
  // used up: ten kana give a buffer of 44 bytes, 24 stay free, and the result is 20.
  const size_t converted = iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  return converted == static_cast<size_t>(-1) ? static_cast<size_t>(-1) : out.size() - room;
}

// A saved-settings name of 1 to 16.
class NameBox : public CEditComboBox_Favorite {
 public:
  using CEditComboBox_Favorite::CEditComboBox_Favorite;
  // Both limits are fixed here, so the tests do not depend on the lengths that the model gives for
  // the feature.
  int GetMaxLength() override { return 16; }
  int GetMinLength() override { return 1; }
  // Stands in for the check of the typed text and only counts, so a test sees whether a command
  // led to a check.
  LRESULT OnEditUpdate(CMsgInfo& /*msg*/) override {
    ++edits;
    return 1;
  }
  // As a subclass marks itself while it puts a refused text back.
  void SetRestoring() { flags_ |= kRestoring; }
  int edits = 0;
};

class EditCombo : public pal::test::SandboxTest {
 protected:
  // The windows and the model must exist before the box, which looks for its control when it is
  // initialized. The display is begun only after Initialize has succeeded.
  void SetUp() override {
    model_ = std::make_unique<Model>(kLayout);
    combo_ = host_.Add(u"ComboBox", WS_VISIBLE | CBS_DROPDOWN | WS_TABSTOP, 0, 0, 150, 100, kComboId);
    cancel_ = host_.Add(u"Button", WS_VISIBLE | WS_TABSTOP, 0, 120, 60, 20, IDCANCEL, u"Cancel");
    other_ = host_.Add(u"Button", WS_VISIBLE | WS_TABSTOP, 70, 120, 60, 20, 400, u"Other");
    box_ = std::make_unique<NameBox>(ui_, model_->Data(), host_.window(), "CMB_D096_Name");
    ASSERT_TRUE(box_->Initialize(nullptr));
    box_->OnInitDialog(0);
  }
  void TearDown() override {
    // The box was built on the model's data, so it goes first.
    box_.reset();
    model_.reset();
  }
  // Only describes a loss of focus. It does not say where the focus went, so tests that depend on
  // that must move it with SetFocus first.
  CMsgInfo KillFocus() { return CMsgInfo(WM_COMMAND, MAKEWPARAM(kComboId, CBN_KILLFOCUS), 0, host_.window()); }

  UIInfo ui_;
  std::unique_ptr<Model> model_;
  pal::test::ControlHost host_{300, 200};
  HWND combo_ = nullptr, cancel_ = nullptr, other_ = nullptr;
  std::unique_ptr<NameBox> box_;
};

TEST_F(EditCombo, TextIsWrittenWithTheCaretAtItsEnd) {
  box_->SetEditText(u"Twelve chars");
  DWORD start = 0, end = 0;
  // Equal start and end mean a bare caret with nothing selected; 12 is the length of the text, so
  // the caret stands behind the last character.
  SendMessageW(combo_, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 12u);
  EXPECT_EQ(end, 12u);
  EXPECT_EQ(box_->GetEditText(), u"Twelve chars");
}

TEST_F(EditCombo, TheEditFieldHandsTheDialogsKeysOn) {
  ASSERT_NE(box_->GetEditWindow(), nullptr);
  // Starts from "False", so that the "True" after the key press can only come from the key.
  model_->Data().SetValue("IsDefultCancelBtnDown", "False");
  // Sent to the edit field, not to the dialog: in a combo box the field has the focus and gets the
  // keys, so without the subclass the dialog would miss them.
  SendMessageW(box_->GetEditWindow(), WM_SYSKEYDOWN, 'D', 0);
  EXPECT_EQ(model_->Value("IsDefultCancelBtnDown"), "True");
  SendMessageW(box_->GetEditWindow(), WM_SYSKEYUP, 'D', 0);
  EXPECT_EQ(model_->Value("IsDefultCancelBtnDown"), "False");
  // Other keys reach the field.
  SetFocus(box_->GetEditWindow());
  SendMessageW(box_->GetEditWindow(), WM_CHAR, 'x', 0);
  EXPECT_EQ(box_->GetEditText(), u"Standardx");
}

TEST_F(EditCombo, LeavingForCancelOrWhileTheDisplayEndsChecksNothing) {
  struct Case {
    const char* name;
    HWND focus;
    BYTE flags;
    bool validate;
  };
  const Case cases[] = {
      {"to another control", other_, 0, true},
      {"to Cancel", cancel_, 0, false},
      {"while a refused text is put back", other_, CEditComboBox::kRestoring, false},
      {"while the display ends", other_, CEditComboBox::kDisplayEnding, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Begins the display again for each case, before the case's own flag is set.
    box_->OnInitDialog(0);
    if (c.flags & CEditComboBox::kDisplayEnding) box_->OnDisplayEnd(0);
    if (c.flags & CEditComboBox::kRestoring) box_->SetRestoring();
    // The focus is really moved, since the message built below carries no hint of the new owner.
    SetFocus(c.focus);
    CMsgInfo msg = KillFocus();
    EXPECT_EQ(box_->ShouldValidateOnKillFocus(msg), c.validate);
  }
}

// The mark left by CBN_SELENDOK serves for one CBN_CLOSEUP, which clears it. That is why the same
// closing message checks nothing the first time and checks the text the second time.
TEST_F(EditCombo, ASelectionEndedWithOKRefreshesInsteadOfCheckingTheText) {
  CMsgInfo ok(WM_COMMAND, MAKEWPARAM(kComboId, CBN_SELENDOK), 0, host_.window());
  CMsgInfo closed(WM_COMMAND, MAKEWPARAM(kComboId, CBN_CLOSEUP), 0, host_.window());
  box_->OnCommand(ok);
  EXPECT_TRUE(box_->IsSelectionEnded());
  box_->OnCommand(closed);
  EXPECT_EQ(box_->edits, 0);
  EXPECT_FALSE(box_->IsSelectionEnded());
  // Closed without a selection: the text typed is checked.
  box_->OnCommand(closed);
  EXPECT_EQ(box_->edits, 1);
}

TEST_F(EditCombo, NamesAreHeldToTheLengthInTheCodePagesBytes) {
  struct Case {
    const char* code_page;
    const char* iconv_name;
    std::u16string name;
    size_t bytes;  // iconv's count
    bool allowed;
    size_t kept;  // characters TruncateName keeps
  };
  const Case cases[] = {
      {"932", "CP932", u"\u3042\u3044\u3046\u3048\u304a\u304b\u304d\u304f\u3051\u3053", 20, false, 8},
      {"932", "CP932", u"ABCDEFGH\u3042\u3044\u3046\u3048", 16, true, 12},
      {"1252", "CP1252", u"\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df\u00e9\u00e8\u00e0", 10, true, 10},
      {"1252", "CP1252", u"Twenty characters..", 19, false, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code_page) + " " + std::to_string(c.name.size()) + " characters");
    sandbox_.Set("codepage", c.code_page);
    // Confirms the table's byte count independently of the box, so a wrong table entry is not
    // mistaken for a fault in the length check.
    ASSERT_EQ(IconvBytes(c.name, c.iconv_name), c.bytes);
    EXPECT_EQ(box_->IsAllowedText(c.name), c.allowed);
    EXPECT_EQ(box_->ValidateName(c.name, true), c.allowed);
    std::u16string cut = c.name;
    // True only if something was cut off. Whole characters are dropped until the bytes fit: ten
    // kana of two bytes each make 20, and eight of them fill the 16 exactly.
    EXPECT_EQ(box_->TruncateName(cut), c.kept < c.name.size());
    EXPECT_EQ(cut, c.name.substr(0, c.kept));
    EXPECT_LE(IconvBytes(cut, c.iconv_name), 16u);
  }
  // Sent as UTF-8, the length counts characters.
  model_->Set("pfsst_PJLUTF8", "On");
  const std::u16string kana = cases[0].name;
  EXPECT_TRUE(box_->IsAllowedText(kana));
}

// Three spaces are within the length limits, so only the second argument decides about them. The
// empty name has length 0, below the minimum of 1, and is refused either way.
TEST_F(EditCombo, BlankNamesAreRefusedOnlyWhenAsked) {
  EXPECT_FALSE(box_->ValidateName(u"   ", true));
  EXPECT_TRUE(box_->ValidateName(u"   ", false));
  EXPECT_FALSE(box_->ValidateName(u"", true)) << "refused by the minimum length only";
  EXPECT_FALSE(box_->ValidateName(u"", false));
}

}  // namespace
