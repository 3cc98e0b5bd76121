// The watermark edit dialog over the sample: a new watermark starts from
// the defaults with the model's name and text, OK refuses in its order
// (a predefined name, a full list, an existing name unless confirmed, a
// picture watermark without a file, a watermark the list did not store)
// and otherwise tidies by kind and stores it; the dialog as the user sees
// it, pinned by a golden picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DlgEditWatermark.h"
#include "LayoutWatermarkControls.h"
#include "LayoutWatermarkRes.h"
#include "DspCreator.h"
#include "MsgInfo.h"
#include "UICommand.h"
#include "WatermarkLists.h"
#include "controls_fixture.h"
#include "watermark_fixture.h"
#include "golden.h"
#include "pal/commdlg.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using controls_test::UIInfo;
namespace ui = pal::ui;

class EditWatermarkDialog : public watermark_test::SampleWatermarks {
 protected:
  // Opens the dialog as its command does and runs the steps while it is up;
  // the dialog's result.
  INT_PTR Open(std::vector<ui::Step> steps) {
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(ui_, Data(), true, "DLG_D026_EditWatermark"));
    EXPECT_NE(dynamic_cast<CDlgEditWatermark*>(dialog.get()), nullptr);
    if (!dialog) return -1;
    ui::Queue(std::move(steps));
    CUICmd_OpenDlg command(dialog.get(), Data());
    return command.Execute();
  }
  // The captions of the message boxes shown, in order.
  static std::vector<std::u16string> Messages() {
    std::vector<std::u16string> out;
    for (const ui::WindowShown& w : ui::Shown())
      if (w.class_name != u"#32770" || !w.text.empty()) out.push_back(w.caption);
    return out;
  }
  UIInfo ui_;
};

TEST_F(EditWatermarkDialog, ANewWatermarkStartsFromTheDefaultsAndLooksAsItsGoldenPicture) {
  model_->Set("IsNewWatermark", "True");
  Data().SetIntValue("wmAngle", 12);
  Data().SetIntValue("wmID", 2);
  std::string name, text, angle, id;
  const INT_PTR result = Open({ui::Call([&](HWND dialog) {
                                 name = Wide("wmName");
                                 text = Wide("wmText");
                                 angle = model_->Value("wmAngle");
                                 id = model_->Value("wmID");
                                 const std::u16string out = u"C:\\dlg_edit_watermark.png";
                                 ASSERT_TRUE(ui::SavePicture(dialog, out));
                                 EXPECT_TRUE(pal::test::MatchesGolden(
                                     *pal::ToLinuxPath(out),
                                     std::filesystem::path(TABS_GOLDEN_DIR) / "dlg_edit_watermark.png"));
                               }),
                               ui::Click(IDCANCEL)});
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(name, "New Watermark");
  EXPECT_EQ(text, "WATERMARK");
  EXPECT_EQ(angle, "45") << "back to its default";
  EXPECT_EQ(id, "0");
}

// The edit dialog's preview takes the pointer: a press on it and a drag
// move the watermark, which lies where it was let go (the offsets from its
// anchor are stored, right and down of the centre here).
TEST_F(EditWatermarkDialog, DraggingThePreviewMovesTheWatermarkAndStoresItsOffsets) {
  model_->Set("IsNewWatermark", "True");
  std::string before, horizontal, vertical;
  const INT_PTR result = Open({ui::Call([&](HWND dialog) {
    before = model_->Value("wmHorizontal") + "," + model_->Value("wmVertical");
    HWND preview = GetDlgItem(dialog, IDC_WM_PREVIEW);
    ASSERT_NE(preview, nullptr);
    RECT frame{};
    GetWindowRect(preview, &frame);
    const POINT from{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    const POINT to{from.x + (frame.right - frame.left) / 6, from.y + (frame.bottom - frame.top) / 8};
    ui::Queue({ui::Drag(from, to), ui::Call([&](HWND) {
                 horizontal = model_->Value("wmHorizontal");
                 vertical = model_->Value("wmVertical");
               }),
               ui::Click(IDCANCEL)});
  })});
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(before, "0,0");
  EXPECT_GT(std::atoi(horizontal.c_str()), 0) << horizontal;
  EXPECT_NE(std::atoi(vertical.c_str()), 0) << vertical;
}

// The ink of the watermark in the dialog's preview: the pixels `ink`
// picks and the rows they span.
struct PreviewInk {
  long count = 0;
  int top = 1 << 30, bottom = -1;
};
PreviewInk InkOf(HWND dialog, const std::function<bool(COLORREF)>& ink) {
  HWND preview = GetDlgItem(dialog, IDC_WM_PREVIEW);
  PreviewInk out;
  if (!preview) return out;
  ui::PaintWindow(dialog);
  RECT client{};
  GetClientRect(preview, &client);
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x)
      if (ink(ui::PictureColor(preview, x, y))) {
        ++out.count;
        out.top = std::min(out.top, y);
        out.bottom = std::max(out.bottom, y);
      }
  return out;
}

// A watermark whose font has height 0 (a definition may leave the height
// out) is drawn at the default height of 8 points, as GDI draws such a
// font: its preview is the 8-point one, not that of a 1-point font (which
// leaves no ink at this size).
TEST_F(EditWatermarkDialog, AFontOfHeightZeroIsPreviewedAtTheDefaultHeight) {
  auto preview_with_height = [&](LONG height) {
    model_->Set("IsNewWatermark", "False");
    Data().SetValueW("wmName", u"Mine");
    Data().SetIntValue("wmID", 0);
    Data().SetIntValue("wmAngle", 0);
    Data().SetIntValue("wmDensity", 100);
    LOGFONTW font{};
    font.lfHeight = height;
    std::u16string(u"Arial").copy(font.lfFaceName, LF_FACESIZE - 1);
    Data().SetFeatureValue("wmLogfont", &font, sizeof font);
    std::vector<COLORREF> pixels;
    Open({ui::Call([&](HWND dialog) {
            InkOf(dialog, [&](COLORREF c) {
              pixels.push_back(c);
              return false;
            });
          }),
          ui::Click(IDCANCEL)});
    return pixels;
  };
  const std::vector<COLORREF> zero = preview_with_height(0), eight = preview_with_height(8),
                              one = preview_with_height(1);
  ASSERT_FALSE(zero.empty());
  EXPECT_TRUE(zero == eight);
  EXPECT_FALSE(zero == one);
}

// The colour button opens the colour dialog on the watermark's colour
// (the model's grey for a new one); the colour chosen there is stored and
// the preview draws the watermark in it.
TEST_F(EditWatermarkDialog, TheColourButtonChoosesFromTheColourAndStoresTheChoice) {
  model_->Set("IsNewWatermark", "True");
  const auto greenish = [](COLORREF c) { return GetGValue(c) > GetRValue(c) + 20 && GetGValue(c) > GetBValue(c) + 20; };
  std::string offered, stored;
  PreviewInk before, after;
  const INT_PTR result = Open({ui::Call([&](HWND dialog) { before = InkOf(dialog, greenish); }),
                               ui::Click(IDC_WM_COLOR), ui::Call([&](HWND colours) {
                                 offered = std::to_string(GetDlgItemInt(colours, IDC_COLOR_RED, nullptr, FALSE)) + "," +
                                           std::to_string(GetDlgItemInt(colours, IDC_COLOR_GREEN, nullptr, FALSE)) +
                                           "," + std::to_string(GetDlgItemInt(colours, IDC_COLOR_BLUE, nullptr, FALSE));
                               }),
                               ui::SetText(IDC_COLOR_RED, u"0"), ui::SetText(IDC_COLOR_GREEN, u"128"),
                               ui::SetText(IDC_COLOR_BLUE, u"0"), ui::Click(IDOK), ui::Call([&](HWND dialog) {
                                 stored = model_->Value("wmColor");
                                 after = InkOf(dialog, greenish);
                               }),
                               ui::Click(IDCANCEL)});
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(offered, "128,128,128");
  EXPECT_EQ(stored, "32768");  // RGB(0, 128, 0)
  EXPECT_EQ(before.count, 0);
  EXPECT_GT(after.count, 500);
}

// OK's checks in their order, for new and edited watermarks: the first
// that fails shows its message and keeps the dialog open.
TEST_F(EditWatermarkDialog, OkChecksTheNameTheRoomAndThePictureInTheirOrder) {
  struct Case {
    const char* what;
    const char* is_new;
    int stored;                 // "Own 1" .. "Own n" stored before
    const char16_t* old_name;   // the name the dialog opened with
    const char16_t* name;       // the name typed
    const char* type;
    int answer;                 // to message 30
    UINT message;               // the caption shown first, 0 for none
    INT_PTR result;
  };
  const Case cases[] = {
      {"a predefined name, new", "True", 0, u"", u"Confidential", "Text", IDOK, 4071, IDCANCEL},
      {"a predefined name, edited", "False", 1, u"Own 1", u"Circulation", "Text", IDOK, 4071, IDCANCEL},
      {"new with the list full", "True", 3, u"", u"Fourth", "Text", IDOK, 4018, IDCANCEL},
      {"edited to a new name with the list full", "False", 3, u"Own 1", u"Fourth", "Text", IDOK, 4018, IDCANCEL},
      {"edited keeping its name with the list full", "False", 3, u"Own 1", u"Own 1", "Text", IDOK, 0, IDOK},
      {"edited onto another own name, confirmed", "False", 3, u"Own 1", u"Own 2", "Text", IDOK, 4020, IDOK},
      {"edited onto another own name, refused", "False", 2, u"Own 1", u"Own 2", "Text", IDCANCEL, 4020, IDCANCEL},
      {"new onto an own name, refused", "True", 1, u"", u"Own 1", "Text", IDCANCEL, 4020, IDCANCEL},
      {"a picture without its file", "True", 0, u"", u"Logo", "Bitmap", IDOK, 4073, IDCANCEL},
      {"an empty name is not stored", "False", 0, u"", u"", "Text", IDOK, kWatermarkNotSavedCaption, IDCANCEL},
      {"a new text watermark", "True", 1, u"", u"Fresh", "Text", IDOK, 0, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list_->UserDef()->Clear();
    for (int i = 1; i <= c.stored; ++i) Store(u"Own " + pal::ToUtf16(std::to_string(i)));
    model_->Set("IsNewWatermark", c.is_new);
    model_->Set("Watermark", "Own1");
    SetName(c.old_name);
    ui::Reset();
    std::vector<ui::Step> steps{ui::Call([&](HWND dialog) {
      SetName(c.name);
      Data().SetValue("wmType", c.type);
      Data().SetValue("wmBitmap", "");
      SendMessageW(dialog, WM_UPDATECONTROLS, 0, 0);
    })};
    steps.push_back(ui::Click(IDOK));
    if (c.message) steps.push_back(ui::Answer(c.answer));
    if (c.result == IDCANCEL) steps.push_back(ui::Click(IDCANCEL));
    EXPECT_EQ(Open(std::move(steps)), c.result);
    const std::vector<std::u16string> shown = Messages();
    if (c.message == 0) {
      EXPECT_TRUE(shown.empty()) << pal::ToUtf8(shown.empty() ? u"" : shown[0]);
    } else {
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown[0], Caption(c.message));
    }
    if (c.result == IDOK) {
      EXPECT_TRUE(list_->IsUserName(c.name));
      EXPECT_EQ(model_->Value("Watermark"), "None");
      EXPECT_EQ(model_->Value("IsOpenWatermarkDialog"), "False");
    } else {
      EXPECT_EQ(model_->Value("Watermark"), "Own1") << "left alone";
      if (*c.name && std::u16string(c.name).rfind(u"Own", 0) != 0) {
        EXPECT_FALSE(list_->IsUserName(c.name));
      }
    }
  }
}

// What a kind of watermark does not use goes back to fixed values on OK.
TEST_F(EditWatermarkDialog, OkTidiesBySettingsTheKindDoesNotUse) {
  struct Case {
    const char* type;
    const char* bitmap;  // after
    const char* scale;
    const char* angle;
    const char* text;
  };
  const Case cases[] = {
      {"Text", "", "100", "30", "OWN TEXT"},
      {"TimeStamp", "", "100", "30", "WATERMARK"},
      {"Bitmap", "C:\\logo.bmp", "150", "0", "WATERMARK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    list_->UserDef()->Clear();
    model_->Set("IsNewWatermark", "True");
    const INT_PTR result = Open({ui::Call([&](HWND dialog) {
                                   Data().SetValueW("wmName", u"Kind");
                                   Data().SetValue("wmType", c.type);
                                   Data().SetValueW("wmText", u"OWN TEXT");
                                   Data().SetValueW("wmBitmap", u"C:\\logo.bmp");
                                   Data().SetIntValue("wmScale", 150);
                                   Data().SetIntValue("wmAngle", 30);
                                   Data().SetValue("wmTimeFormat", "Date");
                                   SendMessageW(dialog, WM_UPDATECONTROLS, 0, 0);
                                 }),
                                 ui::Click(IDOK)});
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(Wide("wmBitmap"), c.bitmap);
    EXPECT_EQ(model_->Value("wmScale"), c.scale);
    EXPECT_EQ(model_->Value("wmAngle"), c.angle);
    EXPECT_EQ(Wide("wmText"), c.text);
    EXPECT_EQ(model_->Value("wmTimeFormat"), std::string(c.type) == "TimeStamp" ? "Date" : "DateAndTime");
    EXPECT_TRUE(list_->IsUserName(u"Kind"));
  }
}

// Clicking another anchor puts both offsets back to 0; the anchor already
// chosen keeps them.
TEST_F(EditWatermarkDialog, AnotherAnchorClearsTheOffsets) {
  struct Case {
    const char* what;
    int button;  // dialog item of the anchor clicked
    const char* horizontal;
  };
  const Case cases[] = {{"the chosen anchor", 7479, "120"}, {"another anchor", 7475, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model_->Set("IsNewWatermark", "False");
    model_->Set("wmPosition", "Center");
    std::string horizontal, vertical, position;
    Open({ui::Call([&](HWND dialog) {
            Data().SetIntValue("wmHorizontal", 120);
            Data().SetIntValue("wmVertical", -80);
            SendMessageW(dialog, WM_UPDATECONTROLS, 0, 0);
          }),
          ui::Click(c.button), ui::Call([&](HWND) {
            horizontal = model_->Value("wmHorizontal");
            vertical = model_->Value("wmVertical");
            position = model_->Value("wmPosition");
          }),
          ui::Click(IDCANCEL)});
    EXPECT_EQ(horizontal, c.horizontal);
    EXPECT_EQ(vertical, std::string(c.horizontal) == "0" ? "0" : "-80");
    EXPECT_EQ(position, c.button == 7479 ? "Center" : "LeftTop");
  }
}

TEST_F(EditWatermarkDialog, ANameOfBlanksAloneIsRefused) {
  CEditBox_WmName box(ui_, Data(), nullptr, "EDT_D026_wmName");
  box.Initialize(nullptr);
  box.UpdateState(0);
  const struct {
    const char16_t* text;
    bool valid;
  } cases[] = {{u"Draft", true}, {u"  Draft copy ", true}, {u"   ", false}, {u"\u3000", false}};
  for (const auto& c : cases) EXPECT_EQ(box.IsValidLength(c.text), c.valid) << pal::ToUtf8(c.text);
}

// The name box left holding blanks alone tells its length limits and takes
// its last valid text back; the name setting keeps it too.
TEST_F(EditWatermarkDialog, ANameBoxLeftWithBlanksTellsItsLimitsAndTakesItsTextBack) {
  model_->Set("IsNewWatermark", "True");
  std::u16string before, after;
  const INT_PTR result = Open({ui::Click(kWatermarkNameItem), ui::Call([&](HWND dialog) {
                                 WCHAR text[64] = {};
                                 GetDlgItemTextW(dialog, kWatermarkNameItem, text, 64);
                                 before = text;
                               }),
                               ui::SetText(kWatermarkNameItem, u"   "), ui::Key(VK_TAB), ui::Answer(IDOK),
                               ui::Call([&](HWND dialog) {
                                 WCHAR text[64] = {};
                                 GetDlgItemTextW(dialog, kWatermarkNameItem, text, 64);
                                 after = text;
                               }),
                               ui::Click(IDCANCEL)});
  EXPECT_EQ(result, IDCANCEL);
  const std::vector<ui::WindowShown> shown = ui::Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].caption, Caption(4095));
  // The text is the length limit's, each of its fixed pieces in place.
  const std::u16string pattern = Caption(4096);
  ASSERT_FALSE(pattern.empty());
  for (size_t from = 0; from < pattern.size();) {
    size_t mark = pattern.find(u'%', from);
    if (mark == std::u16string::npos) mark = pattern.size();
    const std::u16string piece = pattern.substr(from, mark - from);
    EXPECT_NE(shown[0].text.find(piece), std::u16string::npos) << pal::ToUtf8(shown[0].text);
    from = mark + 2;
  }
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(after, before);
}

// What the user types into the text box is the watermark's text at once,
// before the box is left, so the preview can follow it.
TEST_F(EditWatermarkDialog, TypedTextIsTheSettingBeforeTheBoxIsLeft) {
  model_->Set("IsNewWatermark", "True");
  constexpr int kTextItem = 7457;
  std::string typed;
  Open({ui::Click(kTextItem), ui::SetText(kTextItem, u"DRAFT"), ui::Call([&](HWND) { typed = Wide("wmText"); }),
        ui::Click(IDCANCEL)});
  EXPECT_EQ(typed, "DRAFT");
}

// Defaults in the dialog: a predefined watermark being edited comes back
// as defined; anything else goes to the defaults with the model's text.
// The typed name stays.
TEST_F(EditWatermarkDialog, DefaultsRestoreThePredefinedWatermarkOrTheDefaults) {
  struct Case {
    const char* what;
    const char* is_new;
    LONG id;
    const char* text;
  };
  const Case cases[] = {
      {"a predefined watermark being edited", "False", 2, "CIRCULATION"},
      {"a new watermark", "True", 0, "WATERMARK"},
      {"an own watermark being edited", "False", 0, "WATERMARK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model_->Set("IsNewWatermark", c.is_new);
    Data().SetValueW("wmOldName", u"Circulation");
    Data().SetIntValue("wmID", c.id);
    Data().SetValueW("wmName", u"Typed");
    Data().SetValueW("wmText", u"CHANGED");
    Data().SetIntValue("wmAngle", 5);
    CButton_DefaultWatermark button(ui_, Data(), nullptr, "BTN_D026_Defaults", "DLG_D026_EditWatermark", list_);
    button.RestoreDefaults();
    EXPECT_EQ(Wide("wmText"), c.text);
    EXPECT_EQ(Wide("wmName"), "Typed");
    EXPECT_EQ(model_->Value("wmAngle"), "45");
  }
}

}  // namespace
