// The hover texts of the finishing preview's icon column. Each region's
// text is built in a work buffer and copied into its record only when the
// builder succeeded; a builder that fails leaves its own region hidden and
// empty, and the later regions are still rebuilt.
#include <algorithm>
#include <string>
#include <vector>

#include "FinishingBitmap.h"
#include "ToolTip.h"
#include "pal/user.h"
#include "util/CoreUtil.h"

namespace Kvpf {

// A text of at most 255 characters; what does not fit is cut off.
class CFinishingBitmapTT::Builder {
 public:
  Builder(IDataMgr& data, CFinishingBitmap& owner) : data_(data), owner_(owner) {}

  bool Empty() const { return text_.empty(); }
  const std::u16string& Text() const { return text_; }

  // Display names and resource strings pass through the picture's FormatText and then
  // RemoveAccelerators. Text typed by the user goes straight to Raw, so neither step can alter it.
  void AppendText(const std::u16string& text) {
    std::u16string variant;
    owner_.FormatText(variant, text);
    Raw(RemoveAccelerators(variant));
  }
  bool AppendResourceString(UINT id) {
    std::u16string text;
    if (!data_.LoadDefaultString(id, text)) return false;
    AppendText(text);
    return true;
  }
  bool AppendFeatureName(const char* feature) {
    std::u16string name;
    if (!data_.GetFeatureDisplayName(feature, name)) return false;
    AppendText(name);
    return true;
  }
  // Adds the name, the name-value string and the option's display name, in that order. A failure
  // partway leaves the earlier pieces in text_, so the caller has to give up the whole text, as
  // BuildTexts does when a builder returns false.
  bool AppendFeatureOption(const char* feature, const std::string& option) {
    std::u16string name;
    if (!AppendFeatureName(feature) || !AppendResourceString(kNameValueText)) return false;
    if (!data_.GetOptionDisplayName(feature, option, name)) return false;
    AppendText(name);
    return true;
  }
  // The separator between two items of one region, when one precedes.
  bool Separate() { return Empty() || AppendResourceString(kItemSeparatorText); }
  // Appends the text itself, as the user typed it.
  void Raw(const std::u16string& text) {
    // The inner min keeps the unsigned subtraction from wrapping. With 250 characters present 5
    // more fit; the last element of the 256 is kept for the terminating zero.
    const std::size_t room = kTextSize - 1 - std::min(text_.size(), kTextSize - 1);
    text_.append(text, 0, std::min(room, text.size()));
  }

 private:
  IDataMgr& data_;
  CFinishingBitmap& owner_;
  std::u16string text_;
};

CFinishingBitmapTT::CFinishingBitmapTT(CToolTip* toolTip, IDataMgr& data, CFinishingBitmap& owner)
    : toolTip_(toolTip), data_(data), owner_(owner) {}

CFinishingBitmapTT::~CFinishingBitmapTT() = default;

// Four squares fill the first column, and the rest start a second one 34 pixels to the right.
// Region 5 gives x 36 and y 32, where the layer table puts the fold and crease icons, so table and
// squares must be changed together.
RECT CFinishingBitmapTT::RegionSquare(int i) {
  const int x = 2 + 34 * (i / 4), y = 32 * (i % 4);
  return RECT{x, y, x + 32, y + 32};
}

bool CFinishingBitmapTT::RegisterRegions() {
  // A repeated call keeps the existing records. They are made before the tool tip is tested, so
  // without a tool tip this returns false but UpdateRegions can still build the texts.
  if (!regions_) regions_ = std::make_unique<Region[]>(kRegionCount);
  if (!toolTip_) return false;
  bool added = true;
  // The AddRectTool call stands left of the && so that one failure does not keep the remaining
  // tools from being added. The rectangles start empty and get their places in UpdateRegions.
  for (int i = 0; i < kRegionCount; ++i)
    added = toolTip_->AddRectTool(kFirstToolId + i, RECT{}, regions_[i].text) && added;
  return added;
}

namespace {

// A value that cannot be read comes back empty with known false. A comparison with On then simply
// fails, but a test against an off value must look at known first, because an empty string differs
// from Off too.
std::string Value(IDataMgr& data, const char* feature, bool& known) {
  std::string value;
  known = data.GetValue(feature, value) == S_OK;
  return known ? value : std::string();
}

}  // namespace

void CFinishingBitmapTT::BuildTexts() {
  auto build = [this](int i, Builder& b) {
    switch (i) {
      case 0: return BuildOrientationText(b);
      case 1: return BuildCollateText(b);
      case 2: return BuildCoversText(b);
      case 3: return BuildOverlayText(b);
      case 4: return BuildMixedSizeText(b);
      default: return BuildFoldText(b);
    }
  };
  for (int i = 0; i < kRegionCount; ++i) {
    Region& region = regions_[i];
    // The record is emptied before its builder runs, so a failing or silent builder cannot leave
    // the text of earlier settings behind.
    region.shown = 0;
    region.text[0] = 0;
    Builder builder(data_, owner_);
    shown_ = false;
    // Success alone is not enough: a builder with nothing to report returns true and leaves shown_
    // false. One that set shown_ and then failed is dropped as well.
    if (!build(i, builder) || !shown_) continue;
    region.shown = 1;
    const std::u16string& text = builder.Text();
    std::copy(text.begin(), text.end(), region.text);
    region.text[text.size()] = 0;
  }
}

bool CFinishingBitmapTT::BuildOrientationText(Builder& b) {
  bool known = false;
  if (!b.AppendFeatureOption("Orientation", Value(data_, "Orientation", known))) return false;
  const std::string rotation = Value(data_, "ImageRotation", known);
  if (known && rotation != "Off" && !(b.Separate() && b.AppendFeatureOption("ImageRotation", rotation))) return false;
  shown_ = true;
  return true;
}

bool CFinishingBitmapTT::BuildCollateText(Builder& b) {
  bool known = false;
  if (!b.AppendFeatureOption("Collate", Value(data_, "Collate", known))) return false;
  shown_ = true;
  return true;
}

bool CFinishingBitmapTT::BuildCoversText(Builder& b) {
  static constexpr std::pair<const char*, const char*> kItems[] = {{"OHPInsertEnabled", "On"},
                                                                   {"AddFrontCover", "On"},
                                                                   {"AddBackCover", "On"},
                                                                   {"InsertSeparators", "On"},
                                                                   {"BannerSheet", "StartPage"}};
  // Items appear in table order with a separator before each one but the first. AddFrontCover On
  // and BannerSheet StartPage together give two items and one separator.
  for (const auto& [feature, option] : kItems) {
    bool known = false;
    if (Value(data_, feature, known) != option) continue;
    if (!b.Separate() || !b.AppendFeatureOption(feature, option)) return false;
    shown_ = true;
  }
  return true;
}

bool CFinishingBitmapTT::BuildOverlayText(Builder& b) {
  std::u16string watermark;
  if (data_.GetValueW("wmName", watermark) == S_OK && !watermark.empty()) {
    if (!b.AppendFeatureName("Watermark") || !b.AppendResourceString(kNameValueText)) return false;
    b.Raw(watermark);
    shown_ = true;
  }
  // Header and footer count once, whichever items are printed.
  std::vector<std::string> items;
  if (data_.GetOptionKeywords("HFPrintedItems", items, 0) == S_OK)
    for (const std::string& item : items) {
      bool known = false;
      if (Value(data_, ("HF" + item + "ToPrint").c_str(), known) != "On") continue;
      if (!b.Separate() || !b.AppendResourceString(kHeaderFooterText) || !b.AppendResourceString(kNameValueText) ||
          !b.AppendResourceString(kSetText))
        return false;
      shown_ = true;
      break;
    }
  bool known = false;
  if (Value(data_, "FormOverlay", known) == "On") {
    if (!b.Separate() || !b.AppendFeatureOption("FormOverlay", "On")) return false;
    shown_ = true;
  }
  return true;
}

bool CFinishingBitmapTT::BuildMixedSizeText(Builder& b) {
  bool known = false;
  const std::string staple = Value(data_, "StapleInMenu", known);
  // The staple and punch texts are added before it is known whether they are needed. With mixed
  // sizes off, the early return below leaves shown_ false and BuildTexts discards them.
  if (known && staple != "Off" && !b.AppendFeatureOption("StapleInMenu", staple)) return false;
  const std::string punch = Value(data_, "PunchHoleInMenu", known);
  if (known && punch != "None" && !(b.Separate() && b.AppendFeatureOption("PunchHoleInMenu", punch))) return false;
  // Staples and punch alone are told by the pictures; the region names
  // them only beside mixed sizes.
  if (Value(data_, "EnableMixSizePrint", known) != "True") return true;
  if (!b.Separate() || !b.AppendFeatureName("EnableMixSizePrint") || !b.AppendResourceString(kNameValueText) ||
      !b.AppendResourceString(kSetText))
    return false;
  shown_ = true;
  return true;
}

bool CFinishingBitmapTT::BuildFoldText(Builder& b) {
  bool known = false;
  const std::string folding = Value(data_, "FoldingType", known);
  // FoldingType takes precedence; ZFoldHalfSheet is read only when FoldingType is Off or cannot be
  // read.
  if (known && folding != "Off") {
    if (!b.AppendFeatureOption("FoldingType", folding)) return false;
    shown_ = true;
  } else if (Value(data_, "ZFoldHalfSheet", known) == "On") {
    if (!b.AppendFeatureOption("ZFoldHalfSheet", "On")) return false;
    shown_ = true;
  }
  return true;
}

bool CFinishingBitmapTT::UpdateRegions(HWND dialog, int itemId) {
  if (!dialog || !regions_) return false;
  BuildTexts();
  RECT item{};
  if (HWND picture = GetDlgItem(dialog, itemId)) {
    GetWindowRect(picture, &item);
    POINT corners[2] = {{item.left, item.top}, {item.right, item.bottom}};
    // ScreenToClient converts a single point, so the two corners are converted one by one. The
    // squares are then offsets within the dialog's client area.
    ScreenToClient(dialog, &corners[0]);
    ScreenToClient(dialog, &corners[1]);
    item = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  for (int i = 0; i < kRegionCount; ++i) {
    // A region without text keeps an empty rectangle, so the pointer cannot hit it. With the
    // picture at 10, 20, a shown region 5 covers 46, 52 to 78, 84.
    RECT rect{};
    if (regions_[i].shown) {
      const RECT square = RegionSquare(i);
      rect = RECT{item.left + square.left, item.top + square.top, item.left + square.right, item.top + square.bottom};
    }
    if (toolTip_) {
      toolTip_->SetToolRect(kFirstToolId + i, rect);
      toolTip_->UpdateRectToolText(kFirstToolId + i, regions_[i].text);
    }
  }
  return true;
}

}  // namespace Kvpf
