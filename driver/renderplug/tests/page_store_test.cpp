// Temporary spool files, their registry records and sweep, and the page
// store that holds pages with their markers for a later replay.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QdvCommands.h"
#include "QdvOutput.h"
#include "QdvPageStore.h"
#include "pal/environment.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/registry.h"
#include "pal/strings.h"
#include "qdv_capture.h"
#include "qdvdecode/qdv_decoder.h"
#include "sandbox.h"

namespace {

// Exercises temporary spool files and, on top of them, a store that keeps pages in such a file. A
// temporary stream leaves a registry record for its file, and a sweep later works from these
// records to clear what jobs left behind. The page store begins with a first page number, takes
// each page between a start and an end call with markers among its bytes, and replays it after
// that. Replayed bytes go to a second output whose stream the tests read back and empty. Tests
// compare return codes, file bytes, permissions and registry keys.
constexpr char16_t kEngineKey[] = u"Software\\Kestrin Valmor\\KV QDV Printer Driver\\";

class TempFiles : public pal::test::SandboxTest {
 protected:
  void SetUp() override { QdvSetEngineRegistryKey(kEngineKey); }
  // The mapped path is dereferenced without a check, so callers must pass Windows paths that have
  // a Linux counterpart.
  static std::filesystem::path Linux(const std::u16string& windows) { return *pal::ToLinuxPath(windows); }
  // The mask drops the file type and keeps the permission bits, so a folder and a plain file both
  // compare with a bare octal such as 0700 or 0600. If stat fails, the zeroed structure makes the
  // result 0 on top of the failed check.
  static mode_t ModeOf(const std::u16string& windows) {
    struct stat st {};
    EXPECT_EQ(::stat(Linux(windows).c_str(), &st), 0) << pal::ToUtf8(windows);
    return st.st_mode & 07777;
  }
  static bool Exists(const std::u16string& windows) { return std::filesystem::exists(Linux(windows)); }
  // GetTempPathW ends its path with a backslash, which is why callers append "KVQDV" straight to
  // it. The count it returns leaves out the terminator and so fits the string's length.
  static std::u16string TempPath() {
    WCHAR buffer[MAX_PATH];
    DWORD n = GetTempPathW(MAX_PATH, buffer);
    return std::u16string(buffer, n);
  }
  // Builds the key of a file's record. A backslash would split the path into nested registry keys,
  // so each becomes a slash: C:\a\b.tmp is the single subkey C:/a/b.tmp under TempFile.
  static std::u16string RecordOf(const std::u16string& path) {
    std::u16string key = std::u16string(kEngineKey) + u"TempFile\\";
    for (char16_t c : path) key.push_back(c == u'\\' ? u'/' : c);
    return key;
  }
  // Success in opening the key is the whole test, so a failure for another reason also reads as no
  // record.
  static bool HasRecord(const std::u16string& path) {
    pal::RegKey key;
    return pal::RegKey::Open(HKEY_LOCAL_MACHINE, RecordOf(path), KEY_READ, key) == ERROR_SUCCESS;
  }
  // Replaces whatever the file held. The stream is a temporary and closes at the end of the
  // statement, so a later CreateFileW or delete meets no handle left open here.
  static void PutFile(const std::u16string& path, const std::string& bytes = "left over") {
    std::ofstream(Linux(path), std::ios::binary) << bytes;
  }
  // Making a name also makes the file: it exists, empty, when this returns, and it stays until
  // something deletes it.
  static std::u16string MakeName() {
    WCHAR path[260] = {};
    EXPECT_EQ(QdvMakeTempFileName(path), 1);
    return path;
  }
};

TEST_F(TempFiles, NamesAreUniqueOwnerOnlyFilesInTheEnginesArea) {
  const std::u16string area = TempPath() + u"KVQDV\\";
  std::u16string first = MakeName(), second = MakeName();
  EXPECT_NE(first, second);
  for (const auto& name : {first, second}) {
    SCOPED_TRACE(pal::ToUtf8(name));
    EXPECT_EQ(name.substr(0, area.size()), area);
    EXPECT_EQ(name.substr(area.size(), 3), u"KVP");
    EXPECT_EQ(name.substr(name.size() - 4), u".tmp");
    EXPECT_EQ(std::filesystem::file_size(Linux(name)), 0u);  // made, empty
    EXPECT_EQ(ModeOf(name), 0600);
  }
  EXPECT_EQ(ModeOf(area), 0700);
  // A null buffer gives 0, the same result as finding no usable folder; 1 stands for success.
  EXPECT_EQ(QdvMakeTempFileName(nullptr), 0);
}

TEST_F(TempFiles, AnAreaThatIsNotTheUsersAloneIsPassedOverAndThereIsNoFixedName) {
  // Someone else's idea of the area: a folder open to everyone in the
  // temporary folder, and a plain file in the Windows folder.
  std::filesystem::create_directories(Linux(TempPath() + u"KVQDV"));
  // Opening the folder to everyone breaks the owner-only rule (0700), so the first candidate must
  // be passed over although it exists and can be written.
  std::filesystem::permissions(Linux(TempPath() + u"KVQDV"), std::filesystem::perms::all);
  WCHAR windows[MAX_PATH], system[MAX_PATH];
  GetWindowsDirectoryW(windows, MAX_PATH);
  GetSystemDirectoryW(system, MAX_PATH);
  // A plain file under the folder's name means the folder cannot be created there, which rules out
  // the Windows folder as well.
  PutFile(std::u16string(windows) + u"\\KVQDV");
  std::u16string name = MakeName();
  // The 7 is the length of "\KVQDV\". With the temporary and Windows folders ruled out, the name
  // has to come from the system folder.
  EXPECT_EQ(name.substr(0, std::u16string(system).size() + 7), std::u16string(system) + u"\\KVQDV\\");

  // With every folder spoiled no name is made at all: no file shared by all
  // jobs stands in.
  std::filesystem::permissions(Linux(std::u16string(system) + u"\\KVQDV"), std::filesystem::perms::all);
  WCHAR current[MAX_PATH];
  DWORD n = GetCurrentDirectoryW(MAX_PATH, current);
  std::u16string current_area(current, n);
  // A current directory has a trailing backslash just at a drive's root, so one is added elsewhere
  // before the name is joined on.
  if (current_area.back() != u'\\') current_area += u'\\';
  PutFile(current_area + u"KVQDV");
  // The buffer starts with a letter so that the zero found afterwards proves the failed call
  // emptied it.
  WCHAR path[260] = {u'x'};
  EXPECT_EQ(QdvMakeTempFileName(path), 0);
  EXPECT_EQ(path[0], 0);
  EXPECT_FALSE(Exists(u"C:\\kvqdv.tmp"));
}

TEST_F(TempFiles, StreamIsRecordedWhileItsFileExists) {
  QdvTempStream s{};
  ASSERT_EQ(QdvStreamReset(&s, nullptr, false), 0);
  EXPECT_EQ(QdvStreamWrite(&s, "x", 1), -1);  // not open
  ASSERT_EQ(QdvStreamOpen(&s), 0);
  const std::u16string name = s.name;
  EXPECT_TRUE(HasRecord(name));
  pal::RegKey key;
  ASSERT_EQ(pal::RegKey::Open(HKEY_LOCAL_MACHINE, RecordOf(name), KEY_READ, key), ERROR_SUCCESS);
  // The empty value name reads the key's default value, where the time stamp is kept.
  auto stamp = key.GetString(u"");
  ASSERT_TRUE(stamp);
  // Two brackets, four digits of year, five characters of date, eight of time and two commas make
  // 21.
  EXPECT_EQ(stamp->size(), 21u) << pal::ToUtf8(*stamp);  // "[yyyy,mm/dd,hh:mm:ss]"
  // The test lets go of its own handle on the record before the stream's delete has to remove that
  // key.
  key.Close();

  EXPECT_EQ(QdvStreamWrite(&s, "abcdef", 6), 6);
  EXPECT_EQ(QdvStreamWrite(&s, "", 0), 0);
  EXPECT_EQ(QdvStreamSize(&s), 6);
  // Writing at offset 2 turns "abcdef" into "abXYef". The size stays 6 because the write ends at
  // 4, inside the bytes already there.
  EXPECT_EQ(QdvStreamSeek(&s, 2), 2);
  EXPECT_EQ(QdvStreamWrite(&s, "XY", 2), 2);  // overwrites in place
  EXPECT_EQ(QdvStreamSize(&s), 6);
  // Offset 6, the end, is a valid position, as the seek to the end shows further down; 7 lies past
  // it and is refused.
  EXPECT_EQ(QdvStreamSeek(&s, 7), -1);
  ASSERT_EQ(QdvStreamSeek(&s, 1), 1);
  char buffer[8] = {};
  // From position 1 five bytes remain. Asking for six fails as a whole instead of giving a short
  // read, and the position does not move, so the next read of five still starts at "b".
  EXPECT_EQ(QdvStreamRead(&s, buffer, 6), -1);  // past the size: nothing read
  EXPECT_EQ(s.position, 1u);
  EXPECT_EQ(QdvStreamRead(&s, buffer, 5), 5);
  EXPECT_EQ(std::string(buffer, 5), "bXYef");
  EXPECT_EQ(QdvStreamSeekEnd(&s), 6);

  EXPECT_EQ(QdvStreamDelete(&s), 0);
  EXPECT_FALSE(Exists(name));
  EXPECT_FALSE(HasRecord(name));
  EXPECT_EQ(s.name[0], 0);
  EXPECT_EQ(QdvStreamSize(&s), -1);
  // The first delete cleared the name, so a second one has nothing to remove and reports -1.
  EXPECT_EQ(QdvStreamDelete(&s), -1);
}

TEST_F(TempFiles, AFailedWriteClosesTheStreamAndItsFileStillGoes) {
  QdvTempStream s{};
  QdvStreamReset(&s, nullptr, false);
  ASSERT_EQ(QdvStreamOpen(&s), 0);
  const std::u16string name = s.name;
  // A handle that cannot write stands for a drive that refuses the bytes.
  HANDLE writable = s.file;
  PutFile(u"C:\\refusing");
  // The swapped-in handle is read-only, so the write fails while the stream's name still points at
  // its real file. The original handle was saved because the stream no longer knows it.
  s.file = CreateFileW(u"C:\\refusing", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(s.file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(QdvStreamWrite(&s, "abc", 3), -1);
  // The failed write has closed the stream, which is why the seek that follows is refused too.
  EXPECT_EQ(s.open, 0u);
  EXPECT_EQ(QdvStreamSeek(&s, 0), -1);
  // The original handle must be closed by hand before the delete, or the file would still be open
  // when it is to go.
  CloseHandle(writable);
  EXPECT_EQ(QdvStreamDelete(&s), 0);
  EXPECT_FALSE(Exists(name));
  EXPECT_FALSE(HasRecord(name));
}

TEST_F(TempFiles, ResetOfAStreamThatStillHoldsAFileDeletesIt) {
  QdvTempStream s{};
  // Starts from a zeroed stream, which holds no file, so this first reset has nothing to delete.
  QdvStreamReset(&s, nullptr, false);
  ASSERT_EQ(QdvStreamOpen(&s), 0);
  const std::u16string first = s.name;
  ASSERT_EQ(QdvStreamOpen(&s), 0);  // a second open replaces the file
  EXPECT_FALSE(Exists(first));
  const std::u16string second = s.name;
  ASSERT_EQ(QdvStreamReset(&s, nullptr, false), 0);
  EXPECT_FALSE(Exists(second));
  EXPECT_FALSE(HasRecord(second));
}

TEST_F(TempFiles, SweepDeletesOnlyLeftOverFilesTheEngineMade) {
  // Without the TempFile key there is nothing to enumerate, and that counts as -1; a sweep that
  // finds records returns 0.
  EXPECT_EQ(QdvSweepTempFiles(), -1);  // no records key yet
  const std::u16string left = MakeName(), held = MakeName(), gone = MakeName();
  PutFile(left);
  // Deleted before its record is written, this file leaves a stale record: the sweep must drop the
  // record without failing on the absent file.
  DeleteFileW(gone.c_str());
  // Keeps the last backslash, so the foreign file name can be joined on directly.
  const std::u16string area = left.substr(0, left.rfind(u'\\') + 1);
  const std::u16string outside = u"C:\\Users\\Documents\\report.txt", foreign = area + u"notes.txt";
  std::filesystem::create_directories(Linux(u"C:\\Users\\Documents"));
  PutFile(outside, "keep me");
  PutFile(foreign, "keep me");
  // Records even the two files the engine did not name, to show that a record alone does not
  // entitle the sweep to delete a file.
  for (const auto& path : {left, held, gone, outside, foreign}) ASSERT_EQ(QdvRecordTempFile(path.c_str()), 0);
  // Share mode 0 keeps others from opening or deleting the file, as a running job would; the
  // handle must stay open until the cases are checked.
  HANDLE job = CreateFileW(held.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(job, INVALID_HANDLE_VALUE);

  EXPECT_EQ(QdvSweepTempFiles(), 0);
  struct Case {
    const char* what;
    std::u16string path;
    bool file_stays;
  } cases[] = {
      {"left by a job: deleted", left, false},
      {"held by a running job: kept", held, true},
      {"already gone", gone, false},
      {"outside the area: never deleted", outside, true},
      {"in the area, not a name the engine makes", foreign, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Exists(c.path), c.file_stays);
    // Records go in all five cases, even where the file stays, so a later sweep will not look at
    // the held file again.
    EXPECT_FALSE(HasRecord(c.path));
  }
  CloseHandle(job);
  pal::RegKey records;
  ASSERT_EQ(pal::RegKey::Open(HKEY_LOCAL_MACHINE, std::u16string(kEngineKey) + u"TempFile", KEY_READ, records),
            ERROR_SUCCESS);
  EXPECT_TRUE(records.SubKeyNames().empty());
}

TEST_F(TempFiles, FolderPathsAreMadeLevelByLevel) {
  // The share itself has to exist beforehand; the case lists just the levels beneath it as made.
  std::filesystem::create_directories(Linux(u"\\\\server\\share"));
  struct Case {
    std::u16string path;
    int result;
    std::vector<std::u16string> made;
  } cases[] = {
      {u"\\\\server\\share\\jobs\\saved", 0, {u"\\\\server\\share\\jobs", u"\\\\server\\share\\jobs\\saved"}},
      {u"C:\\Stored\\", 0, {u"C:\\Stored"}},
      {u"C:/Mixed\u00A5Yen\\End", 0, {u"C:\\Mixed", u"C:\\Mixed\\Yen", u"C:\\Mixed\\Yen\\End"}},
      {u"C:\\Stored\\", 0, {u"C:\\Stored"}},  // already there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.path));
    EXPECT_EQ(QdvCreateFolderPath(nullptr, c.path.c_str()), c.result);
    // Slash, yen sign (U+00A5) and backslash all separate levels here, so the mixed case yields
    // three nested folders. The repeated last case shows that existing levels are no failure.
    for (const auto& folder : c.made) EXPECT_TRUE(std::filesystem::is_directory(Linux(folder)));
  }
  // A level that is a file cannot become a folder: the job is to print
  // without the file.
  PutFile(u"C:\\Blocked");
  EXPECT_EQ(QdvCreateFolderPath(nullptr, u"C:\\Blocked\\inner"), -1);
}

// ---- the page store ----

class PageStore : public TempFiles {
 protected:
  void SetUp() override {
    // The base set-up names the registry key first, since opening a stream below writes a record
    // under it.
    TempFiles::SetUp();
    out_ = QdvCreateOutput(nullptr);
    ASSERT_EQ(QdvOutputReset(out_), 0);
    // The printer side is a second page store, so that what a replay sends
    // can be read back.
    sent_ = QdvCreateOutput(nullptr);
    // The receiving stream is opened before the kind is switched, because a page store output puts
    // its bytes into that stream.
    ASSERT_EQ(QdvStreamOpen(&sent_->stream), 0);
    ASSERT_EQ(QdvSetOutputKind(sent_, kQdvOutputPageStore), 0);
    out_->kind = kQdvOutputPrinter;
  }
  void TearDown() override {
    // The release test has already freed this output and left a null pointer here.
    QdvFreeOutput(out_);
    QdvFreeOutput(sent_);
  }
  std::string FileBytes() {
    std::ifstream in(Linux(out_->stream.name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Records one page: its commands with a marker after each part.
  void Record(WORD page, const std::vector<std::pair<std::string, int>>& parts) {
    ASSERT_EQ(QdvPageStoreStartPage(out_, page), 0);
    for (const auto& [bytes, marker] : parts) {
      ASSERT_EQ(QdvWriteBytes(out_, static_cast<DWORD>(bytes.size()), bytes.data()), static_cast<int>(bytes.size()));
      // A negative marker means that the part ends without one. The page number passed in has to
      // be the next in turn, or the start above fails.
      if (marker >= 0) {
        ASSERT_EQ(QdvPageStoreMark(out_, static_cast<WORD>(marker), 0, nullptr), 0);
      }
    }
    ASSERT_EQ(QdvPageStoreEndPage(out_), 0);
  }
  // Replays a page into the printer side and takes what it sent.
  std::string Replay(WORD page, std::vector<WORD>* kinds = nullptr) {
    EXPECT_TRUE(qdvtest::ReplayPage(out_, page, sent_, kinds));
    // Short writes can still sit in the output's buffer, so the flush must come before the size is
    // read.
    QdvFlush(sent_);
    std::string bytes(sent_->stream.size, '\0');
    QdvStreamSeek(&sent_->stream, 0);
    QdvStreamRead(&sent_->stream, bytes.data(), sent_->stream.size);
    // Goes back to the start because SetEndOfFile cuts the file at its current position. Together
    // with the size set to 0 this empties the stream, and the next replay returns its own bytes
    // alone.
    QdvStreamSeek(&sent_->stream, 0);
    sent_->stream.size = 0;
    SetEndOfFile(sent_->stream.file);
    return bytes;
  }
  QdvOutput* out_ = nullptr;
  QdvOutput* sent_ = nullptr;
};

TEST_F(PageStore, MarkersAreChainedByTheirDistances) {
  ASSERT_EQ(QdvPageStoreBegin(out_, 1, 4), 0);
  ASSERT_NO_FATAL_FAILURE(Record(1, {{"abc", kQdvMarkerPageEnd}, {"de", kQdvMarkerLogicalEnd}, {"", kQdvMarkerReset}}));
  // The file is read through the file system while the stream is still open, so ending the page
  // must have written out all its buffered bytes.
  const std::string file = FileBytes();
  // "abc" | kind 1, n 0, 10 on | "de" | kind 2, n 0, 8 on | kind 4, n 0, last
  const std::string expected = std::string("abc") + std::string("\x01\x00\x00\x00\x0A\x00\x00\x00", 8) + "de" +
                               std::string("\x02\x00\x00\x00\x08\x00\x00\x00", 8) +
                               std::string("\x04\x00\x00\x00\x00\x00\x00\x00", 8);
  // A distance runs from one marker's start to the next one's. The first stands at 3, and its 8
  // bytes plus "de" put the second at 13, hence 10; the third follows at 21, hence 8; 0 ends the
  // chain.
  EXPECT_EQ(file, expected);
  auto* offsets = reinterpret_cast<QdvPageOffsets*>(out_->store.offsets.records);
  EXPECT_EQ(offsets[0].start, 0);
  EXPECT_EQ(offsets[0].end, static_cast<LONG>(expected.size()));
  EXPECT_EQ(offsets[0].first_marker, 3);
  EXPECT_EQ(out_->kind, kQdvOutputPrinter);
  EXPECT_EQ(out_->store.page_count, 1);

  std::vector<WORD> kinds;
  // In the replay a page end comes out as "FB" and a logical end as "ED", while the reset adds no
  // bytes; it shows just in the list of kinds.
  EXPECT_EQ(Replay(1, &kinds), "abcFBdeED");
  EXPECT_EQ(kinds, (std::vector<WORD>{kQdvMarkerPageEnd, kQdvMarkerLogicalEnd, kQdvMarkerReset}));
}

TEST_F(PageStore, AStoredPageGivesTheOutputBackToItsDestination) {
  ASSERT_EQ(QdvPageStoreBegin(out_, 1, 4), 0);
  for (WORD kind : {kQdvOutputPrinterAndFile, kQdvOutputPrinter}) {
    out_->kind = kind;
    // Pages must be stored in turn, so the number follows the count: 1 in the first round, 2 in
    // the second.
    WORD page = static_cast<WORD>(out_->store.page_count + 1);
    ASSERT_EQ(QdvPageStoreStartPage(out_, page), 0);
    EXPECT_EQ(out_->kind, kQdvOutputPageStore);
    ASSERT_EQ(QdvPageStoreEndPage(out_), 0);
    EXPECT_EQ(out_->kind, kind);
  }
}

TEST_F(PageStore, APageWithoutMarkersFinishesAtItsEnd) {
  ASSERT_EQ(QdvPageStoreBegin(out_, 1, 4), 0);
  ASSERT_NO_FATAL_FAILURE(Record(1, {{"only commands", -1}}));
  auto* offsets = reinterpret_cast<QdvPageOffsets*>(out_->store.offsets.records);
  EXPECT_EQ(offsets[0].first_marker, -1);
  ASSERT_EQ(QdvPageStoreBeginReplay(out_, 1), 0);
  // With no marker to stop at, the stop is the end of the page itself.
  EXPECT_EQ(out_->store.replay_stop, out_->store.replay_end);
  QdvMarkerHeader marker{};
  EXPECT_EQ(QdvPageStoreNextMarker(out_, &marker), -1);  // the page's bytes come first
  // Exactly the 13 characters of "only commands", so one read uses up the page and a further byte
  // must be refused.
  char bytes[13];
  ASSERT_EQ(QdvPageStoreReadData(out_, sizeof bytes, bytes), 0);
  EXPECT_EQ(QdvPageStoreReadData(out_, 1, bytes), -1);  // nothing past the page
  EXPECT_EQ(QdvPageStoreNextMarker(out_, &marker), kQdvMarkerPageFinished);
  // Reporting the page as finished also ends the replay and leaves the store idle for the next
  // call.
  EXPECT_EQ(out_->store.recording, kQdvStoreIdle);
}

TEST_F(PageStore, PagesGrowTheTablesAndReplayInAnyOrder) {
  // The first page is number 3 and the tables start with room for two.
  ASSERT_EQ(QdvPageStoreBegin(out_, 3, 2), 0);
  for (WORD page = 3; page < 8; ++page) {
    std::string text = "page " + std::to_string(page);
    ASSERT_NO_FATAL_FAILURE(Record(page, {{text, kQdvMarkerPageEnd}, {"", kQdvMarkerLogicalEnd}}));
    BYTE record[kQdvPageRecordSize] = {static_cast<BYTE>(page)};
    ASSERT_EQ(QdvPageRecordPut(out_, page, record), 0);
  }
  // Five pages, 3 to 7, outgrow tables of 2 and then 4 entries, which leaves a capacity of 6.
  EXPECT_EQ(out_->store.records.capacity, 6);
  for (WORD page : {7, 3, 5}) {
    EXPECT_EQ(Replay(page), "page " + std::to_string(page) + "FBED");
    BYTE record[kQdvPageRecordSize] = {};
    ASSERT_EQ(QdvPageRecordGet(out_, page, record), 0);
    EXPECT_EQ(record[0], page);
  }
}

TEST_F(PageStore, OutOfTurnCallsChangeNothing) {
  BYTE record[kQdvPageRecordSize] = {};
  QdvMarkerHeader marker{};
  EXPECT_EQ(QdvPageStoreStartPage(out_, 1), -1);  // not begun
  ASSERT_EQ(QdvPageStoreBegin(out_, 1, 4), 0);
  EXPECT_EQ(QdvPageStoreMark(out_, kQdvMarkerPageEnd, 0, nullptr), -1);  // not recording
  // The store began at page 1, so page 2 cannot be the first one started.
  EXPECT_EQ(QdvPageStoreStartPage(out_, 2), -1);                        // not the next page
  EXPECT_EQ(QdvPageStoreEndPage(out_), -1);
  EXPECT_EQ(QdvPageStoreBeginReplay(out_, 1), -1);  // nothing stored
  EXPECT_EQ(QdvPageRecordGet(out_, 1, record), -1);
  ASSERT_EQ(QdvPageStoreStartPage(out_, 1), 0);
  EXPECT_EQ(QdvPageStoreBeginReplay(out_, 1), -1);  // while recording
  ASSERT_EQ(QdvPageStoreEndPage(out_), 0);
  EXPECT_EQ(QdvPageRecordGet(out_, 2, record), -1);
  EXPECT_EQ(QdvPageStoreNextMarker(out_, &marker), -1);  // not replaying
  EXPECT_EQ(QdvPageStoreReadData(out_, 1, record), -1);
  // Just the one proper start and end pair counted; the refused calls left the total alone.
  EXPECT_EQ(out_->store.page_count, 1);
}

TEST_F(PageStore, StoredCommandsReadBackThroughTheDecoder) {
  ASSERT_EQ(QdvPageStoreBegin(out_, 1, 4), 0);
  ASSERT_EQ(QdvPageStoreStartPage(out_, 1), 0);
  ASSERT_EQ(QdvCmdResolution(out_, 600), 0);
  std::string long_bytes(3000, 'x');  // past the output's buffer: sent straight to the store
  ASSERT_EQ(QdvCmdComment(out_, static_cast<DWORD>(long_bytes.size()), long_bytes.data()), 0);
  ASSERT_EQ(QdvPageStoreMark(out_, kQdvMarkerPageEnd, 0, nullptr), 0);
  ASSERT_EQ(QdvPageStoreEndPage(out_), 0);
  // The store holds a page's commands without the job around them, so an opening command and a
  // closing one with the PJL end are added to give the decoder a whole job.
  std::string job = std::string("\x45\x41\x90", 3) + Replay(1) + "EB\x1B%-12345X@PJL EOJ\n";
  auto decoded = qdvdecode::DecodeJob(job);
  ASSERT_TRUE(decoded.ok()) << decoded.problems[0];
  // The 3000-byte comment comes back as twelve EP commands, so it was split into pieces of 250
  // bytes on average.
  EXPECT_EQ(decoded.Codes(), "EA FA EP EP EP EP EP EP EP EP EP EP EP EP FB EB");
}

TEST_F(PageStore, ReleaseDeletesTheStoreFileAndItsRecord) {
  ASSERT_EQ(QdvPageStoreBegin(out_, 1, 4), 0);
  const std::u16string name = out_->stream.name;
  ASSERT_TRUE(Exists(name));
  EXPECT_TRUE(HasRecord(name));
  QdvFreeOutput(out_);
  // The output is already freed; the null keeps TearDown from freeing it a second time.
  out_ = nullptr;
  EXPECT_FALSE(Exists(name));
  EXPECT_FALSE(HasRecord(name));
}

}  // namespace
