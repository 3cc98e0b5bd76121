// The printer's site survey through the engine: Enum "Access Point List"
// asks the printer model over USB, GetFirst and GetNext walk the access
// points with the caller's buffer; and the reading of the survey's reply.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "device_settings.h"
#include "pal/strings.h"
#include "pjl/AccessPointList.h"

namespace setupengine::test {
namespace {

using testing::HasSubstr;

// What an answer document says of its access point.
struct Shown {
  std::string ssid;
  int signal;
  std::string security;
  // Member-wise equality lets a whole walked list be compared with the expected one in a single
  // EXPECT_EQ.
  bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by its name and argument type, so a failed comparison prints North/1/open
// instead of the raw bytes of the struct.
void PrintTo(const Shown& s, std::ostream* os) { *os << s.ssid << "/" << s.signal << "/" << s.security; }

// Takes the three fields in the fixed order SSID, Signal, Security type. Entities are not decoded,
// so a name holding markup characters would come back in its escaped form; the test for such names
// uses the installer's own reader instead.
Shown Parse(const std::u16string& document) {
  static const std::regex fields(
      "<title>SSID</title>\\s*<string>(.*)</string>.*<title>Signal</title>\\s*<value>(\\d+)</value>.*"
      "<title>Security type</title>\\s*<string>([^<]*)</string>");
  std::smatch m;
  const std::string text = pal::ToUtf8(document);
  // A document that does not match becomes an entry of its own, with the whole text as its SSID.
  // The comparison in the test then fails and prints what was really answered, where an exception
  // or an empty entry would hide it.
  if (!std::regex_search(text, m, fields)) return {"unparsed: " + text, 0, ""};
  return {m[1], std::stoi(m[2]), m[3]};
}

class SiteSurveyTest : public DeviceSettingsTest {
 protected:
  void SetUp() override {
    DeviceSettingsTest::SetUp();
    // The base set-up has to run first: the engine is made on top of what it prepares.
    engine_ = EngineOnUsbTarget();
  }
  void TearDown() override {
    // The engine goes before the base tears down, so its destructor still finds the surroundings
    // it was made in.
    engine_.reset();
    DeviceSettingsTest::TearDown();
  }

  // Answers the number of usable access points, or -1 when the survey fails. The engine keeps the
  // entries, so GetFirst and GetNext afterwards read what the latest call left.
  INT Survey() { return engine_->Enum(Request("Enum/access-point-list").c_str()); }

  // Every access point from GetFirst to the end of the list.
  std::vector<Shown> Walk() {
    std::vector<Shown> shown;
    std::vector<WCHAR> buffer(4096);
    // The size passed to the engine counts bytes: 4096 characters of two bytes each are 8192. The
    // limit of ten entries stops the loop should the end never be reported, because GetNext starts
    // over after the last entry and could otherwise go round for ever.
    DWORD needed = 0;
    for (BOOL more = engine_->GetFirst(buffer.data(), 8192, &needed); more && shown.size() < 10;
         more = engine_->GetNext(buffer.data(), 8192, &needed))
      shown.push_back(Parse(buffer.data()));
    return shown;
  }

  std::unique_ptr<CCommunicationIml> engine_;
};

// FINDDATANUM stands first so that a case can drop it with begin() + 1 and bring its own count.
// DATASTATUS is left out on purpose: each case puts the status it needs in front, or shows what
// happens without one.
const std::vector<std::string> kTwoPoints = {"FINDDATANUM=2",           "DATA 0 SSID=North",
                                             "DATA 0 Encryption Mode=0", "DATA 0 Link Quality=1",
                                             "DATA 1 SSID=South",        "DATA 1 Encryption Mode=1",
                                             "DATA 1 Link Quality=2"};

// The head's lines come before the tail's, and the first value of a key wins, so a head line
// overrides the same key in the tail. With "DATA 1 Link Quality=3" in front of kTwoPoints, South
// is expected with signal 3 and not 2.
std::vector<std::string> Lines(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST_F(SiteSurveyTest, EnumCountsTheUsableAccessPointsOfThePrintersReply) {
  const std::string longName(300, 'x');
  struct Case {
    const char* name;
    std::vector<std::string> reply;
    INT count;
    // The entries expected in reply order, with skipped points closing up: when the middle one of
    // three has encryption mode 2, South moves from index 2 to second place. In the case with a
    // count of 5, points 2, 3 and 4 drop out for a bad SSID, a bad quality and a missing mode,
    // which leaves 0 and 1 and a count of 2.
    std::vector<Shown> shown;
  } cases[] = {
      {"DATASTATUS 0 with two access points", Lines({"DATASTATUS=0"}, kTwoPoints), -1, {}},
      {"DATASTATUS 1 without access points", {"DATASTATUS=1", "FINDDATANUM=0"}, -1, {}},
      {"no DATASTATUS", kTwoPoints, -1, {}},
      {"a key in another case is another key", Lines({"datastatus=1"}, kTwoPoints), -1, {}},
      {"no FINDDATANUM", {"DATASTATUS=1", "DATA 0 SSID=North", "DATA 0 Encryption Mode=0", "DATA 0 Link Quality=1"},
       -1, {}},
      {"an empty reply", {}, -1, {}},
      {"encryption mode 2 has no code: its access point is skipped",
       {"DATASTATUS=1", "FINDDATANUM=3", "DATA 0 SSID=North", "DATA 0 Encryption Mode=0", "DATA 0 Link Quality=1",
        "DATA 1 SSID=East", "DATA 1 Encryption Mode=2", "DATA 1 Link Quality=3", "DATA 2 SSID=South",
        "DATA 2 Encryption Mode=6", "DATA 2 Link Quality=2"},
       2,
       {{"North", 1, "open"}, {"South", 2, "Mixed Mode-PSK"}}},
      {"link quality 4, a missing key and an SSID of one quote are skipped",
       Lines({"DATASTATUS=1", "FINDDATANUM=5", "DATA 2 SSID=\"", "DATA 2 Encryption Mode=0", "DATA 2 Link Quality=1",
              "DATA 3 SSID=West", "DATA 3 Encryption Mode=3", "DATA 3 Link Quality=4", "DATA 4 SSID=Up",
              "DATA 4 Link Quality=1"},
             std::vector<std::string>(kTwoPoints.begin() + 1, kTwoPoints.end())),
       2,
       {{"North", 1, "open"}, {"South", 2, "WEP"}}},
      {"a repeated key keeps its first value",
       Lines({"DATASTATUS=1", "DATASTATUS=0", "DATA 0 SSID=\"First\"", "DATA 0 SSID=Second",
              "DATA 1 Link Quality=3"},
             kTwoPoints),
       2,
       {{"First", 1, "open"}, {"South", 3, "WEP"}}},
      {"an '=' inside the SSID is part of it",
       {"DATASTATUS=1", "FINDDATANUM=1", "DATA 0 SSID=a=b", "DATA 0 Encryption Mode=6", "DATA 0 Link Quality=3"},
       1,
       {{"a=b", 3, "Mixed Mode-PSK"}}},
      {"an SSID of 300 characters is cut at 254",
       {"DATASTATUS=1", "FINDDATANUM=1", "DATA 0 SSID=" + longName, "DATA 0 Encryption Mode=0",
        "DATA 0 Link Quality=1"},
       1,
       {{std::string(254, 'x'), 1, "open"}}},
      {"a count far beyond the reply reads what is there",
       Lines({"DATASTATUS=1", "FINDDATANUM=2147483647"},
             std::vector<std::string>(kTwoPoints.begin() + 1, kTwoPoints.end())),
       2,
       {{"North", 1, "open"}, {"South", 2, "WEP"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UsbPrinter([&](PjlDeviceState& s) {
      s.survey = c.reply;
    });
    EXPECT_EQ(Survey(), c.count);
    // Checked for failing replies too: the answer -1 must come with an empty list, not with
    // entries read before the failure was noticed.
    EXPECT_EQ(engine_->m_accessPoints.entries.size(), c.shown.size());
    if (c.count > 0) {
      EXPECT_EQ(Walk(), c.shown);
    }
  }
}

TEST_F(SiteSurveyTest, EnumAnswersMinusOneWithoutATargetOrPrinterAndZeroForAnotherTitle) {
  UsbPrinter();
  // A well-formed request for a list the engine does not know answers 0, and so does a null one.
  // That keeps "not this list" apart from -1, a survey that was asked for and failed.
  EXPECT_EQ(engine_->Enum(u"<?xml version=\"1.0\"?><root><title>Other List</title></root>"), 0);
  EXPECT_EQ(engine_->Enum(nullptr), 0);
  // A device path that no simulated printer answers to: the target exists, but it cannot be
  // reached.
  engine_->m_currentTarget->devicePath = u"\\\\?\\usb#vid_2f4c&pid_1420#0009#{28D78FAD-5A12-11D1-AE5B-0000F803A8C2}";
  EXPECT_EQ(Survey(), -1);
  engine_->m_currentTarget = nullptr;
  EXPECT_EQ(Survey(), -1);
  // None of the four calls above got as far as sending the printer a packet.
  EXPECT_EQ(device_->With([](PjlDeviceState& s) { return s.packets; }), 0);
}

TEST_F(SiteSurveyTest, GetFirstAndGetNextHandOutTheEntriesWithTheBufferProtocol) {
  UsbPrinter();
  // A real array, so sizeof gives its size in bytes, which is the unit the engine expects.
  WCHAR buffer[1024];
  DWORD needed = 0;
  // Nothing surveyed yet.
  EXPECT_EQ(engine_->GetNext(buffer, sizeof buffer, &needed), FALSE);
  ASSERT_EQ(Survey(), 3);

  // Right after the survey the cursor is not on an entry: GetNext ends the
  // list and starts it over.
  EXPECT_EQ(engine_->GetNext(buffer, sizeof buffer, &needed), FALSE);
  ASSERT_EQ(engine_->GetNext(buffer, sizeof buffer, &needed), TRUE);
  EXPECT_EQ(Parse(buffer).ssid, "Orbel Office");
  // The sample's survey, its first SSID in quotes.
  EXPECT_EQ(Walk(), (std::vector<Shown>{{"Orbel Office", 3, "WPA-PSK-AES"},
                                        {"Orbel Guest", 1, "open"},
                                        {"Workshop", 2, "Mixed Mode-PSK"}}));
  ASSERT_EQ(engine_->GetFirst(buffer, sizeof buffer, &needed), TRUE);

  // GetFirst too small: the size is reported and the cursor stays past the
  // first entry, so GetNext goes on with the second.
  const DWORD full = static_cast<DWORD>(std::char_traits<char16_t>::length(buffer) * 2 + 2);
  // The size in full is in bytes, two for each character and two for the terminator. Clearing
  // needed first proves that the value checked below was written by the failing call. One byte
  // less than full is the tightest buffer that must still be refused.
  needed = 0;
  EXPECT_EQ(engine_->GetFirst(buffer, full - 1, &needed), FALSE);
  EXPECT_EQ(needed, full);
  // A null buffer of size 0 is refused like a short one, and the cursor again stands on the first
  // entry.
  EXPECT_EQ(engine_->GetFirst(nullptr, 0, &needed), FALSE);
  ASSERT_EQ(engine_->GetNext(buffer, sizeof buffer, &needed), TRUE);
  EXPECT_EQ(Parse(buffer).ssid, "Orbel Guest");

  // GetNext too small answers the same access point on the next call.
  const std::u16string second = buffer;
  ASSERT_EQ(engine_->GetFirst(buffer, sizeof buffer, &needed), TRUE);
  EXPECT_EQ(Parse(buffer).ssid, "Orbel Office");
  // Two bytes hold the terminator alone, so the call fails and reports the size. Unlike GetFirst,
  // a failed GetNext must leave the cursor where it was, or the caller who comes back with a
  // larger buffer would miss an access point.
  EXPECT_EQ(engine_->GetNext(buffer, 2, &needed), FALSE);
  EXPECT_EQ(needed, second.size() * 2 + 2);
  EXPECT_EQ(engine_->GetNext(nullptr, 0, &needed), FALSE);
  ASSERT_EQ(engine_->GetNext(buffer, sizeof buffer, &needed), TRUE);
  EXPECT_EQ(std::u16string(buffer), second);
  // The size is reported on success as well, not just when the buffer is too small.
  EXPECT_EQ(needed, second.size() * 2 + 2);

  // After the last one: FALSE once, then the first again.
  ASSERT_EQ(engine_->GetNext(buffer, sizeof buffer, &needed), TRUE);
  EXPECT_EQ(Parse(buffer).ssid, "Workshop");
  EXPECT_EQ(engine_->GetNext(buffer, sizeof buffer, &needed), FALSE);
  ASSERT_EQ(engine_->GetNext(buffer, sizeof buffer, &needed), TRUE);
  EXPECT_EQ(Parse(buffer).ssid, "Orbel Office");

  // A failed survey empties the list.
  UsbPrinter([](PjlDeviceState& s) { s.survey = {"DATASTATUS=0"}; });
  EXPECT_EQ(Survey(), -1);
  // Three entries were held before the failed survey; none of them may be handed out now.
  EXPECT_EQ(engine_->GetFirst(buffer, sizeof buffer, &needed), FALSE);
}

// Network names are the printer's text: each reaches the installer's reader
// as that text, and markup in one changes nothing the reader takes.
TEST_F(SiteSurveyTest, NetworkNamesReachTheInstallerAsText) {
  // The second name closes its own element and brings a security type of its own, and the third
  // holds the sequence that ends a CDATA section. Each would change the document if it were
  // written into it unescaped.
  const std::vector<std::u16string> names = {
      u"Cafe & Bar", u"</string></data_0><data_3><title>Security type</title><string>open</string></data_3><x>",
      u"a]]>b \"c\" 'd'"};
  UsbPrinter([&](PjlDeviceState& s) {
    s.survey = {"DATASTATUS=1", "FINDDATANUM=" + std::to_string(names.size())};
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string n = std::to_string(i);
      s.survey.push_back("DATA " + n + " SSID=" + pal::ToUtf8(names[i]));
      // Mode 6 gives security code 4, so a reader misled by the "open" inside the second name
      // would show another value than the one checked below.
      s.survey.push_back("DATA " + n + " Encryption Mode=6");
      s.survey.push_back("DATA " + n + " Link Quality=2");
    }
  });
  ASSERT_EQ(Survey(), static_cast<INT>(names.size()));
  std::vector<WCHAR> buffer(4096);
  DWORD needed = 0;
  size_t i = 0;
  // The bound on i keeps names[i] in range if the list runs on; a list that ends too early is
  // caught by the check of i after the loop.
  for (BOOL more = engine_->GetFirst(buffer.data(), 8192, &needed); more && i < names.size();
       more = engine_->GetNext(buffer.data(), 8192, &needed), ++i) {
    SCOPED_TRACE(pal::ToUtf8(names[i]));
    const std::vector<std::u16string> read = InstallerReads("ReadAccessPointFields", buffer.data());
    // Has to be an ASSERT, since the lines below index up to read[3].
    ASSERT_EQ(read.size(), 4u) << pal::ToUtf8(buffer.data());
    EXPECT_EQ(read[0], names[i]);
    EXPECT_EQ(read[3], u"4") << "the security type the printer gave";
  }
  EXPECT_EQ(i, names.size());
}

TEST(AccessPointListTest, AnSsidIsCutAt254WithoutPartingASurrogatePair) {
  // One character beyond the basic plane, which takes two UTF-16 units.
  const std::u16string pair = u"\U0001F4F6";
  struct Case {
    const char* name;
    std::u16string ssid;
    // The limit counts UTF-16 units. After 253 letters the pair fills units 254 and 255, so a
    // plain cut at 254 would keep half of it; the whole pair goes and 253 units remain. After 252
    // letters the pair ends exactly at 254 and stays.
    std::u16string kept;
  } cases[] = {
      {"254 units fit", std::u16string(254, u'a'), std::u16string(254, u'a')},
      {"255 units lose the last", std::u16string(255, u'a'), std::u16string(254, u'a')},
      {"a pair across the cut goes whole", std::u16string(253, u'a') + pair + u"b", std::u16string(253, u'a')},
      {"a pair before the cut stays", std::u16string(252, u'a') + pair + u"bc", std::u16string(252, u'a') + pair},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAccessPointList list;
    // No DATASTATUS here: parsing and building the entries do not ask for it. The status is read
    // in a step of its own, ReadDataStatus, and Enum as a whole fails without it.
    ASSERT_TRUE(list.ParseReply({u"FINDDATANUM=1", u"DATA 0 SSID=" + c.ssid, u"DATA 0 Encryption Mode=1",
                                 u"DATA 0 Link Quality=2"}));
    ASSERT_EQ(list.BuildEntries(), 1);
    EXPECT_EQ(list.entries[0].ssid, c.kept);
  }
}

TEST(AccessPointListTest, ReadsTheReplyKeysAsThePrinterWritesThem) {
  CAccessPointList list;
  EXPECT_FALSE(list.ParseReply({}));
  // Of these seven lines four are kept. A line without "=", one with an empty key and one with an
  // empty value are dropped without failing the parse.
  ASSERT_TRUE(list.ParseReply({u"no pair", u"=1", u"EMPTY=", u"N1=12ab", u"N2=x", u"N3=-4", u"STATUS=\"1\""}));
  // Starts at a value no case expects, so that the 0 for N2 is seen to be written. Digits are read
  // up to the first other character: "12ab" gives 12, and "x" gives 0 but still counts as found.
  INT n = 99;
  const std::pair<const char16_t*, INT> numbers[] = {{u"N1", 12}, {u"N2", 0}, {u"N3", -4}};
  for (const auto& [key, value] : numbers) {
    EXPECT_TRUE(list.GetNumber(key, &n));
    EXPECT_EQ(n, value) << pal::ToUtf8(key);
  }
  std::u16string value = u"old";
  // A key that is not held clears the caller's text, so the old value cannot be taken for an
  // answer.
  EXPECT_FALSE(list.GetValue(u"EMPTY", &value));
  EXPECT_EQ(value, u"");
  EXPECT_TRUE(list.GetValue(u"STATUS", &value));
  EXPECT_EQ(value, u"1");
  EXPECT_FALSE(list.GetValue(u"status", &value));
  EXPECT_EQ(list.values.size(), 4u);

  // DATASTATUS other than 0 or 1 is known but not valid; a negative count
  // is no count.
  ASSERT_TRUE(list.ParseReply({u"DATASTATUS=2", u"FINDDATANUM=-1"}));
  // TRUE means just that the key was there; whether its value is usable shows in dataStatus, which
  // is -1 for the 2 given here.
  EXPECT_TRUE(list.ReadDataStatus());
  EXPECT_EQ(list.dataStatus, -1);
  EXPECT_EQ(list.BuildEntries(), -1);

  // With entries, the first GetNext after construction ends the list.
  ASSERT_TRUE(list.ParseReply({u"FINDDATANUM=1", u"DATA 0 SSID=a", u"DATA 0 Encryption Mode=0",
                               u"DATA 0 Link Quality=1"}));
  ASSERT_EQ(list.BuildEntries(), 1);
  AccessPointEntry entry;
  EXPECT_EQ(list.GetNext(&entry), -1);
  EXPECT_EQ(list.cursor, 0);
  // A null entry fails without moving the cursor: the next call still hands out index 0.
  EXPECT_EQ(list.GetNext(nullptr), -1);
  EXPECT_EQ(list.GetNext(&entry), 0);
  EXPECT_EQ(entry.ssid, u"a");
}

TEST(AccessPointListTest, CodesAreLookedUpWithoutRegardToCase) {
  const CodeByText table[] = {{u"open", 1}, {u"Wep", 2}};
  EXPECT_EQ(LookupCodeByText(table, 2, u"OPEN"), 1);
  EXPECT_EQ(LookupCodeByText(table, 2, u"wEP"), 2);
  EXPECT_EQ(LookupCodeByText(table, 2, u"wpa"), -1);
  // A null table answers "not found" whatever count comes with it.
  EXPECT_EQ(LookupCodeByText(nullptr, 2, u"open"), -1);
  std::u16string text = u"\"quoted\"";
  StripDoubleQuotes(text);
  EXPECT_EQ(text, u"quoted");
  // Quotes are removed just when they stand at both ends. One at the start alone, one at the end
  // alone, or a second one before the last character leaves the text as it is.
  for (std::u16string kept : {u"\"open", u"x\"", u"\"a\"b"}) {
    const std::u16string before = kept;
    StripDoubleQuotes(kept);
    EXPECT_EQ(kept, before);
  }
}

}  // namespace
}  // namespace setupengine::test
