// The class library's file class and its exception (a file that cannot be
// opened, reading to the end, seeking, closing twice), and its growable
// arrays (adding, inserting and removing at any place, growing by setting).
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/mfc/afx.h"
#include "pal/mfc/afxcoll.h"
#include "pal/mfc/afxtempl.h"
#include "pal/strings.h"
#include "pal/user.h"
#include "sandbox.h"

namespace {

class MfcFileTest : public pal::test::SandboxTest {};

// Runs `open` and answers the exception it threw, or null.
std::unique_ptr<CFileException, void (*)(CFileException*)> Thrown(void (*open)(const WCHAR*), const WCHAR* path) {
  try {
    open(path);
  } catch (CFileException* e) {
    return {e, [](CFileException* x) { x->Delete(); }};
  }
  return {nullptr, [](CFileException*) {}};
}

TEST_F(MfcFileTest, OpeningWhatCannotBeOpenedThrowsTheFileException) {
  CreateDirectoryW(u"C:\\Docs", nullptr);
  struct Case {
    const WCHAR* path;
    int cause;
    LONG os_error;
  };
  const Case cases[] = {
      {u"C:\\Docs\\Missing.rtf", CFileException::fileNotFound, static_cast<LONG>(ERROR_FILE_NOT_FOUND)},
      {u"C:\\NoSuchFolder\\License.rtf", CFileException::badPath, static_cast<LONG>(ERROR_PATH_NOT_FOUND)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path));
    auto e = Thrown([](const WCHAR* path) { CFile file(path, CFile::modeRead | CFile::shareDenyWrite); }, c.path);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->m_cause, c.cause);
    EXPECT_EQ(e->m_lOsError, c.os_error);
    EXPECT_EQ(e->m_strFileName, c.path);
    WCHAR message[128];
    EXPECT_TRUE(e->GetErrorMessage(message, 128));
    EXPECT_NE(std::u16string(message).find(c.path), std::u16string::npos);
    // Open answers the same without throwing.
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(c.path, CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, c.cause);
    EXPECT_EQ(file.m_hFile, nullptr);
  }
}

// The standard error box shows the exception's own text, else the string
// resource given, else the library's fixed text, as a plain message box.
TEST_F(MfcFileTest, ReportErrorShowsTheExceptionTextInAPlainBox) {
  struct Case {
    const char* name;
    CException* error;
    UINT type;
    std::u16string text;
  };
  CFileException missing(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, u"C:\\Docs\\License.rtf");
  CResourceException silent;
  const Case cases[] = {
      {"file", &missing, MB_OK, u"C:\\Docs\\License.rtf was not found."},
      {"no text", &silent, MB_OKCANCEL, u"No error message is available."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pal::ui::Reset();
    pal::ui::Queue(pal::ui::Click(IDOK));
    EXPECT_EQ(c.error->ReportError(c.type), IDOK);
    const auto shown = pal::ui::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.text);
    EXPECT_EQ(shown[0].type, c.type);
  }
  pal::ui::Reset();
}

// The error box of a file that cannot be opened, and of an exception with
// no text of its own, speaks the user's interface language, as the system's
// own texts do.
TEST_F(MfcFileTest, TheErrorBoxSpeaksTheUsersLanguage) {
  CreateDirectoryW(u"C:\\Docs", nullptr);
  struct Case {
    const char* ui_language;
    std::u16string missing, bad_path, no_text;
  } cases[] = {
      {"0x0409", u"C:\\Docs\\License.rtf was not found.", u"C:\\NoSuchFolder\\License.rtf contains an invalid path.",
       u"No error message is available."},
      {"0x0411", u"C:\\Docs\\License.rtf が見つかりません。", u"C:\\NoSuchFolder\\License.rtf に無効なパスが含まれています。",
       u"エラー メッセージはありません。"},
      {"0x0407", u"C:\\Docs\\License.rtf wurde nicht gefunden.",
       u"C:\\NoSuchFolder\\License.rtf enthält einen ungültigen Pfad.", u"Es ist keine Fehlermeldung verfügbar."},
      {"0x040C", u"C:\\Docs\\License.rtf est introuvable.",
       u"C:\\NoSuchFolder\\License.rtf contient un chemin d'accès non valide.", u"Aucun message d'erreur n'est disponible."},
      {"0x0412", u"C:\\Docs\\License.rtf을(를) 찾을 수 없습니다.", u"C:\\NoSuchFolder\\License.rtf에 잘못된 경로가 있습니다.",
       u"사용할 수 있는 오류 메시지가 없습니다."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ui_language);
    sandbox_.Set("uilanguage", c.ui_language);
    pal::ui::Reset();
    pal::ui::Queue({pal::ui::Click(IDOK), pal::ui::Click(IDOK), pal::ui::Click(IDOK)});
    for (const WCHAR* path : {u"C:\\Docs\\License.rtf", u"C:\\NoSuchFolder\\License.rtf"}) {
      auto e = Thrown([](const WCHAR* p) { CFile file(p, CFile::modeRead | CFile::shareDenyWrite); }, path);
      ASSERT_TRUE(e);
      EXPECT_EQ(e->ReportError(), IDOK);
    }
    EXPECT_EQ(CResourceException().ReportError(), IDOK);
    const auto shown = pal::ui::Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, c.missing);
    EXPECT_EQ(shown[1].text, c.bad_path);
    EXPECT_EQ(shown[2].text, c.no_text);
  }
  pal::ui::Reset();
}

TEST_F(MfcFileTest, WritesReadsAndSeeks) {
  {
    CFile out(u"C:\\data.bin", CFile::modeCreate | CFile::modeWrite);
    out.Write("0123456789", 10);
    EXPECT_EQ(out.GetLength(), 10u);
    out.Close();
    out.Close();  // a second close does nothing
  }
  CFile in(u"C:\\data.bin", CFile::modeRead);
  char buffer[8] = {};
  EXPECT_EQ(in.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(in.GetPosition(), 4u);
  EXPECT_EQ(in.Seek(-2, CFile::end), 8u);
  EXPECT_EQ(in.Read(buffer, 8), 2u);  // only what is left
  EXPECT_EQ(std::string(buffer, 2), "89");
  EXPECT_EQ(in.Read(buffer, 8), 0u);  // the end
  in.SeekToBegin();
  EXPECT_EQ(in.Read(buffer, 1), 1u);
  EXPECT_EQ(buffer[0], '0');
  // Writing to a file opened for reading throws.
  auto e = Thrown([](const WCHAR*) {
    CFile file(u"C:\\data.bin", CFile::modeRead);
    file.Write("x", 1);
  }, nullptr);
  EXPECT_TRUE(e);
}

TEST(MfcArrayTest, GrowsAndShrinksAtAnyPlace) {
  CDWordArray a;
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.Add(10), 0);
  EXPECT_EQ(a.Add(30), 1);
  a.InsertAt(1, 20);
  a.InsertAt(0, 5, 2);
  // 5 5 10 20 30
  ASSERT_EQ(a.GetSize(), 5);
  EXPECT_EQ(a[0], 5u);
  EXPECT_EQ(a[2], 10u);
  EXPECT_EQ(a.GetAt(3), 20u);
  a.RemoveAt(0, 2);
  EXPECT_EQ(a.GetUpperBound(), 2);
  EXPECT_EQ(a[0], 10u);
  a.SetAtGrow(5, 60);  // the gap is filled with zeros
  ASSERT_EQ(a.GetSize(), 6);
  EXPECT_EQ(a[3], 0u);
  EXPECT_EQ(a[5], 60u);
  a.SetSize(2);
  EXPECT_EQ(a.GetCount(), 2);
  EXPECT_EQ(a.GetData()[1], 20u);
  CArray<std::u16string, const std::u16string&> names;
  names.Add(u"a");
  names.Append(names);
  CArray<std::u16string, const std::u16string&> copy;
  copy.Copy(names);
  EXPECT_EQ(copy.GetSize(), 2);
  EXPECT_EQ(copy[1], u"a");
  a.RemoveAll();
  EXPECT_EQ(a.GetData(), nullptr);
}

TEST(MfcArrayDeathTest, AnIndexOutsideEndsTheProgram) {
  CDWordArray a;
  a.Add(1);
  EXPECT_DEATH(a.GetAt(1), "");
  EXPECT_DEATH(a.RemoveAt(0, 2), "");
}

}  // namespace
