/*
 * Drives printer and screen device contexts through the GDI calls and checks what reaches the
 * other side. A printer context leaves two records: the event log kept by the test event module,
 * read through log_, and the text its rendering plug-in writes into the spooled job, read with
 * SpoolBytes or from the output file. A test that reads the log calls reset_ before the calls it
 * measures, since the log gathers whatever has happened since then. The screen tests at the end
 * need no printer and work from the sandbox's settings and plain handles.
 */
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/gdi.h"
#include "pal/modules.h"
#include "pal/paths.h"
#include "pal/printdriver.h"
#include "pal/printhost.h"
#include "pal/screen_gdi.h"
#include "pal/root.h"
#include "pal/spooler.h"
#include "printhost/test_printer.h"
#include "sandbox.h"

namespace {

using ResetFn = void (*)(const DWORD*, int, int);
using LogFn = const char* (*)();

// A printer whose driver is the test rendering plug-in with the test
// document-event module as its user interface.
class PrinterDcTest : public pal::test::SandboxTest {
 protected:
  // The printer is added before the module is loaded, because adding it is what puts the driver
  // files into the folder named here. The ASSERT wrapper is needed since a fatal failure inside a
  // helper returns from the helper alone, and SetUp would otherwise carry on.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(pal::test::AddTestPrinter(u"Desk"));
    // The installed copy of the module, as the DC loads it.
    events_ = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\testevents.dll");
    // A fatal failure in SetUp keeps googletest from running the test body, so no test calls
    // through a null reset_ or log_.
    ASSERT_NE(events_, nullptr);
    reset_ = reinterpret_cast<ResetFn>(GetProcAddress(events_, "TestEventsReset"));
    log_ = reinterpret_cast<LogFn>(GetProcAddress(events_, "TestEventsLog"));
    ASSERT_TRUE(reset_ && log_);
  }
  // Balances the LoadLibraryW of SetUp; reset_ and log_ point into the module and must not be
  // called after this.
  void TearDown() override { FreeLibrary(events_); }

  HMODULE events_ = nullptr;
  // Takes the events the module shall ask for, their number, and the event it shall fail. A null
  // list with -1 asks for all of them, and 0 as the last argument fails none.
  ResetFn reset_ = nullptr;
  // Returns the module's own text, one line per event. Tests copy it into a std::string before
  // comparing or before making further calls.
  LogFn log_ = nullptr;
};

// One whole life of a context: create, document, page, escapes, reset, delete. The log checks the
// module's side and the spooled bytes the rendering side, so an event sent to the wrong side or in
// the wrong order shows up in one of them.
TEST_F(PrinterDcTest, DocumentEventsComeInWindowsOrderAroundTheRenderingSide) {
  reset_(nullptr, -1, 0);  // no filter: every event
  DEVMODEW dm{};
  dm.dmSize = sizeof dm;
  dm.dmCopies = 2;
  HDC dc = CreateDCW(u"WINSPOOL", u"Desk", nullptr, &dm);
  ASSERT_NE(dc, nullptr) << GetLastError();
  DOCINFOW info{sizeof info, u"Letter", nullptr, nullptr, 0};
  int job = StartDocW(dc, &info);
  ASSERT_GT(job, 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  // The number doubles as data here: 0x1000 is 4096, and its four little-endian bytes appear in
  // the spool as "Escape 8 00100000", while the module logs the escape number and the byte count,
  // "ESCAPE 8 4".
  DWORD asked = 0x1000;
  EXPECT_EQ(ExtEscape(dc, QUERYESCSUPPORT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), 0, nullptr), 0);
  char data[3] = {9, 8, 7};
  // The 7 is the plug-in's answer handed back to the caller. The module gets the same 7 for the
  // escape it sends itself while the document starts, which the log shows as "escape 7" on the
  // STARTDOCPOST line and not as an ESCAPE event of its own.
  EXPECT_EQ(ExtEscape(dc, 0x1000, 3, data, 0, nullptr), 7);
  EXPECT_GT(EndDoc(dc), 0);
  // A different count from the 2 given at creation, so that the RESETDCPRE line proves the new
  // DEVMODE was passed on. The reset comes after EndDoc, and success is the same handle coming
  // back.
  dm.dmCopies = 3;
  EXPECT_EQ(ResetDCW(dc, &dm), dc);
  EXPECT_TRUE(DeleteDC(dc));

  // The job number is chosen by the spooler, so it is spliced into the expected texts.
  const std::string j = std::to_string(job);
  EXPECT_EQ(std::string(log_()),
            "QUERYFILTER\n"
            "CREATEDCPRE WINSPOOL Desk copies 2\n"
            "CREATEDCPOST\n"
            "STARTDOC Letter\n"
            "STARTDOCPOST job " + j + " escape 7\n"
            "STARTPAGE\n"
            "ENDPAGE\n"
            "ESCAPE 8 4\n"
            "ESCAPE 4096 3\n"
            "ENDDOC\n"
            "ENDDOCPOST\n"
            "RESETDCPRE copies 3\n"
            "RESETDCPOST\n"
            "DELETEDC\n");
  // The rendering side saw the document, the module's escape and the
  // application's (the plug-in answers QUERYESCSUPPORT with 0).
  EXPECT_EQ(pal::test::SpoolBytes(static_cast<DWORD>(job)),
            "StartDoc Letter job " + j + "\nEscape 4096 0102\nStartPage 120x80 device\nSendPage\nEscape 8 00100000\n"
            "Escape 4096 090807\nEndDoc 0\n");
}

// A document started with an output file goes to that file, whole, once it
// has ended; the spooler keeps nothing of it.
TEST_F(PrinterDcTest, ADocumentWithAnOutputFileLandsInThatFile) {
  reset_(nullptr, -1, 0);
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Out", nullptr));
  HDC dc = CreateDCW(u"WINSPOOL", u"Desk", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{sizeof info, u"Letter", u"C:\\Out\\letter.prn", nullptr, 0};
  const int job = StartDocW(dc, &info);
  ASSERT_GT(job, 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  // The document has ended, so its bytes must have moved to the output file by now, with no spool
  // file left for the job.
  EXPECT_TRUE(pal::spooler::SpoolFileOf(static_cast<DWORD>(job)).empty());
  std::ifstream in(*pal::ToLinuxPath(u"C:\\Out\\letter.prn"), std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  const std::string j = std::to_string(job);
  // The same text a spooled job would hold, including the module's own escape with the bytes 01
  // 02; this document sends no escapes itself.
  EXPECT_EQ(bytes, "StartDoc Letter job " + j + "\nEscape 4096 0102\nStartPage 120x80 device\nSendPage\nEndDoc 0\n");
}

TEST_F(PrinterDcTest, AnInformationContextAnswersButPrintsNothing) {
  reset_(nullptr, -1, 0);
  HDC ic = CreateICW(nullptr, u"Desk", nullptr, nullptr);
  ASSERT_NE(ic, nullptr) << GetLastError();
  DOCINFOW info{sizeof info, u"Never", nullptr, nullptr, 0};
  EXPECT_EQ(StartDocW(ic, &info), SP_ERROR);
  EXPECT_TRUE(DeleteDC(ic));
  // The refused StartDocW leaves no STARTDOC line, so the refusal comes before the module is
  // asked. The driver name is logged as WINSPOOL although null was passed.
  EXPECT_EQ(std::string(log_()), "QUERYFILTER\nCREATEDCPRE WINSPOOL Desk no devmode\nCREATEDCPOST\nDELETEDC\n");
  // The display's is a screen context.
  HDC display = CreateICW(u"DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(display, nullptr);
  // No resolution is set in this sandbox, so the default of 96 applies.
  EXPECT_EQ(GetDeviceCaps(display, LOGPIXELSY), 96);
  EXPECT_TRUE(DeleteDC(display));
  EXPECT_EQ(CreateICW(nullptr, u"Nobody", nullptr, nullptr), nullptr);
}

// A context the rendering side cannot serve is not made; the module, told
// of it at CREATEDCPRE, hears that it is not (no DEVMODE posted) and gone.
TEST_F(PrinterDcTest, AContextThatCannotBeMadeIsPostedWithoutADevmodeAndDeleted) {
  reset_(nullptr, -1, 0);
  const std::u16string render = pal::ToWindowsPath(PAL_TEST_RENDER_PLUGIN);
  // Keeps what follows the last backslash of the built plug-in's path and puts it behind the
  // driver folder, which is where the printer's copy lies.
  const std::u16string installed =
      u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\" + render.substr(render.rfind(u'\\') + 1);
  // Removing the file after the printer was added leaves the printer known to the spooler, so
  // creation gets as far as CREATEDCPRE before it fails.
  ASSERT_TRUE(DeleteFileW(installed.c_str())) << GetLastError();
  EXPECT_EQ(CreateDCW(u"WINSPOOL", u"Desk", nullptr, nullptr), nullptr);
  // The two "no devmode" marks differ in meaning. After CREATEDCPRE it says the caller passed
  // none; after CREATEDCPOST it marks the failure, for a context that is made logs a bare
  // CREATEDCPOST even when the caller passed null.
  EXPECT_EQ(std::string(log_()),
            "QUERYFILTER\nCREATEDCPRE WINSPOOL Desk no devmode\nCREATEDCPOST no devmode\nDELETEDC\n");
}

TEST_F(PrinterDcTest, TheEventFilterLeavesOutWhatTheModuleDidNotAskFor) {
  const DWORD wanted[] = {DOCUMENTEVENT_CREATEDCPRE, DOCUMENTEVENT_STARTDOC, DOCUMENTEVENT_ENDPAGE,
                          DOCUMENTEVENT_ABORTDOC, DOCUMENTEVENT_DELETEDC};
  // The count must match the list above. QUERYFILTER is logged whatever the list holds, since it
  // is the question that fetches the list.
  reset_(wanted, 5, 0);
  HDC dc = CreateDCW(u"WINSPOOL", u"Desk", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{sizeof info, u"Memo", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  StartPage(dc);
  EndPage(dc);
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  // CREATEDCPOST, STARTDOCPOST and STARTPAGE took place but were not asked for, so they are
  // missing. AbortDoc ends the document with ABORTDOC in place of ENDDOC.
  EXPECT_EQ(std::string(log_()),
            "QUERYFILTER\nCREATEDCPRE WINSPOOL Desk no devmode\nSTARTDOC Memo\nENDPAGE\nABORTDOC\nDELETEDC\n");
}

// Drawing code measures text and builds paths on a memory context made
// compatible with the printer's context.
TEST_F(PrinterDcTest, AMemoryContextCompatibleWithAPrinterContextMeasuresAndBuildsPaths) {
  HDC dc = CreateDCW(u"WINSPOOL", u"Desk", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  HDC memory = CreateCompatibleDC(dc);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(GetObjectType(memory), OBJ_MEMDC);
  SIZE size{};
  // The 9 is the length of the text in characters, without the terminator.
  EXPECT_TRUE(GetTextExtentPoint32W(memory, u"Watermark", 9, &size));
  EXPECT_GT(size.cx, 0);
  ASSERT_TRUE(BeginPath(memory));
  Rectangle(memory, 0, 0, 10, 10);
  ASSERT_TRUE(EndPath(memory));
  // With a size of 0, GetPath stores nothing and returns the number of points: the rectangle's
  // four corners, with no fifth point for the closing side. It needs a finished path, hence
  // EndPath first.
  EXPECT_EQ(GetPath(memory, nullptr, nullptr, 0), 4);
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(0x1234)), nullptr);
}

// What an application draws on a printer's page reaches the driver's hooks
// as the engine's objects: text as glyphs of the selected font (turned by
// its escapement), figures as paths, images as blits.
TEST_F(PrinterDcTest, DrawingOnThePageGoesToTheDriversHooks) {
  reset_(nullptr, -1, 0);
  HDC dc = CreateDCW(u"WINSPOOL", u"Desk", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 120);  // the plug-in's page
  LOGFONTW lf{};
  lf.lfHeight = -20;
  HFONT upright = CreateFontIndirectW(&lf);
  // Both angles are in tenths of a degree, so 900 is a quarter turn counterclockwise.
  lf.lfEscapement = lf.lfOrientation = 900;
  HFONT turned = CreateFontIndirectW(&lf);
  // Kept so that it can be selected again at the end; a font should not be deleted while a context
  // still has it selected.
  HGDIOBJ old_font = SelectObject(dc, upright);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  EXPECT_FALSE(TextOutW(dc, 10, 20, u"Hi", 2));  // no page
  DOCINFOW info{sizeof info, u"Drawing", nullptr, nullptr, 0};
  const int job = StartDocW(dc, &info);
  ASSERT_GT(job, 0);
  ASSERT_GT(StartPage(dc), 0);
  // The return value is the saved level, 1 for the first. Background mode, turned font and brushes
  // are changed after this point, so RestoreDC must bring back OPAQUE and the upright font, which
  // was selected before it.
  EXPECT_EQ(SaveDC(dc), 1);
  SetBkMode(dc, TRANSPARENT);
  EXPECT_TRUE(TextOutW(dc, 10, 20, u"Hi", 2));
  SelectObject(dc, turned);
  EXPECT_TRUE(TextOutW(dc, 10, 60, u"Hi", 2));
  SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  const POINT triangle[3] = {{10, 10}, {50, 10}, {30, 40}};
  EXPECT_TRUE(Polygon(dc, triangle, 3));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(Ellipse(dc, 60, 10, 100, 50));
  // Two rows of two 32-bit pixels. A row takes 8 bytes, already a multiple of four, so the array
  // needs no padding.
  const DWORD pixels[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0};
  BITMAPINFO bmi{};
  bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // The result counts source scan lines, 2 here, not the 20 rows they are stretched to.
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 20, 20, 0, 0, 2, 2, pixels, &bmi, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 20, 20, 0, 0, 2, 2, pixels, &bmi, DIB_RGB_COLORS, SRCAND), 2);
  EXPECT_TRUE(RestoreDC(dc, 1));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), upright);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  SelectObject(dc, old_font);
  EXPECT_TRUE(DeleteDC(dc));
  DeleteObject(upright);
  DeleteObject(turned);

  std::vector<std::string> drawn;
  const std::string bytes = pal::test::SpoolBytes(static_cast<DWORD>(job));
  // Cuts the spooled text at its newlines and keeps the drawing records in order; document, page
  // and escape lines fall away. Calling rfind with position 0 tests for a prefix.
  for (size_t at = 0, end; (end = bytes.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = bytes.substr(at, end - at);
    for (const char* kind : {"TextOut", "FillPath", "StrokePath", "StretchBlt", "BitBlt"})
      if (line.rfind(kind, 0) == 0) drawn.push_back(line);
  }
  // Two texts, the polygon's outline, the ellipse's fill and outline, and two images make 7. The
  // TextOutW tried before the page must add nothing. This has to be fatal, because the checks
  // below index up to 6.
  ASSERT_EQ(drawn.size(), 7u) << bytes;
  // The upright line's first glyph sits on the baseline below the point;
  // the turned one's runs up from beside it.
  EXPECT_EQ(drawn[0].rfind("TextOut 2 glyphs at 10," + std::to_string(20 + tm.tmAscent) + " ", 0), 0u) << drawn[0];
  // The ascent moves from y to x with the quarter turn. With an ascent of 18, the upright text at
  // 10,20 starts at 10,38 and the turned one at 10,60 starts at 28,60.
  EXPECT_EQ(drawn[1].rfind("TextOut 2 glyphs at " + std::to_string(10 + tm.tmAscent) + ",60 ", 0), 0u) << drawn[1];
  EXPECT_EQ(drawn[2].rfind("StrokePath", 0), 0u) << drawn[2];  // hollow: outlined only
  EXPECT_EQ(drawn[3].rfind("FillPath", 0), 0u) << drawn[3];
  EXPECT_NE(drawn[3].find("Z"), std::string::npos) << drawn[3];  // the ellipse's Béziers
  EXPECT_EQ(drawn[4].rfind("StrokePath", 0), 0u) << drawn[4];
  EXPECT_EQ(drawn[5].rfind("StretchBlt 0,0,20,20 from 0,0,2,2", 0), 0u) << drawn[5];
  // Any other operation: stretched first, then combined.
  EXPECT_EQ(drawn[6].rfind("BitBlt 0,0,20,20 rop 008888", 0), 0u) << drawn[6];
}

TEST_F(PrinterDcTest, AFailedEventStopsItsCall) {
  struct Case {
    int fail_on;
    const char* log;
  };
  // The log texts are fragments to search for; the second stops before the job number, which is
  // not known beforehand.
  const Case cases[] = {
      {DOCUMENTEVENT_STARTDOC, "STARTDOC Doc\n"},
      {DOCUMENTEVENT_STARTDOCPOST, "STARTDOCPOST job"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail_on);
    // Sets the failing event anew for each case and drops the log of the case before, which would
    // otherwise satisfy the search.
    reset_(nullptr, -1, c.fail_on);
    HDC dc = CreateDCW(u"WINSPOOL", u"Desk", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFOW info{sizeof info, u"Doc", nullptr, nullptr, 0};
    // Clears the error so that the cancellation code read below can come from this StartDocW
    // alone.
    SetLastError(0);
    EXPECT_EQ(StartDocW(dc, &info), SP_ERROR);
    EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);
    std::string log = log_();
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
    // A job cancelled after it started is aborted.
    EXPECT_EQ(log.find("ABORTDOC") != std::string::npos, c.fail_on == DOCUMENTEVENT_STARTDOCPOST) << log;
    // The cancelled start leaves the context without a document, so no page can begin on it.
    EXPECT_EQ(StartPage(dc) > 0, false);
    EXPECT_TRUE(DeleteDC(dc));
  }
}

TEST_F(PrinterDcTest, ThePrintersCoreGivesThePluginItsHelper) {
  pal::printcore::CoreModel model;
  IUnknown* core = pal::printcore::CreatePrintCore(model, pal::printcore::CoreKind::Unidrv);
  pal::printcore::SetPrinterCore(u"DESK", core);  // printer names ignore case
  // The printer's registration keeps the core alive after this reference is given up; the context
  // made below still finds it.
  core->Release();
  HMODULE plugin = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\testrender.dll");
  ASSERT_NE(plugin, nullptr);
  auto saw_helper = reinterpret_cast<BOOL (*)()>(GetProcAddress(plugin, "TestRenderSawCoreHelper"));
  ASSERT_NE(saw_helper, nullptr);
  // False before the context exists and true after it, which ties the helper to the making of the
  // context.
  EXPECT_FALSE(saw_helper());
  reset_(nullptr, -1, 0);
  HDC dc = CreateDCW(u"WINSPOOL", u"Desk", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(saw_helper());
  EXPECT_TRUE(DeleteDC(dc));
  // The registration is kept by printer name, not by context, so it outlasts DeleteDC and is
  // removed by setting null.
  pal::printcore::SetPrinterCore(u"Desk", nullptr);
  EXPECT_EQ(pal::printcore::PrinterCore(u"Desk"), nullptr);
  FreeLibrary(plugin);
}

TEST_F(PrinterDcTest, DeviceCapabilitiesGoToTheDriversConfigurationFile) {
  reset_(nullptr, -1, 0);
  DEVMODEW dm{};
  dm.dmSize = sizeof dm;
  dm.dmCopies = 4;
  struct Case {
    const char16_t* device;
    WORD capability;
    const DEVMODEW* devmode;
    int answer;
    DWORD error;
    const char* log;
  };
  // The module answers ten times the capability it was asked for: DC_PAPERS is 2 and gives 20,
  // DC_MEDIATYPES is 35 and gives 350. The two refused cases expect an empty log, so they must
  // fail before the driver is called. An error of 0 means the last error is not checked.
  const Case cases[] = {
      {u"Desk", DC_PAPERS, nullptr, 20, 0, "DEVICECAPABILITIES Desk 2\n"},
      {u"Desk", DC_MEDIATYPES, &dm, 350, 0, "DEVICECAPABILITIES Desk 35 copies 4\n"},
      {u"Nowhere", DC_PAPERS, nullptr, -1, ERROR_INVALID_PRINTER_NAME, ""},
      {nullptr, DC_PAPERS, nullptr, -1, ERROR_INVALID_PARAMETER, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capability);
    reset_(nullptr, -1, 0);
    WORD out = 0;
    SetLastError(0);
    EXPECT_EQ(DeviceCapabilitiesW(c.device, nullptr, c.capability, reinterpret_cast<LPWSTR>(&out), c.devmode),
              c.answer);
    // On success the module writes the capability number into the output buffer, which shows that
    // the caller's pointer reached it.
    if (c.answer >= 0) {
      EXPECT_EQ(out, c.capability);
    }
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(std::string(log_()), c.log);
  }
}

TEST_F(PrinterDcTest, AddingAndDeletingAPrinterSendItsDriverThePrinterEvents) {
  reset_(nullptr, -1, 0);
  ASSERT_NO_FATAL_FAILURE(pal::test::AddTestPrinter(u"Second"));
  EXPECT_EQ(std::string(log_()), "PRINTEREVENT Second 3\n");

  // A user who may not administer the printer deletes nothing: no event.
  reset_(nullptr, -1, 0);
  // The refusal does not stop OpenPrinterW without requested rights; it takes effect at
  // DeletePrinter.
  pal::spooler::SetAccessRefused(u"Second", true);
  HANDLE h = nullptr;
  std::u16string name = u"Second";
  ASSERT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
  EXPECT_FALSE(DeletePrinter(h));
  ClosePrinter(h);
  EXPECT_EQ(std::string(log_()), "");
  pal::spooler::SetAccessRefused(u"Second", false);

  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(name.data(), &h, &all));
  // DeletePrinter works through the open handle and does not close it, so ClosePrinter still
  // follows. The log was last cleared before the refused attempt, so one deletion must show
  // exactly one event, 4, where adding gave 3.
  EXPECT_TRUE(DeletePrinter(h));
  ClosePrinter(h);
  EXPECT_EQ(std::string(log_()), "PRINTEREVENT Second 4\n");
}

TEST_F(PrinterDcTest, AConnectionIsNotALocalPrinter) {
  // The checks inside are EXPECT because a fatal ASSERT cannot be used in a function that returns
  // a value.
  auto attributes = [] {
    HANDLE h = nullptr;
    std::u16string name = u"Desk";
    EXPECT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
    DWORD needed = 0;
    // Called without a buffer to learn the size in needed; the second call then fills a buffer of
    // that size.
    GetPrinterW(h, 4, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(GetPrinterW(h, 4, buffer.data(), needed, &needed));
    ClosePrinter(h);
    return reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data())->Attributes &
           (PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK);
  };
  EXPECT_EQ(attributes(), PRINTER_ATTRIBUTE_LOCAL);
  pal::spooler::SetPrinterConnection(u"Desk", true);
  EXPECT_EQ(attributes(), PRINTER_ATTRIBUTE_NETWORK);
  pal::spooler::SetPrinterConnection(u"Desk", false);
  EXPECT_EQ(attributes(), PRINTER_ATTRIBUTE_LOCAL);
}

TEST_F(PrinterDcTest, APrintersInformationContextListsItsCoresDeviceFonts) {
  pal::printcore::CoreModel model;
  model.device_fonts = {{u"Courier Device", false}, {u"Ryumin Light", true}};
  IUnknown* core = pal::printcore::CreatePrintCore(model, pal::printcore::CoreKind::PostScript);
  pal::printcore::SetPrinterCore(u"Desk", core);
  core->Release();
  struct Seen {
    std::u16string full;
    DWORD type;
    DWORD flags;
  };
  // The callback must be a plain function pointer and so captures nothing; the vector travels
  // through the LPARAM instead. Returning 1 goes on with the enumeration, 0 would end it.
  auto list = [](HDC dc, const char16_t* family) {
    std::vector<Seen> seen;
    EnumFontFamiliesW(
        dc, family,
        [](const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM data) -> int {
          // ENUMLOGFONTW begins with a LOGFONTW, so the pointer can be widened to reach the full
          // name.
          const auto* named = reinterpret_cast<const ENUMLOGFONTW*>(font);
          reinterpret_cast<std::vector<Seen>*>(data)->push_back(
              {named->elfFullName, type, reinterpret_cast<const NEWTEXTMETRICW*>(metrics)->ntmFlags});
          return 1;
        },
        reinterpret_cast<LPARAM>(&seen));
    return seen;
  };
  HDC ic = CreateICW(nullptr, u"Desk", nullptr, nullptr);
  ASSERT_NE(ic, nullptr) << GetLastError();
  const auto screen = list(GetDC(nullptr), nullptr);
  const auto printer = list(ic, nullptr);
  // The printer lists the screen's fonts first and its core's two after them. With 5 screen fonts
  // the device fonts are entries 5 and 6, so a wrong size must stop the test before the loop
  // indexes them.
  ASSERT_EQ(printer.size(), screen.size() + 2);
  struct Case {
    const char16_t* full;
    DWORD type;
    DWORD opentype;
  };
  const Case cases[] = {{u"Courier Device", DEVICE_FONTTYPE, 0}, {u"Ryumin Light", DEVICE_FONTTYPE, NTM_PS_OPENTYPE}};
  for (size_t i = 0; i < 2; ++i) {
    const Seen& s = printer[screen.size() + i];
    EXPECT_EQ(s.full, cases[i].full);
    EXPECT_EQ(s.type, cases[i].type);
    // The flags are masked, so other bits do not matter; the bit must follow the true or false
    // given with the font in the model.
    EXPECT_EQ(s.flags & NTM_PS_OPENTYPE, cases[i].opentype);
  }
  for (const auto& s : screen) EXPECT_EQ(s.type, TRUETYPE_FONTTYPE);
  // A family named lists only that device font.
  const auto one = list(ic, u"Ryumin Light");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].type, DEVICE_FONTTYPE);
  EXPECT_TRUE(DeleteDC(ic));
  pal::printcore::SetPrinterCore(u"Desk", nullptr);
}

TEST_F(PrinterDcTest, BadArgumentsAreRefused) {
  EXPECT_EQ(CreateDCW(u"WINSPOOL", nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateDCW(u"WINSPOOL", u"Nobody", nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  // A real address, but not one handed out as a context, so it must be refused by lookup and not
  // by being null.
  HDC bogus = reinterpret_cast<HDC>(&events_);
  EXPECT_EQ(StartPage(bogus), SP_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(DeleteDC(bogus));
  reset_(nullptr, -1, 0);
  HDC dc = CreateDCW(u"WINSPOOL", u"Desk", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(StartDocW(dc, nullptr), SP_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);  // no document
  // Four input bytes are announced with a null pointer, which must be refused before it is read.
  EXPECT_EQ(ExtEscape(dc, 0x1000, 4, nullptr, 0, nullptr), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(DeleteDC(dc));
}

}  // namespace

namespace {

using ScreenDcTest = pal::test::SandboxTest;

// The screen's resolution comes from the root settings; anything unusable
// there must fall back to 96 rather than give a zero a caller divides by.
TEST_F(ScreenDcTest, ScreenResolutionComesFromTheRootSettings) {
  struct Case {
    const char* x;
    const char* y;
    int want_x;
    int want_y;
  };
  // The axes are judged separately: "192" with no y gives 192 and 96. A number must fill the whole
  // setting, so "120dpi" is not read as 120.
  const Case cases[] = {
      {nullptr, nullptr, 96, 96}, {"120", "144", 120, 144}, {"0", "-5", 96, 96},
      {"abc", "120dpi", 96, 96},  {"192", nullptr, 192, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.x ? c.x : "unset") + "/" + (c.y ? c.y : "unset"));
    // An unset case passes nullopt to remove the setting; otherwise the value of the case before
    // would still apply.
    pal::SetSetting("screen.dpi.x", c.x ? std::optional<std::string_view>(c.x) : std::nullopt);
    pal::SetSetting("screen.dpi.y", c.y ? std::optional<std::string_view>(c.y) : std::nullopt);
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.want_x);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.want_y);
    EXPECT_EQ(GetDeviceCaps(dc, 200), 0);  // an index no context knows
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
  }
}

TEST_F(ScreenDcTest, NoContextForWhatIsNoWindowAndAReleasedOneAnswersNothing) {
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x1234)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);

  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(ReleaseDC(nullptr, dc), 1);
  // A released handle is still a non-null value, so it must be recognised as dead: capabilities
  // read 0 and a second release reports 0 where the first gave 1.
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 0);
  EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 0);
}

}  // namespace
