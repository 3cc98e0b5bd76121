// The font substitution table as the user-interface plug-in writes it into
// printer data and the engine reads it back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FontSubstitute.h"
#include "QdvFontMatch.h"
#include "SampleDriver.h"
#include "pal/memory.h"
#include "sandbox.h"

namespace {

// Writes lists of name pairs to a sample printer, compares the raw stored bytes where a case gives
// them, then reads the table back and rebuilds the pairs. The cases share one printer, so each
// write has to replace the previous table.
class FontSubTable : public pal::test::SandboxTest {};

TEST_F(FontSubTable, TheEngineReadsThePairsThePluginWrote) {
  core_test::SampleDriver driver;
  ASSERT_NE(driver.printer(), nullptr);
  struct Case {
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    std::vector<BYTE> bytes;
  };
  // Strings are little-endian UTF-16, each ending in a zero unit, with one more zero closing the
  // table: "A", "B" takes 4 + 4 + 2 = 10 bytes, and no pairs leave only the closing 2.
  const Case cases[] = {
      {{}, {0, 0}},
      {{{u"A", u"B"}}, {0x41, 0, 0, 0, 0x42, 0, 0, 0, 0, 0}},
      {{{u"Arial", u"ORBSANS.XFM"}, {u"MS Mincho", u""}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs.size());
    ASSERT_TRUE(Kvpf::WriteFontSubTable(driver.printer(), c.pairs));
    DWORD type = 0, size = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataExW(driver.printer(), u"PrinterDriverData", u"FontSubTableSize", &type,
                                reinterpret_cast<BYTE*>(&size), sizeof size, &needed),
              ERROR_SUCCESS);
    // An empty byte list skips the raw comparison, leaving only the round trip.
    if (!c.bytes.empty()) {
      EXPECT_EQ(size, c.bytes.size());
      std::vector<BYTE> stored(size);
      ASSERT_EQ(GetPrinterDataExW(driver.printer(), u"PrinterDriverData", u"FontSubTable", &type, stored.data(), size,
                                  &needed),
                ERROR_SUCCESS);
      EXPECT_EQ(stored, c.bytes);
    }
    WCHAR* table = QdvGetFontSubTable(driver.printer());
    ASSERT_NE(table, nullptr);
    std::vector<std::pair<std::u16string, std::u16string>> read;
    // Only a pair's first string can end the walk, so the empty second string after "MS Mincho"
    // survives.
    for (const WCHAR* at = table; *at;) {
      std::u16string truetype(at);
      at += truetype.size() + 1;
      std::u16string file(at);
      at += file.size() + 1;
      read.emplace_back(truetype, file);
    }
    GlobalFree(table);
    EXPECT_EQ(read, c.pairs);
  }
}

}  // namespace
