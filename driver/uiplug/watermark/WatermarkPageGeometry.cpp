/*
 * Builds the PostScript lines that set up clip and coordinates for a watermark page, from the
 * context's paper sizes and the current feature settings. Small predicates sort the job by pages
 * per sheet, repetition, background and orientation; the Make functions each return one piece of
 * text, or an empty string where the case needs none. MakePageTransform and
 * MakeWholeSheetTransform join the pieces in an order that matters, since each operator acts on
 * the coordinate system left by the ones before it. The functions at the end serve pages fitted to
 * another paper size.
 */
#include "WatermarkPageGeometry.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "JobNumber.h"
#include "features/FeatureHelpers.h"
#include "paper/PaperInfo.h"

namespace Kvpf::wm_page {

namespace {

// One line through a bounded buffer of 260 bytes, as the platform's bounded
// formatter cuts it.
std::string Line(const char* format, ...) {
  char buffer[260];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return "\r\n";
  return std::string(buffer) + "\r\n";
}

// Asks the manager for the current value and turns to the DEVMODE only if that call fails.
// `readable` is set only for a value that is not empty, so callers can tell a missing setting from
// a real one.
std::string Value(const WatermarkPageContext& c, const char* feature, bool* readable = nullptr) {
  std::string value;
  bool ok = c.manager && c.manager->GetValue(feature, value) == S_OK;
  if (!ok && c.manager && c.devmode) {
    PCSTR option = nullptr;
    if (c.manager->GetOptionOfDevmode(c.devmode, c.devmode->dmSize + c.devmode->dmDriverExtra, feature, &option) ==
            S_OK &&
        option) {
      value = option;
      ok = true;
    }
  }
  if (readable) *readable = ok && !value.empty();
  return ok ? value : std::string();
}

bool DevmodeOption(const WatermarkPageContext& c, const char* feature, std::string& out) {
  PCSTR option = nullptr;
  if (!c.manager || !c.devmode ||
      c.manager->GetOptionOfDevmode(c.devmode, c.devmode->dmSize + c.devmode->dmDriverExtra, feature, &option) !=
          S_OK ||
      !option)
    return false;
  out = option;
  return true;
}

// An unreadable setting counts as one page per sheet.
bool Nup(const WatermarkPageContext& c) {
  bool readable = false;
  const std::string v = Value(c, "MultipleUp", &readable);
  return readable && v != "None";
}
// These layouts have as many pages across as down, so the page keeps the sheet's orientation. The
// 2Up and 6Up layouts tested below do not and are treated as lying turned on the sheet.
bool Square(const WatermarkPageContext& c) {
  return IsFeatureOption(c, "MultipleUp", "4Up") || IsFeatureOption(c, "MultipleUp", "9Up") ||
         IsFeatureOption(c, "MultipleUp", "16Up");
}
bool Turned(const WatermarkPageContext& c) {
  return IsFeatureOption(c, "MultipleUp", "2Up") || IsFeatureOption(c, "MultipleUp", "6Up");
}
bool Background(const WatermarkPageContext& c) { return IsFeatureOption(c, "WatermarkOptions", "Background"); }
bool Repeat(const WatermarkPageContext& c) { return IsFeatureOption(c, "wmRepeatOnWholePage", "On"); }
// Not the opposite of Repeat: if the setting cannot be read, both are false.
bool RepeatOff(const WatermarkPageContext& c) { return IsFeatureOption(c, "wmRepeatOnWholePage", "Off"); }
bool Mixed(const WatermarkPageContext& c) { return IsFeatureOption(c, "EnableMixSizePrint", "True"); }
bool Crosswise(const WatermarkPageContext& c) { return Repeat(c) && Turned(c); }
// True if exactly one of the two turns applies. A landscape page on a repeated 2Up sheet is turned
// twice, so width and height stay as they are.
bool Exchanged(const WatermarkPageContext& c) { return Crosswise(c) != static_cast<bool>(c.landscape); }
bool SheetTransform(const WatermarkPageContext& c) { return Nup(c) && (!Background(c) || Repeat(c)); }
// Tells whether the sheet frame is set up with a 90 degree turn. For 2Up and 6Up, repetition
// reverses the answer: a portrait page is turned with it, a landscape page without it.
bool FrameRotated(const WatermarkPageContext& c) {
  return (Square(c) && c.landscape) || (Turned(c) && !c.landscape && Repeat(c)) ||
         (Turned(c) && c.landscape && !Repeat(c));
}
// Points per device pixel: 72 / 600 = 0.12 at 600 dpi. A resolution of 0 gives 0 instead of a
// division by zero.
float DeviceScale(const WatermarkPageContext& c) { return c.resolution ? 72.0f / static_cast<float>(c.resolution) : 0; }

// The target paper of a page printed on another size.
bool TargetOption(const WatermarkPageContext& c, bool current_output, std::string& out) {
  if (IsFeatureOption(c, "BookletLayout", "On")) return GetBookletOutputPaper(c, out);
  if (IsFeatureOption(c, "FitToNewPage", "On")) {
    if (current_output) return c.manager && c.manager->GetValue("OutputPaperSize", out) == S_OK;
    return DevmodeOption(c, "OutputPaperSize", out);
  }
  return DevmodeOption(c, "PaperSize", out);
}

// Returns an empty list if the attribute cannot be read, so callers check the size before they
// index. Text that is no number becomes 0.
std::vector<LONG> Numbers(const WatermarkPageContext& c, const char* feature, const std::string& option,
                          const char* attribute) {
  std::vector<std::string> texts;
  std::vector<LONG> out;
  if (!c.manager || c.manager->GetOptionAttributeValues(feature, option, attribute, texts) != S_OK) return out;
  for (const std::string& t : texts) out.push_back(std::atol(t.c_str()));
  return out;
}

MeasuredRect ToPixels(const MeasuredRect& r, INT resolution) {
  return {MicronsToPixels(r.left, resolution), MicronsToPixels(r.top, resolution), MicronsToPixels(r.right, resolution),
          MicronsToPixels(r.bottom, resolution)};
}

std::string RectClip(const MeasuredRect& r) {
  return Line("%d %d %d %d rectclip", r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

// Compares exactly and is false for a setting that is missing or empty, so a feature the model
// lacks matches no option.
bool IsFeatureOption(const WatermarkPageContext& c, const char* feature, const char* option) {
  bool readable = false;
  const std::string value = Value(c, feature, &readable);
  return readable && value == option;
}

// Reads the manager's value only, without falling back to the DEVMODE; an unreadable or unknown
// layout counts as 1.
WORD GetMultipleUpCount(const WatermarkPageContext& c) {
  std::string v;
  if (c.manager) c.manager->GetValue("MultipleUp", v);
  if (v == "2Up") return 2;
  if (v == "4Up") return 4;
  if (v == "6Up") return 6;
  if (v == "9Up") return 9;
  if (v == "16Up") return 16;
  return 1;
}

// 210000 microns at 600 dpi are 126000000 / 1000 / 25.4 = 4960.6, rounded to 4961. The product is
// formed in 32 unsigned bits, so microns times resolution must stay below 2^32, which at 1200 dpi
// allows about 3.5 metres.
LONG MicronsToPixels(LONG microns, INT resolution) {
  const auto product = static_cast<uint32_t>(microns) * static_cast<uint32_t>(resolution);
  const float scaled = static_cast<float>(product) / 1000.0f / 25.4f;
  return static_cast<LONG>(static_cast<double>(scaled) + 0.5);
}

MeasuredSize GetPaperSizeMicrons(const WatermarkPageContext& c) {
  // The context holds tenths of a millimetre, so 2100 becomes 210000 microns.
  MeasuredSize s{static_cast<DWORD>(c.paperWidth * 100), static_cast<DWORD>(c.paperLength * 100)};
  if (Exchanged(c)) std::swap(s.width, s.height);
  return s;
}

MeasuredSize GetPaperSizePixels(const WatermarkPageContext& c) {
  const MeasuredSize s = GetPaperSizeMicrons(c);
  return {static_cast<DWORD>(MicronsToPixels(static_cast<LONG>(s.width), c.resolution)),
          static_cast<DWORD>(MicronsToPixels(static_cast<LONG>(s.height), c.resolution))};
}

MeasuredRect GetImageableRectMicrons(const WatermarkPageContext& c) {
  MeasuredRect r = c.imageable;
  // Swapping the axes means trading left with top and right with bottom, in step with the swap of
  // the paper size.
  if (Exchanged(c)) {
    std::swap(r.left, r.top);
    std::swap(r.right, r.bottom);
  }
  return r;
}

MeasuredRect GetImageableRectPixels(const WatermarkPageContext& c) {
  return ToPixels(GetImageableRectMicrons(c), c.resolution);
}

// Finds the sheet for a booklet from the page's paper and the chosen output size. It applies only
// to one page per side; otherwise, or if a setting is unreadable, it returns false.
bool GetBookletOutputPaper(const WatermarkPageContext& c, std::string& option) {
  if (c.nupCount != 1 || !c.manager) return false;
  std::string output, paper;
  if (c.manager->GetValue("BookletOutputPaperSize", output) != S_OK) return false;
  if (!DevmodeOption(c, "PaperSize", paper)) return false;
  return GetPSSignaturePaperSize(c.manager, paper, output, option);
}

// True if the page is printed on a paper other than its own. Unreadable settings count as not
// scaled, so the target functions below then give the page's own measures.
bool IsPaperScaled(const WatermarkPageContext& c) {
  if (c.nupCount != 1) return false;
  std::string paper, target;
  if (!DevmodeOption(c, "PaperSize", paper) || !TargetOption(c, false, target)) return false;
  return target != paper;
}

// Returns 0 if a paper cannot be read; ScaledFrame turns a factor that is not positive into 1.
int GetScaledPaperFitPercent(const WatermarkPageContext& c) {
  std::string paper, target;
  if (!DevmodeOption(c, "PaperSize", paper) || !TargetOption(c, false, target)) return 0;
  return GetFitScalePercent(c.manager, paper, target);
}

MeasuredRect GetTargetImageableRectMicrons(const WatermarkPageContext& c) {
  if (!IsPaperScaled(c)) return GetImageableRectMicrons(c);
  std::string target;
  const std::vector<LONG> v =
      TargetOption(c, true, target) ? Numbers(c, "PaperSize", target, "ImageableArea") : std::vector<LONG>();
  if (v.size() < 4) return GetImageableRectMicrons(c);
  // The attribute lists bottom, top, right, left, while the rectangle is filled as left, top,
  // right, bottom. Landscape also swaps the axes, so top becomes the first member.
  if (c.landscape) return {v[1], v[3], v[0], v[2]};
  return {v[3], v[1], v[2], v[0]};
}

// Width and height of the target sheet, swapped for landscape. Fewer than two numbers lead back to
// the page's own size.
MeasuredSize GetTargetPaperSizeMicrons(const WatermarkPageContext& c) {
  if (!IsPaperScaled(c)) return GetPaperSizeMicrons(c);
  std::string target;
  const std::vector<LONG> v =
      TargetOption(c, true, target) ? Numbers(c, "OutputPaperSize", target, "PaperDimension") : std::vector<LONG>();
  if (v.size() < 2) return GetPaperSizeMicrons(c);
  MeasuredSize s{static_cast<DWORD>(v[0]), static_cast<DWORD>(v[1])};
  if (c.landscape) std::swap(s.width, s.height);
  return s;
}

MeasuredRect GetTargetImageableRectPixels(const WatermarkPageContext& c) {
  return ToPixels(GetTargetImageableRectMicrons(c), c.resolution);
}

// Moves the origin by the imageable area's left and top margin. A single page always gets the
// line; with several pages per sheet it depends on the background setting if repetition is off,
// and on mixed sizes otherwise.
std::string MakeOriginShift(const WatermarkPageContext& c) {
  bool written = true;
  if (Nup(c)) written = RepeatOff(c) ? Background(c) : Mixed(c);
  if (!written) return {};
  const MeasuredRect r = GetImageableRectPixels(c);
  return Line("-%d -%d %s", r.left, r.top, "translate");
}

std::string MakeInitClip(const WatermarkPageContext& c) { return Nup(c) && Repeat(c) ? "initclip\r\n" : ""; }
// Returns to the default coordinate system, which also discards a translation written earlier, so
// whatever has to last must follow this line.
std::string MakeInitMatrix(const WatermarkPageContext& c) { return Nup(c) && Repeat(c) ? "initmatrix\r\n" : ""; }

std::string MakeSheetTranslate(const WatermarkPageContext& c) {
  // Leaves turned frames to MakeSheetRotate, so at most one of the two functions writes a line.
  if (!SheetTransform(c) || FrameRotated(c) || (c.landscape && Mixed(c))) return {};
  SHORT p = 0;
  if (Crosswise(c)) p = c.landscape ? c.paperLength : c.paperWidth;
  else p = c.landscape ? c.paperWidth : c.paperLength;
  // Lifts the origin to the top edge in points, ready for the flipped y axis: a length of 2970 is
  // 297 mm, and 297 / 25.4 * 72 + 0.5 cuts to 842.
  const auto h = static_cast<unsigned>(p / 10.0 / static_cast<double>(25.4f) * 72 + 0.5);
  char buffer[260];
  std::snprintf(buffer, sizeof buffer, "0 %u %s ", h, "translate");
  return std::string(buffer) + "\r\n";
}

// Needs no translation: after the turn and the flipped scale that follows, x runs up the sheet and
// y to the right, both from the lower left corner.
std::string MakeSheetRotate(const WatermarkPageContext& c) {
  if (!SheetTransform(c) || !FrameRotated(c)) return {};
  return Line("90 %s ", "rotate");
}

// Switches from points to device pixels and, through the minus sign, makes y grow downwards. The
// lines that follow are written in pixels and depend on this.
std::string MakeDeviceScale(const WatermarkPageContext& c) {
  if (!SheetTransform(c)) return {};
  const std::string s = FixedNumber(DeviceScale(c), 2);
  return s + " -" + s + " scale\r\n";
}

std::string MakePageClip(const WatermarkPageContext& c) {
  if (!Repeat(c) && Nup(c)) return {};
  return RectClip(GetImageableRectPixels(c));
}

std::string MakeImageRotation(const WatermarkPageContext& c) {
  // A model without the setting turns nothing.
  bool readable = false;
  const std::string rotation = Value(c, "ImageRotation", &readable);
  if (!readable || rotation == "Off" || Mixed(c)) return {};
  // A background watermark is turned only if it is repeated over several pages per sheet.
  if (Background(c) && (c.nupCount == 1 || !Repeat(c))) return {};
  // Nothing is turned if the setting names the orientation that this page does not have.
  if (c.landscape ? rotation == "Portrait" : rotation == "Landscape") return {};
  const MeasuredSize s = GetPaperSizePixels(c);
  // Moving the origin to the opposite corner before the half turn lays the page over itself;
  // without it the turned page would fall outside the sheet.
  return Line("%d %d %s", s.width, s.height, "translate") + "180 rotate\r\n";
}

// Flips the page along x, or along y for landscape. The translation by the full extent comes
// first, so x ends up at width - x: on a page 4961 pixels wide, 0 lands at 4961.
std::string MakeMirroring(const WatermarkPageContext& c) {
  bool readable = false;
  const std::string mirroring = Value(c, "MirroringImage", &readable);
  if (!readable || mirroring == "False" || Mixed(c) || Background(c)) return {};
  const MeasuredSize s = GetPaperSizePixels(c);
  if (c.landscape) return Line("0 %d %s", s.height, "translate") + Line("1 -1 %s", "scale");
  return Line("%d 0 %s", s.width, "translate") + Line("-1 1 %s", "scale");
}

std::string MakeImageTransform(const WatermarkPageContext& c) { return MakeImageRotation(c) + MakeMirroring(c); }

std::string MakePageTransform(const WatermarkPageContext& c) {
  // The resets come before the sheet frame, and the scale before the clip, whose numbers are
  // pixels. Rotation and mirroring come last, so they act inside the finished page frame.
  return MakeOriginShift(c) + MakeInitClip(c) + MakeInitMatrix(c) + MakeSheetTranslate(c) + MakeSheetRotate(c) +
         MakeDeviceScale(c) + MakePageClip(c) + MakeImageTransform(c);
}

// Sets up the sheet from the default state whatever the layout. Landscape is turned about the
// lower left corner; portrait has its origin lifted to the top edge, 842 points for a height of
// 297000 microns.
std::string MakeWholeSheetTransform(const WatermarkPageContext& c) {
  std::string out = "initclip\r\ninitmatrix\r\n";
  if (c.landscape) {
    out += "90 rotate\r\n";
  } else {
    const auto h = static_cast<LONG>(GetPaperSizeMicrons(c).height);
    const float points = static_cast<float>(h) * 72.0f / 25.4f / 1000.0f;
    out += Line("0 %d %s", static_cast<int>(static_cast<double>(points) + 0.5), "translate");
  }
  const std::string s = FixedNumber(DeviceScale(c), 2);
  out += s + " -" + s + " scale\r\n";
  out += RectClip(GetImageableRectPixels(c));
  return out + MakeImageTransform(c);
}

namespace {
// The target's imageable area seen from the page: `a` is the fit factor as a fraction, `t` the
// area in pixels, `w` and `h` its size before division by `a`, and `x` and `y` its corner in page
// units.
struct Scaled {
  double a;
  MeasuredRect t;
  LONG x, y, w, h;
};
Scaled ScaledFrame(const WatermarkPageContext& c) {
  Scaled s{};
  s.a = GetScaledPaperFitPercent(c) / 100.0;
  s.t = GetTargetImageableRectPixels(c);
  const MeasuredRect p = GetImageableRectPixels(c);
  s.w = s.t.right - s.t.left;
  s.h = s.t.bottom - s.t.top;
  // Without a fit factor the page is taken at its own size.
  if (s.a <= 0) s.a = 1;
  // Centres the enlarged target over the page. A target 4000 pixels wide at a factor of 0.5 covers
  // 8000 page units; over a page 7000 wide it sticks out by 500 on each side, so x is -500.
  s.x = -std::abs(static_cast<LONG>(s.w * 0.5 / s.a - (p.right - p.left) * 0.5 + 0.5));
  s.y = -std::abs(static_cast<LONG>(s.h * 0.5 / s.a - (p.bottom - p.top) * 0.5 + 0.5));
  return s;
}
}  // namespace

// Clips to the target area in page units, hence the division of width and height by the fit
// factor.
std::string MakeScaledPageClip(const WatermarkPageContext& c) {
  const Scaled s = ScaledFrame(c);
  return Line("%d %d %d %d rectclip", s.x, s.y, static_cast<LONG>(s.w / s.a + 0.5),
              static_cast<LONG>(s.h / s.a + 0.5));
}

// Cancels the fit so that repeated drawing works in the target's own pixels: a factor of 0.5 gives
// a scale of 2. The translation comes before the scale and is in page units, so the margin is
// divided too: x = -500 and a left margin of 100 give -700.
std::string MakeScaledPageRepeatFrame(const WatermarkPageContext& c) {
  const Scaled s = ScaledFrame(c);
  const std::string scale = FixedNumber(1 / s.a, 2);
  return FixedNumber(s.x - s.t.left / s.a, 0) + " " + FixedNumber(s.y - s.t.top / s.a, 0) + " translate\r\n" +
         scale + " " + scale + " scale\r\n";
}

// Moves the origin by the target's margins in plain pixels, without the fit factor.
std::string MakeScaledPageTranslate(const WatermarkPageContext& c) {
  const Scaled s = ScaledFrame(c);
  return Line("%d %d %s", -s.t.left, -s.t.top, "translate");
}

}  // namespace Kvpf::wm_page
