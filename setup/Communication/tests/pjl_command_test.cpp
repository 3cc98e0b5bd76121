// PJL packets and the reply readers: lines, form-feed sections, the reply
// items of several inquiries, KEY=VALUE lines and the code-page conversions.
#include <gtest/gtest.h>

#include "pal/strings.h"
#include "pjl/PjlCommand.h"
#include "sandbox.h"

namespace {

// The fixture adds nothing to SandboxTest; the conversion test uses the inherited sandbox_ to
// choose the code page. Reply, cursor and secrets live in CPjlCommand objects local to a test, so
// none of them carries over to the next one.
class PjlCommandTest : public pal::test::SandboxTest {};

// The hex escape ends at the percent sign, which is no hex digit, so the string is ESC followed by
// eight plain characters.
const std::u16string kUel = u"\x1b%-12345X";

TEST_F(PjlCommandTest, PacketWrapsTheCommandBetweenExitSequencesWithOneNewline) {
  // A command that already ends in a line feed goes in unchanged. One without gets a bare "\n",
  // not "\r\n", and so does the empty command, whose packet still has a line between the two
  // sequences.
  struct Case {
    std::u16string command, packet;
  } cases[] = {
      {u"", kUel + u"\n" + kUel},
      {u"@PJL INFO ID\r\n", kUel + u"@PJL INFO ID\r\n" + kUel},
      {u"@PJL INFO ID", kUel + u"@PJL INFO ID\n" + kUel},
      {u"@PJL SET A=1\r\n@PJL SET B=2\r\n", kUel + u"@PJL SET A=1\r\n@PJL SET B=2\r\n" + kUel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.command));
    CPjlCommand pjl;
    pjl.SetCommand(c.command);
    EXPECT_EQ(pjl.BuildPacket(), c.packet);
    // BuildPacket both returns the packet and keeps it, so packet() must give the same text
    // afterwards.
    EXPECT_EQ(pjl.packet(), c.packet);
  }
}

TEST_F(PjlCommandTest, BodyDropsTheEchoLineAndTheFinalFormFeed) {
  // The body starts after the first line feed and loses one form feed at its very end.
  // "echo\r\nA\fB\f" therefore keeps the inner form feed, and a reply without a line feed has no
  // echo line to drop and comes back whole.
  struct Case {
    std::u16string reply, body;
  } cases[] = {
      {u"@PJL INFO ID\r\n\"Orbel Lumeno 4200\"\r\n\f", u"\"Orbel Lumeno 4200\"\r\n"},
      {u"no newline at all", u"no newline at all"},
      {u"echo\r\nA\fB\f", u"A\fB"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    CPjlCommand pjl;
    pjl.SetReply(c.reply);
    EXPECT_EQ(pjl.GetReplyBody(), c.body);
  }
}

// Takes the object by non-const reference because reading moves its cursor: a second call goes on
// from where the first one stopped and does not start over.
std::vector<std::u16string> Lines(CPjlCommand& pjl) {
  std::vector<std::u16string> lines;
  std::u16string line;
  while (pjl.GetNextLine(&line)) lines.push_back(line);
  return lines;
}

TEST_F(PjlCommandTest, LinesEndAtAnEmptyBareLineButNotAtAnEmptyCrLfLine) {
  using L = std::vector<std::u16string>;
  // The first line counts as the echo and is not returned. A line feed directly after another ends
  // the reading, so B is lost in the bare case, while "\r\n" alone yields an empty line and the
  // reading goes on. Text without a closing line feed, such as "rest", is not yet a line.
  struct Case {
    const char* name;
    std::u16string reply;
    L lines;
  } cases[] = {
      {"quoted model", u"@PJL INFO ID\r\n\"Orbel Lumeno 4200\"\r\n\f", L{u"\"Orbel Lumeno 4200\""}},
      {"no newline", u"@PJL INFO ID", L{}},
      {"bare empty line", u"echo\nA\n\nB\n", L{u"A"}},
      {"CR LF empty line", u"echo\r\nA\r\n\r\nB\r\n", L{u"A", u"", u"B"}},
      {"text after the last newline", u"echo\r\nA\r\nrest", L{u"A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPjlCommand pjl;
    pjl.SetReply(c.reply);
    EXPECT_EQ(Lines(pjl), c.lines);
  }
  CPjlCommand pjl;
  EXPECT_FALSE(pjl.GetNextLine(nullptr));
}

TEST_F(PjlCommandTest, ANewReplyIsReadFromWhereTheCursorStands) {
  CPjlCommand pjl;
  // SetReply leaves lineCursor alone, so an object reused for line reading must have it set to 0
  // first. From 0 the echo line "e" is skipped again, which is why only "second" comes out below.
  pjl.SetReply(u"e\r\nfirst\r\n");
  EXPECT_EQ(Lines(pjl), std::vector<std::u16string>{u"first"});
  pjl.SetReply(u"e\r\nsecond\r\n");
  EXPECT_TRUE(Lines(pjl).empty());  // the cursor stays past the first reply's line
  pjl.lineCursor = 0;
  EXPECT_EQ(Lines(pjl), std::vector<std::u16string>{u"second"});
}

const std::u16string kTwoSections =
    u"@PJL INFO ID\r\n\"Orbel Lumeno 4200\"\r\n\f"
    u"@PJL DINQUIRE FAX_SET_COUNTRY\r\nJAPAN\r\nSECOND\r\n\f";

TEST_F(PjlCommandTest, SectionsAreSplitAtFormFeeds) {
  CPjlCommand pjl;
  // The tail has no form feed and so forms no section: the loop stops after two, not three.
  pjl.SetReply(kTwoSections + u"unterminated");
  std::vector<std::u16string> sections;
  std::u16string section;
  while (pjl.GetNextSection(&section)) sections.push_back(section);
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[1], u"@PJL DINQUIRE FAX_SET_COUNTRY\r\nJAPAN\r\nSECOND\r\n");
  std::u16string line;
  // Unlike GetNextLine, the section reader returns the echo line too, which is what lets a section
  // be matched to its inquiry.
  ASSERT_TRUE(pjl.GetNextSectionLine(sections[1], &line));
  EXPECT_EQ(line, u"@PJL DINQUIRE FAX_SET_COUNTRY");
}

TEST_F(PjlCommandTest, CollectedItemsFindTheirSectionsInAnyOrder) {
  CPjlCommand pjl;
  pjl.SetReply(kTwoSections);
  // The items stand in the opposite order to the sections, and the first one starts with "old" to
  // show that collected values replace earlier ones and are not appended.
  std::vector<PjlReplyItem> items = {{u"@PJL DINQUIRE FAX_SET_COUNTRY\r\n", {u"old"}},
                                     {u"@PJL INFO ID\r\n", {}}};
  EXPECT_TRUE(pjl.CollectReplies(items));
  EXPECT_EQ(items[0].values, (std::vector<std::u16string>{u"JAPAN", u"SECOND"}));
  EXPECT_EQ(items[1].values, std::vector<std::u16string>{u"\"Orbel Lumeno 4200\""});
}

TEST_F(PjlCommandTest, AnUnknownInquiryGivesNoValuesAndAMissingOneFailsTheCollection) {
  CPjlCommand pjl;
  // A "?" line means the printer does not know the inquiry: A is answered, but its stale value is
  // cleared and the line after "?" is not taken. B has no section, so it keeps its old value and
  // makes the result FALSE, yet C behind it is still filled.
  pjl.SetReply(u"@PJL DINQUIRE A\r\n?\r\nignored\r\n\f@PJL DINQUIRE C\r\n3\r\n\f");
  std::vector<PjlReplyItem> items = {
      {u"@PJL DINQUIRE A\r\n", {u"stale"}}, {u"@PJL DINQUIRE B\r\n", {u"kept"}}, {u"@PJL DINQUIRE C\r\n", {}}};
  EXPECT_FALSE(pjl.CollectReplies(items));
  EXPECT_TRUE(items[0].values.empty());
  EXPECT_EQ(items[1].values, std::vector<std::u16string>{u"kept"});
  EXPECT_EQ(items[2].values, std::vector<std::u16string>{u"3"});

  std::vector<PjlReplyItem> one = {{u"@PJL DINQUIRE A\r\n", {}}};
  // "?" alone is a complete answer and does not fail the collection; a reply without a form feed
  // holds no section and does. Collecting works on a reused object without touching lineCursor.
  pjl.SetReply(u"@PJL DINQUIRE A\r\n?\r\n\f");
  EXPECT_TRUE(pjl.CollectReplies(one));
  pjl.SetReply(u"no form feed yet");
  EXPECT_FALSE(pjl.CollectReplies(one));
}

TEST_F(PjlCommandTest, EchoTestAcceptsAReplyThatBeginsWithTheCommand) {
  // A reply shorter than the command, like "@PJL INFO", is no echo even though it matches as far
  // as it goes. The ECHO command in the last case accepts a reply that does not repeat it.
  struct Case {
    std::u16string command, reply;
    BOOL echo;
  } cases[] = {
      {u"@PJL INFO ID\r\n", u"@PJL INFO ID\r\n\"Orbel\"\r\n\f", TRUE},
      {u"@PJL INFO ID\r\n", u"@PJL USTATUS DEVICE\r\nCODE=10001\r\n\f", FALSE},
      {u"@PJL INFO ID\r\n", u"@PJL INFO", FALSE},
      {u"@PJL ECHO 42\r\n", u"anything", TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.reply));
    CPjlCommand pjl;
    pjl.SetCommand(c.command);
    pjl.SetReply(c.reply);
    EXPECT_EQ(pjl.IsEchoReply(), c.echo);
  }
}

TEST_F(PjlCommandTest, KeyValueLinesNeedAKeyAndAValue) {
  // The line is split at the first separator, so the quoted SSID keeps its own "=". Quotes go only
  // as a pair, as HALF shows, except that a lone quote becomes an empty value. That line is added,
  // whereas EMPTY= with nothing after the separator is refused.
  struct Case {
    std::u16string line;
    BOOL added;
    std::u16string key, value;
  } cases[] = {
      {u"IPADDRESS=192.168.0.3", TRUE, u"IPADDRESS", u"192.168.0.3"},
      {u"SSID=\"a=b c\"", TRUE, u"SSID", u"a=b c"},
      {u"Q=\"", TRUE, u"Q", u""},
      {u"HALF=\"open", TRUE, u"HALF", u"\"open"},
      {u"EMPTY=", FALSE, {}, {}},
      {u"=VALUE", FALSE, {}, {}},
      {u"NOSEPARATOR", FALSE, {}, {}},
      {u"", FALSE, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.line));
    PjlValueMap map;
    EXPECT_EQ(ParseKeyValueLine(&map, c.line, u"="), c.added);
    if (c.added) {
      // The count comes first because map[c.key] would insert a missing key with an empty value,
      // and the case Q, which expects an empty value, would then pass unnoticed.
      ASSERT_EQ(map.count(c.key), 1u);
      EXPECT_EQ(map[c.key], c.value);
    } else {
      EXPECT_TRUE(map.empty());
    }
  }
  PjlValueMap map;
  EXPECT_FALSE(ParseKeyValueLine(&map, u"A=1", u""));
  EXPECT_TRUE(ParseKeyValueLine(&map, u"A=1", u"="));
  // TRUE says that the line was well formed, not that its value was stored: the second A is
  // accepted while the map keeps 1.
  EXPECT_TRUE(ParseKeyValueLine(&map, u"A=2", u"="));
  EXPECT_EQ(map[u"A"], u"1");  // the first value stays
}

TEST_F(PjlCommandTest, LookupsReadValuesNumbersAndPairs) {
  PjlValueMap map;
  ParseKeyValueLine(&map, u"MASK=00A8C0", u"=");
  ParseKeyValueLine(&map, u"PAIR=1:2", u"=");
  ParseKeyValueLine(&map, u"WORD=abc", u"=");
  std::u16string value, second;
  EXPECT_TRUE(LookupValue(map, u"MASK", &value));
  EXPECT_EQ(value, u"00A8C0");
  EXPECT_FALSE(LookupValue(map, u"mask", &value));  // case counts
  EXPECT_FALSE(LookupValue(map, u"", &value));

  DWORD number = 7;
  // Leading zeros do no harm: 00A8C0 in base 16 is 168 * 256 + 192 = 43200. Bases 37 and 1 lie
  // outside the range 2 to 36 and are refused.
  EXPECT_TRUE(LookupNumber(map, u"MASK", &number, 16));
  EXPECT_EQ(number, 43200u);
  EXPECT_FALSE(LookupNumber(map, u"MASK", &number, 37));
  EXPECT_FALSE(LookupNumber(map, u"MASK", &number, 1));
  // Text without digits still succeeds and gives 0, so the result alone does not tell "abc" from a
  // real zero; only a missing key returns FALSE here.
  EXPECT_TRUE(LookupNumber(map, u"WORD", &number, 10));
  EXPECT_EQ(number, 0u);
  EXPECT_FALSE(LookupNumber(map, u"NONE", &number, 10));

  EXPECT_TRUE(LookupValuePair(map, u"PAIR", u":", &value, &second));
  // Joining both halves with a bar checks them in one comparison. A value without the separator,
  // or an empty separator, gives no pair.
  EXPECT_EQ(value + u"|" + second, u"1|2");
  EXPECT_FALSE(LookupValuePair(map, u"WORD", u":", &value, &second));
  EXPECT_FALSE(LookupValuePair(map, u"PAIR", u"", &value, &second));
}

TEST_F(PjlCommandTest, ConversionsUseTheAnsiCodePage) {
  sandbox_.Set("codepage", "1252");
  std::string ansi;
  EXPECT_TRUE(WideToAnsiString(u"Caf\u00e9", &ansi));
  EXPECT_EQ(ansi, "Caf\xe9");
  EXPECT_TRUE(WideToAnsiString(u"", &ansi));
  EXPECT_EQ(ansi, "");
  EXPECT_FALSE(WideToAnsiString(u"x", nullptr));

  char buffer[8];
  // The result counts the terminating zero: four characters in code page 1252 make 5. For that
  // reason a buffer of 4 is too small, and 0 stands for empty text as well as for failure.
  EXPECT_EQ(WideToAnsiBuffer(buffer, sizeof buffer, u"Caf\u00e9"), 5);
  EXPECT_STREQ(buffer, "Caf\xe9");
  EXPECT_EQ(WideToAnsiBuffer(buffer, sizeof buffer, u""), 0);
  EXPECT_EQ(WideToAnsiBuffer(nullptr, 8, u"x"), 0);
  EXPECT_EQ(WideToAnsiBuffer(buffer, 4, u"Caf\u00e9"), 0);  // too small: nothing written past it

  std::u16string wide = u"old";
  // The length of 6 covers the embedded zero and the X behind it, so the cut comes from the zero
  // and not from the length. A length of 0 is refused, unlike empty text in the other direction.
  EXPECT_TRUE(AnsiToWideString(6, &wide, "Caf\xe9\0X"));
  EXPECT_EQ(wide, u"Caf\u00e9");  // cut at the first zero
  EXPECT_FALSE(AnsiToWideString(0, &wide, "x"));
  EXPECT_FALSE(AnsiToWideString(1, nullptr, "x"));

  sandbox_.Set("codepage", "932");
  EXPECT_TRUE(WideToAnsiString(u"\u30d7\u30ea\u30f3\u30bf", &ansi));
  EXPECT_EQ(ansi, "\x83\x76\x83\x8a\x83\x93\x83\x5e");
  // The length is in bytes: in code page 932 these four characters take two bytes each, so 8 is
  // passed and 4 characters come back.
  EXPECT_TRUE(AnsiToWideString(static_cast<int>(ansi.size()), &wide, ansi.data()));
  EXPECT_EQ(wide, u"\u30d7\u30ea\u30f3\u30bf");
}

TEST_F(PjlCommandTest, OutsideValuesThatWouldEndALineOrStringAreNotSafe) {
  // Control characters, DEL and the double quote are refused wherever they stand, while empty and
  // non-ASCII text passes. The limit is inclusive: 11 characters fit a maximum of 11 and 12 do
  // not. The case with a zero inside gives its length of 3, since the literal alone would end at
  // "a".
  struct Case {
    std::u16string value;
    size_t maxChars;
    bool safe;
  } cases[] = {
      {u"Office WLAN", 32, true},
      {u"", 32, true},
      {u"Caf\u00e9 \u30d7\u30ea", 32, true},
      {u"a\r\n@PJL SET X=1", 32, false},
      {u"pass\"word", 32, false},
      {u"a\fb", 32, false},
      {u"\x1b%-12345X", 32, false},
      {std::u16string(u"a\0b", 3), 32, false},
      {u"tab\there", 32, false},
      {u"del\x7f", 32, false},
      {u"+1 555 0100", 11, true},
      {u"+1 555 01000", 11, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsStorablePjlText(c.value, c.maxChars), c.safe) << pal::ToUtf8(c.value);
}

// The mask tells nothing of a secret, not even its length.
TEST_F(PjlCommandTest, LoggedTextShowsSecretsAsAFixedMask) {
  CPjlCommand pjl;
  pjl.AddSecret(u"s3cret");
  // An empty secret must have no effect: it would match between any two characters, and the texts
  // below could not come back with only the real secrets masked.
  pjl.AddSecret(u"");
  pjl.AddSecret(u"a much longer pass phrase");
  // Each occurrence is replaced, quoted or not. The 6 characters here and the 25 of the pass
  // phrase below both become eight asterisks.
  EXPECT_EQ(pjl.LoggedText(u"@PJL SET KEY=\"s3cret\" AGAIN=s3cret\r\n"),
            u"@PJL SET KEY=\"********\" AGAIN=********\r\n");
  EXPECT_EQ(pjl.LoggedText(u"PASSPHRASE=\"a much longer pass phrase\""), u"PASSPHRASE=\"********\"");
}

}  // namespace
