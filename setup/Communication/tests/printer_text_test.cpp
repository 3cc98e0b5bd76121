// Texts a printer sends (models, fax texts, network names) inside the
// engine's answers, read back by the installer's own reply readers: whatever
// characters they hold, they arrive as the same text and change nothing else
// in the answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineReply.h"
#include "pal/strings.h"
#include "support.h"

namespace setupengine::test {
namespace {

// Puts awkward texts into the engine's answers and checks that the installer's readers get them
// back as plain text. HostileTexts supplies the inputs, and Arrives works out what a field of a
// given size must then hold. The first test sends each text through four document builders and
// reads the answers with InstallerReads; the second checks EscapeXmlText by itself.
struct HostileText {
  const char* name;
  std::u16string sent;
  std::u16string arrives;  // empty: as sent
};

// The literals with control characters are split because a hexadecimal escape takes in every hex
// digit after it: without the split, \x07 would swallow the e of esc.
std::vector<HostileText> HostileTexts() {
  std::u16string longText;
  // Makes 800 characters, each of which grows when escaped, so a field cut by its escaped length
  // would arrive too short.
  for (int i = 0; i < 400; ++i) longText += u"&<";
  return {
      {"an ampersand", u"Smith & Sons", u""},
      {"markup", u"Lumeno 4200</model><ip><string>10.66.66.66</string></ip><model>x", u""},
      {"the end of character data", u"a]]>b<![CDATA[c", u""},
      {"quotes", u"\"Cafe\" & 'Bar'", u""},
      {"text that looks escaped", u"&amp; &#60; &lt;/string>", u""},
      {"a tab and line breaks inside", u"a\tb\nc\rd", u""},
      {"control characters", u"bell\x07" u"esc\x1b" u"end", u"bell\uFFFDesc\uFFFDend"},
      {"an unpaired surrogate", std::u16string(u"a") + char16_t(0xD800) + u"b", u"a\uFFFDb"},
      {"a text longer than every field", longText, u""},
  };
}

// The text as it arrives in a field of `chars` characters (the terminator
// included).
std::u16string Arrives(const HostileText& t, size_t chars) {
  const std::u16string& text = t.arrives.empty() ? t.sent : t.arrives;
  // A field of 255 keeps 254 characters, and a shorter text stays whole. chars must be at least 1,
  // since 0 - 1 wraps round and would cut nothing.
  return text.substr(0, chars - 1);
}

TEST(PrinterTextTest, EveryAnswerCarryingPrinterTextHandsItToTheInstallerAsText) {
  pal::test::Sandbox sandbox;
  for (const HostileText& t : HostileTexts()) {
    SCOPED_TRACE(t.name);
    std::u16string answer;

    DeviceRecord device{};
    engine::CopyToField(device.model, t.sent);
    engine::CopyToField(device.ipv4Text, u"192.168.1.20");
    engine::CopyToField(device.nodeName, t.sent);
    engine::CopyToField(device.portName, u"192.168.1.20");
    ASSERT_EQ(BuildDeviceRecordDocument(device, answer), TRUE);
    std::vector<std::u16string> read = InstallerReads("ReadDeviceRecordFields", answer);
    // The count is asserted before the indexing; it would also change if markup in a text became
    // elements of its own.
    ASSERT_EQ(read.size(), 9u) << pal::ToUtf8(answer);
    EXPECT_EQ(read[0], Arrives(t, 255)) << "model";
    EXPECT_EQ(read[2], u"192.168.1.20") << "ip";
    EXPECT_EQ(read[5], Arrives(t, 512)) << "node name";
    EXPECT_EQ(read[8], u"192.168.1.20") << "port name";

    FaxSettingsRecord fax{};
    fax.country = 244;
    engine::CopyToField(fax.countryName, t.sent);
    engine::CopyToField(fax.lineTypeName, u"PSTN");
    engine::CopyToField(fax.headerName, t.sent);
    engine::CopyToField(fax.g3Id, t.sent);
    ASSERT_EQ(BuildFaxSettingsDocument(fax, answer), TRUE);
    read = InstallerReads("ReadFaxSettingsFields", answer);
    ASSERT_EQ(read.size(), 8u) << pal::ToUtf8(answer);
    EXPECT_EQ(read[0], Arrives(t, kFaxTextChars)) << "country";
    EXPECT_EQ(read[1], u"244");
    EXPECT_EQ(read[2], u"PSTN");
    EXPECT_EQ(read[6], Arrives(t, kFaxTextChars)) << "header name";
    EXPECT_EQ(read[7], Arrives(t, kFaxTextChars)) << "fax number";

    ASSERT_EQ(BuildAccessPointDocument({t.sent, 6, 2, 3}, answer), TRUE);
    read = InstallerReads("ReadAccessPointFields", answer);
    ASSERT_EQ(read.size(), 4u) << pal::ToUtf8(answer);
    EXPECT_EQ(read[0], Arrives(t, 255)) << "SSID";
    EXPECT_EQ(read[1], u"6");
    EXPECT_EQ(read[3], u"3") << "the security type";

    ASSERT_EQ(BuildInfoDocument({t.sent, u"second"}, answer), TRUE);
    // The list's entries aren't cut: the size plus one for the terminator expects the whole text,
    // as each replacement is one character for one.
    EXPECT_EQ(InstallerReads("ReadInfoListFields", answer),
              (std::vector<std::u16string>{Arrives(t, t.sent.size() + 1), u"second"}));
  }
}

TEST(PrinterTextTest, TheWriterEscapesMarkupAndReplacesWhatXmlCannotCarry) {
  EXPECT_EQ(EscapeXmlText(u"a&b<c>\"d'"), u"a&amp;b&lt;c&gt;&quot;d&apos;");
  EXPECT_EQ(EscapeXmlText(u"&lt;"), u"&amp;lt;");
  // Written as references because an XML parser turns a bare carriage return into a line feed.
  EXPECT_EQ(EscapeXmlText(u"\t\n\r"), u"&#9;&#10;&#13;");
  // The length is given because the text starts with a zero character, which would otherwise end
  // it.
  EXPECT_EQ(EscapeXmlText(std::u16string(u"\0\x1f\xfffe\xffff", 4)), u"\uFFFD\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(EscapeXmlText(u"\U0001F5A8"), u"\U0001F5A8") << "a surrogate pair stays";
  // Only the lone surrogate is replaced; the character after it must survive.
  EXPECT_EQ(EscapeXmlText(std::u16string(1, char16_t(0xDC00)) + u"x"), u"\uFFFDx");
}

}  // namespace
}  // namespace setupengine::test
