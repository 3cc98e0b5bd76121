// LZ expansion of SZDD files, checked against the packer and unpacker of the
// "mscompress" package: what mscompress packs, LZCopy gives back byte for
// byte, as msexpand does.
#include "pal/lz.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/paths.h"
#include "sandbox.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Binary mode keeps the bytes as stored. A path that can't be opened gives an empty vector, just
// as an empty file does.
Bytes ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Missing parent folders are made first, since an ofstream does not create them. The stream is a
// temporary, so the file is flushed and closed before the function returns.
void WriteBytes(const fs::path& p, const Bytes& b) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

class LzTest : public pal::test::SandboxTest {
 protected:
  fs::path Linux(const std::u16string& w) { return *pal::ToLinuxPath(w); }

  // Packs `content` with mscompress into the Windows path given (ending in "_").
  void Pack(const std::u16string& packed, const Bytes& content) {
    // For unidrv.dl_ the input becomes unidrv.plain. mscompress appends an underscore, giving
    // unidrv.plain_, which is then renamed to the name asked for.
    fs::path plain = Linux(packed).replace_extension(".plain");
    WriteBytes(plain, content);
    ASSERT_EQ(std::system(("mscompress '" + plain.string() + "'").c_str()), 0);
    fs::rename(plain.string() + "_", Linux(packed));
    fs::remove(plain);
  }

  // Expands with LZOpenFileW and LZCopy; the bytes written or the LZ error.
  LONG Expand(std::u16string from, std::u16string to) {
    OFSTRUCT in_record{}, out_record{};
    // Both names are taken by value because LZOpenFileW wants a writable pointer, which a const
    // string would not give.
    INT in = LZOpenFileW(from.data(), &in_record, OF_READ);
    // Negative values are LZ errors, so one LONG can carry either an error or the byte count.
    if (in < 0) return in;
    INT out = LZOpenFileW(to.data(), &out_record, OF_CREATE);
    if (out < 0) {
      // The input is already open here and must be closed, or the handle counts compared by the
      // tests would not match.
      LZClose(in);
      return out;
    }
    LONG copied = LZCopy(in, out);
    LZClose(in);
    LZClose(out);
    return copied;
  }
};

TEST_F(LzTest, ExpandsWhatMscompressPackedAsMsexpandDoes) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  Bytes random(20000);
  for (auto& b : random) b = static_cast<uint8_t>(rng());
  std::string ini;
  // Each round adds 40 bytes, 16000 in all. Only the model digit changes, so the text repeats in
  // full every 280 bytes.
  for (int i = 0; i < 400; ++i) ini += "[Model" + std::to_string(i % 7) + "]\r\nDriverName=Model Sample 4200\r\n";
  // mscompress packs inputs under 16 bytes wrongly (it drops their bytes), so
  // the smallest case is the smallest it packs soundly.
  struct Case {
    const char* what;
    Bytes content;
  } cases[] = {
      {"sixteen bytes", Bytes(random.begin(), random.begin() + 16)},
      {"text with repeats", Bytes(ini.begin(), ini.end())},
      {"blanks the window starts with", Bytes(9000, ' ')},
      {"random bytes", random},
  };
  // Taken before the first expansion and compared after each case, so a handle left open shows up
  // under the case that leaked it.
  size_t handles = pal::testing::OpenHandleCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pack(u"C:\\disk\\unidrv.dl_", c.content);
    fs::create_directories(Linux(u"C:\\out"));
    EXPECT_EQ(Expand(u"C:\\disk\\unidrv.dl_", u"C:\\out\\unidrv.dll"), static_cast<LONG>(c.content.size()));
    EXPECT_EQ(ReadBytes(Linux(u"C:\\out\\unidrv.dll")), c.content);

    fs::path peer = Linux(u"C:\\peer\\unidrv.dl_");
    fs::create_directories(peer.parent_path());
    // msexpand writes unidrv.dl beside its input. The result of the previous case is removed so
    // that it can't be mistaken for this one's.
    fs::remove(peer.parent_path() / "unidrv.dl");
    fs::copy_file(Linux(u"C:\\disk\\unidrv.dl_"), peer, fs::copy_options::overwrite_existing);
    // Changing folder first keeps msexpand's output in the peer folder, apart from the file LZCopy
    // wrote.
    ASSERT_EQ(std::system(("cd '" + peer.parent_path().string() + "' && msexpand unidrv.dl_").c_str()), 0);
    EXPECT_EQ(ReadBytes(peer.parent_path() / "unidrv.dl"), ReadBytes(Linux(u"C:\\out\\unidrv.dll")));
    EXPECT_EQ(pal::testing::OpenHandleCount(), handles);
  }
}

TEST_F(LzTest, AnEmptyPackedFileExpandsToNothing) {
  // A header of 14 bytes with no data after it. The last four bytes are the unpacked size, here
  // zero, so the copy has nothing to read and returns 0 rather than an error.
  WriteBytes(Linux(u"C:\\disk\\empty.tx_"), {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 't', 0, 0, 0, 0});
  EXPECT_EQ(Expand(u"C:\\disk\\empty.tx_", u"C:\\disk\\empty.txt"), 0);
  EXPECT_TRUE(ReadBytes(Linux(u"C:\\disk\\empty.txt")).empty());
}

TEST_F(LzTest, AMissingNameIsOpenedInItsPackedFormAndAPlainFileCopiesAsItIs) {
  // Only the name that gets opened is checked for this file, not its contents, so three bytes are
  // enough.
  Pack(u"C:\\disk\\model.in_", {'[', 'x', ']'});
  OFSTRUCT record{};
  std::u16string name = u"C:\\disk\\model.inf";
  INT h = LZOpenFileW(name.data(), &record, OF_READ);
  ASSERT_GE(h, 0);
  // model.inf does not exist, so its last letter gives way to an underscore. The record names the
  // file really opened, in narrow characters even though the call takes a wide name.
  EXPECT_STREQ(record.szPathName, "C:\\disk\\model.in_");
  LZClose(h);

  // Without the SZDD signature the file counts as plain, and LZCopy returns its own length.
  WriteBytes(Linux(u"C:\\disk\\plain.txt"), {'a', 'b', 'c'});
  EXPECT_EQ(Expand(u"C:\\disk\\plain.txt", u"C:\\disk\\copy.txt"), 3);
  EXPECT_EQ(ReadBytes(Linux(u"C:\\disk\\copy.txt")), (Bytes{'a', 'b', 'c'}));
}

TEST_F(LzTest, DamagedOrUnreachableFilesGiveTheirErrors) {
  Pack(u"C:\\disk\\a.dl_", Bytes(5000, 'q'));
  Bytes packed = ReadBytes(Linux(u"C:\\disk\\a.dl_"));
  // The header still promises 5000 bytes, but the data ends early.
  Bytes cut(packed.begin(), packed.end() - 3);
  Bytes claims_more = packed;
  // The size is stored low byte first from offset 10. 5000 is 0x1388, so changing the second byte
  // to 0x7F claims 0x7F88, or 32648 bytes.
  claims_more[11] = 0x7F;  // the header names far more than the data holds
  Bytes unknown_method = packed;
  unknown_method[8] = 'Q';
  size_t handles = pal::testing::OpenHandleCount();
  struct Case {
    const char* what;
    Bytes bytes;
    LONG result;
  } cases[] = {
      {"data cut short", cut, LZERROR_READ},
      {"size claimed beyond the data", claims_more, LZERROR_READ},
      {"unknown method", unknown_method, LZERROR_UNKNOWNALG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(Linux(u"C:\\disk\\bad.dl_"), c.bytes);
    EXPECT_EQ(Expand(u"C:\\disk\\bad.dl_", u"C:\\disk\\bad.dll"), c.result);
    EXPECT_EQ(pal::testing::OpenHandleCount(), handles);
  }
  // Neither none.dll nor none.dl_ exists, so Expand returns before it creates the output.
  EXPECT_EQ(Expand(u"C:\\disk\\none.dll", u"C:\\disk\\x.dll"), LZERROR_BADINHANDLE);
  // This path has 139 characters, more than the 128 that szPathName in an OFSTRUCT can hold.
  std::u16string deep = u"C:\\" + std::u16string(130, u'd') + u"\\a.dll";
  EXPECT_EQ(Expand(deep, u"C:\\disk\\x.dll"), LZERROR_BADINHANDLE);
  // Here the input opens and the output can't be created, which takes Expand through its early
  // close of the input.
  EXPECT_EQ(Expand(u"C:\\disk\\a.dl_", u"C:\\missing\\folder\\a.dll"), LZERROR_BADOUTHANDLE);
  // Neither number came from LZOpenFileW. With both bad, the input's error is the one reported.
  EXPECT_EQ(LZCopy(12345, 12346), LZERROR_BADINHANDLE);
  EXPECT_EQ(pal::testing::OpenHandleCount(), handles);
}

}  // namespace
