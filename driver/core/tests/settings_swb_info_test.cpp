// The document-security settings block: saved to and loaded from printer
// data, the user's printer key and the document-property file, with the
// fall-backs from file to user key to printer data.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pal/profile.h"
#include "pal/root.h"
#include "settings/PrinterUserKey.h"
#include "settings/SwbInfo.h"
#include "settings_printer_fixture.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace {

using Kvpf::CSwbInfo;

// The file name is a member so that a test can change it between cases. The default block has 12
// bytes, which gives its size two digits and lets the file test see how a number of several digits
// is written.
class SwbInfoTest : public settings_test::PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    AddPrinter(u"Office");
    printer_ = Open(u"Office");
  }

  CSwbInfo Make() {
    // The block object gets a function for the file name, not the name itself, so a later change
    // of file_ reaches objects that already exist. The lambda holds the fixture's address, so the
    // object must not outlive the test.
    return CSwbInfo([this] { return file_; });
  }

  HANDLE printer_ = nullptr;
  std::u16string file_ = u"C:\\docs\\job.dpf";
  const std::vector<BYTE> blob_ = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
};

TEST_F(SwbInfoTest, BlockSurvivesASaveAndAFreshStartInEveryPlace) {
  for (DWORD place : {CSwbInfo::kPrinterData, CSwbInfo::kUserKey, CSwbInfo::kDocPropFile}) {
    SCOPED_TRACE(place);
    // The file starts out with a foreign section, so a save has to add its own section to a file
    // already in use.
    settings_test::WriteWindowsFile(file_, "[Other]\r\nx=1\r\n");
    CSwbInfo saved = Make();
    saved.SetData(blob_);
    ASSERT_TRUE(saved.Save(printer_, place));

    // Saving and loading are done by different objects with a fresh start between them, so memory
    // can't carry the block across.
    pal::ResetRoot();
    HANDLE reopened = Open(u"Office");
    CSwbInfo loaded = Make();
    ASSERT_TRUE(loaded.Load(reopened, place));
    EXPECT_EQ(loaded.GetData(), blob_);
    if (place == CSwbInfo::kDocPropFile) {
      CSwbInfo file_only = Make();
      // The load-only source reads the same file. A save through it writes nothing, as
      // OnlyASetBlockIsSaved checks for printer data.
      EXPECT_TRUE(file_only.Load(reopened, CSwbInfo::kDocPropFileLoadOnly));
      EXPECT_EQ(file_only.GetData(), blob_);
    }
  }
}

TEST_F(SwbInfoTest, FileKeysAreHexTextAndTheSizeIsItsDecimalDigits) {
  CSwbInfo info = Make();
  info.SetData(blob_);
  settings_test::WriteWindowsFile(file_, "");
  ASSERT_TRUE(info.Save(printer_, CSwbInfo::kDocPropFile));
  WCHAR buffer[64] = {};
  // Reads the file with the profile call itself and not through CSwbInfo, which pins the format: a
  // matching mistake in saving and loading would otherwise go unseen.
  DWORD n = GetPrivateProfileStringW(u"SWBInfo", Kvpf::WideToHexString(u"SWBInfoSize").c_str(), u"", buffer, 64,
                                     file_.c_str());
  // The size 12 is first written as the digits "1" and "2", and each digit then becomes four hex
  // digits: 0031 and 0032.
  EXPECT_EQ(std::u16string(buffer, n), u"00310032");
}

TEST_F(SwbInfoTest, LoadsFallBackFromFileToUserKeyToPrinterData) {
  CSwbInfo in_printer_data = Make();
  // Printer data is the last place asked and holds one byte that the other places don't have.
  // Getting 0xAA means that the earlier places were passed over and the load still succeeded.
  in_printer_data.SetData({0xAA});
  ASSERT_TRUE(in_printer_data.Save(printer_, CSwbInfo::kPrinterData));

  // The last two files do have the section, but their size entry can't be used: one is no number
  // and the other is far larger than the file. Neither may end the load; both go on to the next
  // place.
  struct Case {
    const char* name;
    std::u16string file;
    std::string content;
    DWORD source;
    std::vector<BYTE> expected;
  } cases[] = {
      {"user key without block", u"", "", CSwbInfo::kUserKey, {0xAA}},
      {"no file name", u"", "", CSwbInfo::kDocPropFile, {0xAA}},
      {"pipe is never read", u"\\\\.\\pipe\\docs", "", CSwbInfo::kDocPropFile, {0xAA}},
      {"missing file", u"C:\\docs\\missing.dpf", "", CSwbInfo::kDocPropFile, {0xAA}},
      {"file without the section", u"C:\\docs\\other.dpf", "[Other]\r\nx=1\r\n", CSwbInfo::kDocPropFile, {0xAA}},
      {"size that does not parse", u"C:\\docs\\bad.dpf",
       "[SWBInfo]\r\n0053005700420049006e0066006f00530069007a0065=0078\r\n", CSwbInfo::kDocPropFile, {0xAA}},
      {"size beyond the file", u"C:\\docs\\huge.dpf",
       "[SWBInfo]\r\n0053005700420049006e0066006f00530069007a0065=00340030003000300030003000300030\r\n",
       CSwbInfo::kDocPropFile, {0xAA}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before Load, which asks for the name through the function passed by Make.
    file_ = c.file;
    // Empty content means that no file is written, which is what keeps the "missing file" case
    // missing.
    if (!c.content.empty()) settings_test::WriteWindowsFile(c.file, c.content);
    CSwbInfo info = Make();
    EXPECT_TRUE(info.Load(printer_, c.source));
    EXPECT_EQ(info.GetData(), c.expected);
  }
}

// A load fails when the last place in the chain has no block either. An unknown source is
// different: it starts no read and reports success.
TEST_F(SwbInfoTest, NothingToLoadAnywhereFails) {
  CSwbInfo info = Make();
  EXPECT_FALSE(info.Load(printer_, CSwbInfo::kUserKey));
  EXPECT_FALSE(info.Load(printer_, CSwbInfo::kPrinterData));
  EXPECT_TRUE(info.Load(printer_, 9)) << "an unknown source reads nothing";
}

TEST_F(SwbInfoTest, OnlyASetBlockIsSaved) {
  CSwbInfo loaded_only = Make();
  // An object without SetData has nothing to save. It reports success but must not write, or it
  // would replace a stored block with an empty one.
  EXPECT_TRUE(loaded_only.Save(printer_, CSwbInfo::kPrinterData));
  std::vector<BYTE> bytes;
  EXPECT_FALSE(Kvpf::GetPrinterDataBinary(printer_, u"SWBInfo", u"SWBInfo", bytes));

  CSwbInfo set = Make();
  set.SetData(blob_);
  EXPECT_TRUE(set.Save(printer_, CSwbInfo::kDocPropFileLoadOnly));
  EXPECT_FALSE(Kvpf::GetPrinterDataBinary(printer_, u"SWBInfo", u"SWBInfo", bytes));

  // Unlike a load, a save to the file has no fall-back: without a name it fails.
  file_.clear();
  EXPECT_FALSE(set.Save(printer_, CSwbInfo::kDocPropFile));
}

TEST_F(SwbInfoTest, EmptyBlockIsSavedToTheUserKeyAsSizeZero) {
  CSwbInfo info = Make();
  EXPECT_EQ(info.SetData({}), 0u);
  ASSERT_TRUE(info.Save(printer_, CSwbInfo::kUserKey));
  // Starts at a value that can't be right, so the zero must come from the registry.
  DWORD size = 99;
  EXPECT_TRUE(Kvpf::ReadPrinterUserDword(printer_, u"SWBInfo", u"SWBInfoSize", &size));
  EXPECT_EQ(size, 0u);
  std::u16string key;
  ASSERT_TRUE(Kvpf::GetPrinterUserKeyPath(printer_, key));
  DWORD count = 99;
  // A null buffer asks for the size alone. The value has to exist with no bytes in it, since a
  // missing value would make the call fail.
  EXPECT_TRUE(Kvpf::CUserRegAccess(key + u"\\SWBInfo").GetBinary(u"SWBInfo", nullptr, &count));
  EXPECT_EQ(count, 0u);
}

}  // namespace
