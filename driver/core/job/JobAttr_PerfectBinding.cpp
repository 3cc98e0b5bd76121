// Perfect binding: the name attributes MSCF, SFNA and SSNA of QDV jobs, and
// the perfect-binding attributes (PBRE ... PBAY) of the common tail.
#include <algorithm>
#include <cstdlib>

#include "job/CheckStringCode.h"
#include "job/JobAttrCommands.h"
#include "pal/codepage.h"
#include "util/CoreUtil.h"

namespace Kvpf {
namespace {

// The common gate of Mscf, Sfna and Ssna: QDV jobs other than forms, and only while the switch
// reads On.
bool NamesApply(const JobAttrCommand& c) {
  return c.Pdl() == kPdlQdv && c.GetJobKind() != kJobForm && c.IsValue("pfsst_RQ4520", "On");
}

bool FeatureMaxLength(const JobAttrCommand& c, const char* feature, LONG& out) {
  std::vector<std::string> values;
  return c.Settings().GetFeatureAttributeValues(feature, "*MaxLength:", values) && FirstNumber(values, out);
}

// A name cut to the device's length: characters with UTF-8, else bytes of
// the ANSI code page without splitting a double-byte character.
void WriteCutName(JobAttrCommand& c, std::string& out, const char* name, std::u16string text, LONG length) {
  // A negative limit would turn into a huge size_t in the casts below and cut nothing; 0 cuts the
  // whole name instead.
  if (length < 0) length = 0;
  if (c.Utf8()) {
    TruncateToCharLength(text, static_cast<size_t>(length));
    return c.WriteAttributeW(out, name, text);
  }
  std::string bytes = WideToAnsi(text);
  // The limit counts bytes here: five double-byte characters take 10 bytes, so a limit of 9 cuts
  // them, although the UTF-8 branch would count only 5. A name that fits goes out through the wide
  // call below instead of as converted bytes.
  if (bytes.size() + 1 > static_cast<size_t>(length) + 1) {
    TruncateMultiByte(static_cast<size_t>(length), &bytes);
    return c.WriteAttribute(out, name, bytes);
  }
  c.WriteAttributeW(out, name, text);
}

// Shorter and longer edge of a size feature's current option, in the
// description's units divided by 100.
bool Edges(JobAttrCommand& c, const char* feature, long& shorter, long& longer) {
  std::string option;
  std::vector<std::string> dimension;
  // Each size feature answers its own dimensions (the finishing size
  // computes those of its custom size); one without them has no edges.
  if (!c.Get(feature, option) ||
      !c.Settings().GetOptionAttributeValues(feature, option, "PaperDimension", dimension) || dimension.size() < 2)
    return false;
  // The division drops the remainder, so 21590 counts as 215. Sorting the results lets callers
  // compare two sizes edge by edge, whichever way round the description gives them.
  const long a = StrToLong(dimension[0].c_str()) / 100;
  const long b = StrToLong(dimension[1].c_str()) / 100;
  shorter = std::min(a, b), longer = std::max(a, b);
  return true;
}

struct Binding {
  std::string words[3];  // finishing, body, cover
  long edges[3][2] = {};
  std::string cut, position;
};

// Collects the sizes, cut method and position before the first attribute is written, so that a
// missing one suppresses the whole group instead of leaving half of it in the output.
bool Prepare(JobAttrCommand& c, Binding& b) {
  // The row order must match the indexes of Binding. In this table option is the feature and word
  // the macro that lists its fixed sizes.
  static constexpr OptionWord kSizes[] = {
      {"FinishingSize", "@CM_PaperSize_Fixed_PerfectBinding_FinishingPaper"},
      {"BodyPaperSize", "@CM_PaperSize_Fixed_PerfectBinding_BodyPaper"},
      {"CoverPaperSize", "@CM_PaperSize_Fixed_PerfectBinding_CoverPaper"}};
  for (int i = 0; i < 3; ++i) {
    std::string option;
    std::vector<std::string> fixed;
    if (!c.Get(kSizes[i].option, option) || !c.Settings().EvaluateMacro(kSizes[i].word, fixed)) return false;
    b.words[i] = std::find(fixed.begin(), fixed.end(), option) != fixed.end() ? "FORMALSIZE" : "CUSTOM";
  }
  for (int i = 0; i < 3; ++i)
    if (!Edges(c, kSizes[i].option, b.edges[i][0], b.edges[i][1])) return false;
  return c.Get("CutMethod", b.cut) && c.Get("BindingPosition", b.position);
}

}  // namespace

namespace jobattr {

void Mscf(JobAttrCommand& c, std::string& out) {
  std::u16string name;
  if (NamesApply(c) && c.Settings().GetValueW("EGSIName", name) && !name.empty()) c.WriteAttribute(out, "MSCF", "ON");
}

// SFNA carries CHHYName but also needs a non-empty EGSIName, the same condition under which Mscf
// sends ON.
void Sfna(JobAttrCommand& c, std::string& out) {
  std::u16string egsi, chhy;
  LONG length = 0;
  if (!NamesApply(c) || !c.Settings().GetValueW("EGSIName", egsi) || egsi.empty()) return;
  if (!c.Settings().GetValueW("CHHYName", chhy) || chhy.empty() || !FeatureMaxLength(c, "CHHYName", length)) return;
  WriteCutName(c, out, "SFNA", chhy, length);
}

void Ssna(JobAttrCommand& c, std::string& out) {
  std::u16string egsi;
  LONG length = 0;
  if (!NamesApply(c) || !c.Settings().GetValueW("EGSIName", egsi) || egsi.empty()) return;
  // Without a readable maximum length the name is left out rather than sent uncut.
  if (!FeatureMaxLength(c, "EGSIName", length)) return;
  WriteCutName(c, out, "SSNA", egsi, length);
}

void PerfectBinding(JobAttrCommand& c, std::string& out) {
  const int kind = c.GetJobKind();
  if (kind == kJobFax || kind == kJobForm || !c.IsValue("EnablePerfectBinding", "True")) return;
  Binding b;
  if (!Prepare(c, b)) return;
  const long(&fin)[2] = b.edges[0];
  const long(&body)[2] = b.edges[1];
  const long(&cover)[2] = b.edges[2];
  const bool right = b.position == "RightBind", left = b.position == "LeftBind", top = b.position == "TopBind";
  auto attr = [&](const char* name, const std::string& value) { c.WriteAttribute(out, name, value); };
  auto number = [&](const char* name, long value) { attr(name, Dec(value)); };

  attr("PBRE", left ? "LEFT" : top ? "TOP" : right ? "RIGHT" : "");
  // An explicit cut method decides directly, while Auto compares the sizes. For a 210 by 297
  // finish, a body of 210 by 297 gives OFF, 216 by 297 gives FACE and 216 by 303 gives FULLBLEED.
  // Under Auto, other combinations write no PBTC.
  if (b.cut == "CutMinForeEdge") {
    attr("PBTC", "FACE");
  } else if (b.cut == "CutMinThreeEdges") {
    attr("PBTC", "FULLBLEED");
  } else if (b.cut != "Auto") {
    attr("PBTC", "");
  } else if (fin[0] == body[0] && fin[1] == body[1]) {
    attr("PBTC", "OFF");
  } else if (fin[0] < body[0] && fin[1] == body[1]) {
    attr("PBTC", "FACE");
  } else if (fin[0] < body[0] && fin[1] < body[1]) {
    attr("PBTC", "FULLBLEED");
  }
  attr("PBBP", b.words[1]);
  number("PBBW", body[0]);
  number("PBBH", body[1]);
  attr("PBTP", b.words[0]);
  number("PBTW", fin[0]);
  number("PBTH", fin[1]);
  static constexpr OptionWord kPrinting[] = {
      {"None", "OFF"}, {"FrontOnly", "OUTSIDE"}, {"BackOnly", "INSIDE"}, {"Both", "BOTH"}};
  WriteMapped(c, out, "CoverPaperPrintingOptions", "PBCI", kPrinting);
  attr("PBCP", b.words[2]);
  // The cover runs the other way round from body and finish: the shorter edge goes to PBCH and the
  // longer one to PBCW.
  number("PBCH", cover[0]);
  number("PBCW", cover[1]);
  std::string value;
  if (c.Get("CoverPaperType", value))
    if (const char* w = PaperTypeWord(value, true)) attr("PBCQ", w);
  static constexpr OptionWord kColours[] = {
      {"White", "WHITE"},       {"Blue", "BLUE"},         {"Yellow", "YELLOW"},     {"Green", "GREEN"},
      {"Pink", "PINK"},         {"Clear", "CLEAR"},       {"Ivory", "IVORY"},       {"Gray", "GRAY"},
      {"Buff", "BUFF"},         {"Goldenrod", "GOLDENROD"}, {"Red", "RED"},         {"Orange", "ORANGE"},
      {"Custom01", "CUSTOM1"},  {"Custom02", "CUSTOM2"},  {"Custom03", "CUSTOM3"},  {"Custom04", "CUSTOM4"},
      {"Custom05", "CUSTOM5"},  {"Other", "OTHER"},       {"Auto", "UNSPECIFIED"}};
  WriteMapped(c, out, "CoverPaperColor", "PBCC", kColours);
  if (c.Get("CoverPaperTray", value)) {
    static constexpr OptionWord kTrays[] = {
        {"Auto", "AUTO"},         {"Tray1", "INTRAY1"},        {"Tray2", "INTRAY2"},
        {"Tray3", "INTRAY3"},     {"Tray3HC", "INTRAY3"},      {"Tray4", "INTRAY4"},
        {"Tray4HC", "INTRAY4"},   {"Bypass", "INTRAY5"},       {"Tray6", "INTRAY6"},
        {"Tray6A3", "INTRAY6"},   {"Tray6HCF2", "INTRAY6"},    {"Tray6A3HCF35", "INTRAY6"},
        {"Tray6A3HCF31", "INTRAY6"}, {"Tray7", "INTRAY7"},     {"Tray7A3", "INTRAY7"},
        {"PerfectBindingTray", "INTRAY9"}};
    // An unlisted tray still passes PBCT with an empty value, unlike the paper type above, which
    // is left out when it has no word.
    const char* w = MapOption(kTrays, value);
    attr("PBCT", w ? w : "");
  }
  std::string head_tail, fore;
  if (c.IsValue("EnableFinishingSizeShift", "True") && c.Get("FinishingSizeShift_HeadTail", head_tail) &&
      c.Get("FinishingSizeShift_Fore", fore)) {
    attr("PBAH", head_tail);
    attr("PBAW", fore);
  }
  // Half of what the automatic cut takes off the shorter edge: body 216 and finish 210 give 3. The
  // other cut methods give 0.
  const long a = b.cut == "Auto" ? (body[0] - fin[0]) / 2 : 0;
  LONG hs = 0, ws = 0;
  const bool shift = c.IsValue("EnableImagePositionShift", "True");
  // The four image offsets are written without a user shift too, since a can still move the image.
  // They are left out only when the shift is enabled and one of its values cannot be read.
  if (!shift || (c.Settings().GetIntValue("ImagePositionShift_Height", hs) &&
                 c.Settings().GetIntValue("ImagePositionShift_Width", ws))) {
    if (!shift) hs = ws = 0;
    // With a = 3, ws = 2 and hs = 1, right binding gives x 5 and y 1, left gives x -1 and y 1, and
    // top gives x -4 and y 2, because there the two shifts change places.
    long x = 0, y = 0;
    if (right)
      x = ws + a, y = hs;
    else if (left)
      x = ws - a, y = hs;
    else
      x = -(hs + a), y = ws;
    number("ISXO", x);
    number("ISXT", -x);
    number("ISYO", y);
    number("ISYT", y);
  }
  std::string head, tail;
  if (c.IsValue("EnableTrimAngleShift_HeadTail", "True") && c.Get("TrimAngleShift_Head", head) &&
      c.Get("TrimAngleShift_Tail", tail)) {
    // Right binding exchanges head and tail, and the two corrections after this change sign for
    // it.
    attr("PBAT", right ? tail : head);
    attr("PBAB", right ? head : tail);
  }
  LONG v = 0, h = 0;
  if (c.IsValue("EnableTrimAngleShift_Fore", "True") && c.Settings().GetIntValue("TrimAngleShift_Fore", v))
    number("PBAF", right ? -v : v);
  if (c.IsValue("EnableTrimPositionShift", "True") && c.Settings().GetIntValue("TrimPositionShift_HeadTail", v))
    number("PBAV", right ? -v : v);
  if (c.IsValue("EnableCoverPositionShift", "True") && c.Settings().GetIntValue("CoverPositionShift_Vertical", v) &&
      c.Settings().GetIntValue("CoverPositionShift_Horizontal", h)) {
    // Sign and axis depend on the binding side. With v = 1 and h = 2, PBAX and PBAY are 2 and -1
    // for left, -1 and -2 for top, and -2 and 1 otherwise.
    if (left)
      number("PBAX", h), number("PBAY", -v);
    else if (top)
      number("PBAX", -v), number("PBAY", -h);
    else
      number("PBAX", -h), number("PBAY", v);
  }
}

}  // namespace jobattr
}  // namespace Kvpf
