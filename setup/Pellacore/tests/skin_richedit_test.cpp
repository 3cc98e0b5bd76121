// The skin's rich-text box: its default format, runs appended in their
// colours and effects with the face and size set on the last, the licence
// streamed in from rich text or plain text, a missing licence file, and the
// box showing the sample licence pinned by a golden PNG.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "golden.h"
#include "pal/mfc/afx.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "skin/SkinHelpers.h"
#include "skin/UXRichEdit.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;
using UXStyle::CUXRichEdit;

// Drives one rich-text box, made anew for each test, and checks it by its text, its selection and
// the character formats it reports. The fixture puts the box, multi-line and read-only, on a host
// window, with the media folder of the base class behind it. FormatOf selects the range it reads,
// and the calls that set face and size work on the selection, so the order of the two matters. The
// licence tests load either a fixture copied in first or a file of the sample media.
class SkinRichEditTest : public pellacore::test::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    host_ = std::make_unique<pellacore::test::HostWindow>(420, 300);
    parent_ = host_->hwnd();
    ASSERT_NE(parent_, nullptr);
    ASSERT_TRUE(box_.Create(WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY, RECT{10, 10, 410, 290},
                            CWnd::FromHandle(parent_), 1));
  }
  void TearDown() override {
    // The box is a member and outlives this method, so its window is destroyed by hand, before the
    // host window that is its parent.
    box_.DestroyWindow();
    host_.reset();
    MediaTest::TearDown();
  }
  std::u16string Text() {
    CString text;
    box_.GetWindowText(text);
    return text.str();
  }
  // Leaves the range selected, so a caller that still needs the old selection must read it with
  // GetSel first. The range should lie within one run: over mixed text the control marks only the
  // attributes shared by the whole selection as valid.
  CHARFORMAT2 FormatOf(long from, long to) {
    box_.SetSel(from, to);
    CHARFORMAT2 cf{};
    box_.GetSelectionCharFormat(cf);
    return cf;
  }
  void CopyFixture(const char* name, const std::u16string& to) {
    // The target folder has to exist, as copy_file creates none. A file of the same name is
    // replaced; without the option the copy would fail with an exception.
    fs::copy_file(fs::path(PELLACORE_TESTS_DIR) / "data" / name, *pal::ToLinuxPath(to),
                  fs::copy_options::overwrite_existing);
  }
  std::unique_ptr<pellacore::test::HostWindow> host_;
  HWND parent_ = nullptr;
  CUXRichEdit box_;
};

TEST_F(SkinRichEditTest, CreationSetsTheSkinFaceAtNinePoints) {
  CHARFORMAT2 cf{};
  box_.GetDefaultCharFormat(cf);
  // Heights are in twips, 20 to a point: 9 * 20 = 180.
  EXPECT_EQ(cf.yHeight, 180);
  LOGFONTW skin{};
  GetSkinLogFont(&skin);
  EXPECT_EQ(std::u16string(cf.szFaceName), std::u16string(skin.lfFaceName));
  // The comparison above follows the helper whatever it returns; this one pins the name itself.
  EXPECT_EQ(std::u16string(cf.szFaceName), u"Segoe UI");
}

TEST_F(SkinRichEditTest, AppendedRunsKeepTheirFormatsAndTheLastTakesFaceAndSize) {
  struct Run {
    const char16_t* text;
    COLORREF color;
    BOOL underline, bold, italic;
  };
  const Run runs[] = {
      {u"Model: ", RGB(0, 0, 0), FALSE, TRUE, FALSE},
      {u"Orbel Lumeno 4200\r\n", RGB(0, 70, 140), FALSE, FALSE, FALSE},
      {u"Port: ", RGB(0, 0, 0), TRUE, FALSE, TRUE},
      {u"192.168.0.20", RGB(160, 0, 0), FALSE, TRUE, TRUE},
  };
  // Each run just added is the selection, right after the one before.
  std::vector<long> starts;
  long previous_end = 0;
  for (const Run& r : runs) {
    SCOPED_TRACE(pal::ToUtf8(r.text));
    box_.AppendFormattedText(r.text, r.color, r.underline, r.bold, r.italic);
    long start = 0, end = 0;
    box_.GetSel(start, end);
    // A start that differs from the previous end would mean that a run went in elsewhere or
    // replaced text.
    EXPECT_EQ(start, previous_end);
    EXPECT_GT(end, start);
    starts.push_back(start);
    previous_end = end;
  }
  for (size_t i = 0; i < std::size(runs); ++i) {
    const Run& r = runs[i];
    SCOPED_TRACE(pal::ToUtf8(r.text));
    // The formats are read only after the last run is in, so a run that changed an earlier one
    // would show. One character is enough, as a run has a single format.
    const CHARFORMAT2 cf = FormatOf(starts[i], starts[i] + 1);
    EXPECT_EQ(cf.crTextColor, r.color);
    // CFE_AUTOCOLOR is in the mask though no run expects it: with that effect set the control
    // would ignore crTextColor and use the system's text colour.
    EXPECT_EQ(cf.dwEffects & (CFE_AUTOCOLOR | CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE),
              (r.bold ? CFE_BOLD : 0u) | (r.italic ? CFE_ITALIC : 0u) | (r.underline ? CFE_UNDERLINE : 0u));
  }
  EXPECT_EQ(Text(), u"Model: Orbel Lumeno 4200\r\nPort: 192.168.0.20");

  // The face and the size go on the last run, which is still selected.
  box_.AppendFormattedText(u" (wired)", RGB(0, 0, 0), FALSE, FALSE, FALSE);
  const char16_t* long_face = u"Orbel Extended Corporate Sans Serif Text";  // 40 characters
  ASSERT_EQ(std::u16string_view(long_face).size(), 40u);
  box_.SetDefaultFontFace(long_face);
  box_.SetDefaultFontSize(11);
  long start = 0, end = 0;
  box_.GetSel(start, end);
  // GetSel comes first because FormatOf sets the selection itself.
  const CHARFORMAT2 last = FormatOf(start, end);
  // A face name holds 32 characters with its closing null, so 31 of the 40 are left.
  EXPECT_EQ(std::u16string(last.szFaceName), std::u16string(long_face).substr(0, 31));
  // 11 points at 20 twips each.
  EXPECT_EQ(last.yHeight, 220);
  EXPECT_EQ(last.dwEffects & (CFE_BOLD | CFE_ITALIC), 0u);
  // The runs before keep theirs.
  const CHARFORMAT2 first = FormatOf(0, 1);
  EXPECT_EQ(first.yHeight, 180);
  EXPECT_EQ(std::u16string(first.szFaceName), u"Segoe UI");
}

TEST_F(SkinRichEditTest, LicenceStreamsInAsRichOrPlainText) {
  CopyFixture("licence.rtf", u"C:\\Media\\Setup\\Docs\\Licence.rtf");
  EXPECT_EQ(box_.StreamInRtf(u"C:\\Media\\Setup\\Docs\\Licence.rtf"), 1);
  const std::u16string rich = Text();
  // Searching backwards from position 0 tries the start alone, so the result is 0 if the text
  // begins with the heading and npos otherwise.
  EXPECT_EQ(rich.rfind(u"ORBEL SOFTWARE LICENCE AGREEMENT\r\n", 0), 0u);
  EXPECT_NE(rich.find(u"property of Orbel\u00ae."), std::u16string::npos);
  EXPECT_NE(rich.find(u"Orbel Imaging \u2013 Customer Care"), std::u16string::npos);
  // Tables, the generator and the document's information are not text.
  for (const char16_t* hidden : {u"Document Writer", u"Software Licence", u"Liberation", u"red"})
    EXPECT_EQ(rich.find(hidden), std::u16string::npos) << pal::ToUtf8(hidden);
  const CHARFORMAT2 heading = FormatOf(0, 5);
  EXPECT_EQ(heading.dwEffects & (CFE_BOLD | CFE_AUTOCOLOR), static_cast<DWORD>(CFE_BOLD));
  EXPECT_EQ(heading.crTextColor, RGB(0, 70, 140));
  // 240 twips are 12 points.
  EXPECT_EQ(heading.yHeight, 240);
  const long warranty = static_cast<long>(rich.find(u"The software is given"));
  EXPECT_EQ(FormatOf(warranty, warranty + 4).dwEffects & CFE_ITALIC, static_cast<DWORD>(CFE_ITALIC));

  // The sample media's licence is a text file: it streams in as plain text.
  EXPECT_EQ(box_.StreamInRtf(u"C:\\Media\\Setup\\Docs\\License_en.txt"), 1);
  std::ifstream file(SetupFolder() / "Docs" / "License_en.txt", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Equality with the whole file also shows that the second stream replaced the first licence and
  // was not added to it.
  EXPECT_EQ(Text(), pal::ToUtf16(bytes));
}

TEST_F(SkinRichEditTest, AMissingLicenceThrowsTheFileExceptionAndKeepsTheText) {
  box_.AppendFormattedText(u"Kept", RGB(0, 0, 0), FALSE, FALSE, FALSE);
  CFileException* thrown = nullptr;
  try {
    box_.StreamInRtf(u"C:\\Media\\Setup\\Docs\\Missing.rtf");
  } catch (CFileException* e) {
    // The pointer is carried out of the handler so that the checks below also cover the case in
    // which nothing was thrown.
    thrown = e;
  }
  ASSERT_NE(thrown, nullptr);
  EXPECT_EQ(thrown->m_cause, CFileException::fileNotFound);
  EXPECT_EQ(thrown->m_strFileName, u"C:\\Media\\Setup\\Docs\\Missing.rtf");
  // An MFC exception caught by pointer belongs to the catcher and is freed with its own Delete,
  // after the last use of its fields.
  thrown->Delete();
  // A file that cannot be opened must not empty the box.
  EXPECT_EQ(Text(), u"Kept");
}

TEST_F(SkinRichEditTest, LicencePictureMatchesItsGoldenPng) {
  CopyFixture("licence.rtf", u"C:\\Licence.rtf");
  box_.StreamInRtf(u"C:\\Licence.rtf");
  const std::u16string out = u"C:\\licence_rtf.png";
  // The picture is taken of the host, so the box's border and its place in the window are pinned
  // too.
  ASSERT_TRUE(pal::ui::SavePicture(parent_, out));
  EXPECT_TRUE(pal::test::MatchesGolden(*pal::ToLinuxPath(out),
                                       fs::path(PELLACORE_TESTS_DIR) / "golden" / "licence_rtf.png"));
}

}  // namespace
