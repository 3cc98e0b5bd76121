// The form registration: which files are usable forms and where their body
// lies, the raw job the printer receives for one (header, body and, except
// for the PostScript kind, trailer), and every failing spooler call ending
// the attempt with the job aborted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FormRegistration.h"
#include "RoomLinks.h"
#include "controls_fixture.h"
#include "job/JobAttrMaker.h"
#include "pal/controls.h"
#include "pal/paths.h"
#include "pal/screen_gdi.h"
#include "pal/spooler.h"
#include "pal/strings.h"

namespace {

using namespace Kvpf;
using controls_test::Model;
using namespace std::string_literals;

const std::string kExit = "\x1B%-12345X";
const std::string kHeader = kExit + "@PJL JOB NAME=\"Letter\"\r\n@PJL SET RESOLUTION=600\r\n";
const std::string kBody = "\x1B*r1A page data \x00\x01\x02 of the form\x0C"s + std::string(1500, 'p');
const std::string kPdlTrailer = kExit + "@PJL EOJ\r\n";

void Put(const std::u16string& path, const std::string& bytes) {
  const std::filesystem::path linux_path = *pal::ToLinuxPath(path);
  std::filesystem::create_directories(linux_path.parent_path());
  std::ofstream(linux_path, std::ios::binary) << bytes;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FormFile : public pal::test::SandboxTest {};

// The cases of the file format: the language line of either kind, the
// line limit, where the last universal exit may lie and what may follow it.
struct FormCase {
  const char* name;
  std::string bytes;
  bool usable;
  WORD kind;
  size_t body_start;  // 0: not checked
  size_t body_end;
};

TEST_F(FormFile, ParsingFindsTheKindAndTheBodyOrRefusesTheFile) {
  const std::string pl = kHeader + "@PL> PCL\n";
  const std::string pjl = kHeader + "@PJL ENTER LANGUAGE=PCL\r\n";
  const std::string kind3 = kHeader + "@PJL ENTER LANGUAGE=POSTSCRIPT\n" + kBody + kExit +
                            "@PJL\r\n@PJL COMMENT KVJOBINFO END\r\n";
  const FormCase cases[] = {
      {"a @PL> language line", pl + kBody + kPdlTrailer, true, 1, pl.size(), pl.size() + kBody.size()},
      {"an ENTER LANGUAGE line", pjl + kBody + kPdlTrailer, true, 2, pjl.size(), pjl.size() + kBody.size()},
      {"no language line", kHeader + kBody + kPdlTrailer, false, 0, 0, 0},
      {"a line of 2049 bytes before it", std::string(2049, 'x') + "\n" + pl + kBody + kPdlTrailer, false, 0, 0, 0},
      {"a line of 2048 bytes and CR LF", std::string(2048, 'x') + "\r\n" + pl + kBody + kPdlTrailer, true, 1,
       2050 + pl.size(), 0},
      {"a line of 2048 bytes and CR x", std::string(2048, 'x') + "\rx\n" + pl + kBody + kPdlTrailer, false, 0, 0, 0},
      {"the last exit 2049 bytes from the end", pl + kBody + kExit + std::string(2049 - 9, 'e'), false, 0, 0, 0},
      {"the last exit 2048 bytes from the end", pl + kBody + kExit + std::string(2048 - 9, 'e'), true, 1, pl.size(),
       pl.size() + kBody.size()},
      {"a zero byte after the last exit", pl + kBody + kExit + "@PJL EOJ" + std::string(1, '\0') + "\r\n", false, 0,
       0, 0},
      {"the job-information comment after the last exit", kind3, true, 3, (kHeader + "@PJL ENTER LANGUAGE=POSTSCRIPT\n").size(), 0},
      {"the only exit in the header", pl + kBody, false, 0, 0, 0},
      {"an empty file", "", false, 0, 0, 0},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    Put(u"C:\\forms\\case.prn", c.bytes);
    CKvFormFile form;
    ASSERT_TRUE(form.OpenForm(u"C:\\forms\\case.prn", u".prn"));
    EXPECT_EQ(form.ParseFormFile(), c.usable);
    if (!c.usable) continue;
    EXPECT_EQ(form.kind(), c.kind);
    EXPECT_EQ(form.size(), c.bytes.size());
    if (c.body_start) {
      EXPECT_EQ(form.body_start(), c.body_start);
    }
    if (c.body_end) {
      EXPECT_EQ(form.body_end(), c.body_end);
    }
  }
}

TEST_F(FormFile, AFileBeyondThirtyTwoBitOffsetsIsRefused) {
  const std::string pl = kHeader + "@PL> PCL\n";
  Put(u"C:\\forms\\huge.prn", pl);
  const std::filesystem::path path = *pal::ToLinuxPath(u"C:\\forms\\huge.prn");
  // Sparse: the tail is zeros, the head a good language line.
  std::filesystem::resize_file(path, 0x100000000ull + 64);
  CKvFormFile form;
  ASSERT_TRUE(form.OpenForm(u"C:\\forms\\huge.prn", u".prn"));
  EXPECT_FALSE(form.ParseFormFile());
  std::filesystem::remove(path);
}

TEST_F(FormFile, TheFormNameDropsOnlyATrailingExtension) {
  const struct {
    const char16_t* path;
    const char16_t* extension;
    const char16_t* name;
  } cases[] = {
      {u"C:\\forms\\Letter.prn", u".prn", u"Letter"},
      {u"C:\\forms\\my.form.prn", u".prn", u"my.form"},
      {u"C:\\forms\\a.prn.txt", u".prn", u"a.prn.txt"},
      {u"C:\\forms\\Letter.prn", u"", u"Letter.prn"},
  };
  for (const auto& c : cases) {
    Put(c.path, "x");
    CKvFormFile form;
    ASSERT_TRUE(form.OpenForm(c.path, c.extension));
    EXPECT_EQ(form.GetFormName(), std::u16string(c.name)) << pal::ToUtf8(c.path);
  }
}

// The raw job on the sample printer's queue, read back from its spool file.
class FormJob : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    model_ = std::make_unique<Model>();
    // The user details dialog a form job may open, as the plug-in links it.
    Kvpf::LinkUiRooms();
  }
  void TearDown() override {
    pal::spooler::SetWriteFaults(0, -1);
    for (const char* call : {"StartDocPrinterW", "StartPagePrinter", "EndPagePrinter", "EndDocPrinter"})
      pal::spooler::SetCallFault(call, 0);
    model_.reset();
  }
  // What the printer must receive for the command's record around `body`.
  static std::string Expected(Model& model, const CUICmd_RegisterForm& command, const std::string& body,
                              bool trailer) {
    JobAttrMaker maker(&model.Mgr(), &command.record());
    std::string header, end;
    EXPECT_TRUE(maker.Make(header));
    EXPECT_TRUE(maker.MakeTrailer(end));
    return header + body + (trailer ? end : "");
  }
  static bool Queued(DWORD job) { return job && std::filesystem::exists(pal::spooler::SpoolFileOf(job)); }
  std::unique_ptr<Model> model_;
};

TEST_F(FormJob, TheSpooledJobIsHeaderBodyAndTrailer) {
  const std::string pl = kHeader + "@PL> PCL\n";
  Put(u"C:\\forms\\Letter.prn", pl + kBody + kPdlTrailer);
  CUICmd_RegisterForm command(model_->Data(), nullptr, u"C:\\forms\\Letter.prn");
  ASSERT_EQ(command.Execute(), 1);
  ASSERT_TRUE(Queued(command.job_id()));
  EXPECT_EQ(ReadAll(pal::spooler::SpoolFileOf(command.job_id())),
            Expected(*model_, command, kBody, true));
  EXPECT_STREQ(command.record().GetString(kJobItemJobType), "Form");
  std::u16string document;
  EXPECT_TRUE(command.record().GetStringW(kJobItemDocumentName, document));
  EXPECT_EQ(document, u"Letter");
}

TEST_F(FormJob, APostScriptFormIsSentToItsEndWithoutATrailer) {
  const std::string tail = kExit + "@PJL\r\n@PJL COMMENT KVJOBINFO END\r\n";
  Put(u"C:\\forms\\Letter.prn", kHeader + "@PJL ENTER LANGUAGE=POSTSCRIPT\n" + kBody + tail);
  CUICmd_RegisterForm command(model_->Data(), nullptr, u"C:\\forms\\Letter.prn");
  ASSERT_EQ(command.Execute(), 1);
  EXPECT_EQ(ReadAll(pal::spooler::SpoolFileOf(command.job_id())),
            Expected(*model_, command, kBody + tail, false));
}

// Each failing call ends the attempt: nothing is reported as sent and the
// started job does not stay on the queue.
TEST_F(FormJob, EveryFailingSpoolerCallAbortsTheJob) {
  const std::string pl = kHeader + "@PL> PCL\n";
  Put(u"C:\\forms\\Letter.prn", pl + kBody + kPdlTrailer);
  const struct {
    const char* name;
    const char* call;  // null: a write fault
    DWORD max_bytes;
    long fail_after;
  } cases[] = {
      {"StartDocPrinterW fails", "StartDocPrinterW", 0, -1},
      {"StartPagePrinter fails", "StartPagePrinter", 0, -1},
      {"EndPagePrinter fails", "EndPagePrinter", 0, -1},
      {"EndDocPrinter fails", "EndDocPrinter", 0, -1},
      {"the header's write fails", nullptr, 0, 0},
      {"a body write fails", nullptr, 0, 2},
      // After the header and every 512-byte piece of the body.
      {"the trailer's write fails", nullptr, 0, static_cast<long>(1 + (kBody.size() + 511) / 512)},
      {"writes are short", nullptr, 100, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.call)
      pal::spooler::SetCallFault(c.call, ERROR_DISK_FULL);
    else
      pal::spooler::SetWriteFaults(c.max_bytes, c.fail_after);
    CUICmd_RegisterForm command(model_->Data(), nullptr, u"C:\\forms\\Letter.prn");
    EXPECT_EQ(command.Execute(), 0);
    if (c.call) pal::spooler::SetCallFault(c.call, 0);
    pal::spooler::SetWriteFaults(0, -1);
    EXPECT_FALSE(Queued(command.job_id()));
  }
  // And the printer is usable again at once.
  CUICmd_RegisterForm command(model_->Data(), nullptr, u"C:\\forms\\Letter.prn");
  EXPECT_EQ(command.Execute(), 1);
  EXPECT_TRUE(Queued(command.job_id()));
}

TEST_F(FormJob, AnUnusableFileIsAbortedAfterTheHeader) {
  Put(u"C:\\forms\\Plain.prn", "just text\n");
  CUICmd_RegisterForm command(model_->Data(), nullptr, u"C:\\forms\\Plain.prn");
  EXPECT_EQ(command.Execute(), 0);
  EXPECT_NE(command.job_id(), 0u) << "the job was started";
  EXPECT_FALSE(Queued(command.job_id()));
  CUICmd_RegisterForm missing(model_->Data(), nullptr, u"C:\\forms\\Missing.prn");
  EXPECT_EQ(missing.Execute(), 0);
  EXPECT_EQ(missing.job_id(), 0u);
}

}  // namespace

namespace {

// With the standard accounting and its pop-up required, the user details
// dialog comes first; cancelling it sends nothing at all.
TEST_F(FormJob, CancellingTheUserDetailsSendsNothing) {
  const std::string pl = kHeader + "@PL> PCL\n";
  Put(u"C:\\forms\\Letter.prn", pl + kBody + kPdlTrailer);
  model_->Set("AccountingSystem", "Standard");
  model_->Set("AccountMode", "User");
  model_->Set("AccountPopup_User", "On");
  model_->Set("AccountIDSelection", "BillingID");
  pal::ui::Reset();
  bool asked = false;
  pal::ui::Queue({pal::ui::Call([&](HWND) { asked = true; }), pal::ui::Click(IDCANCEL)});
  CUICmd_RegisterForm command(model_->Data(), nullptr, u"C:\\forms\\Letter.prn");
  EXPECT_EQ(command.Execute(), 0);
  pal::ui::Reset();
  EXPECT_TRUE(asked) << "the user details dialog was shown";
  EXPECT_EQ(command.job_id(), 0u) << "no job was started";
}

}  // namespace
