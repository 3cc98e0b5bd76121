// The engine's items, trace log and unit conversions on a context of the
// tests' own.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Qdv.h"
#include "fake_items.h"
#include "pal/paths.h"
#include "sandbox.h"

namespace {

using FakeModel = engine_test::FakeItems;

// Checks the engine's item lookup, context validation, reset, unit conversions and trace log on
// hand-made contexts, without a printer. Context zeroes the engine's record, sets the tag at both
// ends so that the entry points accept it, and points its items at a fake model whose values a
// test edits directly. The engine's functions then ask that model, apply their own defaults and
// rules, or answer from a cache once it is filled. The trace tests write a configuration file in a
// sandbox, have the engine read it and compare the log it leaves.
struct Context {
  Context() {
    // Comes first because it clears the whole record, the tags and the items pointer included.
    std::memset(&c, 0, sizeof c);
    c.start_tag = c.end_tag = kQdvTag;
    c.items = &model;
  }
  QdvContext c;
  FakeModel model;
};

// Asks for an item in two ways: QdvGetItemValue gives the value alone, QdvGetItem a status, 0 for
// an answer and 16 for none. No model value is not the same as no answer: item 20 falls back to
// 600 and 1281 to 0, both with status 0, while 289 gives kQdvNoValue and 16.
TEST(EngineItems, ReadThroughModelDefaultsAndRules) {
  struct Case {
    const char* name;
    std::map<WORD, DWORD> model;
    WORD item;
    ULONGLONG value;  // through QdvGetItemValue
    WORD status;      // of QdvGetItem
  };
  // Several rows make one item depend on another. Item 392 is withheld while 270 is 1, and 1307
  // unless 271 is 8; a withheld item reads 0 with status 16. A forced item keeps status 0: 346
  // holds 9 in the model but reads 0 once item 20 is 1200.
  const Case cases[] = {
      {"model value", {{20, 1200}}, 20, 1200, 0},
      {"built-in resolution", {}, 20, 600, 0},
      {"gap in a range", {}, 289, kQdvNoValue, 16},
      {"392 in mode 1", {{270, 1}, {392, 7}}, 392, 0, 16},
      {"392 otherwise", {{270, 0}, {392, 7}}, 392, 7, 0},
      {"1307 while 271 is 8", {{271, 8}, {1307, 5}}, 1307, 5, 0},
      {"1307 otherwise", {{271, 3}, {1307, 5}}, 1307, 0, 16},
      {"346 forced at 1200 dpi", {{20, 1200}, {346, 9}}, 346, 0, 0},
      {"346 at 600 dpi", {{20, 600}, {346, 9}}, 346, 9, 0},
      {"8205 forced", {{336, 1}, {8205, 0x01010900}}, 8205, 0x01010802, 0},
      {"capability bit without a model value", {}, 1281, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Context ctx;
    ctx.model.values = k.model;
    EXPECT_EQ(QdvGetItemValue(&ctx.c, k.item, 0, 0), k.value);
    WORD type = 0, length = 0;
    BYTE value[8] = {};
    EXPECT_EQ(QdvGetItem(k.item, &ctx.c, &type, &length, value), k.status);
  }
}

// The type picks how much of the value is read. Of 0x15678, types 1, 4 and 5 give the whole, 2 and
// 3 the low 16 bits, 0x5678, and 8 the low byte, 0x78. Types 7 and 9 give 0, and so does item 289,
// which has no value; a caller cannot tell that 0 from a stored one.
TEST(EngineItems, NumberAccessorsReadTheTypesWidthAndGiveZeroForNone) {
  Context ctx;
  ctx.model.values = {{20, 0x00015678}, {6, 0x01020304}};
  ctx.model.texts = {{19, u"Front desk"}};
  struct Case {
    WORD item, type;
    ULONGLONG value;
  };
  const Case cases[] = {
      {20, 1, 0x15678}, {20, 4, 0x15678}, {20, 5, 0x15678}, {20, 2, 0x5678}, {20, 3, 0x5678},
      {20, 8, 0x78},    {20, 7, 0},       {20, 9, 0},       {289, 1, 0},     {289, 2, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(QdvGetItemInt(&ctx.c, k.item, k.type), k.value) << k.item << "/" << k.type;
  EXPECT_EQ(QdvGetItemShort(&ctx.c, 20), 0x5678);
  EXPECT_EQ(QdvGetItemUShort(&ctx.c, 20), 0x5678);
  EXPECT_EQ(QdvGetItemShort(&ctx.c, 289), 0);
  EXPECT_EQ(QdvGetItem6(&ctx.c), 0x01020304u);
  // Type 6 returns the address of the text in the integer result, hence the cast back to a
  // pointer.
  const auto* text = reinterpret_cast<const WCHAR*>(QdvGetItemInt(&ctx.c, 19, 6));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"Front desk");
}

TEST(EngineItems, CacheAnswersWithoutTheModel) {
  Context ctx;
  ctx.model.values = {{20, 1200}, {455, 0x34}};
  QdvResetItemDefaults(&ctx.c, true);
  EXPECT_TRUE(ctx.c.state & kQdvItemsCached);
  // Changing the model behind the cache shows which of the two answers: 1200 is the cached value,
  // 300 the new one. The unchanged count of questions confirms that the model was not asked.
  ctx.model.values[20] = 300;
  const int asked = ctx.model.asked;
  EXPECT_EQ(QdvGetItemValue(&ctx.c, 20, 0, 0), 1200u);
  EXPECT_EQ(ctx.model.asked, asked);
  // A cached byte item read with a length of 4 copies the whole cached word.
  DWORD word = 0;
  WORD type = 0, length = 4;
  EXPECT_EQ(QdvGetItem(455, &ctx.c, &type, &length, &word), 0);
  EXPECT_EQ(word, 0x34u);
  QdvResetItemDefaults(&ctx.c, false);
  EXPECT_FALSE(ctx.c.state & kQdvItemsCached);
  EXPECT_EQ(QdvGetItemValue(&ctx.c, 20, 0, 0), 300u);
}

TEST(EngineItems, WritesGoToTheModelExceptTexts) {
  Context ctx;
  EXPECT_EQ(QdvSetItem(20, &ctx.c, 300), 0);
  EXPECT_EQ(ctx.model.values[20], 300u);
  // A text item set through this number setter also reports 0, yet the model gets no value, so the
  // status does not tell whether something was stored.
  EXPECT_EQ(QdvSetItem(19, &ctx.c, 5), 0);
  EXPECT_EQ(ctx.model.values.count(19), 0u);
}

TEST(EngineContext, EveryEntryRefusesAnUntaggedContext) {
  Context ctx;
  // One wrong tag is enough for a refusal, though start_tag still holds. QdvDrvResetPDEV refuses
  // as well when the old context is broken and the new one is good.
  ctx.c.end_tag = 0;
  // Cleared so that the error read afterwards can come from this call alone.
  SetLastError(0);
  WORD type = 0, length = 0;
  DWORD value = 0;
  EXPECT_EQ(QdvGetItem(20, &ctx.c, &type, &length, &value), 16);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  Context other;
  SetLastError(0);
  EXPECT_FALSE(QdvDrvResetPDEV(&ctx.c, &other.c));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(QdvFillDevInfo(&ctx.c, sizeof(DEVINFO), nullptr));
}

// With a document started, the output pointer moves to the new context and leaves null behind, so
// that a single context holds it, and both contexts are marked. This happens even where the reset
// returns FALSE, for an open page or a closed job; the settings, shown by the byte 0x5A, follow
// just on TRUE. Before a document there is nothing to move and the old context keeps its pointer.
TEST(EngineContext, ResetCarriesTheJobAndMovesItsObjectsOnce) {
  struct Case {
    const char* name;
    DWORD old_state;
    DWORD old_job_state;
    BOOL result;
  };
  const Case cases[] = {
      {"before any document", 0, 0, TRUE},
      {"between pages", kQdvDocumentStarted | 0x4000, kQdvJobOpen | kQdvJobOutputBegun, TRUE},
      {"while a page is open", kQdvDocumentStarted, kQdvJobOpen | kQdvJobPageOpen, FALSE},
      {"after the job closed", kQdvDocumentStarted, kQdvJobClosed, FALSE},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Context from, to;
    int output = 0;
    from.c.state = k.old_state;
    from.c.job_state[0] = k.old_job_state;
    from.c.job.output = &output;
    from.c.settings_block[7] = 0x5A;
    EXPECT_EQ(QdvDrvResetPDEV(&from.c, &to.c), k.result);
    EXPECT_EQ(to.c.settings_block[7], k.result ? 0x5A : 0);
    if (k.old_state & kQdvDocumentStarted) {
      EXPECT_EQ(to.c.job.output, &output);
      EXPECT_EQ(from.c.job.output, nullptr);
      EXPECT_TRUE(from.c.state & kQdvReplacedByReset);
      EXPECT_TRUE(to.c.state & kQdvMadeByReset);
      EXPECT_EQ(to.c.state & 0x4000, k.old_state & 0x4000);
      if (k.result) {
        EXPECT_TRUE(to.c.job_state[0] & kQdvJobResetHappened);
      }
    } else {
      EXPECT_EQ(to.c.state, 0u);
      EXPECT_EQ(from.c.job.output, &output);
    }
  }
}

// Pixels are tenths of a millimetre times the resolution over 254, rounded to the nearest: 2100 at
// 600 is 4960.6 and gives 4961, 1 at 600 is 2.36 and gives 2.
TEST(EngineUnits, ConvertBetweenTenthsPixelsAndPaperUnits) {
  struct Case {
    LONG tenths;
    LONG resolution;
    LONG pixels;
  };
  const Case cases[] = {{2100, 600, 4961}, {2970, 600, 7016}, {2159, 300, 2550}, {1, 600, 2}, {0, 600, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.tenths);
    EXPECT_EQ(QdvTenthsToPixels(k.tenths, k.resolution), k.pixels);
  }
  // 254 tenths of a millimetre are one inch, so an inch has 18432 paper units; the way back must
  // return the same 254.
  EXPECT_EQ(QdvTenthsToPaperUnits(254), 18432);
  EXPECT_EQ(QdvPaperUnitsToTenths(18432), 254);
}

class TraceLog : public pal::test::SandboxTest {
 protected:
  // The trace settings belong to no context and would outlive the test, so they are reset here.
  void TearDown() override { QdvResetTraceState(); }
  // Gives the engine the Windows form of the path and the stream its Linux form. The stream is a
  // temporary that closes at the end of its statement, so the file is complete before the engine
  // reads it.
  void Configure(const std::string& log_section) {
    auto path = pal::ToLinuxPath(u"C:\\drivers\\model.cfg");
    ASSERT_TRUE(path);
    std::filesystem::create_directories(path->parent_path());
    std::ofstream(*path) << "[DEFAULT]\nx=1\n\n[LOG]\n" << log_section;
    QdvReadTraceSettings(u"C:\\drivers\\model.cfg");
  }
  // Gives an empty text both without a log folder and without a log file, which is what tests for
  // silence compare with.
  std::string Log() {
    WCHAR folder[261] = {};
    if (!QdvGetDebugLogFolder(folder, 261)) return {};
    auto path = pal::ToLinuxPath(std::u16string(folder) + u"\\DDI_UM_TRACE_LOG.txt");
    std::ifstream in(*path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(TraceLog, CallLinesNameTheirUnit) {
  Configure("Log=0x00000003\n");
  QdvTraceIn("DrvEnablePDEV");
  QdvTraceOut("DrvEnablePDEV RetValue = 0x%08X", 0x1234u);
  QdvTraceElapsed("DrvEnablePDEV");
  std::string log = Log();
  EXPECT_NE(log.find("IN <<DrvEnablePDEV\nOUT>>DrvEnablePDEV RetValue = 0x00001234\nOUT>>DrvEnablePDEV -> Calling "
                     "Time is "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("microsecond"), std::string::npos) << log;
  EXPECT_EQ(log.find("nanosecond"), std::string::npos);
}

TEST_F(TraceLog, SettingsThatAreNotNumbersLeaveTracingOff) {
  // The first value would be 3, but is written with ten hexadecimal digits and counts as no
  // number; letters and a missing Log entry leave the flags at 0 too.
  const char* values[] = {"Log=0x0000000003\n", "Log=abc\n", "x=1\n"};
  for (const char* v : values) {
    SCOPED_TRACE(v);
    Configure(v);
    EXPECT_EQ(QdvTraceFlags(), 0u);
  }
}

TEST_F(TraceLog, ItemDumpsFollowTheirSelectorsAndExtraItems) {
  Configure("Log=0x00010011\nLOGOUT.DDMID=0x0517\nlogout.ddmid=0x0517\n");
  Context ctx;
  ctx.model.values = {{1303, 42}, {293, 2}};
  // The first argument selects the dump. Log=0x00010011 contains the bit 0x10000 but not 0x20000,
  // so this call writes nothing and the next one does.
  QdvTraceItems(0x20000, "<OLD DEVMODE>", &ctx.c, nullptr);
  EXPECT_EQ(Log(), "");
  QdvTraceItems(0x10000, "<OUTPUT DEVMODE>", &ctx.c, nullptr);
  std::string log = Log();
  const std::string dashes(69, '-');
  EXPECT_EQ(log.find("<OUTPUT DEVMODE>\n" + dashes + "\n"), 0u) << log;
  EXPECT_NE(log.find("[0x0014] = [600]\n"), std::string::npos) << log;
  // 0x0517 is item 1303, listed once however often the section names it.
  EXPECT_EQ(log.find("[0x0517] = [42]\n"), log.rfind("[0x0517] = [42]\n"));
  // Needed beside the check above, which would also pass with the entry missing: this one proves
  // that it is there, as the last before the closing dashes.
  EXPECT_NE(log.find("[0x0517] = [42]\n" + dashes), std::string::npos) << log;
}

// A secret setting (a pass code, a password) is written masked whatever the
// selector or the extra items ask; other texts are written as they are, in
// the ANSI code page.
TEST_F(TraceLog, SecretItemsAreMasked) {
  Configure("Log=0x00010011\nLOGOUT.DDMID=0x1427\nLOGOUT.DDMID=0x0129\n");
  Context ctx;
  // 5159 is 0x1427 and 297 is 0x0129, the two extra items the section asks for, one secret and one
  // not.
  ctx.model.texts = {{5159, u"4711"}, {297, u"DRAFT \u00e9t\u00e9"}};
  ctx.model.secrets = {5159};
  QdvTraceItems(0x10000, "<OUTPUT DEVMODE>", &ctx.c, nullptr);
  const std::string log = Log();
  EXPECT_NE(log.find("[0x1427] = [********]\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("4711"), std::string::npos) << log;
  // In the ANSI code page (1252): one byte for each accented letter.
  EXPECT_NE(log.find("[0x0129] = [DRAFT \xE9t\xE9]\n"), std::string::npos) << log;
}

// The DEVMODE block of a dump names every dmFields bit with the debug log's
// spellings, or says that there is no DEVMODE.
TEST_F(TraceLog, DevmodeFieldsBlockNamesEveryBit) {
  Configure("Log=0x00000009\n");
  Context ctx;
  DEVMODEW dm{};
  dm.dmFields = DM_ORIENTATION | DM_COLLATE | 0x8000000;
  QdvTraceItems(0x10000, "<OUTPUT DEVMODE>", &ctx.c, &dm);
  QdvTraceItems(0x10000, "<OLD DEVMODE>", &ctx.c, nullptr);
  const std::string log = Log();
  const size_t start = log.find("\nDEVMODE(dmFields)\n");
  ASSERT_NE(start, std::string::npos) << log;
  const std::string block = log.substr(start, log.find("---", start) - start);
  for (const char* line : {"\ndmOrientation = ON\n", "\ndmPaperSize = OFF\n", "\ndmCollate = ON\n",
                           "\ndmPelsheight = OFF\n", "\ndmICMMetHod = OFF\n", "\ndmDisplayFixedOutPut = OFF\n"})
    EXPECT_NE(block.find(line), std::string::npos) << line << block;
  // The 2 are the line breaks before and after the heading.
  EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 2 + 29) << "29 named bits; 0x8000000 has no line";
  EXPECT_NE(log.find("<OLD DEVMODE>\n" + std::string(69, '-') + "\n\nDEVMODE(dmFields)\nlpDevmode = NULL\n"),
            std::string::npos)
      << log;
}

}  // namespace
