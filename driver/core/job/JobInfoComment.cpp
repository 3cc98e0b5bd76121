// The job-information comments: the DATE, TIME and DNAME comments of PCL
// jobs and the KVJOBINFO block of PostScript jobs, which the form-file reader
// also recognises by its END line.
#include "job/CheckStringCode.h"
#include "job/JobAttrCommands.h"
#include "job/JobOrientation.h"
#include "pal/time.h"

namespace Kvpf {
namespace {

std::string Orientation(JobAttrCommand& c) {
  const char* name = JobOrientationName(
      JobOrientationCode([&](const std::string& feature, std::string& value) { return c.Get(feature, value); }));
  return name ? name : "";
}

std::string NupOrder(JobAttrCommand& c) {
  std::string multiple, order;
  if (c.IsValue("PageLayout", "Poster") || !c.Get("MultipleUp", multiple)) return {};
  const bool multi = multiple == "4Up" || multiple == "6Up" || multiple == "8Up" || multiple == "9Up" ||
                     multiple == "16Up" || multiple == "32Up";
  if (!c.Get("ImageOrder", order)) {
    if (multiple == "2Up") return "RIGHTTODOWN";
    return multi ? "RIGHTTHENDOWN" : "";
  }
  if (multiple == "2Up") {
    static constexpr OptionWord kTwo[] = {{"Converse_Horz", "LEFTTOUP"}, {"Regular_Horz", "RIGHTTODOWN"}};
    const char* w = MapOption(kTwo, order);
    return w ? w : "";
  }
  if (!multi) return {};
  static constexpr OptionWord kMany[] = {{"Regular_Horz", "RIGHTTHENDOWN"},
                                         {"Regular_Vert", "DOWNTHENRIGHT"},
                                         {"Converse_Horz", "LEFTTHENDOWN"},
                                         {"Converse_Vert", "DOWNTHENLEFT"}};
  const char* w = MapOption(kMany, order);
  return w ? w : "";
}

}  // namespace

void WriteKvJobInfoItem(JobAttrCommand& c, std::string& out, std::string_view word, std::string_view value) {
  c.WriteLine(out, "@PJL COMMENT KVJOBINFO " + std::string(word) + "=" + std::string(value));
}

namespace jobattr {

void DateTime(JobAttrCommand& c, std::string& out) {
  if (c.Pdl() != kPdlPcl || c.GetJobKind() == kJobForm) return;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  std::string year = Dec(now.wYear);
  if (year.size() < 4) year.insert(year.begin(), 4 - year.size(), '0');
  c.WriteLine(out, "@PJL COMMENT DATE=" + TwoDigits(now.wMonth) + "/" + TwoDigits(now.wDay) + "/" + year);
  c.WriteLine(
      out, "@PJL COMMENT TIME=" + TwoDigits(now.wHour) + ":" + TwoDigits(now.wMinute) + ":" + TwoDigits(now.wSecond));
}

void DocumentName(JobAttrCommand& c, std::string& out) {
  if (c.Pdl() != kPdlPcl || c.GetJobKind() == kJobForm) return;
  std::u16string name;
  c.Record().GetStringW(kJobItemDocumentName, name, 261);
  int error = 0;
  if (!c.CheckText(kCheckDocumentComment, name, &error)) return;
  if (!CCheckStringCode(c.Settings(), "PJLInfo", "ACNA").Check(name, false)) return;
  c.WriteValueLine(out, "@PJL COMMENT DNAME=", c.Narrow(name));
}

void KvJobInfo(JobAttrCommand& c, std::string& out) {
  if (c.Pdl() != kPdlPostScript) return;
  std::string value, other;
  WriteKvJobInfoItem(c, out, "VERSION", "1.5.0");
  c.WriteLine(out, "@PJL COMMENT KVJOBINFO BEGIN");
  if (c.Get("OutputPSLevel", value)) WriteKvJobInfoItem(c, out, "PDLTYPE", "PDL[POSTSCRIPT]:VERSION[" + value + "]");
  bool print_job = true;
  if (c.Get("JobType", value)) {
    const char* type = value == "Fax" ? "DIRECTFAX" : value == "Form" ? "FORMREGISTRATION" : "PRINT";
    print_job = std::string_view(type) == "PRINT";
    WriteKvJobInfoItem(c, out, "JOBTYPE", type);
  }
  std::string copies, collate, device_collate;
  if (print_job && c.Get("Copies", copies) && c.Get("Collate", collate) && c.Get("DeviceCollate", device_collate)) {
    std::string job_copies = "1", page_copies = "1";
    if (collate == "Off")
      page_copies = copies;
    else if (device_collate == "True")
      job_copies = copies;
    WriteKvJobInfoItem(c, out, "JOBCOPIES", job_copies);
    WriteKvJobInfoItem(c, out, "PAGECOPIES", page_copies);
  }
  if (print_job) {
    if (c.IsValue("BookletLayout", "On"))
      WriteKvJobInfoItem(c, out, "DUPLEXTYPE", "TUMBLE");
    else if (c.Get("Duplex", value))
      WriteKvJobInfoItem(c, out, "DUPLEXTYPE",
                         value == "None"             ? "SIMPLEX"
                         : value == "DuplexLongEdge" ? "DUPLEX"
                                                     : "TUMBLE");
  }
  if (c.Get("OutputColor", value)) {
    static constexpr OptionWord kModes[] = {{"Auto", "COLOR"},
                                            {"Gray", "GRAYSCALE"},
                                            {"DualColorRed", "BICOLOR"},
                                            {"DualColorGreen", "BICOLOR"},
                                            {"DualColorBlue", "BICOLOR"},
                                            {"DualColorCyan", "BICOLOR"},
                                            {"DualColorMagenta", "BICOLOR"},
                                            {"DualColorYellow", "BICOLOR"}};
    const char* w = MapOption(kModes, value);
    WriteKvJobInfoItem(c, out, "COLORMODE", w ? w : "UNICOLOR");
  }
  if (c.Get("MultipleUp", value)) {
    static constexpr OptionWord kNup[] = {{"2Up", "2"}, {"4Up", "4"}, {"6Up", "6"}, {"9Up", "9"}, {"16Up", "16"}};
    const char* w = MapOption(kNup, value);
    WriteKvJobInfoItem(c, out, "NUP", w ? w : "1");
  }
  if (print_job && c.Get("PageLayout", value)) {
    if (value != "Booklet") {
      WriteKvJobInfoItem(c, out, "BOOKLETTYPE", "TYPE[NOBOOKLET]");
    } else if (c.Get("Divide", value)) {
      std::string type;
      if (value == "AutoSubsets") {
        type = "TYPE[AUTODIVIDE]";
        size_t at;
        if (c.Get("MaxBookletNumber", other) && (at = other.rfind('_')) != std::string::npos)
          type += ":THRESHOLD[" + other.substr(at + 1) + "]";
      } else if (value == "CustomSubsets") {
        type = "TYPE[MANUALDIVIDE]";
        if (c.Get("SheetsPerSubsets", other)) type += ":THRESHOLD[" + other + "]";
      } else {
        type = "TYPE[NONEDIVIDE]";
      }
      WriteKvJobInfoItem(c, out, "BOOKLETTYPE", type);
    }
  }
  if (print_job && c.Get("StapleInMenu", value)) WriteKvJobInfoItem(c, out, "STAPLE", value == "Off" ? "OFF" : "ON");
  if (print_job && c.Get("PunchHoleInMenu", value)) WriteKvJobInfoItem(c, out, "PUNCH", value == "None" ? "OFF" : "ON");

  if (c.IsValue("pfsst_PJLJobInfoCommentExtention", "On")) {
    const JobFinishingPositions positions(c);
    const std::string order = NupOrder(c);
    if (!order.empty()) WriteKvJobInfoItem(c, out, "NUPEX", order);
    if (positions.GetStaplePosition(value) && value != "NONE") WriteKvJobInfoItem(c, out, "STAPLEEX", value);
    if (c.Get("FoldingType", value))
      WriteKvJobInfoItem(c, out, "SADDLESTAPLE", value == "BiFoldAndStapleMultiple" ? "ON" : "OFF");
    if (positions.GetPunchHoleKind(other) && positions.GetPunchPosition(value) && value != "NONE")
      WriteKvJobInfoItem(c, out, "PUNCHEX", "HOLES[" + other + "]:LOCATION[" + value + "]");
    const std::string orientation = Orientation(c);
    if (!orientation.empty()) WriteKvJobInfoItem(c, out, "ORIENTATION", orientation);
    const char* mixed = !c.IsValue("EnableMixSizePrint", "True") ? "NONE"
                        : (c.IsValue("pfsst_MixSizeSettingPattern", "Second") && c.IsValue("FitToOrientation", "On"))
                            ? "TYPE2"
                            : "TYPE1";
    WriteKvJobInfoItem(c, out, "MIXEDSIZETYPE", mixed);
    if (c.Get("MarginShiftPosition", value)) {
      static constexpr OptionWord kMargins[] = {
          {"NoShift", "OFF"},          {"Portrait_Left", "LEFT"},     {"Landscape_Top", "LEFT"},
          {"Portrait_Right", "RIGHT"}, {"Landscape_Bottom", "RIGHT"}, {"Landscape_Right", "TOP"},
          {"Portrait_Top", "TOP"},     {"Landscape_Left", "BOTTOM"},  {"Portrait_Bottom", "BOTTOM"}};
      const char* w = MapOption(kMargins, value);
      std::string margin = w ? w : "";
      if (c.IsValue("PageLayout", "Poster") || c.IsValue("PageLayout", "Booklet")) margin = "OFF";
      if (!margin.empty()) WriteKvJobInfoItem(c, out, "BINDMARGIN", margin);
    }
  }
  c.WriteLine(out, "@PJL COMMENT KVJOBINFO END");
}

}  // namespace jobattr
}  // namespace Kvpf
