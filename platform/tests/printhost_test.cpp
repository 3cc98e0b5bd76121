/*
 * Prints small page scripts through a print host that loads the test rendering plug-in and checks
 * the job from several sides: the text the plug-in wrote to the spool file, the recorded order of
 * calls, the pixels of the kept page, and the error code with its message. The fixture sets up the
 * printer and a picture, and each test builds its own host from Settings(). Both test modules keep
 * state in globals, so tests that steer them load the module themselves and set its switches
 * before printing. The last tests call the script parser alone.
 */
#include "pal/printhost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pal/ddi.h"
#include "pal/errors.h"
#include "pal/gdi.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "printhost/test_printer.h"
#include "sandbox.h"

namespace {

using pal::printcore::HostSettings;

// Each test starts with a printer named "Lab" and the image folder in its sandbox.
class PrintHostTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    // The ASSERTs in AddTestPrinter return from that function only; this wrapper makes a failure
    // there end SetUp as well.
    ASSERT_NO_FATAL_FAILURE(pal::test::AddTestPrinter(u"Lab"));
    // The script's images: a 4 x 4 picture, white but for a red centre.
    std::filesystem::create_directories(*pal::ToLinuxPath(u"C:\\images"));
    HSURF img = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{4, 4}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
    SURFOBJ* so = EngLockSurface(img);
    // The centre covers pixels 1 and 2 in both directions, since right and bottom are exclusive. A
    // copy drawn at 50,0 is thus red at 51,1 and white along its border.
    RECTL all{0, 0, 4, 4}, centre{1, 1, 3, 3};
    EngEraseSurface(so, &all, 0xFFFFFF);
    EngEraseSurface(so, &centre, 0xFF0000);
    ASSERT_TRUE(pal::ddi::SaveSurfacePng(so, u"C:\\images\\dot.png"));
    EngDeleteSurface(img);
  }

  // The usual host settings. Image names in scripts are looked up in `files`, and `record_calls`
  // fills the list that calls() returns. No core or DEVMODE is set; the test that needs them adds
  // its own.
  HostSettings Settings() {
    HostSettings s;
    s.printer = u"Lab";
    s.plugin = pal::ToWindowsPath(PAL_TEST_RENDER_PLUGIN);
    s.files = u"C:\\images";
    s.record_calls = true;
    return s;
  }
};

// One script uses every drawing command. What it leaves is compared as spool text, as the sequence
// of calls and, for a few points, as pixels.
TEST_F(PrintHostTest, PrintsEveryDrawingCallThroughThePluginIntoTheSpoolFile) {
  const char* script = R"(# one page with every kind of drawing
document "Report"
page
color FF0000
clip 0 0 60 40 70 0 20 20
rect 10 10 60 40
clip none
pattern "dot.png"
rect 0 50 8 8
color 0000FF
line 0 0 20 10
width 2
path stroke
move 10 60
to 40 60
endpath
width 0
path fill winding
move 50 50
bezier 60 40 70 40 80 50
to 50 70
close
endpath
path both
move 90 50
to 110 50
to 100 70
close
endpath
font 20
text 5 30 "Hi"
image 0 0 4 4 "dot.png"
image 10 0 8 8 "dot.png"
image 20 0 4 4 "dot.png" alpha 128
image 30 0 4 4 "dot.png" transparent FFFFFF
image 40 0 4 4 "dot.png" rotate
gradient h 0 70 20 10 000000 FFFFFF
escape 4096 0102
endpage
enddocument
)";
  auto host = pal::printcore::CreatePrintHost(Settings());
  ASSERT_TRUE(host->Print(script)) << host->message();
  const DWORD job = host->job_id();
  ASSERT_NE(job, 0u);

  // The clip's two boxes come out as three rectangles because regions are cut into horizontal
  // bands: both boxes share rows 0 to 20, and the taller one goes on alone to 40. Each outline
  // figure has four points, so three lines plus the closing one; the closing ones are not counted,
  // hence "curves 9".
  const std::string expected =
      "StartDoc Report job " + std::to_string(job) + "\n" +
      // The printer's configuration module marks the job when it starts.
      "Escape 4096 0102\n" +
      "StartPage 120x80 device\n"
      "BitBlt 10,10,70,50 rop 00F0F0 brush FF0000 clip 3 0,0,60,20 70,0,90,20 0,20,60,40 outline curves 9 "
      "[BCE4] [BCE4] [BCE4]\n"
      "RealizeBrush 4x4\n"
      "BitBlt 0,50,8,58 rop 00F0F0 brush pattern 4 clip none\n"
      "LineTo 0,0 20,10 0000FF\n"
      "StrokePath curves 1 [BE2] width 2 xform 160\n"
      "FillPath curves 2 [BZ4] [CE1] options 2\n"
      "StrokeAndFillPath curves 2 [BCE3]\n"
      "TextOut 2 glyphs at 5,30 em 2048 first 15 rows scale 640\n"
      "CopyBits 0,0,4,4 from 4x4 xlate 123456\n"
      "StretchBlt 10,0,18,8 from 0,0,4,4 mode 3\n"
      // What the engine simulates for the plug-in comes back through its
      // blits: a blend read back and copied, a keyed copy through a mask.
      "AlphaBlend 20,0,24,4 alpha 128\n"
      "CopyBits 20,0,24,4 from 4x4 xlate 123456\n"
      "TransparentBlt 30,0,34,4 key FFFFFF\n"
      "BitBlt 30,0,34,4 rop 00AACC brush - clip none\n"
      "PlgBlt 44,0\n"
      "CopyBits 40,0,44,4 from 4x4 xlate 123456\n"
      "GradientFill 0,70,20,80 mode 0\n"
      "CopyBits 0,70,20,80 from 20x10 xlate 123456\n"
      "Escape 4096 0102\n"
      "SendPage\n"
      "EndDoc 0\n";
  EXPECT_EQ(pal::test::SpoolBytes(job), expected);

  // The core's calls in its order, with what the plug-in left to the engine.
  const std::vector<std::string> want = {"DllGetClassObject",
                                         "GetInfo(OEMGI_GETSIGNATURE)",
                                         "PublishDriverInterface(IPrintOemDriverUni)",
                                         "GetInfo(OEMGI_GETREQUESTEDHELPERINTERFACES)",
                                         "GetInfo(OEMGI_GETVERSION)",
                                         "DevMode(OEMDM_SIZE)",
                                         "DevMode(OEMDM_DEFAULT)",
                                         "EnableDriver",
                                         "EnablePDEV",
                                         "DriverDMS",
                                         "DrvStartDoc",
                                         "DrvEscape 4096",
                                         "EngEraseSurface",
                                         "DrvStartPage",
                                         "DrvBitBlt",
                                         "EngBitBlt",
                                         "DrvBitBlt",
                                         "EngBitBlt",
                                         "DrvLineTo",
                                         "EngLineTo",
                                         "DrvStrokePath",
                                         "EngStrokePath",
                                         "DrvFillPath",
                                         "EngFillPath",
                                         "DrvStrokeAndFillPath",
                                         "EngFillPath",
                                         "EngStrokePath",
                                         "DrvGetGlyphMode",
                                         "DrvTextOut",
                                         "EngTextOut",
                                         "DrvCopyBits",
                                         "EngCopyBits",
                                         "DrvStretchBlt",
                                         "EngStretchBlt",
                                         "DrvAlphaBlend",
                                         "EngAlphaBlend",
                                         "EngCopyBits",
                                         "EngCopyBits",
                                         "DrvTransparentBlt",
                                         "EngTransparentBlt",
                                         "EngBitBlt",
                                         "DrvPlgBlt",
                                         "EngPlgBlt",
                                         "EngCopyBits",
                                         "DrvGradientFill",
                                         "EngGradientFill",
                                         "EngCopyBits",
                                         "DrvEscape 4096",
                                         "DrvSendPage",
                                         "DrvEndDoc",
                                         "DisablePDEV",
                                         "DisableDriver"};
  std::vector<std::string> calls;
  // Each line the plug-in writes is itself recorded as a DrvWriteSpoolBuf call. Those are dropped,
  // so the list keeps the hooks and engine calls that matter here.
  for (const std::string& c : host->calls())
    if (c.rfind("DrvWriteSpoolBuf", 0) != 0) calls.push_back(c);
  EXPECT_EQ(calls, want);

  // What the engine drew for the plug-in is on the page.
  SURFOBJ* page = host->surface();
  ASSERT_NE(page, nullptr);
  // The clipped rectangle spans 10,10 to 70,50. Point 12,12 is inside the first clip box, while
  // 65,30 falls to the right of that box, which ends at x 60, and outside the second, which begins
  // at x 70 and ends at y 20.
  EXPECT_EQ(pal::ddi::GetPixelRgb(page, 12, 12), 0xFF0000u);   // the clipped rectangle
  EXPECT_EQ(pal::ddi::GetPixelRgb(page, 65, 30), 0xFFFFFFu);   // clipped away
  EXPECT_EQ(pal::ddi::GetPixelRgb(page, 1, 1), 0xFF0000u);     // the copied image's centre
  EXPECT_EQ(pal::ddi::GetPixelRgb(page, 60, 55), 0x0000FFu);   // inside the filled path
}

TEST_F(PrintHostTest, DeviceFontTextGoesThroughTheDriversMetricsGlyphSetAndWidths) {
  // "font device 1 50" picks the plug-in's first device font with an em of 50 pixels.
  const char* script =
      "document \"Fonts\"\npage\nfont device 1 50\ntext 5 30 \"HI!\"\nendpage\nenddocument\n";
  auto host = pal::printcore::CreatePrintHost(Settings());
  ASSERT_TRUE(host->Print(script)) << host->message();
  // H and I are handles 8 and 9; '!' is not in the glyph set. 600 units of
  // a 50-pixel em are 30 pixels; 4096 units are 204.8 pixels (3277 in 28.4).
  const std::string spool = pal::test::SpoolBytes(host->job_id());
  // The whole line is searched for, so a "first ... rows" part, which would mean a glyph bitmap
  // was delivered, would make this fail.
  EXPECT_NE(spool.find("TextOut 2 glyphs at 5,30 em 1000 device 8@5 9@35 scale 3277\n"), std::string::npos) << spool;
  std::vector<std::string> font_calls;
  // Keeps the font queries and the text calls, to show that metrics, glyph set and widths are each
  // asked for once and before the text is drawn.
  for (const std::string& c : host->calls())
    if (c.rfind("DrvQuery", 0) == 0 || c == "DrvTextOut" || c == "EngTextOut") font_calls.push_back(c);
  EXPECT_EQ(font_calls, (std::vector<std::string>{"DrvQueryFont", "DrvQueryFontTree(QFT_GLYPHSET)",
                                                  "DrvQueryAdvanceWidths", "DrvTextOut", "EngTextOut"}));
  // A face the driver does not have is refused.
  EXPECT_FALSE(host->Print("document \"x\"\npage\nfont device 2 50\nendpage\nenddocument\n"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_NE(host->message().find("line 3: the plug-in has no device font 2"), std::string::npos) << host->message();
}

TEST_F(PrintHostTest, WhatThePluginDoesNotHookTheEngineDraws) {
  // A module is loaded once per process, so this handle reaches the same globals the host's
  // plug-in will use. Holding it also keeps the module, and the switch set in it, from being
  // unloaded.
  HMODULE plugin = LoadLibraryW(pal::ToWindowsPath(PAL_TEST_RENDER_PLUGIN).c_str());
  ASSERT_NE(plugin, nullptr);
  auto only = reinterpret_cast<void (*)(BOOL)>(GetProcAddress(plugin, "TestRenderHookDocumentOnly"));
  ASSERT_NE(only, nullptr);
  only(TRUE);
  auto host = pal::printcore::CreatePrintHost(Settings());
  bool printed = host->Print(
      "document \"Plain\"\npage\ncolor 00FF00\nrect 0 0 10 10\nline 0 20 30 20\nfont 20\ntext 40 40 \"x\"\n"
      "image 50 0 4 4 \"dot.png\"\nendpage\nenddocument\n");
  // Switched back before any assertion about the print can leave the test; otherwise the switch
  // could stay on for later users of the module.
  only(FALSE);
  FreeLibrary(plugin);
  ASSERT_TRUE(printed) << host->message();
  std::vector<std::string> drawing;
  // Keeps hook and engine calls without the spool writes. The drawing commands should show up as
  // Eng calls with no Drv call before them.
  for (const std::string& c : host->calls())
    if (c.rfind("Eng", 0) == 0 || (c.rfind("Drv", 0) == 0 && c.rfind("DrvWriteSpoolBuf", 0) != 0)) drawing.push_back(c);
  EXPECT_EQ(drawing, (std::vector<std::string>{"DrvStartDoc", "EngEraseSurface", "DrvStartPage", "EngBitBlt",
                                               "EngLineTo", "EngTextOut", "EngCopyBits", "DrvSendPage", "DrvEndDoc"}));
  // The surface is a "bitmap" because the plug-in declined to manage it. The configuration
  // module's escape leaves no line, since the document-only table does not hook DrvEscape.
  EXPECT_EQ(pal::test::SpoolBytes(host->job_id()),
            "StartDoc Plain job " + std::to_string(host->job_id()) + "\nStartPage 120x80 bitmap\nSendPage\nEndDoc 0\n");
  SURFOBJ* page = host->surface();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->iType, STYPE_BITMAP);
  // One point each for the rectangle, the line along y 20 and the red centre of the image placed
  // at 50,0.
  EXPECT_EQ(pal::ddi::GetPixelRgb(page, 5, 5), 0x00FF00u);
  EXPECT_EQ(pal::ddi::GetPixelRgb(page, 10, 20), 0x00FF00u);
  EXPECT_EQ(pal::ddi::GetPixelRgb(page, 51, 1), 0xFF0000u);
}

// The surface kept is the one of the script's last page; a later Print's
// page takes its place.
TEST_F(PrintHostTest, TheScriptsLastPageIsKept) {
  HMODULE plugin = LoadLibraryW(pal::ToWindowsPath(PAL_TEST_RENDER_PLUGIN).c_str());
  ASSERT_NE(plugin, nullptr);
  auto only = reinterpret_cast<void (*)(BOOL)>(GetProcAddress(plugin, "TestRenderHookDocumentOnly"));
  ASSERT_NE(only, nullptr);
  only(TRUE);  // the engine draws the rectangles onto the page
  auto host = pal::printcore::CreatePrintHost(Settings());
  // The two results are kept in variables and asserted only after the switch has been turned back.
  const bool two = host->Print(
      "document \"Two\"\npage\ncolor 00FF00\nrect 0 0 10 10\nendpage\npage\ncolor 0000FF\nrect 20 0 10 10\n"
      "endpage\nenddocument\n");
  // The colours are read now because the next Print replaces this page. Afterwards the old pointer
  // is compared with null but no longer read through.
  SURFOBJ* page = two ? host->surface() : nullptr;
  // Point 5,5 lies in the first page's rectangle and 25,5 in the second page's, so the pair tells
  // which page was kept.
  const ULONG first = page ? pal::ddi::GetPixelRgb(page, 5, 5) : 0, second = page ? pal::ddi::GetPixelRgb(page, 25, 5) : 0;
  const bool one = host->Print("document \"One\"\npage\ncolor FF0000\nrect 0 0 10 10\nendpage\nenddocument\n");
  only(FALSE);
  FreeLibrary(plugin);
  ASSERT_TRUE(two && one) << host->message();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(first, 0xFFFFFFu);  // the first page's rectangle went with its page
  EXPECT_EQ(second, 0x0000FFu);
  // Fetched again, since the surface from before the second Print may be gone.
  page = host->surface();
  ASSERT_NE(page, nullptr);
  // Red at 5,5 comes from the new script; white at 25,5 shows that nothing of the earlier blue
  // rectangle remained.
  EXPECT_EQ(pal::ddi::GetPixelRgb(page, 5, 5), 0xFF0000u);
  EXPECT_EQ(pal::ddi::GetPixelRgb(page, 25, 5), 0xFFFFFFu);
}

// A page nobody drew on is white when read, though the page kept by an
// earlier Print, reused for it, had drawing where it is read.
TEST_F(PrintHostTest, AKeptPageLeftBlankReadsWhite) {
  // The same host prints both jobs, which is what gives it an earlier page to reuse.
  auto host = pal::printcore::CreatePrintHost(Settings());
  ASSERT_TRUE(host->Print("document \"Drawn\"\npage\ncolor 00FF00\nrect 0 0 10 10\nendpage\nenddocument\n"))
      << host->message();
  // Makes sure the first job really left colour at 5,5; otherwise the white found there later
  // would prove nothing.
  SURFOBJ* page = host->surface();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(pal::ddi::GetPixelRgb(page, 5, 5), 0x00FF00u);
  ASSERT_TRUE(host->Print("document \"Blank\"\npage\nendpage\nenddocument\n")) << host->message();
  page = host->surface();
  ASSERT_NE(page, nullptr);
  // Reads the point that was green before and two opposite corners. On the 120 x 80 page the far
  // corner is 119,79.
  for (POINTL p : {POINTL{5, 5}, POINTL{0, 0}, POINTL{page->sizlBitmap.cx - 1, page->sizlBitmap.cy - 1}})
    EXPECT_EQ(pal::ddi::GetPixelRgb(page, p.x, p.y), 0xFFFFFFu) << p.x << "," << p.y;
}

// A core of the layer with one feature.
IUnknown* SmallCore() {
  pal::printcore::Feature resolution;
  resolution.keyword = "Resolution";
  resolution.options = {{"300dpi", {}}, {"600dpi", {}}};
  pal::printcore::CoreModel model;
  model.features.push_back(resolution);
  return pal::printcore::CreatePrintCore(model, pal::printcore::CoreKind::Unidrv);
}

TEST_F(PrintHostTest, TheJobsDevmodeAndTheCoreHelperReachThePlugin) {
  // With a core set, the host publishes the helper interface as well and merges the job's DEVMODE,
  // neither of which happens with the plain settings.
  IUnknown* core = SmallCore();
  // The job's DEVMODE: the core's default with a plug-in part that carries a mark.
  std::vector<BYTE> dm = pal::printcore::CoreDevmode(core, u"Lab");
  // The 16 bytes are the 12 of the header and the 4 of the mark, the same size the plug-in gives
  // for OEMDM_SIZE. Signature and version are those from its GetInfo.
  OEM_DMEXTRAHEADER header{16, 0x54455354, 0x00010000};
  DWORD mark = 0xC0FFEE;
  dm.insert(dm.end(), reinterpret_cast<BYTE*>(&header), reinterpret_cast<BYTE*>(&header) + sizeof header);
  dm.insert(dm.end(), reinterpret_cast<BYTE*>(&mark), reinterpret_cast<BYTE*>(&mark) + sizeof mark);
  // The added 16 bytes must also be counted in the DEVMODE. The pointer is taken after both
  // inserts, because each may move the vector's storage.
  reinterpret_cast<DEVMODEW*>(dm.data())->dmDriverExtra += 16;
  HostSettings s = Settings();
  s.core = core;
  s.devmode = dm;
  // Loaded here so that the plug-in's globals outlive the host's own use of it and can be read
  // after the print.
  HMODULE plugin = LoadLibraryW(s.plugin.c_str());
  auto private_mark = reinterpret_cast<DWORD (*)()>(GetProcAddress(plugin, "TestRenderPrivateMark"));
  auto saw_helper = reinterpret_cast<BOOL (*)()>(GetProcAddress(plugin, "TestRenderSawCoreHelper"));
  ASSERT_TRUE(private_mark && saw_helper);
  auto host = pal::printcore::CreatePrintHost(s);
  ASSERT_TRUE(host->Print("document \"d\"\npage\nendpage\nenddocument\n")) << host->message();
  const auto& calls = host->calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "PublishDriverInterface(IPrintCoreHelperUni)"), calls.end());
  auto merge = std::find(calls.begin(), calls.end(), "DevMode(OEMDM_MERGE)");
  ASSERT_NE(merge, calls.end());
  // The order matters: EnablePDEV reads the mark out of the merged private part, so a later merge
  // would come too late.
  EXPECT_LT(merge - calls.begin(), std::find(calls.begin(), calls.end(), "EnablePDEV") - calls.begin());
  EXPECT_EQ(private_mark(), 0xC0FFEEu);
  EXPECT_TRUE(saw_helper());
  // A DEVMODE shorter than its sizes say is refused.
  s.devmode.resize(s.devmode.size() - 4);
  EXPECT_FALSE(pal::printcore::CreatePrintHost(s)->Print("document \"d\"\nenddocument\n"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  FreeLibrary(plugin);
  core->Release();
}

// One document with two pages, a reset between them and an abort at the end.
TEST_F(PrintHostTest, ResetAndAbortFollowTheCoresOrder) {
  const char* script =
      "document \"Two\"\npage\nendpage\nreset\npage\nrect 0 0 2 2\nendpage\nabort\n";
  auto host = pal::printcore::CreatePrintHost(Settings());
  ASSERT_TRUE(host->Print(script)) << host->message();
  std::vector<std::string> doc_calls;
  // Reduces the list to the document and drawing hooks plus the PDEV calls, leaving out the spool
  // writes.
  for (const std::string& c : host->calls())
    if (c.rfind("Drv", 0) == 0 && c.rfind("DrvWriteSpoolBuf", 0) != 0) doc_calls.push_back(c);
    else if (c == "EnablePDEV" || c == "ResetPDEV" || c == "DisablePDEV") doc_calls.push_back(c);
  // A reset brings up the new PDEV, hands over from the old one with ResetPDEV and only then
  // disables the old. The document goes on, so no second DrvStartDoc follows. The abort reaches
  // the plug-in as DrvEndDoc with the abort flag, and the last PDEV is disabled after it.
  const std::vector<std::string> want = {"EnablePDEV",   "DrvStartDoc", "DrvEscape 4096", "DrvStartPage",
                                         "DrvSendPage",  "EnablePDEV",  "ResetPDEV",      "DisablePDEV",
                                         "DrvStartPage", "DrvBitBlt",   "DrvSendPage",    "DrvEndDoc(ED_ABORTDOC)",
                                         "DisablePDEV"};
  EXPECT_EQ(doc_calls, want);
  // An aborted job leaves no spool file.
  EXPECT_TRUE(pal::spooler::SpoolFileOf(host->job_id()).empty());
}

// The printer's configuration module hears of the host's document as of a
// document on a printer's context, in the same order, and its escape
// reaches the plug-in.
TEST_F(PrintHostTest, TheConfigurationModuleHearsTheDocumentsEventsAsOnAPrintersContext) {
  using ResetFn = void (*)(const DWORD*, int, int);
  using LogFn = const char* (*)();
  // This is the copy made when the driver was installed, the one the printer uses. Loading the
  // module from its build location would give another instance with a log of its own.
  HMODULE events = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\testevents.dll");
  ASSERT_NE(events, nullptr);
  auto reset = reinterpret_cast<ResetFn>(GetProcAddress(events, "TestEventsReset"));
  auto log = reinterpret_cast<LogFn>(GetProcAddress(events, "TestEventsLog"));
  ASSERT_TRUE(reset && log);
  // A count of -1 leaves the filter query unanswered, so the host has no filter and sends every
  // event.
  reset(nullptr, -1, 0);
  auto host = pal::printcore::CreatePrintHost(Settings());
  ASSERT_TRUE(host->Print("document \"Memo\"\npage\nrect 0 0 2 2\nendpage\nenddocument\n")) << host->message();
  const std::string job = std::to_string(host->job_id());
  // Copied into a string before comparing, as the log's buffer changes with the next event. "no
  // devmode" appears because Settings() supplies none, while CREATEDCPOST without that remark
  // shows that a DEVMODE existed by then. "escape 7" is the plug-in's own answer.
  EXPECT_EQ(std::string(log()),
            "QUERYFILTER\n"
            "CREATEDCPRE WINSPOOL Lab no devmode\n"
            "CREATEDCPOST\n"
            "STARTDOC Memo\n"
            "STARTDOCPOST job " +
                job +
                " escape 7\n"
                "STARTPAGE\n"
                "ENDPAGE\n"
                "ENDDOC\n"
                "ENDDOCPOST\n"
                "DELETEDC\n");
  // The other end of the same escape: its two bytes arrived at the plug-in and were written into
  // the job.
  EXPECT_NE(pal::test::SpoolBytes(host->job_id()).find("Escape 4096 0102\n"), std::string::npos);
  // A module that refuses the document stops it, and the host says where.
  reset(nullptr, -1, DOCUMENTEVENT_STARTDOC);
  EXPECT_FALSE(host->Print("document \"Memo\"\npage\nendpage\nenddocument\n"));
  EXPECT_NE(host->message().find("line 1"), std::string::npos) << host->message();
  FreeLibrary(events);
}

// Each case spoils one thing, the script, the plug-in path, the printer name or an image, and
// leaves the rest usable, so the error can be traced to it.
TEST_F(PrintHostTest, FailuresAreReportedWithTheirReason) {
  struct Case {
    const char* name;
    std::u16string plugin;
    std::u16string printer;
    const char* script;
    DWORD error;
    const char* message_part;
  };
  const Case cases[] = {
      {"bad script", pal::ToWindowsPath(PAL_TEST_RENDER_PLUGIN), u"Lab", "document \"x\"\nrect 1 2 3 4\n",
       ERROR_INVALID_PARAMETER, "line 2: rect outside a page"},
      {"missing plug-in", u"C:\\nowhere\\none.dll", u"Lab", "document \"x\"\nenddocument\n", ERROR_MOD_NOT_FOUND,
       "cannot be loaded"},
      {"unknown printer", pal::ToWindowsPath(PAL_TEST_RENDER_PLUGIN), u"Nobody", "document \"x\"\nenddocument\n",
       ERROR_INVALID_PRINTER_NAME, "cannot be opened"},
      {"missing image", pal::ToWindowsPath(PAL_TEST_RENDER_PLUGIN), u"Lab",
       "document \"x\"\npage\nimage 0 0 4 4 \"gone.png\"\nendpage\nenddocument\n", ERROR_FILE_NOT_FOUND,
       "line 3: image \"gone.png\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostSettings s = Settings();
    s.plugin = c.plugin;
    s.printer = c.printer;
    auto host = pal::printcore::CreatePrintHost(s);
    EXPECT_FALSE(host->Print(c.script));
    // Read before any further host call, which could overwrite the thread's last error.
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_NE(host->message().find(c.message_part), std::string::npos) << host->message();
  }
}

// A script printed from its file, read a block at a time, makes the job its
// text makes: lines that straddle the blocks, a line longer than a block, a
// last line without its newline, carriage returns.
TEST_F(PrintHostTest, AScriptFilePrintsTheJobItsTextPrints) {
  std::string many = "document \"Many\"\npage\ncolor 00FF00\n";
  // The numbers vary from one to two digits, so lines are 13 to 15 characters long and block
  // limits fall at different places in them. The text comes to roughly 177,000 characters. All
  // rectangles stay on the page, reaching at most x 102 and y 71.
  for (int i = 0; i < 12000; ++i) many += "rect " + std::to_string(i % 100) + " " + std::to_string(i % 70) + " 3 2\n";
  many += "endpage\nenddocument\n";
  // Escape data of 65536 bytes: a line of 128 KB.
  const std::string long_line =
      "document \"Long\"\npage\nescape 4097 " + std::string(2 << 16, 'A') + "\nendpage\nenddocument\n";
  struct Case {
    const char* name;
    std::string script;
  };
  const Case cases[] = {
      {"many short lines", many},
      {"a line longer than a block", long_line},
      {"no newline at the end", "document \"Last\"\npage\nrect 0 0 2 2\nendpage\nenddocument"},
      {"carriage returns", "document \"Dos\"\r\npage\r\nline 0 0 9 9\r\nendpage\r\nenddocument\r\n"},
  };
  const auto file = *pal::ToLinuxPath(u"C:\\images\\doc.script");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = pal::printcore::CreatePrintHost(Settings());
    // The text version runs first and sets the expected result for the file version printed by the
    // same host.
    ASSERT_TRUE(host->Print(c.script)) << host->message();
    const DWORD text_job = host->job_id();
    std::string from_text = pal::test::SpoolBytes(text_job);
    // The temporary stream closes at the end of the statement, so the file is complete before
    // PrintFile opens it. Binary mode keeps the carriage returns as they are in the case.
    std::ofstream(file, std::ios::binary) << c.script;
    ASSERT_TRUE(host->PrintFile(u"C:\\images\\doc.script")) << host->message();
    const DWORD file_job = host->job_id();
    std::string from_file = pal::test::SpoolBytes(file_job);
    // The two jobs have different numbers, and the StartDoc line carries its own. The text job's
    // number is replaced by the file job's so that the rest can be compared byte for byte.
    const std::string text_id = " job " + std::to_string(text_job), file_id = " job " + std::to_string(file_job);
    // Must be an ASSERT: replacing at npos would throw.
    ASSERT_NE(from_text.find(text_id), std::string::npos);
    from_text.replace(from_text.find(text_id), text_id.size(), file_id);
    // SpoolBytes gives an empty string for a file it cannot read, and two empty strings would
    // compare equal. The lower limit rules that out.
    EXPECT_GT(from_file.size(), 40u);
    EXPECT_EQ(from_file, from_text);
  }
}

TEST_F(PrintHostTest, AScriptFileThatCannotBeOpenedOrIsBadPrintsNothing) {
  std::ofstream(*pal::ToLinuxPath(u"C:\\images\\bad.script"), std::ios::binary)
      << "document \"Bad\"\npage\nrect 0 0 2 2\nendpage\nrect 1 1 1 1\nenddocument\n";
  struct Case {
    const char16_t* file;
    DWORD error;
    const char* message;
  };
  // A folder given as the script exists but cannot be opened as a file, so its error differs from
  // that of a missing one.
  const Case cases[] = {
      {u"C:\\images\\gone.script", ERROR_FILE_NOT_FOUND, "the script file cannot be opened"},
      {u"C:\\images", ERROR_ACCESS_DENIED, "the script file cannot be opened"},
      {u"C:\\images\\bad.script", ERROR_INVALID_PARAMETER, "line 5: rect outside a page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.file));
    auto host = pal::printcore::CreatePrintHost(Settings());
    EXPECT_FALSE(host->PrintFile(c.file));
    EXPECT_EQ(GetLastError(), c.error);
    // Compared as a whole, unlike the partial matches elsewhere, so nothing may stand before or
    // after the text.
    EXPECT_EQ(host->message(), c.message);
    EXPECT_EQ(host->job_id(), 0u);  // no job was started
  }
}

// Plain tests without the fixture: the parser works on text alone and needs no printer.
TEST(PageScript, BadScriptsNameTheLineAndAnswerInvalidParameter) {
  struct Case {
    const char* script;
    const char* message;
  };
  // Lines are counted from 1. An error noticed only when the text runs out, such as a missing
  // enddocument or endpath, says "end of script" instead of a line. The colour, font and clip
  // cases stand outside a document and still complain about their arguments, so those commands are
  // allowed there; "escape" is refused for its place.
  const Case cases[] = {
      {"bogus\n", "line 1: unknown command \"bogus\""},
      {"document x\n", "line 1: document needs a quoted name"},
      {"document \"a\nenddocument\n", "line 1: string without its closing quote"},
      {"document \"a\\q\"\n", "line 1: bad escape in a string"},
      {"page\n", "line 1: page outside a document or inside a page"},
      {"document \"a\"\npage\npage\n", "line 3: page outside a document or inside a page"},
      {"document \"a\"\npage\nendpage\n", "end of script: document without enddocument"},
      {"document \"a\"\npage\nrect 1 2 3\n", "line 3: rect takes 4 arguments"},
      {"document \"a\"\npage\nrect 1 2 0 4\n", "line 3: width and height must be positive"},
      {"document \"a\"\npage\nrect 1 2 x 4\n", "line 3: \"x\" is not a number in range"},
      {"document \"a\"\npage\nrect 1 2 99999999 4\n", "line 3: \"99999999\" is not a number in range"},
      {"color 12345\n", "line 1: color needs a colour RRGGBB"},
      {"color GG0000\n", "line 1: color needs a colour RRGGBB"},
      {"font 0\n", "line 1: font size out of range"},
      {"font 12 heavy\n", "line 1: font takes bold and italic, not \"heavy\""},
      {"font device 1\n", "line 1: font device needs N SIZE [TURN]"},
      {"font device 0 12\n", "line 1: device font number out of range"},
      {"document \"a\"\npage\npath fill\nto 1 1\n", "line 4: a figure starts with move"},
      {"document \"a\"\npage\npath fill\nmove 1 1\nbezier 1 2 3\n", "line 5: bezier takes 6 arguments"},
      {"document \"a\"\npage\npath fill\nmove 1 1\n", "end of script: path without endpath"},
      {"document \"a\"\npage\npath fill\nendpath\n", "line 4: path without figures"},
      {"document \"a\"\npage\npath paint\n", "line 3: path needs fill, stroke or both"},
      {"document \"a\"\npage\nimage 0 0 1 1 \"a.png\" alpha 300\n", "line 3: alpha out of range 0-255"},
      {"document \"a\"\npage\nimage 0 0 1 1 \"a.png\" blur\n", "line 3: image takes alpha, transparent or rotate, not \"blur\""},
      {"document \"a\"\npage\ngradient d 0 0 1 1 000000 FFFFFF\n", "line 3: gradient needs h or v"},
      {"clip 1 2 3\n", "line 1: clip needs none or groups of X Y W H"},
      {"document \"a\"\nescape 5 ABC\n", "line 2: escape data must be pairs of hex digits"},
      {"escape 5\n", "line 1: escape outside a document"},
      {"document \"a\"\npage\nreset\n", "line 3: reset inside a page"},
      {"\"text\"\n", "line 1: a line starts with a command, not a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    pal::printcore::PageScript script;
    std::string message;
    // Clears the code left by the case before, which is the same one expected here and would hide
    // a parser that failed to set it.
    SetLastError(0);
    EXPECT_FALSE(pal::printcore::ParsePageScript(c.script, &script, &message));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(message, c.message);
  }
}

// The script mixes a comment, a blank line, indentation, a trailing comment, one carriage return
// and a last line without a newline, none of which may disturb the commands.
TEST(PageScript, ReadsCommandsWithTheirArguments) {
  pal::printcore::PageScript script;
  std::string message;
  ASSERT_TRUE(pal::printcore::ParsePageScript(
      "# comment\r\ndocument \"Say \\\"hi\\\"\"\n\npage\n  text 1 2 \"a \\\\ b\"  # trailing\n"
      "path stroke winding\nmove 0 0\nbezier 1 2 3 4 5 6\nclose\nendpath\nendpage\nenddocument",
      &script, &message))
      << message;
  // The six are document, page, text, path, endpage and enddocument. The lines between path and
  // endpath become steps of the path command, not commands of their own.
  ASSERT_EQ(script.commands.size(), 6u);
  EXPECT_EQ(script.commands[0].text, "Say \"hi\"");
  EXPECT_EQ(script.commands[2].text, "a \\ b");
  // Comment and blank lines still count for numbering: comment 1, document 2, blank 3, page 4,
  // text 5.
  EXPECT_EQ(script.commands[2].line, 5);
  const auto& path = script.commands[3];
  // Here flag_a carries the "winding" given after "path stroke".
  EXPECT_TRUE(path.flag_a);
  // Move, bezier and close make three steps; endpath ends the list without adding one.
  ASSERT_EQ(path.steps.size(), 3u);
  EXPECT_EQ(path.steps[1].kind, pal::printcore::PathStep::Bezier);
  EXPECT_EQ(path.steps[1].coords, (std::vector<LONG>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
