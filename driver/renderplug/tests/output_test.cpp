// The output object: its buffer, its destinations and how it fails.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "QdvCommands.h"
#include "QdvOutput.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/spooler.h"
#include "qdv_capture.h"
#include "qdvdecode/qdv_decoder.h"
#include "sample_engine.h"
#include "sandbox.h"

namespace {

using qdvtest::Capture;

// The buffer is filled to exactly 2048 bytes first, so that one more byte forces the flush. The
// later small writes then show that the order is kept across it.
TEST(QdvOutputBuffer, HoldsUpTo2048BytesThenSendsInOrder) {
  Capture c;
  std::string block(2048, 'a');
  ASSERT_EQ(QdvWriteBytes(c.out, 2048, block.data()), 2048);
  EXPECT_EQ(c.out->buffered, 2048u);  // the limit is inclusive
  EXPECT_EQ(c.out->stream.size, 0u);
  ASSERT_EQ(QdvWriteU8(c.out, 'b'), 0);  // flushes the 2048, then sends the byte directly
  EXPECT_EQ(c.out->buffered, 0u);
  EXPECT_EQ(c.out->stream.size, 2049u);
  // Integers go out high byte first. The values are picked to spell letters: 0x4344 becomes "CD",
  // 0x454647 "EFG" and 0x48494A4B "HIJK".
  ASSERT_EQ(QdvWriteU16(c.out, 0x4344), 0);
  ASSERT_EQ(QdvWriteU24(c.out, 0x454647), 0);
  ASSERT_EQ(QdvWriteU32(c.out, 0x48494A4B), 0);
  ASSERT_EQ(QdvWriteF32(c.out, -2.0f), 0);
  // -2.0f is 0xC0000000 as an IEEE single, also sent high byte first. The explicit length 4 keeps
  // the zero bytes, which would otherwise end the literal after \xC0.
  EXPECT_EQ(c.Bytes(), block + "bCDEFGHIJK" + std::string("\xC0\x00\x00\x00", 4));
}

TEST(QdvOutputBuffer, EmptyMissingAndUnsetWrites) {
  Capture c;
  // A null pointer is accepted only with length 0, where the result is 0 bytes written. With a
  // real length it is an error and nothing is buffered.
  EXPECT_EQ(QdvWriteBytes(c.out, 0, nullptr), 0);
  EXPECT_EQ(QdvWriteBytes(c.out, 3, nullptr), -1);
  EXPECT_EQ(c.out->buffered, 0u);
  EXPECT_EQ(QdvWriteU8(nullptr, 1), -1);
  EXPECT_EQ(QdvFlush(nullptr), -1);
  QdvOutput* none = QdvCreateOutput(nullptr);
  EXPECT_EQ(none->kind, kQdvOutputNone);
  // With no destination the write is refused at once, not stored for later, so the buffer count
  // stays 0.
  EXPECT_EQ(QdvWriteU32(none, 1), -1);
  EXPECT_EQ(QdvFlush(none), -1);
  EXPECT_EQ(none->buffered, 0u);
  // A kind that is not known refuses a change without flushing.
  none->kind = 9;
  // The count is set by hand as a marker: a flush, even a failed one, would bring it back to 0.
  none->buffered = 5;
  EXPECT_EQ(QdvSetOutputKind(none, kQdvOutputPrinter), -1);
  EXPECT_EQ(none->buffered, 5u);
  EXPECT_EQ(none->kind, 9);
  none->kind = kQdvOutputNone;
  QdvFreeOutput(none);
}

class QdvOutputPrinter : public pal::test::SandboxTest {
 protected:
  void SetUp() override { sample_ = std::make_unique<engine_test::SampleEngine>(); }
  // The fault settings live in the spooler and not in the fixture, so they are reset here even
  // when an assertion ends a test early. As used below, the first value caps the bytes a write
  // takes (0 for no cap) and the second is how many writes succeed before failure (-1 for no
  // limit).
  void TearDown() override { pal::spooler::SetWriteFaults(0, -1); }
  DWORD StartJob() {
    DOC_INFO_1W doc{const_cast<WCHAR*>(u"job"), nullptr, const_cast<WCHAR*>(u"RAW")};
    DWORD job = StartDocPrinterW(sample_->printer(), 1, reinterpret_cast<BYTE*>(&doc));
    StartPagePrinter(sample_->printer());
    return job;
  }
  void EndJob() {
    EndPagePrinter(sample_->printer());
    EndDocPrinter(sample_->printer());
  }
  // Reads in binary so that command bytes arrive unchanged. A file that cannot be opened yields an
  // empty string.
  static std::string SpoolBytes(DWORD job) {
    std::ifstream in(pal::spooler::SpoolFileOf(job), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::unique_ptr<engine_test::SampleEngine> sample_;
};

TEST_F(QdvOutputPrinter, WritesInPiecesOfAtMostAMillionBytes) {
  const std::string big(2500000, 'z');
  DWORD job = StartJob();
  ASSERT_NE(job, 0u);
  // Starts nonzero so that the check for 0 below proves the call sets it on failure.
  DWORD written = 7;
  // 1,000,000 + 1,000,000 + 500,000: a third call is needed ...
  pal::spooler::SetWriteFaults(0, 2);
  EXPECT_FALSE(QdvWritePrinterChunked(sample_->printer(), reinterpret_cast<const BYTE*>(big.data()), 2500000, &written));
  // Two pieces were accepted before the third failed, yet the count reports 0 and not 2,000,000.
  EXPECT_EQ(written, 0u);
  // ... and is the last one; a piece sent short is a failure.
  pal::spooler::SetWriteFaults(999999, -1);
  EXPECT_FALSE(QdvWritePrinterChunked(sample_->printer(), reinterpret_cast<const BYTE*>(big.data()), 2500000, &written));
  pal::spooler::SetWriteFaults(0, 3);
  // The failed attempts may have left bytes in the same job, so only the growth from here on is
  // compared.
  std::string before = SpoolBytes(job);
  EXPECT_TRUE(QdvWritePrinterChunked(sample_->printer(), reinterpret_cast<const BYTE*>(big.data()), 2500000, &written));
  EXPECT_EQ(written, 2500000u);
  pal::spooler::SetWriteFaults(0, -1);
  EndJob();
  EXPECT_EQ(SpoolBytes(job).size() - before.size(), 2500000u);
}

TEST_F(QdvOutputPrinter, PrinterKindSendsCommandsIntoTheSpoolJob) {
  DWORD job = StartJob();
  QdvOutput* out = QdvCreateOutput(nullptr);
  out->printer = sample_->printer();
  ASSERT_EQ(QdvSetOutputKind(out, kQdvOutputPrinter), 0);
  ASSERT_EQ(QdvCmdU8(out, QdvCode('E', 'A'), 0x90), 0);
  ASSERT_EQ(QdvCmdResolution(out, 600), 0);
  ASSERT_EQ(QdvCmd(out, QdvCode('E', 'B')), 0);
  // The three short commands fit in the buffer, so closing has to flush them before it lets go of
  // the printer.
  EXPECT_EQ(QdvCloseOutput(out), 0);
  EXPECT_EQ(out->kind, kQdvOutputNone);
  EXPECT_EQ(out->printer, nullptr);
  EXPECT_EQ(QdvCloseOutput(out), -1);  // no printer any more
  EndJob();
  auto decoded = qdvdecode::DecodeCommands(SpoolBytes(job));
  EXPECT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.Codes(), "EA FA EB");
  // A failed printer write is not retried: the write fails.
  StartJob();
  // Closing cleared both the printer and the kind, so both are set again before the object is
  // reused.
  out->printer = sample_->printer();
  QdvSetOutputKind(out, kQdvOutputPrinter);
  pal::spooler::SetWriteFaults(0, 0);
  ASSERT_EQ(QdvCmdU8(out, QdvCode('E', 'A'), 0x90), 0);  // buffered
  EXPECT_EQ(QdvFlush(out), -1);
  EXPECT_EQ(out->buffered, 0u);  // a failed flush drops its bytes
  // The fault is lifted before closing, so that ending the job does not run into it.
  pal::spooler::SetWriteFaults(0, -1);
  QdvCloseOutput(out);
  EndJob();
  QdvFreeOutput(out);
}

TEST_F(QdvOutputPrinter, RawJobOnTheSamePrinter) {
  HANDLE raw = QdvOpenRawPrinter(sample_->printer(), u"further output");
  ASSERT_NE(raw, nullptr);
  QdvOutput* out = QdvCreateOutput(nullptr);
  // The output borrows the raw handle for this job. Closing must clear it from the output, or
  // later writes would go to a closed handle.
  out->printer = raw;
  QdvSetOutputKind(out, kQdvOutputPrinter);
  ASSERT_EQ(QdvCmd(out, QdvCode('E', 'B')), 0);
  EXPECT_EQ(QdvCloseRawPrinter(out, sample_->printer()), 0);
  EXPECT_EQ(out->printer, nullptr);
  EXPECT_EQ(out->kind, kQdvOutputNone);
  QdvFreeOutput(out);
}

class QdvOutputFile : public pal::test::SandboxTest {};

TEST_F(QdvOutputFile, FileKindWritesTheFileAndCloses) {
  const WCHAR* path = u"C:\\out\\job.prn";
  // Creating a file does not create its parent directory, so the directory has to exist first.
  CreateDirectoryW(u"C:\\out", nullptr);
  QdvOutput* out = QdvCreateOutput(nullptr);
  ASSERT_EQ(QdvOpenOutputFile(out, path), 0);
  EXPECT_EQ(out->kind, kQdvOutputFile);
  std::string big(5000, 'q');
  ASSERT_EQ(QdvWriteBytes(out, 3, "abc"), 3);
  // 5000 bytes exceed the buffer, so the three bytes already waiting must reach the file first.
  // The comparison below checks that order.
  ASSERT_EQ(QdvWriteBytes(out, 5000, big.data()), 5000);
  EXPECT_EQ(QdvCloseOutputFile(out), 0);
  // Closing just the file returns the output to printer kind, whereas QdvCloseOutput leaves it
  // with no kind.
  EXPECT_EQ(out->kind, kQdvOutputPrinter);
  EXPECT_EQ(out->file, INVALID_HANDLE_VALUE);
  std::ifstream in(*pal::ToLinuxPath(path), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "abc" + big);
  QdvFreeOutput(out);
}

TEST_F(QdvOutputFile, ClosingAFileJobKeepsItsBufferedBytes) {
  QdvOutput* out = QdvCreateOutput(nullptr);
  ASSERT_EQ(QdvOpenOutputFile(out, u"C:\\job.prn"), 0);
  // QdvCloseOutput returns -1 when the printer is null, so a non-null placeholder is needed even
  // for a file job.
  out->printer = reinterpret_cast<HANDLE>(1);  // the job's printer, not written to in file kind
  ASSERT_EQ(QdvWriteBytes(out, 3, "abc"), 3);
  EXPECT_EQ(QdvCloseOutput(out), 0);
  EXPECT_EQ(out->kind, kQdvOutputNone);
  EXPECT_EQ(out->file, INVALID_HANDLE_VALUE);
  std::ifstream in(*pal::ToLinuxPath(u"C:\\job.prn"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "abc");
  QdvFreeOutput(out);
}

TEST_F(QdvOutputFile, FailedFileWriteIsRetriedWithinABoundThenFails) {
  // Nobody answers a question in the spooler: a file that cannot be
  // written is tried a bounded number of times and the write fails.
  QdvOutput* out = QdvCreateOutput(nullptr);
  out->kind = kQdvOutputFile;  // with no file behind it
  std::string big(3000, 'q');
  // 3000 bytes do not fit in the buffer, so the failure shows in this call. The three bytes below
  // are accepted and fail only at the flush.
  EXPECT_EQ(QdvWriteBytes(out, 3000, big.data()), -1);
  ASSERT_EQ(QdvWriteBytes(out, 3, "abc"), 3);
  EXPECT_EQ(QdvFlush(out), -1);
  EXPECT_EQ(out->buffered, 0u);
  QdvFreeOutput(out);
}

TEST_F(QdvOutputFile, FilePrimitives) {
  EXPECT_EQ(QdvCreateFile(nullptr, kQdvCreateTruncate), INVALID_HANDLE_VALUE);
  EXPECT_EQ(QdvSeekEnd(INVALID_HANDLE_VALUE), -1);
  DWORD moved = 9;
  char buffer[4];
  EXPECT_FALSE(QdvReadFile(INVALID_HANDLE_VALUE, buffer, 4, &moved));
  EXPECT_EQ(moved, 0u);
  // Writing zero bytes succeeds even with an invalid handle and null data. Null data with a real
  // length fails even on a good handle.
  EXPECT_TRUE(QdvWriteFile(INVALID_HANDLE_VALUE, nullptr, 0, &moved));
  HANDLE f = QdvCreateFile(u"C:\\prim.bin", kQdvCreateTruncate);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(QdvWriteFile(f, nullptr, 3, &moved));
  EXPECT_TRUE(QdvWriteFile(f, "abcd", 4, &moved));
  EXPECT_EQ(moved, 4u);
  // The result is the new position, which at the end equals the file size.
  EXPECT_EQ(QdvSeekEnd(f), 4);
  CloseHandle(f);
  // A fresh handle starts at offset 0, while the old one stood at the end with nothing left to
  // read.
  f = QdvCreateFile(u"C:\\prim.bin", kQdvCreateReadOnly);
  EXPECT_TRUE(QdvReadFile(f, buffer, 4, &moved));
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_FALSE(QdvWriteFile(f, "x", 1, &moved));
  CloseHandle(f);
}

}  // namespace
