// The maker: the fixed order of the header's commands and the four lines it
// writes itself.
#include "job/JobAttrMaker.h"

#include <iterator>

#include "job/JobAttrCommands.h"

namespace Kvpf {
namespace jobattr {

void UniversalExit(JobAttrCommand&, std::string& out) { out.append("\x1B%-12345X"); }

void JobMode(JobAttrCommand& c, std::string& out) {
  if (c.Mode() == kModeShort) return c.WriteLine(out, "@JOMO=PRINTER");
  if (c.Mode() == kModePjl) return c.WriteLine(out, "@PJL SET JOBMODE=PRINTER");
  c.WriteLine(out, c.GetJobKind() == kJobFax ? "@PJL JOB MODE=DIRECTFAX" : "@PJL JOB MODE=PRINTER");
}

void EnterLanguage(JobAttrCommand& c, std::string& out) {
  static constexpr const char* kShort[] = {"@PL>PostScript", "@PL>PCLXL", "@PL>QDV"};
  static constexpr const char* kPjl[] = {"@PJL ENTER LANGUAGE=POSTSCRIPT", "@PJL ENTER LANGUAGE=PCLXL",
                                         "@PJL ENTER LANGUAGE=QDV"};
  const int pdl = c.Pdl() >= 0 && c.Pdl() <= 2 ? c.Pdl() : 0;
  c.WriteLine(out, c.Mode() == kModeShort ? kShort[pdl] : kPjl[pdl]);
}

void EndOfJob(JobAttrCommand& c, std::string& out) { c.WriteLine(out, c.Mode() == kModeShort ? "@EOJO" : "@PJL EOJ"); }

}  // namespace jobattr

namespace {

using namespace jobattr;

constexpr JobAttrCommandFn kPostScriptRun[] = {
    Jcid, HostAddress, Cnam,     Nlpp, Joau, Joep,     Joad,      Daid,      AcidAcep,       Acna,
    Hold, UserName,    JobName,  RenderMode, Banr, Jcrq, Tabs,    Fax,       Luna,           JobOffset,
    Mdoc, Trims,       Sqfd,     Msda, Face, KvJobInfo};

constexpr JobAttrCommandFn kPclQdvRun[] = {
    Luna,          Trch,       DuplexBinding, Spse,       Msip,     Apsp,         Hold,    UserName,
    JobName,       RenderMode, EconoMode,     Ret,        ColourBalance, Irec,    Trap,    Iext,
    Jcid,          Joep,       Joad,          Daid,       AcidAcep, Acna,         Dshp,    Tgrt,
    Ggrt,          Sbkp,       Banr,          Jcrq,       Bktp,     Nlpp,         HostAddress, Fax,
    Joau,          Cnam,       Sprt,          Aotb,       OutputBin, Finish,      Staple,  Punch,
    Pnhn,          Fold,       FeedDirection, Copies,     Bksg,     Bklt,         Bkdn,    Trims,
    Sqfd,          JobOffset,  Inpt,          SlipSheet,  PaperDirection, Imaging, Pblk,   Emod,
    Screen,        ColourProcessing, Grgu,    Tabs,       Mdoc,     Fscm,         Gren,    PaperColour,
    Msda,          Face,       Tabd,          Idft,       Mscf,     Sfna,         Ssna};

constexpr JobAttrCommandFn kTail[] = {PerfectBinding, Tpic, BookletImposition, Lwad, EnterLanguage};

// The QDV-only entries of the PCL/QDV run; each also checks the kind itself.
bool QdvOnly(JobAttrCommandFn fn) { return fn == Pblk || fn == Emod || fn == Mscf || fn == Sfna || fn == Ssna; }

int PdlOf(JobSettingsSource& settings) {
  std::string kind;
  if (!settings.GetValue("PDLKind", kind)) return kPdlPostScript;
  if (kind == "PCL") return kPdlPcl;
  if (kind == "QDV") return kPdlQdv;
  return kPdlPostScript;
}

}  // namespace

JobAttrMaker::JobAttrMaker(IDeviceModelMgr* manager, const JobInfoRecord* record, const INT* booklet)
    : own_settings_(std::make_unique<DeviceModelSettings>(manager)),
      settings_(*own_settings_),
      record_(record),
      booklet_(booklet),
      pdl_(PdlOf(settings_)) {}

JobAttrMaker::JobAttrMaker(JobSettingsSource& settings, const JobInfoRecord* record, const INT* booklet)
    : settings_(settings), record_(record), booklet_(booklet), pdl_(PdlOf(settings_)) {}

void JobAttrMaker::Run(JobAttrCommandFn command, std::string& header, JobSettingsSource& settings) {
  JobAttrCommand context(settings, record_);
  header += context.Execute(command, mode_, pdl_, command == Bktp ? booklet_ : nullptr);
}

bool JobAttrMaker::Make(std::string& header) {
  if (mode_ == kModeNone) return true;
  settings_.RefreshConstraints();
  JobSettingsMemo settings(settings_);
  for (JobAttrCommandFn fn : {UniversalExit, StringCodeSet, DateTime, DocumentName, JobMode}) Run(fn, header, settings);
  if (pdl_ == kPdlPostScript) {
    for (JobAttrCommandFn fn : kPostScriptRun) Run(fn, header, settings);
  } else {
    for (JobAttrCommandFn fn : kPclQdvRun)
      if (pdl_ == kPdlQdv || !QdvOnly(fn)) Run(fn, header, settings);
  }
  for (JobAttrCommandFn fn : kTail) Run(fn, header, settings);
  return true;
}

bool JobAttrMaker::MakeTrailer(std::string& header) {
  if (mode_ == kModeNone) return true;
  Run(UniversalExit, header, settings_);
  Run(EndOfJob, header, settings_);
  return true;
}

}  // namespace Kvpf
