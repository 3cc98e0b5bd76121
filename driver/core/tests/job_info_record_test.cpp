// The job-information record, its serialised form, the render-send block and
// the job-information file with its name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "job/JobInfoFile.h"
#include "job/JobInfoRecord.h"
#include "pal/environment.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "sandbox.h"
#include "util/CoreUtil.h"

namespace {

using namespace Kvpf;

// The three sandbox values feed the assertions below: user and computer name become the record's
// default items, and code page 1252 decides which wide characters an ANSI text item can hold.
class JobInfo : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    sandbox_.Set("user", "kim");
    sandbox_.Set("computer", "OFFICE-PC-12");
    sandbox_.Set("codepage", "1252");
  }
};

// Reads a little-endian DWORD at any byte offset, aligned or not. The caller must make sure that
// at + 3 is inside the vector. The top byte is cast before the shift because a BYTE promotes to
// int, and 0x80 or more shifted by 24 would not fit a signed int.
DWORD Dword(const std::vector<BYTE>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<DWORD>(b[at + 3]) << 24;
}

TEST_F(JobInfo, DefaultsAreUserHostAndAnEmptyAccountingBlock) {
  JobInfoRecord record;
  EXPECT_STREQ(record.GetString(kJobItemUserName), "kim");
  EXPECT_STREQ(record.GetString(kJobItemHostName), "OFFICE-PC-12");
  EXPECT_EQ(record.GetItemSize(kJobItemAccounting), 2092u);
  EXPECT_EQ(record.GetItemSize(kJobItemDocumentName), 0u);
  // An item that was not set reads as an empty string, not as null, so callers can use the result
  // directly.
  EXPECT_STREQ(record.GetString(kJobItemDocumentName), "");
  // Only items 3, 5 and 16 are set: 16 + (12 + 4) + (12 + 13) + (12 + 2092).
  EXPECT_EQ(record.SerializedSize(), 16u + 16 + 25 + 2104);
  std::vector<BYTE> bytes(record.SerializedSize());
  ASSERT_EQ(record.Serialize(bytes.data(), static_cast<DWORD>(bytes.size())), bytes.size());
  // The serialised header takes 16 bytes: magic, version, number of items, and the number of bytes
  // that follow the header.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "IJvK");
  EXPECT_EQ(Dword(bytes, 4), 2u);
  EXPECT_EQ(Dword(bytes, 8), 3u);
  EXPECT_EQ(Dword(bytes, 12), bytes.size() - 16);
  // An item starts with 12 bytes, its id first and its data size in the last four, and the data
  // comes directly after. The size counts the terminating zero, so "kim" gives 4.
  EXPECT_EQ(Dword(bytes, 16), 3u);  // first item: the user name
  EXPECT_EQ(Dword(bytes, 20), 4u);
  EXPECT_EQ(Dword(bytes, 24), 4u);
  // A buffer one byte too small yields 0 instead of a cut-off record.
  EXPECT_EQ(record.Serialize(bytes.data(), static_cast<DWORD>(bytes.size() - 1)), 0u);
}

TEST_F(JobInfo, ItemsKeepTheirLimitsAndTypes) {
  JobInfoRecord record;
  // The cases share one record and so depend on their order: the 61-character name is refused
  // while the 60-character one from the case before is still stored, and that one must survive.
  struct Case {
    const char* what;
    int id;
    std::string text;
    bool stored;
  } cases[] = {
      {"host name at its limit", kJobItemHostName, std::string(60, 'h'), true},
      {"host name over it", kJobItemHostName, std::string(61, 'h'), false},
      {"document name", kJobItemDocumentName, "Report.docx", true},
      {"not a text item", kJobItemPagesPerSheet, "2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken as a std::string so that the old value is held apart from the record while SetText
    // runs.
    const std::string before = record.GetString(c.id);
    EXPECT_EQ(record.SetText(c.id, c.text.c_str()), c.stored);
    EXPECT_EQ(record.GetString(c.id), c.stored ? c.text : before);
  }
  // A wide text stored in the ANSI code page reads back as it was.
  ASSERT_TRUE(record.SetStringW(kJobItemDocumentName, u"R\u00e9sum\u00e9 \u00bd.txt"));
  std::u16string wide;
  ASSERT_TRUE(record.GetStringW(kJobItemDocumentName, wide));
  EXPECT_EQ(wide, u"R\u00e9sum\u00e9 \u00bd.txt");
  // Twelve characters at one byte each in code page 1252, plus the zero.
  EXPECT_EQ(record.GetItemSize(kJobItemDocumentName), 13u);
  // A character the code page lacks is refused, not replaced.
  EXPECT_FALSE(record.SetStringW(kJobItemDocumentName, u"\u65e5\u672c"));
  JobInfoRecord utf8;
  utf8.SetUtf8(true);
  // The characters refused just above are accepted once the record holds UTF-8. Each of the two
  // takes three bytes, so the size is 6 + 4 for ".txt" + 1 for the zero = 11.
  ASSERT_TRUE(utf8.SetStringW(kJobItemDocumentName, u"\u65e5\u672c.txt"));
  EXPECT_EQ(utf8.GetItemSize(kJobItemDocumentName), 11u);
  ASSERT_TRUE(utf8.GetStringW(kJobItemDocumentName, wide));
  EXPECT_EQ(wide, u"\u65e5\u672c.txt");
}

// A stored detail text is not enough to get it back: the flag word must be present and the
// accounting block must not suppress it. The steps add one condition at a time to the same record.
TEST_F(JobInfo, UserDetailsFollowTheirFlags) {
  JobInfoRecord record;
  record.SetText(28, "detail");
  std::u16string text;
  EXPECT_FALSE(record.GetUserDetail(28, text));  // no flag word
  record.SetWord(kJobItemUserDetailFlags, 0x0002);
  EXPECT_TRUE(record.GetUserDetail(28, text));
  EXPECT_EQ(text, u"detail");
  BYTE block[AccountingBlock::kSize] = {};
  block[3] = 0x80;
  record.SetItem(kJobItemAccounting, block, sizeof block);
  // The flag word and the text are still in the record, so the changed accounting block alone
  // makes the call fail.
  EXPECT_FALSE(record.GetUserDetail(28, text));
  EXPECT_FALSE(record.GetUserDetail(26, text));
}

TEST_F(JobInfo, ARecordCrossesWholeAndItsPasscodesOnlyProtected) {
  JobInfoRecord record;
  record.SetText(kJobItemDocumentName, "Report.docx");
  record.SetDword(kJobItemJobId, 42);
  record.SetWord(kJobItemPagesPerSheet, 4);
  record.SetText(kJobItemSecurePasscode, "1234");
  record.SetText(kJobItemJobOwnerPassword, "s3cret!");
  std::vector<BYTE> bytes(record.SerializedSize());
  ASSERT_EQ(record.Serialize(bytes.data(), static_cast<DWORD>(bytes.size())), bytes.size());
  const std::string raw(bytes.begin(), bytes.end());
  // Both passcodes are searched for in the whole byte image, so a plain copy in some other item
  // would be found too.
  EXPECT_EQ(raw.find("1234"), std::string::npos);
  EXPECT_EQ(raw.find("s3cret!"), std::string::npos);
  // This match works only while EncodeProtectedString gives the same output for the same input,
  // since the text is encoded a second time here.
  EXPECT_NE(raw.find(EncodeProtectedString("1234")), std::string::npos);

  JobInfoRecord back;
  ASSERT_TRUE(back.Deserialize(bytes.data(), static_cast<DWORD>(bytes.size())));
  EXPECT_STREQ(back.GetString(kJobItemDocumentName), "Report.docx");
  EXPECT_STREQ(back.GetString(kJobItemSecurePasscode), "1234");
  EXPECT_STREQ(back.GetString(kJobItemJobOwnerPassword), "s3cret!");
  EXPECT_EQ(back.GetWord(kJobItemPagesPerSheet), 4);

  // Each entry changes one byte of a valid record. Offset 15 is the top byte of the byte count, so
  // 0x10 there adds 0x10000000 to it. Offset 24 is the low byte of the first item's size (16 + 8),
  // which misplaces the start of the item after it.
  struct Damage {
    const char* what;
    size_t at;
    BYTE value;
  } damages[] = {{"magic", 0, 'X'}, {"version", 4, 3}, {"item count", 8, 0x7F}, {"byte count", 15, 0x10},
                 {"item size", 24, 0xFF}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<BYTE> bad = bytes;
    bad[d.at] = d.value;
    JobInfoRecord target;
    EXPECT_FALSE(target.Deserialize(bad.data(), static_cast<DWORD>(bad.size())));
    // The text was in the bytes, so an empty name shows that a refused record leaves nothing of it
    // in the target.
    EXPECT_STREQ(target.GetString(kJobItemDocumentName), "");
  }
  // A text without its zero, or over its item's size, is dropped alone.
  std::vector<BYTE> odd = bytes;
  // Walks the items by their own sizes, as they are packed without padding: the next one starts 12
  // + size bytes on. The loop condition keeps the 12 header bytes inside the buffer before they
  // are read.
  for (size_t at = 16; at + 12 <= odd.size();) {
    const DWORD id = Dword(odd, at), size = Dword(odd, at + 8);
    // The last data byte is the text's terminating zero. Overwriting it leaves every size intact,
    // so only this item is malformed.
    if (id == kJobItemDocumentName) odd[at + 12 + size - 1] = 'x';
    at += 12 + size;
  }
  JobInfoRecord partial;
  ASSERT_TRUE(partial.Deserialize(odd.data(), static_cast<DWORD>(odd.size())));
  EXPECT_STREQ(partial.GetString(kJobItemDocumentName), "");
  EXPECT_EQ(partial.GetWord(kJobItemPagesPerSheet), 4);
}

TEST_F(JobInfo, RenderSendBlockLayout) {
  CRenderSendData data;
  data.Add(kRenderItemJobInfo, 5, "abcde");
  data.Add(0x2001, 4, "wxyz");
  const std::vector<BYTE> block = SerializedBlock(data);
  // 28 + (8 + 8) + (8 + 4).
  ASSERT_EQ(block.size(), 56u);
  EXPECT_EQ(Dword(block, 0), 0xFFFFFFFEu);
  EXPECT_EQ(Dword(block, 4), 12u);
  EXPECT_EQ(Dword(block, 8), 0x10000u);
  // Offset 12 holds the number of items and offset 16 the bytes they take: (8 + 8) + (8 + 4) = 28.
  // With a single item the next test finds 16 there, so it is not the offset of the first data,
  // which merely happens to be 28 as well.
  EXPECT_EQ(Dword(block, 12), 2u);
  EXPECT_EQ(Dword(block, 16), 28u);
  EXPECT_EQ(Dword(block, 20), 0x1002u);
  EXPECT_EQ(Dword(block, 24), 5u);
  // The size field keeps the true length 5 while the data is filled with zeros to a multiple of
  // four, here 8. The length argument is needed because the literal would otherwise end at its
  // first zero.
  EXPECT_EQ(std::string(block.begin() + 28, block.begin() + 36), std::string("abcde\0\0\0", 8));
  // The items start at offset 20 and take 28 bytes, so the end mark lies at 48.
  EXPECT_EQ(Dword(block, 48), 0xFFFFFFFFu);
  EXPECT_EQ(Dword(block, 52), 0u);
  CRenderSendData read;
  ASSERT_TRUE(read.Parse(block.data(), block.size()));
  ASSERT_EQ(read.Items().size(), 2u);
  // Parse goes by the size field, so the three filling zeros do not come back as data.
  EXPECT_EQ(std::string(read.Items()[0].data.begin(), read.Items()[0].data.end()), "abcde");
  // Nothing at all, a cut inside the first item's size field, and a block that lacks only its last
  // byte.
  for (size_t cut : {size_t{0}, size_t{27}, size_t{55}}) EXPECT_FALSE(read.Parse(block.data(), cut)) << cut;
  std::vector<BYTE> bad = block;
  bad[24] = 200;  // an item larger than the block
  EXPECT_FALSE(read.Parse(bad.data(), bad.size()));
}


// A block without items is never handed out, an empty item is never added,
// and the block is built again only after an item was added.
TEST_F(JobInfo, RenderSendBlockIsOnlyMadeOfItemsAndKeptUntilTheNextOne) {
  CRenderSendData data;
  DWORD size = 99;
  const void* block = nullptr;
  EXPECT_EQ(data.Serialize(&size, &block), 0u) << "no items: nothing to send";
  EXPECT_EQ(data.Add(0x2001, 0, "ignored"), 0u);
  EXPECT_EQ(data.Add(0x2001, 4, nullptr), 0u);
  EXPECT_EQ(data.Serialize(&size, &block), 0u) << "empty items are not added";
  EXPECT_TRUE(data.Items().empty());

  ASSERT_EQ(data.Add(kRenderItemJobInfo, 5, "abcde"), 5u);
  // Both output pointers are required; with either one null the result is 0 even though there is
  // an item to send.
  EXPECT_EQ(data.Serialize(nullptr, &block), 0u);
  EXPECT_EQ(data.Serialize(&size, nullptr), 0u);
  ASSERT_EQ(data.Serialize(&size, &block), 44u);
  EXPECT_EQ(size, 44u);  // 8 + 12 + 8 + 8 + 8
  // Copied because the block belongs to the CRenderSendData object, and the next Serialize after
  // an Add builds it again.
  const std::vector<BYTE> first(static_cast<const BYTE*>(block), static_cast<const BYTE*>(block) + size);
  EXPECT_EQ(Dword(first, 12), 1u);
  EXPECT_EQ(Dword(first, 16), 16u);

  const void* again = nullptr;
  ASSERT_EQ(data.Serialize(&size, &again), 44u);
  EXPECT_EQ(again, block) << "the same block while nothing was added";
  ASSERT_EQ(data.Add(0x2008, 3, "xyz"), 3u);
  ASSERT_EQ(data.Serialize(&size, &again), 56u);
  const std::vector<BYTE> second(static_cast<const BYTE*>(again), static_cast<const BYTE*>(again) + size);
  EXPECT_EQ(Dword(second, 12), 2u);
  // "xyz" is filled to four bytes, so the items grow from 16 to 16 + 8 + 4 = 28, and the second
  // one starts at 20 + 16 = 36.
  EXPECT_EQ(Dword(second, 16), 28u);
  EXPECT_EQ(Dword(second, 36), 0x2008u);
  EXPECT_EQ(Dword(second, 40), 3u);
  EXPECT_EQ(Dword(second, 48), 0xFFFFFFFFu);
}
// The returned structure only points into the two strings. They must outlive it and must not be
// reallocated while it is in use.
JOB_INFO_1W Job(std::u16string& user, std::u16string& machine) {
  JOB_INFO_1W job{};
  job.pUserName = user.data();
  job.pMachineName = machine.data();
  // SYSTEMTIME has the day of the week between month and day: 4 is Thursday, 17 the day of the
  // month.
  job.Submitted = SYSTEMTIME{2026, 12, 4, 17, 9, 15, 30, 250};
  return job;
}

TEST_F(JobInfo, FileNameIsOneToOne) {
  std::u16string user = u"kim", machine = u"\\\\OFFICE-PC-12";
  JOB_INFO_1W job = Job(user, machine);
  CJobInfoFileName name;
  std::u16string text;
  // Without a key there is no name: the call fails and the text stays empty.
  EXPECT_EQ(name.GetFileName(text), E_FAIL);
  EXPECT_EQ(text, u"");
  name.SetKey(job);
  ASSERT_EQ(name.GetFileName(text), S_OK);
  // The 166 digits stand for 83 bytes at two digits each. The time takes the first nine bytes, so
  // the user name starts at digit 18. The day of the week is not part of it.
  ASSERT_EQ(text.size(), 166u + 4);
  // Year 2026 = 0x07EA little-endian, month 12, day 17, 09:15:30.250.
  EXPECT_EQ(text.substr(0, 18), u"EA070C11090F1EFA00");
  EXPECT_EQ(text.substr(166), u".fif");
  EXPECT_EQ(text.substr(18, 8), u"6B006900");  // "ki" in UTF-16
  // Seconds 0x00 and 0x0A differ in their names (the digit table that gave
  // both "00" named two jobs' files alike).
  job.Submitted.wSecond = 0x00;
  CJobInfoFileName a, b;
  a.SetKey(job);
  job.Submitted.wSecond = 0x0A;
  b.SetKey(job);
  std::u16string na, nb;
  a.GetFileName(na);
  b.GetFileName(nb);
  EXPECT_NE(na, nb);
  // The seconds come after year (4 digits), month, day, hour and minute (2 each), which puts them
  // at digit 12.
  EXPECT_EQ(na.substr(12, 2), u"00");
  EXPECT_EQ(nb.substr(12, 2), u"0A");
}

TEST_F(JobInfo, FileNameKeepsTheUsersLastAndTheMachinesFirstCharacters) {
  std::u16string user = u"abcdefghijklmnopqrstuvwxy", machine = u"MACHINE-NAME-0123456";
  JOB_INFO_1W job = Job(user, machine);
  // The user names differ only in their first five characters and the machine names only from the
  // 17th on, all outside the part that is kept.
  std::u16string other_user = u"ABCDEfghijklmnopqrstuvwxy", other_machine = u"MACHINE-NAME-012XXXX";
  JOB_INFO_1W same = Job(other_user, other_machine);
  CJobInfoFileName a, b;
  a.SetKey(job);
  b.SetKey(same);
  std::u16string na, nb;
  a.GetFileName(na);
  b.GetFileName(nb);
  // The last 20 of 25 and the first 15 of the machine name make the key.
  EXPECT_EQ(na, nb);
  // Index 5 is the first of the 20 characters kept. Changing just its case must change the name,
  // so the key is case-sensitive.
  other_user[5] = u'F';
  CJobInfoFileName c;
  c.SetKey(Job(other_user, other_machine));
  std::u16string nc;
  c.GetFileName(nc);
  EXPECT_NE(na, nc);
}

TEST_F(JobInfo, FolderIsTheFirstVariableTheSystemExpands) {
  // All three values are read before the test removes any variable, as the expected folders are
  // built from them later.
  const std::u16string tmp = pal::EnvironmentValue(u"TMP").value_or(u"");
  const std::u16string temp = pal::EnvironmentValue(u"TEMP").value_or(u"");
  const std::u16string windir = pal::EnvironmentValue(u"windir").value_or(u"");
  ASSERT_FALSE(tmp.empty());
  EXPECT_EQ(JobInfoFolder(), tmp + u"\\");
  // A null value deletes the variable, so the lookup moves on to the next one.
  SetEnvironmentVariableW(u"TMP", nullptr);
  EXPECT_EQ(JobInfoFolder(), temp + u"\\");
  SetEnvironmentVariableW(u"TEMP", nullptr);
  EXPECT_EQ(JobInfoFolder(), windir + u"\\");
}

TEST_F(JobInfo, FileIsWrittenOnceReadOnceAndRefusedWhenDamaged) {
  JobInfoRecord record;
  record.SetText(kJobItemDocumentName, "Report.docx");
  record.SetText(kJobItemSecurePasscode, "1234");
  std::vector<BYTE> payload(record.SerializedSize());
  record.Serialize(payload.data(), static_cast<DWORD>(payload.size()));
  CRenderSendData data;
  data.Add(kRenderItemJobInfo, static_cast<DWORD>(payload.size()), payload.data());
  std::u16string user = u"kim", machine = u"OFFICE-PC-12";
  CJobInfoFileName name;
  name.SetKey(Job(user, machine));
  std::u16string path = JobInfoFolder();
  ASSERT_EQ(name.GetFileName(path), S_OK);

  ASSERT_TRUE(WriteJobInfoFile(path, SerializedBlock(data)));
  // A file of the same name that is already there is never reused.
  EXPECT_FALSE(WriteJobInfoFile(path, SerializedBlock(data)));
  CRenderSendData read;
  ASSERT_TRUE(ReadJobInfoFile(path, read));
  // Reading consumes the file, which is why a second read of the same path fails below.
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(read.Items().size(), 1u);
  JobInfoRecord back;
  ASSERT_TRUE(back.Deserialize(read.Items()[0].data.data(), static_cast<DWORD>(read.Items()[0].data.size())));
  EXPECT_STREQ(back.GetString(kJobItemSecurePasscode), "1234");
  EXPECT_FALSE(ReadJobInfoFile(path, read));

  // Someone else's file under the name: not a block, refused and removed.
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(f, "@PJL SET HOLD=OFF\r\n", 19, &written, nullptr);
  CloseHandle(f);
  EXPECT_FALSE(WriteJobInfoFile(path, SerializedBlock(data)));
  EXPECT_FALSE(ReadJobInfoFile(path, read));
  // The file is removed even though its content was refused, so it does not go on blocking the
  // name.
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(JobInfo, FileIsTheUsersAloneAndOnlySuchAFileIsRead) {
  CRenderSendData data;
  data.Add(kRenderItemJobInfo, 4, "1234");
  const std::u16string path = JobInfoFolder() + u"job.fif";
  const std::filesystem::path linux_path = *pal::ToLinuxPath(path);

  ASSERT_TRUE(WriteJobInfoFile(path, SerializedBlock(data)));
  struct stat st {};
  ASSERT_EQ(::stat(linux_path.c_str(), &st), 0);
  // The mask drops the file-type bits but keeps set-id and sticky bits, so the mode must be
  // exactly 0600.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, geteuid());
  CRenderSendData read;
  // This read also removes the file, which frees the name for the first CREATE_NEW in the loop.
  ASSERT_TRUE(ReadJobInfoFile(path, read));

  // A well-formed block planted under the name, so that only who may reach
  // the file decides.
  const bool root = geteuid() == 0;
  struct Case {
    const char* what;
    mode_t mode;
    uid_t owner;
    bool read;
  } cases[] = {
      {"the user's own, owner-only", 0600, geteuid(), true},
      {"the user's own, left readable by all", 0644, geteuid(), false},
      {"the user's own, writable by the group", 0620, geteuid(), false},
      {"another user's, owner-only", 0600, 65534, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Skipped before the file is created, so that nothing is left behind under the name.
    if (c.owner != geteuid() && !root) continue;  // giving a file away needs root
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    const std::vector<BYTE> block = SerializedBlock(data);
    WriteFile(f, block.data(), static_cast<DWORD>(block.size()), &written, nullptr);
    CloseHandle(f);
    // Sets the mode explicitly, whatever the creation gave the file. In the chown below, a group
    // of -1 leaves the group unchanged.
    ASSERT_EQ(::chmod(linux_path.c_str(), c.mode), 0);
    ASSERT_EQ(::chown(linux_path.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
    CRenderSendData planted;
    // The user could open the two files with the looser modes, and root could open all of them.
    // The refusal therefore has to come from a check of owner and mode, not from a failed open.
    EXPECT_EQ(ReadJobInfoFile(path, planted), c.read);
    if (!c.read) {
      EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
      EXPECT_TRUE(planted.Items().empty());
    }
    // Removed whether it was read or refused; the next round's CREATE_NEW depends on it.
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

}  // namespace
