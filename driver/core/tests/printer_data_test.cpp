// Printer data under "PrinterDriverData", the printer identifier, driver
// information look-ups and the file wrapper, against the sandbox's spooler
// and files.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SampleDriver.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "sandbox.h"
#include "util/CoreUtil.h"
#include "util/KvFile.h"
#include "util/PrinterData.h"

namespace {

using namespace core_test;
using namespace Kvpf;

class PrinterData : public pal::test::SandboxTest {
 protected:
  // Built after the base class's constructor but before SetUp, and destroyed while the base class
  // still exists.
  SampleDriver driver_;
};

TEST_F(PrinterData, TypedValuesRoundTripAndRefuseOtherTypes) {
  HANDLE p = driver_.printer();
  ASSERT_TRUE(SetPrinterDataString(p, u"", u"Text", u"Lumeno"));
  ASSERT_TRUE(SetPrinterDataDword(p, u"Sub", u"Number", 4200));
  ASSERT_TRUE(SetPrinterDataMultiSz(p, u"", u"List", {u"a", u"bc"}));
  std::vector<BYTE> bytes = {1, 2, 3};
  ASSERT_TRUE(SetPrinterDataBinary(p, u"", u"Blob", bytes));
  EXPECT_TRUE(bytes.empty());  // handed over whatever the outcome
  EXPECT_FALSE(SetPrinterDataRaw(p, u"", u"", bytes.data(), 1));

  std::u16string text;
  EXPECT_TRUE(GetPrinterDataString(p, u"", u"Text", text));
  EXPECT_EQ(text, u"Lumeno");
  // The stored type is checked, so binary data is refused instead of being reinterpreted as text.
  EXPECT_FALSE(GetPrinterDataString(p, u"", u"Blob", text));  // not a string
  DWORD number = 0;
  EXPECT_TRUE(GetPrinterDataDword(p, u"Sub", u"Number", &number));
  EXPECT_EQ(number, 4200u);
  EXPECT_FALSE(GetPrinterDataDword(p, u"", u"Number", &number));  // another key
  std::vector<std::u16string> list;
  EXPECT_TRUE(GetPrinterDataMultiSz(p, u"", u"List", list));
  EXPECT_EQ(list, (std::vector<std::u16string>{u"a", u"bc"}));
  // The vector was emptied when it was handed over, so what it holds now can only come from the
  // read.
  EXPECT_TRUE(GetPrinterDataBinary(p, u"", u"Blob", bytes));
  EXPECT_EQ(bytes, (std::vector<BYTE>{1, 2, 3}));
  BYTE raw[2];
  // Size goes in as the room available and comes back as the room needed: 2 bytes do not hold the
  // 3 stored, so the call fails but reports 3 for a second try.
  DWORD size = sizeof raw;
  EXPECT_FALSE(GetPrinterDataRaw(p, u"", u"Blob", &size, raw));
  EXPECT_EQ(size, 3u);
  DWORD alloc_size = 0;
  // The copy belongs to the caller and has to be released with KvFree.
  BYTE* copy = GetPrinterDataAlloc(p, u"Blob", &alloc_size);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(alloc_size, 3u);
  KvFree(copy);
  EXPECT_TRUE(DeletePrinterDataValue(p, u"", u"Blob"));
  EXPECT_FALSE(GetPrinterDataBinary(p, u"", u"Blob", bytes));
  EXPECT_FALSE(DeletePrinterDataValue(p, u"", u""));
}

TEST_F(PrinterData, PrinterIdIsMadeOnceFromTheDriverNameAndAUuid) {
  std::u16string first, second;
  ASSERT_TRUE(GetPrinterID(driver_.printer(), first));
  const std::u16string prefix = u"Orbel Lumeno 4200:";
  ASSERT_EQ(first.substr(0, prefix.size()), prefix);
  // A UUID in text form has 36 characters, hyphens included; with the 18 of the prefix the
  // identifier has 54.
  EXPECT_EQ(first.size(), prefix.size() + 36);
  // A UUID made anew would differ, so equality shows that the second call returned the stored
  // identifier.
  ASSERT_TRUE(GetPrinterID(driver_.printer(), second));
  EXPECT_EQ(second, first);
}

TEST_F(PrinterData, DriverInformationNamesTheDependentFiles) {
  EXPECT_EQ(GetDriverName(driver_.printer()), kDriverName);
  // The extension matches without regard to case, and the result is the full path.
  EXPECT_EQ(GetDependentFileByExt(driver_.printer(), u".CFG"), kDriverFolder + u"Lumeno4200.cfg");
  EXPECT_EQ(GetDependentFileByExt(driver_.printer(), u".dxdm"), u"");
  // The old entry must disappear: the call replaces the list and does not append to it.
  std::vector<std::u16string> help = {u"stale"};
  EXPECT_TRUE(GetHelpFilePaths(driver_.printer(), help));
  EXPECT_EQ(help, std::vector<std::u16string>{kDriverFolder + u"Lumeno4200.chm"});
  PrinterInfoBuffer info(driver_.printer());
  EXPECT_TRUE(info.Get());
  EXPECT_NE(info.buffer, nullptr);
}

// A writer the driver core does not see: the spooler called directly, as
// another process would change the printer's data.
void WriteOutside(HANDLE printer, const std::u16string& text) {
  // The size is in bytes and includes the terminator: "first" takes (5 + 1) * 2 = 12. The cast
  // removes const because the spooler's function takes a non-const pointer, although it only reads
  // the data.
  ASSERT_EQ(SetPrinterDataExW(printer, u"PrinterDriverData", u"Text", REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(text.c_str())),
                              static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))),
            static_cast<DWORD>(ERROR_SUCCESS));
}

std::u16string TextOf(HANDLE printer) {
  std::u16string text;
  // A visible word for a failed read lets the steps below compare a missing value like any other
  // text.
  return GetPrinterDataString(printer, u"", u"Text", text) ? text : u"(none)";
}

TEST_F(PrinterData, AnOpenDocumentAsksEachValueOnceAndSeesTheCoresWrites) {
  HANDLE p = driver_.printer();
  HANDLE other = nullptr;
  // OpenPrinterW takes a writable string, so the name is a variable and not a literal.
  std::u16string name = u"Lumeno";
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(name.data(), &other, &defaults));
  WriteOutside(p, u"first");
  {
    // Reads through p are remembered as long as this object lives; the inner block exists to end
    // it before the last check.
    PrinterDocumentReads document(p);
    EXPECT_EQ(TextOf(p), u"first");
    EXPECT_EQ(GetDriverName(p), kDriverName);
    WriteOutside(p, u"second");
    EXPECT_EQ(TextOf(p), u"first");  // read once for the document
    EXPECT_EQ(TextOf(other), u"second");  // a handle without a document asks each time
    // The steps build on one another and cannot be reordered. A write through the core replaces
    // the remembered value even when it comes through another handle and spells the name "TEXT". A
    // write from outside stays unseen until Forget: "fifth" appears one step late. A deletion is
    // remembered as well, so "sixth" stays hidden until the document closes.
    struct Step {
      const char* what;
      std::function<void()> change;
      std::u16string seen;
    } steps[] = {
        {"written through the core", [&] { ASSERT_TRUE(SetPrinterDataString(p, u"", u"Text", u"third")); }, u"third"},
        {"written through another handle", [&] { ASSERT_TRUE(SetPrinterDataString(other, u"", u"TEXT", u"fourth")); },
         u"fourth"},
        {"written outside", [&] { WriteOutside(p, u"fifth"); }, u"fourth"},
        {"forgotten", [&] { PrinterDocumentReads::Forget(p); }, u"fifth"},
        {"deleted through the core", [&] { ASSERT_TRUE(DeletePrinterDataValue(other, u"", u"Text")); }, u"(none)"},
        {"written outside after a deletion", [&] { WriteOutside(p, u"sixth"); }, u"(none)"},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.change();
      EXPECT_EQ(TextOf(p), step.seen);
    }
  }
  EXPECT_EQ(TextOf(p), u"sixth");  // the document closed: each read asks again
  ClosePrinter(other);
}

class KvFileTest : public pal::test::SandboxTest {};

TEST_F(KvFileTest, BufferedReadsKeepTheFilePositionStraight) {
  std::string content;
  // The alphabet repeats every 26 bytes, so a position that slips by a few bytes gives a different
  // letter.
  for (int i = 0; i < 10000; ++i) content += static_cast<char>('a' + i % 26);
  PutText(u"C:\\f\\data.txt", content);
  CKvFile file;
  ASSERT_TRUE(file.Open(u"C:\\f\\data.txt", 0));
  EXPECT_EQ(file.GetSize(), 10000u);
  EXPECT_EQ(file.ReadByte(), 'a');
  char block[5000];
  // One byte was already taken through the buffer, so the block must cover content[1] to
  // content[5000]. Continuing from wherever the buffer had read ahead to would lose data.
  EXPECT_EQ(file.Read(block, sizeof block), 5000u);
  EXPECT_EQ(block[0], 'b');
  EXPECT_EQ(block[4999], content[5000]);
  int count = 0;
  while (!file.IsEnd()) {
    // ReadByte returns the byte as an unsigned value, which keeps -1 free to mean the end. After 1
    // + 5000 bytes, 4999 remain.
    ASSERT_EQ(file.ReadByte(), static_cast<unsigned char>(content[5001 + count]));
    ++count;
  }
  EXPECT_EQ(count, 4999);
  EXPECT_EQ(file.ReadByte(), -1);
  file.Close();
  // A closed file behaves like one at its end, so a read loop stops instead of failing.
  EXPECT_TRUE(file.IsEnd());
  EXPECT_EQ(file.ReadByte(), -1);
  EXPECT_FALSE(file.Open(u"C:\\f\\missing.txt", 0));
  // The second argument selects the mode: 1 creates the file for writing, 0 above opens an
  // existing one for reading.
  ASSERT_TRUE(file.Open(u"C:\\f\\out.txt", 1));
  EXPECT_EQ(file.Write("xyz", 3), 3u);
  // Closed before the file is read back by name, so that everything written has reached it.
  file.Close();
  EXPECT_EQ(ReadText(u"C:\\f\\out.txt"), "xyz");
  EXPECT_EQ(GetFileSizeByName(u"C:\\f\\out.txt"), 3u);
  // A missing file has size 0, the same as an empty one, so the size alone does not show whether a
  // file exists.
  EXPECT_EQ(GetFileSizeByName(u"C:\\f\\none.txt"), 0u);
}

}  // namespace
