// The byte routines under the protected form, against the system's own
// Base64 coder as the peer.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "job/Scrambler.h"
#include "sandbox.h"
#include "util/ProtectedFormPattern.h"

namespace {

using namespace Kvpf;

// The sandbox gives the encoder test a root() directory for the file it hands to the system coder.
class Scrambler : public pal::test::SandboxTest {};

// Zero input bytes come out as the pattern itself, so the first four outputs show the pattern and
// the fifth shows it starting over: 0xFF is combined with pattern byte 0. XOR is its own inverse,
// so the second call restores the input.
TEST_F(Scrambler, CombinesEachByteWithThePatternCyclicallyAndUndoesItself) {
  const BYTE in[5] = {0, 0, 0, 0, 0xFF};
  BYTE out[5], back[5];
  int n = 0;
  ASSERT_EQ(ScrambleBytes(in, 5, out, &n, 5), 0);
  EXPECT_EQ(n, 5);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], kDefaultScramblePattern[i]);
  EXPECT_EQ(out[4], 0xFF ^ kDefaultScramblePattern[0]);
  ASSERT_EQ(ScrambleBytes(out, 5, back, &n, 5), 0);
  EXPECT_EQ(0, memcmp(in, back, 5));
}

// The calls run while the table is built, and the loop only compares. -1 answers a missing
// pointer, -2 a length of 0, -3 an output too small. Two bytes encode to four characters and fit
// in exactly 4, so no room is asked for a terminating zero.
TEST_F(Scrambler, RoutinesAnswerTheirResultCodes) {
  BYTE bytes[16] = {1, 2, 3, 4, 5, 6};
  char text[16];
  int n = 0;
  struct Case {
    const char* what;
    int result, expected;
  } cases[] = {
      {"scramble without output", ScrambleBytes(bytes, 4, nullptr, &n, 4), -1},
      {"scramble of length 0", ScrambleBytes(bytes, 0, bytes, &n, 4), -2},
      {"scramble into 3 of 4", ScrambleBytes(bytes, 4, bytes + 8, &n, 3), -3},
      {"encode without count", Base64Encode(bytes, 3, text, nullptr, 16), -1},
      {"encode of length 0", Base64Encode(bytes, 0, text, &n, 16), -2},
      {"encode 2 bytes into 4", Base64Encode(bytes, 2, text, &n, 4), 0},
      {"encode 2 bytes into 3", Base64Encode(bytes, 2, text, &n, 3), -3},
      {"decode 4 characters into 2", Base64Decode("AQID", 4, bytes, &n, 2), -3},
      {"decode of length 0", Base64Decode("AQID", 0, bytes, &n, 3), -2},
      {"decode without input", Base64Decode(nullptr, 4, bytes, &n, 3), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, c.expected);
  }
}

// Blanks, tabs and line ends are skipped. A short last group gives up its final byte only when '='
// follows: "AQI=" yields {1, 2} but "AQI" only {1}, and "AQ==" yields {1} but "AQ" nothing.
TEST_F(Scrambler, Base64DecodesPaddingBlanksAndShortGroups) {
  struct Case {
    std::string text;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"AQID", {1, 2, 3}},     {"AQ ID", {1, 2, 3}},   {" A\tQ\r\nID ", {1, 2, 3}}, {"AQI=", {1, 2}},
      {"AQ==", {1}},           {"AQI", {1}},           {"AQ", {}},                  {"AQIDBA==", {1, 2, 3, 4}},
      {"AQ==AQID", {1}},  // '=' ends the decoding
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    BYTE out[16] = {};
    // Starting at -1 makes the "AQ" case prove that a count of 0 is really written.
    int n = -1;
    ASSERT_EQ(Base64Decode(c.text.data(), static_cast<int>(c.text.size()), out, &n, 16), 0);
    EXPECT_EQ(std::vector<BYTE>(out, out + n), c.bytes);
  }
}

// The system's base64 program is the peer for the encoding of every length.
TEST_F(Scrambler, Base64EncodeAgreesWithTheSystemCoder) {
  std::vector<BYTE> data;
  for (int i = 0; i < 64; ++i) data.push_back(static_cast<BYTE>(i * 37 + 11));
  // The lengths cover each remainder by 3: 3 needs no padding, 2 and 5 need one '=', and 1, 4, 31
  // and 64 need two.
  for (int length : {1, 2, 3, 4, 5, 31, 64}) {
    SCOPED_TRACE(length);
    char text[128];
    int n = 0;
    ASSERT_EQ(Base64Encode(data.data(), length, text, &n, sizeof text), 0);
    const auto file = root() / "in.bin";
    FILE* f = fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(data.data(), 1, static_cast<size_t>(length), f);
    // Closing flushes the buffered bytes, which the other process could otherwise miss.
    fclose(f);
    // Without -w0 the program breaks lines at 76 characters, and the 64-byte case has 88.
    FILE* p = popen(("base64 -w0 " + file.string()).c_str(), "r");
    ASSERT_NE(p, nullptr);
    char expected[256] = {};
    const size_t got = fread(expected, 1, sizeof expected - 1, p);
    pclose(p);
    EXPECT_EQ(std::string(text, static_cast<size_t>(n)), std::string(expected, got));
    BYTE back[96];
    int m = 0;
    ASSERT_EQ(Base64Decode(text, n, back, &m, sizeof back), 0);
    EXPECT_EQ(std::vector<BYTE>(back, back + m), std::vector<BYTE>(data.begin(), data.begin() + length));
  }
}

// Here 1 means success and 0 refusal, unlike the routines above. 128 bytes make 43 groups of
// three, the last one padded, so 43 * 4 = 172 characters.
TEST_F(Scrambler, ProtectPasswordBufferTakesUpTo128Bytes) {
  char out[kProtectedPasswordBufferSize];
  EXPECT_EQ(ProtectPasswordBuffer(std::string(128, 'p').c_str(), out), 1);
  EXPECT_EQ(std::string(out).size(), 172u);
  EXPECT_EQ(ProtectPasswordBuffer(std::string(129, 'p').c_str(), out), 0);
  EXPECT_EQ(ProtectPasswordBuffer("", out), 0);
  ASSERT_EQ(ProtectPasswordBuffer("abcd", out), 1);
  EXPECT_STREQ(out, "KhQzAg==");
}

}  // namespace
