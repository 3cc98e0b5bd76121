// The job-attribute commands, one function each, grouped in files by family:
// job kind, security, accounting and names (JobAttr_JobKind.cpp); paper,
// output and finishing (JobAttr_Paper.cpp); folding, paper type and booklet
// (JobAttr_Folding.cpp); image quality, colour and trays
// (JobAttr_ImageQuality.cpp); screens and colour processing
// (JobAttr_Screen.cpp); the job-information comments (JobInfoComment.cpp);
// resolution, output bin and copies (JobAttr_Output.cpp); perfect binding
// (JobAttr_PerfectBinding.cpp); positions, code page and accounting
// (JobAttr_Positions.cpp). The maker (JobAttrMaker.cpp) runs them in order.
#pragma once

#include <string>

#include "job/JobAttrCommand.h"

namespace Kvpf {

class JobFinishingPositions {
 public:
  explicit JobFinishingPositions(const JobAttrCommand& context) : c_(context) {}
  virtual ~JobFinishingPositions() = default;
  bool GetStaplePosition(std::string& word) const;
  bool GetPunchPosition(std::string& word) const;
  bool GetPunchHoleKind(std::string& word) const;

  bool IsMixSizeOn() const;
  bool IsSheetPortrait() const;
  bool IsLongMixSize() const;

 private:
  bool IsMixFitCase() const;
  std::string GetSingleStaplePosition() const;
  std::string GetDualStaplePosition() const;
  std::string GetQuadStaplePosition() const;
  std::string GetMixSingleStaplePosition() const;
  std::string GetMixDualStaplePosition() const;
  std::string GetMixQuadStaplePosition() const;
  std::string GetBindingStaplePosition(bool single) const;

  const JobAttrCommand& c_;
};

// The JCID command: the job client identifier of the JobID setting when it
// has one, else the record's. Each step answers true when it wrote the id.
class JcidAttrCommand {
 public:
  explicit JcidAttrCommand(JobAttrCommand& context) : c_(context) {}
  virtual ~JcidAttrCommand() = default;
  virtual bool Run(std::string& out);
  virtual bool FromJobRecord(std::string& out);
  virtual bool FromJobIdSetting(std::string& out);
  // "@PJL JOBINFO JOBCLIENTID=" in plain PJL, else the JCID attribute.
  virtual void Write(std::string& out, const std::string& id);

 private:
  JobAttrCommand& c_;
};

// One item line of the KVJOBINFO block: "@PJL COMMENT KVJOBINFO word=value".
void WriteKvJobInfoItem(JobAttrCommand& c, std::string& out, std::string_view word, std::string_view value);

// Accounting tests.
bool IsBillingIdUsed(const JobAttrCommand& c);
bool IsAccountingOn(const JobAttrCommand& c);
bool UsesPopupAccountValues(const JobAttrCommand& c);
bool IsFreeMonochromeJob(const JobAttrCommand& c);

namespace jobattr {
// The maker's own lines.
void UniversalExit(JobAttrCommand& c, std::string& out);
void JobMode(JobAttrCommand& c, std::string& out);
void EnterLanguage(JobAttrCommand& c, std::string& out);
void EndOfJob(JobAttrCommand& c, std::string& out);

// Positions, code page and accounting.
void StringCodeSet(JobAttrCommand& c, std::string& out);
void Joad(JobAttrCommand& c, std::string& out);
void Tpic(JobAttrCommand& c, std::string& out);
void BookletImposition(JobAttrCommand& c, std::string& out);
void Lwad(JobAttrCommand& c, std::string& out);

// Job kind, security, accounting and names.
void Jcid(JobAttrCommand& c, std::string& out);
void HostAddress(JobAttrCommand& c, std::string& out);
void Cnam(JobAttrCommand& c, std::string& out);
void Nlpp(JobAttrCommand& c, std::string& out);
void Joau(JobAttrCommand& c, std::string& out);
void Joep(JobAttrCommand& c, std::string& out);
void Daid(JobAttrCommand& c, std::string& out);
void AcidAcep(JobAttrCommand& c, std::string& out);
void Acna(JobAttrCommand& c, std::string& out);
void Hold(JobAttrCommand& c, std::string& out);
void UserName(JobAttrCommand& c, std::string& out);
void JobName(JobAttrCommand& c, std::string& out);
void Banr(JobAttrCommand& c, std::string& out);
void Jcrq(JobAttrCommand& c, std::string& out);
void Tabs(JobAttrCommand& c, std::string& out);
void Fax(JobAttrCommand& c, std::string& out);
void Luna(JobAttrCommand& c, std::string& out);

// Paper, output and finishing.
void DuplexBinding(JobAttrCommand& c, std::string& out);
void EconoMode(JobAttrCommand& c, std::string& out);
void ColourBalance(JobAttrCommand& c, std::string& out);
void Iext(JobAttrCommand& c, std::string& out);
void Sbkp(JobAttrCommand& c, std::string& out);
void Staple(JobAttrCommand& c, std::string& out);
void Punch(JobAttrCommand& c, std::string& out);
void Pnhn(JobAttrCommand& c, std::string& out);
void Bksg(JobAttrCommand& c, std::string& out);
void Bklt(JobAttrCommand& c, std::string& out);
void Bkdn(JobAttrCommand& c, std::string& out);
void Trims(JobAttrCommand& c, std::string& out);
void Sqfd(JobAttrCommand& c, std::string& out);
void JobOffset(JobAttrCommand& c, std::string& out);
void SlipSheet(JobAttrCommand& c, std::string& out);
void PaperDirection(JobAttrCommand& c, std::string& out);
void Mdoc(JobAttrCommand& c, std::string& out);
void PaperColour(JobAttrCommand& c, std::string& out);

// Folding, paper type and booklet.
void Fold(JobAttrCommand& c, std::string& out);
void FeedDirection(JobAttrCommand& c, std::string& out);
void Trch(JobAttrCommand& c, std::string& out);
void Msip(JobAttrCommand& c, std::string& out);
void Apsp(JobAttrCommand& c, std::string& out);
void Bktp(JobAttrCommand& c, std::string& out);

// Image quality, colour and trays.
void Spse(JobAttrCommand& c, std::string& out);
void RenderMode(JobAttrCommand& c, std::string& out);
void Ret(JobAttrCommand& c, std::string& out);
void Irec(JobAttrCommand& c, std::string& out);
void Trap(JobAttrCommand& c, std::string& out);
void Dshp(JobAttrCommand& c, std::string& out);
void Tgrt(JobAttrCommand& c, std::string& out);
void Ggrt(JobAttrCommand& c, std::string& out);
void Sprt(JobAttrCommand& c, std::string& out);
void Aotb(JobAttrCommand& c, std::string& out);
void Finish(JobAttrCommand& c, std::string& out);
void Inpt(JobAttrCommand& c, std::string& out);
void Pblk(JobAttrCommand& c, std::string& out);
void Grgu(JobAttrCommand& c, std::string& out);
void Fscm(JobAttrCommand& c, std::string& out);

// Screens and colour processing.
void Screen(JobAttrCommand& c, std::string& out);
void ColourProcessing(JobAttrCommand& c, std::string& out);

// Job-information comments.
void DateTime(JobAttrCommand& c, std::string& out);
void DocumentName(JobAttrCommand& c, std::string& out);
void KvJobInfo(JobAttrCommand& c, std::string& out);

// Resolution, output bin and copies.
void Imaging(JobAttrCommand& c, std::string& out);
void OutputBin(JobAttrCommand& c, std::string& out);
void Copies(JobAttrCommand& c, std::string& out);
void Gren(JobAttrCommand& c, std::string& out);
void Emod(JobAttrCommand& c, std::string& out);
void Msda(JobAttrCommand& c, std::string& out);
void Face(JobAttrCommand& c, std::string& out);
void Tabd(JobAttrCommand& c, std::string& out);
void Idft(JobAttrCommand& c, std::string& out);

// Perfect binding.
void Mscf(JobAttrCommand& c, std::string& out);
void Sfna(JobAttrCommand& c, std::string& out);
void Ssna(JobAttrCommand& c, std::string& out);
void PerfectBinding(JobAttrCommand& c, std::string& out);
}  // namespace jobattr

// A value's mapping through a small table of (option, word) pairs; null
// when the option is not listed.
struct OptionWord {
  const char* option;
  const char* word;
};
template <size_t N>
const char* MapOption(const OptionWord (&table)[N], std::string_view option) {
  for (const OptionWord& row : table)
    if (option == row.option) return row.word;
  return nullptr;
}
// Reads the feature and writes the attribute (or set line) of its mapped
// word; nothing when unreadable or unmapped.
template <size_t N>
void WriteMapped(JobAttrCommand& c, std::string& out, const char* feature, const char* name,
                 const OptionWord (&table)[N], bool set_line = false) {
  std::string value;
  if (!c.Get(feature, value)) return;
  if (const char* word = MapOption(table, value))
    set_line ? c.WriteSetLine(out, name, word) : c.WriteAttribute(out, name, word);
}
// The command's PDL and job-kind gate of the PCL/QDV-only families.
inline bool PclQdvPrintJob(const JobAttrCommand& c) {
  const int kind = c.GetJobKind();
  return c.Pdl() != kPdlPostScript && kind != kJobFax && kind != kJobForm;
}

// The paper-type table of the bypass tray (MSIP) and of the job (APSP);
// `for_job` picks the options each knows.
const char* PaperTypeWord(std::string_view option, bool for_job);

}  // namespace Kvpf
