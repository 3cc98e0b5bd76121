// Job kind, security, accounting and names: who sends the job and how it is
// held, charged and named (JCID, host address, CNAM, NLPP, JOAU, JOEP, DAID,
// ACID/ACEP, ACNA, the hold lines, USERNAME, JOBNAME, BANR, JCRQ, TABS, the
// fax lines, LUNA).
#include <chrono>
#include <cstdlib>

#include "job/CheckStringCode.h"
#include "job/JobAttrCommands.h"
#include "pal/codepage.h"
#include "pal/time.h"
#include "util/CoreUtil.h"

namespace Kvpf {
namespace {

// A user detail of the print-time prompt that stands for an attribute: it
// counts when the record allows it and it fits the command's buffer.
bool WriteUserDetail(JobAttrCommand& c, std::string& out, int id, const char* name) {
  // A false result means "not written", and most callers then go on to their own source for the
  // attribute. That also covers a text that is present but too large: for id 27 an item size of
  // 130 is accepted, while 131 makes Joau look up the name itself.
  std::u16string text;
  if (!c.Record().GetUserDetail(id, text)) return false;
  const DWORD limit = id >= 32 ? 522 : 130;
  if (c.Record().GetItemSize(id) > limit) return false;
  c.WriteAttributeW(out, name, text);
  return true;
}

// Takes the offsets of both places a value can be kept in the accounting block and reads the popup
// one when UsesPopupAccountValues says so. The block is fetched anew on each call, so no state is
// carried between attributes.
std::u16string AccountText(const JobAttrCommand& c, size_t stored, size_t popup, size_t chars) {
  BYTE block[AccountingBlock::kSize];
  c.Record().GetAccountingBlock(block);
  return AccountingBlock::ReadText(block, UsesPopupAccountValues(c) ? popup : stored, chars);
}

// Puts the first four bytes together with the lowest first, independent of the machine's byte
// order: 01 02 03 04 gives 0x04030201. The casts to DWORD come before the shifts, so a high bit in
// block[3] does not run into the sign of an int.
DWORD AccountFlags(const JobAttrCommand& c) {
  BYTE block[AccountingBlock::kSize];
  c.Record().GetAccountingBlock(block);
  return static_cast<DWORD>(block[0]) | static_cast<DWORD>(block[3]) << 24 | static_cast<DWORD>(block[1]) << 8 |
         static_cast<DWORD>(block[2]) << 16;
}

bool AccountingApplies(const JobAttrCommand& c) { return IsAccountingOn(c) && !IsFreeMonochromeJob(c); }

// The feature whose options give the document name's rules.
std::string NameFeature(const JobAttrCommand& c) {
  // Both conditions are needed for the second feature. Acna and JobName use the result for the
  // length limit as well as the character rules, so the two always come from the same feature.
  return c.IsValue("pfsst_DeviceType", "Printer") && c.IsValue("pfsst_PJLDocNameSameAsMF_Ponly", "True")
             ? "MFPJLInfo_Ponly"
             : "PJLInfo";
}

// The length of a name as the device counts it: characters with UTF-8,
// bytes of the feature-set code page otherwise; -1 when it cannot be
// converted.
long NameLength(JobAttrCommand& c, std::u16string_view name) {
  // A name of three Japanese characters counts 3 here, but 6 in a code page that uses two bytes
  // for each.
  if (c.Utf8()) return static_cast<long>(name.size());
  // With no output buffer the call only returns the size needed. The length is passed explicitly,
  // so the view need not end in a null. An empty name fails in this call and gives -1, whereas the
  // UTF-8 path gives 0.
  const int n = WideCharToMultiByte(GetFeatureSetCodePage(c.Settings()), 0, reinterpret_cast<LPCWSTR>(name.data()),
                                    static_cast<int>(name.size()), nullptr, 0, nullptr, nullptr);
  return n > 0 ? n : -1;
}

bool HasLineBreak(std::u16string_view text) {
  return text.find(u'\n') != std::u16string_view::npos || text.find(u'\r') != std::u16string_view::npos;
}

}  // namespace

// The JobID setting comes first; the job record is asked only when the setting is missing or
// empty. The result is false when neither has an id, and then nothing was written.
bool JcidAttrCommand::Run(std::string& out) { return FromJobIdSetting(out) || FromJobRecord(out); }

bool JcidAttrCommand::FromJobIdSetting(std::string& out) {
  std::string id;
  if (!c_.Get("JobID", id) || id.empty()) return false;
  Write(out, id);
  return true;
}

bool JcidAttrCommand::FromJobRecord(std::string& out) {
  const std::string id = c_.Record().GetString(kJobItemJobClientId);
  if (id.empty()) return false;
  Write(out, id);
  return true;
}

// In PJL mode the id becomes a JOBINFO line of its own; in the other modes it is an ordinary
// attribute.
void JcidAttrCommand::Write(std::string& out, const std::string& id) {
  if (c_.Mode() == kModePjl)
    c_.WriteValueLine(out, "@PJL JOBINFO JOBCLIENTID=", id);
  else
    c_.WriteAttribute(out, "JCID", id);
}

namespace jobattr {

void Jcid(JobAttrCommand& c, std::string& out) { JcidAttrCommand(c).Run(out); }

void HostAddress(JobAttrCommand& c, std::string& out) {
  c.WriteRawAttribute(out, c.Record().GetString(kJobItemHostAddressAttribute));
}

void Cnam(JobAttrCommand& c, std::string& out) {
  std::u16string name;
  // The name is read with a limit of 15, apart from the maximum that the feature set gives for
  // CNAM below.
  c.Record().GetStringW(kJobItemHostName, name, 15);
  LONG maximum = 0;
  // Without a maximum in the feature set CNAM is left out altogether, so the UnknownHost fallback
  // stands only for a name that fails one of the two checks.
  if (!c.OptionMaxLength("PJLInfo", "CNAM", maximum)) return;
  c.SetCheckMaxLength(kCheckComputerName, maximum);
  int error = 0;
  if (c.CheckText(kCheckComputerName, name, &error) &&
      CCheckStringCode(c.Settings(), "PJLInfo", "CNAM").Check(name, false))
    c.WriteAttributeW(out, "CNAM", name);
  else
    c.WriteAttribute(out, "CNAM", "UnknownHost");
}

// A form job is always one page per sheet. Posters go by PosterMode, except with PostScript, which
// uses the count from the job record. In the table 1x4 and 2x2 share P4, because only the number
// of sheets counts.
void Nlpp(JobAttrCommand& c, std::string& out) {
  if (c.GetJobKind() == kJobForm) return c.WriteAttribute(out, "NLPP", "1");
  if (c.Pdl() != kPdlPostScript && c.IsValue("PageLayout", "Poster")) {
    static constexpr OptionWord kPoster[] = {
        {"1x2", "P2"}, {"1x3", "P3"}, {"1x4", "P4"}, {"2x2", "P4"}, {"3x3", "P9"}, {"4x4", "P16"}};
    WriteMapped(c, out, "PosterMode", "NLPP", kPoster);
    return;
  }
  // Four pages give "N4"; 0 and 1 both give a plain "1", without the letter.
  const WORD n = c.Record().GetWord(kJobItemPagesPerSheet);
  std::string count = "N";
  count += Dec(n);
  c.WriteAttribute(out, "NLPP", n >= 2 ? count : std::string("1"));
}

// Looks for the owner in order: the print-time detail, the popup value, the stored owner name if a
// flag asks for it, and last the login name. The source matters later, because a login name that
// fails its check is left out while an accounting name that fails is replaced.
void Joau(JobAttrCommand& c, std::string& out) {
  if (!AccountingApplies(c)) return;
  if (WriteUserDetail(c, out, 27, "JOAU")) return;
  std::u16string name;
  bool login = false;
  const DWORD flags = AccountFlags(c);
  if (UsesPopupAccountValues(c)) {
    name = AccountText(c, AccountingBlock::kJobOwnerName, AccountingBlock::kPopupJobOwnerName, 33);
  } else if (flags & (AccountingBlock::kFlagUserDetails | AccountingBlock::kFlagEnteredOwnerName)) {
    // The stored offset is passed for both places, since the popup case was handled in the branch
    // above.
    name = AccountText(c, AccountingBlock::kJobOwnerName, AccountingBlock::kJobOwnerName, 33);
  } else {
    c.Record().GetStringW(kJobItemUserName, name, 256);
    login = true;
  }
  LONG maximum = 0;
  if (!c.OptionMaxLength("PJLInfo", "JOAU", maximum)) return;
  // Sets the limit for this kind of text before CheckText runs on it.
  c.SetCheckMaxLength(kCheckJobOwner, maximum);
  const bool billing = c.IsValue("AccountIDSelection", "BillingID");
  int error = 0;
  const bool passes = c.CheckText(kCheckJobOwner, name, &error);
  if (login) {
    // A login name that fails the check, or that is already the placeholder, writes no JOAU at
    // all. A valid one is hidden behind UnknownUser when the job is charged to a billing id.
    if (!passes || name == u"UnknownUser") return;
    return c.WriteAttributeW(out, "JOAU", billing ? u"UnknownUser" : name);
  }
  // Names from the accounting block must also pass the character rules of the feature set, which
  // the login name is not put through. On any failure, or with a billing id, UnknownUser is
  // written instead.
  if (passes && !billing && CCheckStringCode(c.Settings(), "PJLInfo", "JOAU").Check(name, false))
    return c.WriteAttributeW(out, "JOAU", name);
  c.WriteAttributeW(out, "JOAU", u"UnknownUser");
}

void Joep(JobAttrCommand& c, std::string& out) {
  if (!AccountingApplies(c)) return;
  if (WriteUserDetail(c, out, 28, "JOEP")) return;
  // With a billing id the attribute is still written, but empty. The user detail above comes
  // first, so a value given at print time wins even then.
  if (c.IsValue("AccountIDSelection", "BillingID")) return c.WriteAttributeW(out, "JOEP", u"");
  c.WriteAttributeW(out, "JOEP",
                    AccountText(c, AccountingBlock::kJobOwnerPassword, AccountingBlock::kPopupJobOwnerPassword, 179));
}

void Daid(JobAttrCommand& c, std::string& out) {
  if (!AccountingApplies(c)) return;
  if (WriteUserDetail(c, out, 31, "DAID")) return;
  if (c.IsValue("AccountIDSelection", "BillingID")) return c.WriteAttributeW(out, "DAID", u"");
  c.WriteAttributeW(out, "DAID", AccountText(c, AccountingBlock::kAccountId, AccountingBlock::kPopupAccountId, 33));
}

void AcidAcep(JobAttrCommand& c, std::string& out) {
  // Asks IsAccountingOn directly and not AccountingApplies, so the exemption for free monochrome
  // jobs plays no part here.
  if (!IsAccountingOn(c) || !IsBillingIdUsed(c) || c.GetJobKind() == kJobFax) return;
  const std::u16string billing = AccountText(c, AccountingBlock::kBillingId, AccountingBlock::kPopupBillingId, 33);
  if (!WriteUserDetail(c, out, 29, "ACID") && !billing.empty()) c.WriteAttributeW(out, "ACID", billing);
  // The fallback depends on the billing id and not on the password: without an id no ACEP is taken
  // from the block, and with one it is written even if the password is empty. The user details for
  // id and password are tried independently of each other.
  if (!WriteUserDetail(c, out, 30, "ACEP") && !billing.empty())
    c.WriteAttributeW(out, "ACEP",
                      AccountText(c, AccountingBlock::kBillingPassword, AccountingBlock::kPopupBillingPassword, 179));
}

// Builds the name from the document name and gives up without output at the first rule it fails;
// there is no placeholder as in Cnam or Joau.
void Acna(JobAttrCommand& c, std::string& out) {
  if (WriteUserDetail(c, out, 33, "ACNA")) return;
  const std::string feature = NameFeature(c);
  LONG maximum = 0;
  if (!c.OptionMaxLength(feature, "ACNA", maximum)) return;
  c.SetCheckMaxLength(kCheckAccountName, maximum);
  std::u16string name;
  c.Record().GetStringW(kJobItemDocumentName, name, 260);
  const long length = NameLength(c, name);
  // Covers two cases at once: no name, and a name the code page call could not convert.
  if (name.empty() || length < 0) return;
  // This explicit length test applies only to printers on the plain PJLInfo rules without UTF-8,
  // where the limit is compared with bytes. Elsewhere the maximum reaches the name only through
  // the limit set for CheckText.
  if (!c.Utf8() && c.IsValue("pfsst_DeviceType", "Printer") && feature == "PJLInfo" && length > maximum) return;
  // A line break inside the value would end the output line early, so such a name is dropped
  // whole.
  if (HasLineBreak(name)) return;
  int error = 0;
  if (!c.CheckText(kCheckAccountName, name, &error)) return;
  if (c.IsValue("pfsst_FeatureSet", "KV") && !CCheckStringCode(c.Settings(), feature, "ACNA").Check(name, false))
    return;
  c.WriteAttributeW(out, "ACNA", name);
}

// Each kind writes its own set of lines, and kinds not listed write none. Only secure and sample
// jobs have a short form; delayed and mailbox jobs write the same lines in every mode.
void Hold(JobAttrCommand& c, std::string& out) {
  const bool short_form = c.Mode() == kModeShort;
  switch (c.GetJobKind()) {
    case kJobSecure: {
      const std::string passcode = c.Record().GetString(kJobItemSecurePasscode);
      if (short_form) {
        c.WriteAttribute(out, "ACPR", "CONFIDENTIAL");
        if (!passcode.empty()) c.WriteAttribute(out, "EPWD", passcode);
        return;
      }
      // HOLD goes out even without a passcode; the PRIVATE type and the key follow only when there
      // is one.
      c.WriteSetLine(out, "HOLD", "STORE");
      if (passcode.empty()) return;
      c.WriteSetLine(out, "HOLDTYPE", "PRIVATE");
      c.WriteSetLine(out, "HOLDENCRYPTKEY", EncodeProtectedString(passcode), true);
      return;
    }
    case kJobSample:
      return short_form ? c.WriteAttribute(out, "ACPR", "PROOF") : c.WriteSetLine(out, "HOLD", "PROOF");
    case kJobDelayed: {
      LONG setting = 0;
      if (!c.Settings().GetIntValue("DelayedPrintTime", setting)) return;
      // The setting packs the hour above the minute in base 256: 18:30 is stored as 18 * 256 + 30
      // = 4638, which splits back into 18 and 30.
      const int hour = static_cast<int>(setting / 256), minute = static_cast<int>(setting % 256);
      SYSTEMTIME now{};
      GetLocalTime(&now);
      using namespace std::chrono;
      sys_days day = year_month_day{year{now.wYear}, month{now.wMonth}, std::chrono::day{now.wDay}};
      // A time already past today means tomorrow: at 19:00 a setting of 18:30 compares 1110 with
      // 1140 and adds a day. An equal time stays today. Adding to sys_days carries over the end of
      // a month or year, which adding to the day number alone would not.
      if (hour * 60 + minute < now.wHour * 60 + now.wMinute) day += days{1};
      const year_month_day ymd{day};
      std::string year_text = Dec(static_cast<int>(ymd.year()));
      // Pads the year to four places with blanks, not zeros.
      if (year_text.size() < 4) year_text.insert(year_text.begin(), 4 - year_text.size(), ' ');
      c.WriteAttribute(out, "PRTM",
                       year_text + ":" + TwoDigits(static_cast<int>(static_cast<unsigned>(ymd.month()))) + ":" +
                           TwoDigits(static_cast<int>(static_cast<unsigned>(ymd.day()))) + ":" + TwoDigits(hour) + ":" +
                           TwoDigits(minute));
      return;
    }
    case kJobMailbox: {
      c.WriteSetLine(out, "HOLD", "BOXSTORE");
      std::string password, number;
      // Password and box number are independent; either may be missing, and the BOXSTORE line
      // stands in any case.
      if (c.Get("MailboxPassword", password) && !password.empty()) {
        c.WriteSetLine(out, "HOLDTYPE", "PRIVATE");
        c.WriteSetLine(out, "BOXENCRYPTKEY", EncodeProtectedString(password), true);
      }
      if (c.Get("MailboxNumber", number) && !number.empty()) c.WriteSetLine(out, "BOXNUMBER", number);
      return;
    }
    default:
      return;
  }
}

// Only secure and sample jobs are named here. An id entered for the job wins over the login name,
// and in short form it is written as ACID.
void UserName(JobAttrCommand& c, std::string& out) {
  const int kind = c.GetJobKind();
  if (kind != kJobSecure && kind != kJobSample) return;
  const std::string id = c.Record().GetString(kJobItemSecureUserId);
  if (!id.empty()) {
    if (c.Mode() == kModeShort) return c.WriteAttribute(out, "ACID", id);
    return c.WriteSetLine(out, "USERNAME", id, true);
  }
  bool login = c.IsValue("pfsst_AccountingType", "Simple") || c.IsValue("pfsst_OEM", "Dravo");
  // A secure job must also have asked for the login name; a sample job needs only the first
  // condition.
  if (kind == kJobSecure) login = login && c.IsValue("SpecifySecurePrintUserID", "LoginName");
  if (!login) return;
  const std::string user = c.Record().GetString(kJobItemUserName);
  if (!user.empty()) return c.WriteSetLine(out, "USERNAME", user, true);
  c.WriteSetLineW(out, "USERNAME", u"UnknownUser");
}

// Takes the name from the document unless RetrieveDocType is Manual, in which case the typed name
// is used and only the character rules are applied to it. In the document branch a failed length,
// conversion or text check clears the name, and the common test for an empty name then ends the
// method.
void JobName(JobAttrCommand& c, std::string& out) {
  const int kind = c.GetJobKind();
  if (kind != kJobSecure && kind != kJobSample && kind != kJobDelayed && kind != kJobMailbox) return;
  std::u16string name;
  if (!c.IsValue("RetrieveDocType", "Manual")) {
    const std::string feature = NameFeature(c);
    LONG maximum = 0;
    if (!c.OptionMaxLength(feature, "JOBNAME", maximum)) return;
    c.SetCheckMaxLength(kCheckJobName, maximum);
    c.Record().GetStringW(kJobItemDocumentName, name, 260);
    const long length = NameLength(c, name);
    int error = 0;
    if (length < 0)
      name.clear();
    else if (!c.Utf8() && c.IsValue("pfsst_DeviceType", "Printer") && feature == "PJLInfo" && length > maximum)
      name.clear();
    else if (!name.empty() && !c.CheckText(kCheckJobName, name, &error))
      name.clear();
    if (!name.empty() && c.IsValue("pfsst_FeatureSet", "KV") &&
        !CCheckStringCode(c.Settings(), feature, "JOBNAME").Check(name, false))
      return;
  } else {
    if (!c.Settings().GetValueW("RetrieveDocName", name)) return;
    if (!CCheckStringCode(c.Settings(), "PJLInfo", "JOBNAME").Check(name, false)) return;
  }
  if (name.empty()) return;
  // The short form has no JOBNAME and carries the name as ACNA, the attribute that Acna also
  // writes.
  if (c.Mode() == kModeShort) return c.WriteAttributeW(out, "ACNA", name);
  c.WriteSetLineW(out, "JOBNAME", name);
}

void Banr(JobAttrCommand& c, std::string& out) {
  const int kind = c.GetJobKind();
  // Jobs that are held back get no banner whatever the setting says. Only normal and sample jobs
  // go by BannerSheet; the other kinds write nothing.
  if (kind == kJobSecure || kind == kJobDelayed || kind == kJobMailbox) return c.WriteAttribute(out, "BANR", "OFF");
  if (kind != kJobNormal && kind != kJobSample) return;
  static constexpr OptionWord kWords[] = {{"Printer", "DEVICE"}, {"StartPage", "START"}, {"None", "OFF"}};
  WriteMapped(c, out, "BannerSheet", "BANR", kWords);
}

void Jcrq(JobAttrCommand& c, std::string& out) {
  const std::string address = c.Record().GetString(kJobItemMailAddress);
  if (!address.empty()) c.WriteAttribute(out, "JCRQ", address);
}

// NoShift is written as OFF, but a shift whose value is missing writes nothing.
void Tabs(JobAttrCommand& c, std::string& out) {
  const int kind = c.GetJobKind();
  if (kind == kJobFax || kind == kJobForm) return;
  std::string shift, value;
  if (!c.Get("TabMarginShift", shift)) return;
  if (shift == "NoShift") return c.WriteAttribute(out, "TABS", "OFF");
  if (!c.Get("TabMarginShiftValue", value)) return;
  c.WriteAttribute(out, "TABS", Dec(StrToLong(value.c_str())));
}

void Fax(JobAttrCommand& c, std::string& out) {
  if (c.GetJobKind() != kJobFax) return;
  std::string resolution;
  if (c.Get("FaxResolution", resolution)) {
    // Standard and Fine share 200 dpi and differ only in the FARE word, so both lines are needed
    // to tell them apart. An unknown resolution writes neither, and the report and marker settings
    // are still handled.
    static constexpr struct {
      const char* option;
      const char* dpi;
      const char* fare;
    } kResolutions[] = {{"Standard", "200", "NORMAL"},
                        {"Fine", "200", "FINE"},
                        {"Superfine400dpi", "400", "SUPERFINE"},
                        {"Superfine600dpi", "600", "ULTRAFINE"}};
    for (const auto& row : kResolutions) {
      if (resolution != row.option) continue;
      c.WriteSetLine(out, "RESOLUTION", row.dpi);
      c.WriteAttribute(out, "FARE", row.fare);
    }
  }
  static constexpr OptionWord kReport[] = {{"Always", "ON"}, {"OnError", "ONERROR"}, {"NoReport", "OFF"}};
  WriteMapped(c, out, "FaxPrintReport", "TRRE", kReport);
  static constexpr OptionWord kMarker[] = {{"On", "ON"}, {"Off", "OFF"}};
  WriteMapped(c, out, "FaxSendMarker", "TXHE", kMarker);
  // The direct-fax module's lines, each ended by LF; a last piece without
  // one is dropped. A line that ends CR LF keeps only its text.
  std::string_view lines = c.Record().GetString(kJobItemFaxData);
  for (size_t end; (end = lines.find('\n')) != std::string_view::npos; lines.remove_prefix(end + 1)) {
    std::string_view line = lines.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    c.WriteLine(out, line);
  }
}

// A missing user name writes nothing, while one that is present but blank is replaced by
// UnknownUser.
void Luna(JobAttrCommand& c, std::string& out) {
  if (WriteUserDetail(c, out, 32, "LUNA")) return;
  const std::string user = c.Record().GetString(kJobItemUserName);
  if (user.empty()) return;
  c.WriteAttribute(out, "LUNA", IsBlankBytes(user, 0) ? std::string("UnknownUser") : user);
}

}  // namespace jobattr
}  // namespace Kvpf
