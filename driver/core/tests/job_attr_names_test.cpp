// Who sends the job and how it is held, charged and named: the commands of
// job kind, security, accounting and names, and what the line forms refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "job/JobAttrCommands.h"
#include "job_fixture.h"
#include "sandbox.h"
#include "util/CoreUtil.h"

namespace {

using namespace Kvpf;
using job_test::Attr;
using job_test::FakeSettings;
using job_test::Lines;
using job_test::Set;
using Strings = std::vector<std::string>;

// Google Test builds a new fixture object for each test, so settings_ and record_ start fresh
// there. Inside one test they carry over from step to step, and several tests rely on that.
class JobAttrNames : public pal::test::SandboxTest {
 protected:
  // The fixed time zone makes the hold times computed from the sandbox clock the same on every
  // machine. The lengths are the device limits that the name tests measure against.
  void SetUp() override {
    sandbox_.Set("timezone", "UTC");
    settings_.attributes["PJLInfo|CNAM|*MaxLength:"] = {"15"};
    settings_.attributes["PJLInfo|JOAU|*MaxLength:"] = {"32"};
    settings_.attributes["PJLInfo|ACNA|*MaxLength:"] = {"20"};
    settings_.attributes["PJLInfo|JOBNAME|*MaxLength:"] = {"20"};
  }
  // The text is split at the line end that belongs to the page description language: CR LF for
  // PostScript, a bare LF otherwise. The comparison therefore also checks line order and that no
  // extra line appears.
  Strings Run(JobAttrCommandFn fn, int pdl = kPdlPcl) {
    return Lines(job_test::RunCommand(fn, settings_, record_, pdl), pdl == kPdlPostScript ? "\r\n" : "\n");
  }
  // Reads the block, changes one text field and stores it back, so fields written by earlier calls
  // stay. Flags are only ORed into byte 0, never cleared, and the cast drops anything above bit 7;
  // a test that needs a higher flag bit must edit the block itself.
  void Account(size_t offset, size_t chars, std::u16string_view text, DWORD flags = 0) {
    BYTE block[AccountingBlock::kSize];
    record_.GetAccountingBlock(block);
    AccountingBlock::WriteText(block, offset, chars, text);
    block[0] |= static_cast<BYTE>(flags);
    record_.SetItem(kJobItemAccounting, block, sizeof block);
  }
  // The values are the chosen options and the attributes are what the device declares. Tests often
  // replace all values at once, which leaves the limits from SetUp in place.
  FakeSettings settings_;
  JobInfoRecord record_;
};

// A JobID setting wins over the identifier in the record, an empty setting counts as not set, and
// with both empty no line is written.
TEST_F(JobAttrNames, JobClientIdFromTheSettingOrTheRecord) {
  record_.SetText(kJobItemJobClientId, "0A1B2C3D4E5F.1ABC");
  EXPECT_EQ(Run(jobattr::Jcid), Strings{Attr("JCID", "0A1B2C3D4E5F.1ABC")});
  settings_.values["JobID"] = "job-7";
  EXPECT_EQ(Run(jobattr::Jcid), Strings{Attr("JCID", "job-7")});
  EXPECT_EQ(job_test::RunCommand(jobattr::Jcid, settings_, record_, kPdlPcl, kModePjl),
            "@PJL JOBINFO JOBCLIENTID=job-7\n");
  settings_.values["JobID"] = "";
  EXPECT_EQ(Run(jobattr::Jcid), Strings{Attr("JCID", "0A1B2C3D4E5F.1ABC")});
  record_.SetText(kJobItemJobClientId, "");
  EXPECT_EQ(Run(jobattr::Jcid), Strings{});
  // The command answers whether it wrote the identifier.
  JobAttrCommand context(settings_, &record_);
  // The same string serves both runs, so the exact comparison at the end also proves that the
  // refused run appended nothing. Run directly, without a page description language being passed,
  // the command ends its line with CR LF.
  std::string out;
  EXPECT_FALSE(JcidAttrCommand(context).Run(out));
  settings_.values["JobID"] = "job-8";
  EXPECT_TRUE(JcidAttrCommand(context).Run(out));
  EXPECT_EQ(out, Attr("JCID", "job-8") + "\r\n");
}

TEST_F(JobAttrNames, ComputerNameWithinTheDevicesLength) {
  struct Case {
    const char* host;
    bool utf8;
    std::string expected;
  } cases[] = {
      {"OFFICE-PC-12", false, Attr("CNAM", "OFFICE-PC-12")},
      // 16 characters: longer than the item the command reads.
      {"ACCOUNTING-PC-01", false, Attr("CNAM", "UnknownHost")},
      {"FRONT-DESK-PC01", false, Attr("CNAM", "FRONT-DESK-PC01")},
  };
  // The limit is inclusive: FRONT-DESK-PC01 has exactly 15 characters and passes, while a name
  // that does not fit is replaced as a whole by UnknownHost.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    record_.SetText(kJobItemHostName, c.host);
    EXPECT_EQ(Run(jobattr::Cnam), Strings{c.expected});
  }
  // Key 1 refuses rather than cuts without UTF-8; with it, no length limit.
  settings_.attributes["PJLInfo|CNAM|*MaxLength:"] = {"8"};
  // OFFICE-PC-12 has 12 characters against a limit of 8, so it is refused first and then passes
  // whole once UTF-8 is on.
  record_.SetText(kJobItemHostName, "OFFICE-PC-12");
  EXPECT_EQ(Run(jobattr::Cnam), Strings{Attr("CNAM", "UnknownHost")});
  settings_.values["pfsst_PJLUTF8"] = "On";
  EXPECT_EQ(Run(jobattr::Cnam), Strings{Attr("CNAM", "OFFICE-PC-12")});
  // UTF-8 lifts the length check but not the need for the attribute: a device that declares no
  // length for CNAM gets no line at all.
  settings_.attributes.erase("PJLInfo|CNAM|*MaxLength:");
  EXPECT_EQ(Run(jobattr::Cnam), Strings{});
}

TEST_F(JobAttrNames, PagesPerSheet) {
  record_.SetWord(kJobItemPagesPerSheet, 4);
  EXPECT_EQ(Run(jobattr::Nlpp), Strings{Attr("NLPP", "N4")});
  // A 2x2 poster gives P4, from 2 times 2, and takes precedence over the 4 pages per sheet in the
  // record. PostScript output ignores the poster settings and still reports N4.
  settings_.values = {{"PageLayout", "Poster"}, {"PosterMode", "2x2"}};
  EXPECT_EQ(Run(jobattr::Nlpp), Strings{Attr("NLPP", "P4")});
  EXPECT_EQ(Run(jobattr::Nlpp, kPdlPostScript), Strings{Attr("NLPP", "N4")});
  record_.SetWord(kJobItemPagesPerSheet, 1);
  EXPECT_EQ(Run(jobattr::Nlpp, kPdlPostScript), Strings{Attr("NLPP", "1")});
  // The poster settings are still in force here, so the plain 1 shows that a form job overrides
  // them.
  job_test::SetJobType(record_, "Form");
  EXPECT_EQ(Run(jobattr::Nlpp), Strings{Attr("NLPP", "1")});
}

TEST_F(JobAttrNames, JobOwnerAndAccounts) {
  // The steps build on each other. The placeholder login name gives no line, a real login name is
  // used as it is, and an owner name flagged as entered replaces the login name.
  settings_.values["AccountingSystem"] = "Standard";
  record_.SetText(kJobItemUserName, "UnknownUser");
  EXPECT_EQ(Run(jobattr::Joau), Strings{});
  record_.SetText(kJobItemUserName, "kim");
  EXPECT_EQ(Run(jobattr::Joau), Strings{Attr("JOAU", "kim")});
  Account(AccountingBlock::kJobOwnerName, 33, u"Kim Lee", AccountingBlock::kFlagEnteredOwnerName);
  EXPECT_EQ(Run(jobattr::Joau), Strings{Attr("JOAU", "Kim Lee")});
  // An owner name with a character the device refuses.
  settings_.attributes["PJLInfo|JOAU|*MinMaxSb:"] = {"41,5A"};
  EXPECT_EQ(Run(jobattr::Joau), Strings{Attr("JOAU", "UnknownUser")});
  settings_.attributes.erase("PJLInfo|JOAU|*MinMaxSb:");
  Account(AccountingBlock::kAccountId, 33, u"4711");
  // The password is stored already encoded and is expected back unchanged, so the command must not
  // encode it a second time.
  Account(AccountingBlock::kJobOwnerPassword, 179, pal::ToUtf16(EncodeProtectedString("pw")));
  EXPECT_EQ(Run(jobattr::Daid), Strings{Attr("DAID", "4711")});
  EXPECT_EQ(Run(jobattr::Joep), Strings{Attr("JOEP", EncodeProtectedString("pw"))});

  // The block still holds the owner name, account ID and password from above. Choosing the billing
  // ID makes their lines carry placeholders instead, and the ACID and ACEP pair appears only once
  // a billing ID is stored.
  settings_.values["AccountIDSelection"] = "BillingID";
  EXPECT_EQ(Run(jobattr::Joau), Strings{Attr("JOAU", "UnknownUser")});
  EXPECT_EQ(Run(jobattr::Joep), Strings{Attr("JOEP", "")});
  EXPECT_EQ(Run(jobattr::Daid), Strings{Attr("DAID", "")});
  EXPECT_EQ(Run(jobattr::AcidAcep), Strings{});
  Account(AccountingBlock::kBillingId, 33, u"B-100");
  EXPECT_EQ(Run(jobattr::AcidAcep), (Strings{Attr("ACID", "B-100"), Attr("ACEP", "")}));
  job_test::SetJobType(record_, "Fax");
  EXPECT_EQ(Run(jobattr::AcidAcep), Strings{});

  settings_.values["AccountingSystem"] = "None";
  for (JobAttrCommandFn fn : {jobattr::Joau, jobattr::Joep, jobattr::Daid}) EXPECT_EQ(Run(fn), Strings{});
}

TEST_F(JobAttrNames, UserDetailsOfThePromptStandForTheirAttributes) {
  settings_.values["AccountingSystem"] = "Standard";
  record_.SetText(kJobItemUserName, "kim");
  // The two masks are bits 0 and 6, which match the details stored below as 27 + 0 and 27 + 6.
  record_.SetWord(kJobItemUserDetailFlags, 0x0001 | 0x0040);
  record_.SetText(27, "owner-from-prompt");
  record_.SetText(33, "account-name");
  EXPECT_EQ(Run(jobattr::Joau), Strings{Attr("JOAU", "owner-from-prompt")});
  EXPECT_EQ(Run(jobattr::Acna), Strings{Attr("ACNA", "account-name")});
  // Bit 31 of the accounting flags: the stored values came for this job;
  // details 27 to 31 no longer count.
  Account(AccountingBlock::kJobOwnerName, 33, u"");
  BYTE block[AccountingBlock::kSize];
  record_.GetAccountingBlock(block);
  // The flags lie with the lowest byte first, so bit 31 is the top bit of byte 3, out of reach of
  // the Account helper.
  block[3] = 0x80;
  record_.SetItem(kJobItemAccounting, block, sizeof block);
  std::u16string detail;
  EXPECT_FALSE(record_.GetUserDetail(27, detail));
  EXPECT_TRUE(record_.GetUserDetail(33, detail));
}

TEST_F(JobAttrNames, HoldLinesByJobKind) {
  sandbox_.Set("clock", "2026-12-17T10:00:00Z");
  // The time packs the hour in the high byte and the minute in the low byte: 9 * 256 + 30 = 2334
  // is 09:30. All cases share these settings, so the job kind alone decides which of them are
  // used.
  settings_.values = {{"DelayedPrintTime", std::to_string(9 * 256 + 30)}, {"MailboxNumber", "12"},
                      {"MailboxPassword", "4321"}};
  record_.SetText(kJobItemSecurePasscode, "");
  struct Case {
    const char* job;
    const char* passcode;
    Strings expected;
  } cases[] = {
      {"SecurePrint", "", {Set("HOLD", "STORE")}},
      {"SecurePrint", "1234",
       {Set("HOLD", "STORE"), Set("HOLDTYPE", "PRIVATE"), "@PJL SET HOLDENCRYPTKEY=\"" + EncodeProtectedString("1234") + "\""}},
      {"SamplePrint", "", {Set("HOLD", "PROOF")}},
      {"DelayedPrint", "", {Attr("PRTM", "2026:12:18:09:30")}},
      {"SaveToMailBox", "",
       {Set("HOLD", "BOXSTORE"), Set("HOLDTYPE", "PRIVATE"),
        "@PJL SET BOXENCRYPTKEY=\"" + EncodeProtectedString("4321") + "\"", Set("BOXNUMBER", "12")}},
      {"NormalPrint", "", {}},
      {"Form", "", {}},
  };
  // At 10:00 on the 17th, 09:30 has already passed, so the delayed job moves to the 18th. The
  // passcode is set for each case because the record is reused, and 1234 would otherwise reach the
  // jobs after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    job_test::SetJobType(record_, c.job);
    record_.SetText(kJobItemSecurePasscode, c.passcode);
    EXPECT_EQ(Run(jobattr::Hold), c.expected);
  }
  // Set at 09:00 the same time is today.
  sandbox_.Set("clock", "2026-12-31T09:00:00Z");
  job_test::SetJobType(record_, "DelayedPrint");
  EXPECT_EQ(Run(jobattr::Hold), Strings{Attr("PRTM", "2026:12:31:09:30")});
  // One minute past the print time, the job moves to the next day, and the date must roll over
  // month and year together.
  sandbox_.Set("clock", "2026-12-31T09:31:00Z");
  EXPECT_EQ(Run(jobattr::Hold), Strings{Attr("PRTM", "2027:01:01:09:30")});
  // The short dialect names the passcode EPWD as the record holds it.
  job_test::SetJobType(record_, "SecurePrint");
  // The last case of the loop left the passcode empty, so it has to be stored again.
  record_.SetText(kJobItemSecurePasscode, "1234");
  EXPECT_EQ(Lines(job_test::RunCommand(jobattr::Hold, settings_, record_, kPdlPcl, kModeShort)),
            (Strings{"@ACPR=CONFIDENTIAL", "@EPWD=1234"}));
}

// The secure-print user: the user ID the job gives, else, for an office
// that prints under login names, the login name.
TEST_F(JobAttrNames, SecurePrintUser) {
  // Either the accounting type or the OEM setting marks an office that prints under login names. A
  // secure job also needs the login name chosen explicitly; a sample job does not. Where a login
  // name is due but empty, UnknownUser is written instead of leaving the line out.
  struct Case {
    const char* what;
    const char* job;
    const char* id;
    const char* login;
    std::map<std::string, std::string> values;
    Strings expected;
  } cases[] = {
      {"the job's user ID", "SecurePrint", "kim", "lee", {}, {"@PJL SET USERNAME=\"kim\""}},
      {"no ID, no login names", "SecurePrint", "", "lee", {}, {}},
      {"login names, but not chosen for secure jobs", "SecurePrint", "", "lee",
       {{"pfsst_AccountingType", "Simple"}}, {}},
      {"login names chosen for secure jobs", "SecurePrint", "", "lee",
       {{"pfsst_AccountingType", "Simple"}, {"SpecifySecurePrintUserID", "LoginName"}},
       {"@PJL SET USERNAME=\"lee\""}},
      {"a sample job needs no choice", "SamplePrint", "", "lee", {{"pfsst_OEM", "Dravo"}},
       {"@PJL SET USERNAME=\"lee\""}},
      {"no login name", "SamplePrint", "", "", {{"pfsst_OEM", "Dravo"}}, {"@PJL SET USERNAME=\"UnknownUser\""}},
      {"not for other jobs", "DelayedPrint", "kim", "lee", {{"pfsst_OEM", "Dravo"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings_.values = c.values;
    job_test::SetJobType(record_, c.job);
    record_.SetText(kJobItemSecureUserId, c.id);
    record_.SetText(kJobItemUserName, c.login);
    EXPECT_EQ(Run(jobattr::UserName), c.expected);
  }
  // The short dialect names the user ID ACID.
  job_test::SetJobType(record_, "SecurePrint");
  record_.SetText(kJobItemSecureUserId, "kim");
  EXPECT_EQ(Lines(job_test::RunCommand(jobattr::UserName, settings_, record_, kPdlPcl, kModeShort)),
            Strings{"@ACID=kim"});
}

// The long name has 33 characters against a limit of 20. A printer without UTF-8 leaves the line
// out, while an MF, or any device with UTF-8, keeps the first 20 characters.
TEST_F(JobAttrNames, DocumentNames) {
  struct Case {
    const char* what;
    std::u16string name;
    bool utf8;
    const char* device;
    Strings acna;
  } cases[] = {
      {"plain", u"Budget 2027.xlsx", false, "MF", {Attr("ACNA", "Budget 2027.xlsx")}},
      {"line break", u"Budget\r\n2027", false, "MF", {}},
      {"too long for a printer", u"Quarterly budget review 2027.xlsx", false, "Printer", {}},
      {"too long for an MF: cut", u"Quarterly budget review 2027.xlsx", false, "MF",
       {Attr("ACNA", "Quarterly budget rev")}},
      {"UTF-8 cut by characters", u"Quarterly budget review 2027.xlsx", true, "Printer",
       {Attr("ACNA", "Quarterly budget rev")}},
      {"empty", u"", false, "MF", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings_.values = {{"pfsst_DeviceType", c.device}};
    // Both the settings and the record carry the UTF-8 choice, so each case switches them
    // together.
    if (c.utf8) settings_.values["pfsst_PJLUTF8"] = "On";
    record_.SetUtf8(c.utf8);
    record_.SetStringW(kJobItemDocumentName, c.name);
    EXPECT_EQ(Run(jobattr::Acna), c.acna);
    job_test::SetJobType(record_, "SecurePrint");
    Strings jobname;
    // JOBNAME has the same limit of 20 as ACNA, so its expected line is built from the ACNA value.
    // Adding 5 skips the key, and subtracting 6 also drops the closing quote: Budget 2027.xlsx
    // leaves 22 characters from the key on, and 22 - 6 = 16.
    for (const std::string& line : c.acna)
      jobname.push_back("@PJL SET JOBNAME=\"" + line.substr(line.find("ACNA=") + 5, line.size() - line.find("ACNA=") - 6) +
                        "\"");
    if (c.name.find(u'\n') == std::u16string::npos) {
      EXPECT_EQ(Run(jobattr::JobName), jobname);
    }
    // The name is unchanged, so the missing line depends on the job kind alone.
    job_test::SetJobType(record_, "NormalPrint");
    EXPECT_EQ(Run(jobattr::JobName), Strings{});
  }
}

TEST_F(JobAttrNames, BannerTabsNoticeFaxAndLoginName) {
  settings_.values = {{"BannerSheet", "StartPage"}, {"TabMarginShift", "Shift"}, {"TabMarginShiftValue", "12mm"},
                      {"FaxResolution", "Superfine400dpi"}, {"FaxPrintReport", "OnError"}, {"FaxSendMarker", "On"}};
  EXPECT_EQ(Run(jobattr::Banr), Strings{Attr("BANR", "START")});
  EXPECT_EQ(Run(jobattr::Tabs), Strings{Attr("TABS", "12")});
  // The banner setting still asks for a start page; the delayed job alone turns it OFF. A fax job
  // further down writes no banner line at all.
  job_test::SetJobType(record_, "DelayedPrint");
  EXPECT_EQ(Run(jobattr::Banr), Strings{Attr("BANR", "OFF")});
  record_.SetText(kJobItemMailAddress, "kim@example.org");
  EXPECT_EQ(Run(jobattr::Jcrq), Strings{Attr("JCRQ", "kim@example.org")});

  job_test::SetJobType(record_, "Fax");
  // The stored fax lines end in LF and must come out with the CR LF of PostScript. The last piece
  // has no line feed after it and does not appear in the output.
  record_.SetText(kJobItemFaxData, "@PJL SET FAXNUMBER=\"0123\"\n@PJL SET FAXNAME=\"Office\"\n@PJL SET DROPPED");
  EXPECT_EQ(job_test::RunCommand(jobattr::Fax, settings_, record_, kPdlPostScript),
            Set("RESOLUTION", "400") + "\r\n" + Attr("FARE", "SUPERFINE") + "\r\n" + Attr("TRRE", "ONERROR") +
                "\r\n" + Attr("TXHE", "ON") + "\r\n@PJL SET FAXNUMBER=\"0123\"\r\n@PJL SET FAXNAME=\"Office\"\r\n");
  EXPECT_EQ(Run(jobattr::Banr), Strings{});
  EXPECT_EQ(Run(jobattr::Tabs), Strings{});

  // A login name made only of blanks counts as missing.
  record_.SetText(kJobItemUserName, "   ");
  EXPECT_EQ(Run(jobattr::Luna), Strings{Attr("LUNA", "UnknownUser")});
  record_.SetText(kJobItemUserName, "kim");
  EXPECT_EQ(Run(jobattr::Luna), Strings{Attr("LUNA", "kim")});
}

// No value from a setting, a document or an application ends a header line
// or a quoted string early: such a value leaves its line out.
TEST_F(JobAttrNames, ValuesThatWouldBreakALineAreLeftOut) {
  // The latin-1 case guards the upper range: 0xE9 is negative in a signed char, so a plain
  // comparison with 0x20 would take it for a control character.
  struct Case {
    const char* what;
    std::string value;
    bool kept;
  } cases[] = {
      {"plain", "Office 3", true},
      {"quote", "Office\" @PJL SET HOLD=OFF", false},
      {"line feed", "12\n@PJL SET HOLD=OFF", false},
      {"carriage return", "12\r@PJL", false},
      {"escape", std::string("12\x1B%-12345X"), false},
      {"delete", "12\x7F", false},
      {"latin-1 letter", "B\xE9la", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JobAttrCommand context(settings_, &record_);
    // The empty function writes nothing; running it only gives the context its mode and page
    // description language before the write methods are called directly.
    context.Execute([](JobAttrCommand&, std::string&) {}, kModeJobAttr, kPdlPcl);
    // All four writers append to one string, so an empty result means that each of them refused
    // the value, and four lines mean that each accepted it.
    std::string out;
    context.WriteSetLine(out, "BOXNUMBER", c.value);
    context.WriteSetLine(out, "USERNAME", c.value, true);
    context.WriteAttribute(out, "LUNA", c.value);
    context.WriteRawAttribute(out, c.value);
    EXPECT_EQ(out.empty(), !c.kept) << out;
    if (c.kept) {
      EXPECT_EQ(Lines(out).size(), 4u);
    }
  }
  // A mailbox job normally writes four hold lines. The bad number removes only BOXNUMBER, and the
  // other three remain.
  settings_.values = {{"MailboxNumber", "1\r\n@PJL SET HOLD=OFF"}, {"MailboxPassword", "x"}};
  job_test::SetJobType(record_, "SaveToMailBox");
  const Strings lines = Run(jobattr::Hold);
  EXPECT_EQ(lines.size(), 3u);
  for (const std::string& line : lines) EXPECT_EQ(line.find("HOLD=OFF"), std::string::npos);
}

}  // namespace
