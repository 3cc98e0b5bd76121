// The PJL job header of the sample model as the rendering plug-in makes it:
// the maker over a device model manager of the sample, the settings read
// through the stores. Golden headers per PDL kind and job kind are fixture
// files compared byte for byte (ORBEL_UPDATE_GOLDEN=1 rewrites them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "job/JobAttrCommands.h"
#include "job/JobAttrMaker.h"
#include "job_fixture.h"
#include "model_fixture.h"
#include "util/CoreUtil.h"

namespace {

using namespace Kvpf;
using job_test::Lines;

const std::filesystem::path kGoldenFolder = std::filesystem::path(CORE_TEST_DATA) / "jobheader";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SampleJobHeader : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    sandbox_.Set("clock", "2026-12-17T09:15:30Z");
    sandbox_.Set("timezone", "UTC");
    sandbox_.Set("user", "kim");
    sandbox_.Set("computer", "OFFICE-PC-12");
    sandbox_.Set("codepage", "1252");
    driver_ = std::make_unique<core_test::SampleDriver>();
    Fresh();
  }

  // A new job: a fresh DEVMODE with the model's defaults, a fresh record.
  void Fresh() {
    devmode_ = DEVMODEW{};
    part_ = std::make_unique<model_test::PrivatePart>();
    devmode_.dmSize = sizeof devmode_;
    devmode_.dmCopies = 2;
    devmode_.dmCollate = 1;
    devmode_.dmOrientation = 1;
    devmode_.dmFields = DM_COPIES | DM_COLLATE | DM_ORIENTATION;
    core_ = std::make_unique<model_test::Core>(model_test::CoreKind::Unidrv, model_test::CoreModel{});
    mgr_ = model_test::MakeManager(*core_, driver_->printer(), loader_, &devmode_, part_.get());
    // The job's settings, as the renderer loads them.
    mgr_->LoadSettings(driver_->printer(), 4, 1, 0);
    record_ = std::make_unique<JobInfoRecord>();
    record_->SetText(kJobItemDocumentName, "Quarterly report.docx");
    record_->SetText(kJobItemPrinterName, "Lumeno");
    record_->SetText(kJobItemPortName, "FILE:");
    record_->SetWord(kJobItemPagesPerSheet, 1);
    record_->SetText(kJobItemJobClientId, "0525400123456.1C3F1E2A46B7D4E0F8A9B0C1D2E3F4A5B");
  }

  // The job as the document events prepare it: the job type in the record
  // and in the settings, with what each kind carries.
  void PrepareJob(const char* pdl, const char* kind) {
    ASSERT_EQ(mgr_->SetValue("PDLKind", pdl), S_OK);
    // The user's choice of automatic colour (the pre-set default is
    // "Color", which the header reports as a single colour only).
    ASSERT_EQ(mgr_->SetValue("OutputColor", "Auto"), S_OK);
    ASSERT_EQ(mgr_->SetValue("JobType", kind), S_OK);
    job_test::SetJobType(*record_, kind);
    const std::string k = kind;
    if (k == "SecurePrint") {
      record_->SetText(kJobItemSecurePasscode, "1234");
      // The office charges secure jobs to accounts.
      ASSERT_EQ(mgr_->SetValue("AccountingSystem", "Standard"), S_OK);
      BYTE block[AccountingBlock::kSize] = {};
      AccountingBlock::WriteText(block, AccountingBlock::kAccountId, 33, u"4711");
      AccountingBlock::WriteText(block, AccountingBlock::kDomainId, 65, u"OFFICE");
      AccountingBlock::WriteText(block, AccountingBlock::kJobOwnerPassword, 179, pal::ToUtf16(EncodeProtectedString("pw")));
      record_->SetItem(kJobItemAccounting, block, sizeof block);
    }
    if (k == "SecurePrint" || k == "SamplePrint") record_->SetText(kJobItemSecureUserId, "kim");
    if (k == "SaveToMailBox") {
      ASSERT_EQ(mgr_->SetValue("MailboxNumber", "12"), S_OK);
      ASSERT_EQ(mgr_->SetValue("MailboxPassword", "2468"), S_OK);
    }
    if (k == "DelayedPrint") {
      ASSERT_EQ(mgr_->SetValue("DelayedPrintTime", std::to_string(18 * 256 + 30)), S_OK);
    }
    if (k == "Fax") record_->SetText(kJobItemFaxData, "@PJL SET FAXNUMBER=\"0123456789\"\n@PJL SET FAXCOVER=OFF\n");
  }

  std::string Header() {
    JobAttrMaker maker(mgr_.get(), record_.get());
    std::string header;
    EXPECT_TRUE(maker.Make(header));
    return header;
  }

  std::unique_ptr<core_test::SampleDriver> driver_;
  Kvpf::CDXDSingleton loader_;
  DEVMODEW devmode_{};
  std::unique_ptr<model_test::PrivatePart> part_;
  std::unique_ptr<model_test::Core> core_;
  std::unique_ptr<CDeviceModelMgr> mgr_;
  std::unique_ptr<JobInfoRecord> record_;
};

TEST_F(SampleJobHeader, GoldenHeadersPerLanguageAndJobKind) {
  const bool update = std::getenv("ORBEL_UPDATE_GOLDEN") != nullptr;
  for (const char* pdl : {"PS", "PCL", "QDV"}) {
    for (const char* kind : {"NormalPrint", "SecurePrint", "SamplePrint", "DelayedPrint", "SaveToMailBox", "Fax"}) {
      SCOPED_TRACE(std::string(pdl) + " " + kind);
      Fresh();
      PrepareJob(pdl, kind);
      const std::string header = Header();
      const auto file = kGoldenFolder / (std::string(pdl) + "_" + kind + ".pjl");
      if (update) {
        std::filesystem::create_directories(kGoldenFolder);
        std::ofstream(file, std::ios::binary) << header;
      }
      EXPECT_EQ(header, ReadFile(file));
      // No state carries over from one header to the next.
      EXPECT_EQ(Header(), header);
    }
  }
}

TEST_F(SampleJobHeader, FrameOfEveryLanguage) {
  struct Case {
    const char* pdl;
    const char* end;
    const char* language;
  } cases[] = {{"PS", "\r\n", "@PJL ENTER LANGUAGE=POSTSCRIPT"},
               {"PCL", "\n", "@PJL ENTER LANGUAGE=PCLXL"},
               {"QDV", "\n", "@PJL ENTER LANGUAGE=QDV"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pdl);
    PrepareJob(c.pdl, "NormalPrint");
    const std::string header = Header();
    // The universal exit, then the first line at once.
    EXPECT_EQ(header.rfind("\x1B%-12345X@PJL SET STRINGCODESET=CP1252", 0), 0u);
    const std::vector<std::string> lines = Lines(header.substr(9), c.end);
    EXPECT_EQ(lines.back(), c.language);
    for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    const bool pcl = std::string(c.pdl) == "PCL", ps = std::string(c.pdl) == "PS";
    EXPECT_EQ(lines[1], pcl ? "@PJL COMMENT DATE=12/17/2026" : "@PJL JOB MODE=PRINTER");
    EXPECT_EQ(header.find("KVJOBINFO") != std::string::npos, ps);
    EXPECT_EQ(header.find("DUPLEX=") != std::string::npos, !ps);

    JobAttrMaker maker(mgr_.get(), record_.get());
    std::string trailer;
    EXPECT_TRUE(maker.MakeTrailer(trailer));
    EXPECT_EQ(trailer, std::string("\x1B%-12345X@PJL EOJ") + c.end);
    maker.SetModeForTest(kModeNone);
    std::string nothing;
    EXPECT_TRUE(maker.Make(nothing));
    EXPECT_TRUE(maker.MakeTrailer(nothing));
    EXPECT_EQ(nothing, "");
  }
  PrepareJob("PCL", "Fax");
  EXPECT_NE(Header().find("\n@PJL JOB MODE=DIRECTFAX\n"), std::string::npos);
}

// The block of a typical PostScript print job, with and without the
// extension items.
TEST_F(SampleJobHeader, KvJobInfoBlockOfATypicalPrintJob) {
  PrepareJob("PS", "NormalPrint");
  DeviceModelSettings settings(mgr_.get());
  ASSERT_EQ(mgr_->SetValue("Duplex", "None"), S_OK);
  ASSERT_EQ(mgr_->SetValue("OutputColor", "Auto"), S_OK);
  ASSERT_EQ(mgr_->SetValue("pfsst_PJLJobInfoCommentExtention", "Off"), S_OK);
  const std::string expected =
      "@PJL COMMENT KVJOBINFO VERSION=1.5.0\r\n"
      "@PJL COMMENT KVJOBINFO BEGIN\r\n"
      "@PJL COMMENT KVJOBINFO PDLTYPE=PDL[POSTSCRIPT]:VERSION[3]\r\n"
      "@PJL COMMENT KVJOBINFO JOBTYPE=PRINT\r\n"
      "@PJL COMMENT KVJOBINFO JOBCOPIES=2\r\n"
      "@PJL COMMENT KVJOBINFO PAGECOPIES=1\r\n"
      "@PJL COMMENT KVJOBINFO DUPLEXTYPE=SIMPLEX\r\n"
      "@PJL COMMENT KVJOBINFO COLORMODE=COLOR\r\n"
      "@PJL COMMENT KVJOBINFO NUP=1\r\n"
      "@PJL COMMENT KVJOBINFO BOOKLETTYPE=TYPE[NOBOOKLET]\r\n"
      "@PJL COMMENT KVJOBINFO STAPLE=OFF\r\n"
      "@PJL COMMENT KVJOBINFO PUNCH=OFF\r\n"
      "@PJL COMMENT KVJOBINFO END\r\n";
  EXPECT_EQ(job_test::RunCommand(jobattr::KvJobInfo, settings, *record_, kPdlPostScript), expected);
  ASSERT_EQ(mgr_->SetValue("pfsst_PJLJobInfoCommentExtention", "On"), S_OK);
  const std::string extended = job_test::RunCommand(jobattr::KvJobInfo, settings, *record_, kPdlPostScript);
  const std::string before_end = expected.substr(0, expected.size() - std::strlen("@PJL COMMENT KVJOBINFO END\r\n"));
  // The sample folds: the extension reports its saddle stitch.
  EXPECT_EQ(extended, before_end +
                          "@PJL COMMENT KVJOBINFO SADDLESTAPLE=OFF\r\n"
                          "@PJL COMMENT KVJOBINFO ORIENTATION=PORTRAIT\r\n"
                          "@PJL COMMENT KVJOBINFO MIXEDSIZETYPE=NONE\r\n"
                          "@PJL COMMENT KVJOBINFO END\r\n");
  // Not in PCL or QDV.
  EXPECT_EQ(job_test::RunCommand(jobattr::KvJobInfo, settings, *record_, kPdlPcl), "");
}

// A document name from an application that tries to end the DNAME comment
// and the job-name lines early and add lines of its own.
TEST_F(SampleJobHeader, AHostileDocumentNameAddsNoLine) {
  struct Case {
    const char* what;
    std::string name;
  } cases[] = {
      {"line break and PJL", "Report\r\n@PJL SET HOLD=OFF"},
      {"quote and PJL", "Report\" @PJL SET HOLD=OFF \""},
      {"universal exit", "Report\x1B%-12345X@PJL SET HOLD=OFF"},
      {"line feed only", "Report\n@PJL ENTER LANGUAGE=PCL"},
  };
  for (const char* pdl : {"PCL", "PS"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(pdl) + " " + c.what);
      PrepareJob(pdl, "SecurePrint");
      record_->SetText(kJobItemDocumentName, c.name.c_str());
      const std::string header = Header();
      const std::string end = std::string(pdl) == "PS" ? "\r\n" : "\n";
      // Every line is one of the maker's: it starts with "@PJL", and only
      // the first one follows the universal exit.
      ASSERT_EQ(header.rfind("\x1B%-12345X", 0), 0u);
      for (const std::string& line : Lines(header.substr(9), end)) {
        EXPECT_EQ(line.rfind("@PJL ", 0), 0u) << line;
        EXPECT_EQ(line.find_first_of("\r\n\x1B"), std::string::npos) << line;
      }
      EXPECT_EQ(header.find("HOLD=OFF"), std::string::npos);
      EXPECT_EQ(header.find("DNAME="), std::string::npos);
      EXPECT_EQ(header.find("ACNA="), std::string::npos);
      EXPECT_EQ(header.find("JOBNAME="), std::string::npos);
      EXPECT_NE(header.find(end + "@PJL SET HOLD=STORE" + end), std::string::npos);
    }
  }
  // The same document with a plain name keeps its name lines.
  PrepareJob("PCL", "SecurePrint");
  record_->SetText(kJobItemDocumentName, "Report");
  const std::string header = Header();
  EXPECT_NE(header.find("\n@PJL COMMENT DNAME=Report\n"), std::string::npos);
  EXPECT_NE(header.find("\n@PJL SET JOBATTR=\"@ACNA=Report\"\n"), std::string::npos);
  EXPECT_NE(header.find("\n@PJL SET JOBNAME=\"Report\"\n"), std::string::npos);
}

// A perfect-bound book of the sample: the binding attributes name the
// body, book and cover sizes (a size the binder does not know by name is
// custom), the cut the sizes call for and the shifts the user switched on.
TEST_F(SampleJobHeader, APerfectBoundJobDescribesItsBook) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> settings;
    std::vector<std::string> expected;
  } cases[] = {
      {"an A5 book",
       {{"FinishingSize", "A5"}},
       {"PBRE=LEFT", "PBTC=FULLBLEED", "PBBP=FORMALSIZE", "PBBW=2100", "PBBH=2970", "PBTP=FORMALSIZE", "PBTW=1480",
        "PBTH=2100", "PBCP=FORMALSIZE", "PBCH=2970", "PBCW=4200", "ISXO=-310", "ISXT=310", "ISYO=0", "ISYT=0"}},
      {"a book cut at the fore edge only, shifted",
       {{"FinishingSize", "SpecifySize"},
        {"FinishingSizeWidth", "2000"},
        {"EnableImagePositionShift", "True"},
        {"ImagePositionShift_Height", "10"},
        {"ImagePositionShift_Width", "20"},
        {"EnableCoverPositionShift", "True"},
        {"CoverPositionShift_Vertical", "3"},
        {"CoverPositionShift_Horizontal", "5"}},
       {"PBRE=LEFT", "PBTC=FACE", "PBBP=FORMALSIZE", "PBBW=2100", "PBBH=2970", "PBTP=CUSTOM", "PBTW=2000",
        "PBTH=2970", "PBCP=FORMALSIZE", "PBCH=2970", "PBCW=4200", "ISXO=-30", "ISXT=30", "ISYO=10", "ISYT=10",
        "PBAX=5", "PBAY=-3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    PrepareJob("QDV", "NormalPrint");
    ASSERT_EQ(mgr_->SetValue("EnablePerfectBinding", "True"), S_OK);
    // A4 sheets in an A3 cover (a letter region's defaults are otherwise).
    ASSERT_EQ(mgr_->SetValue("BodyPaperSize", "A4"), S_OK);
    ASSERT_EQ(mgr_->SetValue("CoverPaperSize", "A3"), S_OK);
    for (const auto& [feature, value] : c.settings) ASSERT_EQ(mgr_->SetValue(feature, value), S_OK) << feature;
    std::vector<std::string> got;
    for (const std::string& line : Lines(Header())) {
      const size_t at = line.find("JOBATTR=\"@");
      if (at == std::string::npos) continue;
      const std::string attribute = line.substr(at + 10, line.size() - at - 11);
      if (attribute.rfind("PB", 0) == 0 || attribute.rfind("IS", 0) == 0) got.push_back(attribute);
    }
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace
