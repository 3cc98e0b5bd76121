// Test support: a device surface of the plug-in's PDEV with its engine
// context, printing each document into its own spool job, and the decoded
// commands of what was drawn.
#pragma once

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QdvJob.h"
#include "QdvPage.h"
#include "QdvWriter.h"
#include "pal/spooler.h"
#include "qdvdecode/qdv_decoder.h"
#include "sample_pdev.h"

namespace engine_test {

// Prints what a test draws through an engine context of the sample printer into a spool job and
// hands back the decoded commands. SetUp enables the PDEV, hangs the context and the PDEV on the
// device surface, and starts the first document through Restart. A test then draws and calls
// Finish or Commands, which end the document and read its spool file. spool_ ties these steps
// together: it is nonzero while a document is open on the printer and zero once Finish has ended
// it, so Restart and TearDown know whether one is left to end.
class DrawingTest : public SamplePdevTest {
 protected:
  void SetUp() override {
    SamplePdevTest::SetUp();
    GDIINFO gdi{};
    DEVINFO dev{};
    context_ = QdvDrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gdi, &gdi, sizeof dev, &dev, devobj_.hEngine,
                                u"Lumeno", devobj_.hPrinter, &pdev_);
    ASSERT_NE(context_, nullptr);
    pdev_.SetContext(context_);
    devobj_.pdevOEM = &pdev_;
    device_.dhpdev = reinterpret_cast<DHPDEV>(&devobj_);
    device_.iType = STYPE_DEVICE;
    device_.sizlBitmap = SIZEL{1000, 1000};
    Restart();
  }
  // A new document in its own spool job.
  void Restart() {
    // The engine's job goes before the spool job it belongs to is ended. On the first call, from
    // SetUp, spool_ is 0 and there is no document to end.
    QdvReleaseJob(context_);
    if (spool_) EndDocPrinter(sample_->printer());
    DOC_INFO_1W doc{const_cast<WCHAR*>(u"Drawing"), nullptr, const_cast<WCHAR*>(u"RAW")};
    spool_ = StartDocPrinterW(sample_->printer(), 1, reinterpret_cast<BYTE*>(&doc));
    ASSERT_EQ(QdvPrepareJob(context_, sample_->printer()), 0);
    ASSERT_EQ(QdvOpenJob(context_, u"Drawing"), 0);
  }
  void TearDown() override {
    if (spool_) EndDocPrinter(sample_->printer());
    // Detaches the PDEV first, so that it keeps no pointer to a freed context; the palette is
    // reached through the context and so goes before it.
    pdev_.SetContext(nullptr);
    QdvReleaseJob(context_);
    EngDeletePalette(context_->palette);
    QdvFreeContext(context_);
    for (HBITMAP b : bitmaps_) EngDeleteSurface(reinterpret_cast<HSURF>(b));
  }
  // The commands of the page drawn so far, from after the page's set-up.
  qdvdecode::Job Finish(bool end_page = true) {
    if (end_page) QdvLogicalPageEnd(context_);
    QdvDrvEndDoc(context_);
    EndDocPrinter(sample_->printer());
    // Copied because spool_ is cleared here for TearDown, while the number is still needed to find
    // the file.
    const DWORD job = spool_;
    spool_ = 0;
    std::ifstream in(pal::spooler::SpoolFileOf(job), std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
    return qdvdecode::DecodeJob(bytes_);
  }
  static std::string Drawing(const qdvdecode::Job& job) {
    std::string codes = job.Codes();
    size_t from = codes.find("AI ");
    size_t to = codes.rfind(" EP FB");
    // The 3 is the length of "AI ": "AI CA CB EP FB" gives "CA CB". With "AI EP FB" the end is
    // found at from + 2, before the start, and the result is empty instead of a wrapped length.
    return from == std::string::npos || to == std::string::npos || to < from + 3 ? "" : codes.substr(from + 3, to - from - 3);
  }
  QdvWriterState* Writer() { return static_cast<QdvWriterState*>(context_->job.writer_state); }
  // The commands of the page after its switches, one text per command.
  std::vector<std::string> Commands() {
    auto job = Finish();
    EXPECT_TRUE(job.ok()) << (job.problems.empty() ? "" : job.problems[0]);
    std::vector<std::string> out;
    bool in = false;
    for (const auto& c : job.commands) {
      // An EP ahead of the AI belongs to what comes before the page and does not stop the loop;
      // the first one after it does.
      if (c.code == "EP" && in) break;
      if (in) out.push_back(c.Text());
      if (c.code == "AI") in = true;
    }
    return out;
  }
  static std::string Codes(const std::vector<std::string>& commands) {
    std::string s;
    // Keeps the two-letter code of a command's text, so "AB 0 0 5 5" and "EP" give "AB EP".
    for (const auto& c : commands) s += (s.empty() ? "" : " ") + c.substr(0, 2);
    return s;
  }
  static bool Has(const std::vector<std::string>& commands, const std::string& text) {
    return std::find(commands.begin(), commands.end(), text) != commands.end();
  }
  SURFOBJ* Bitmap(LONG w, LONG h, ULONG format) {
    HBITMAP b = EngCreateBitmap(SIZEL{w, h}, 0, format, BMF_TOPDOWN, nullptr);
    // The fixture owns the bitmap and deletes it in TearDown; the caller gets its locked surface.
    bitmaps_.push_back(b);
    return EngLockSurface(reinterpret_cast<HSURF>(b));
  }
  QdvContext* context_ = nullptr;
  SURFOBJ device_{};
  DWORD spool_ = 0;
  std::string bytes_;
  std::vector<HBITMAP> bitmaps_;
};

}  // namespace engine_test
