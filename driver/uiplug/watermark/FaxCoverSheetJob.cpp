/*
 * Builds a fax cover page as printer data in a buffer of its own. Generate picks a PostScript or
 * PCL injector from the "PDLKind" value, lets Begin write the opening, draws the text blocks into
 * a separate spooler, then appends that output and the closing from End. The layout works in
 * screen pixels and moves down the page through box.top. A text that takes no height stops the
 * drawing of later ones. If the setup fails, the buffer comes back empty.
 */
#include "FaxCoverSheetJob.h"

#include <cmath>
#include <cstdio>

#include "JobNumber.h"
#include "MiniGdiDrivers.h"
#include "model/DataMgr.h"
#include "model/DeviceModelMgr.h"
#include "pal/screen_gdi.h"
#include "pal/spooler.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

constexpr UINT kSenderTitle = 22547;
constexpr UINT kRecipientTitle = 22548;
constexpr UINT kMessageTitle = 22549;
constexpr UINT kSenderLabelA = 22550;
constexpr UINT kSenderLabelB = 22551;

void Put(SpoolBuffer* b, const std::string& text) { b->Append(text.data(), static_cast<uint32_t>(text.size())); }

void PutBytes(SpoolBuffer* b, std::initializer_list<BYTE> bytes) {
  b->Append(std::data(bytes), static_cast<uint32_t>(bytes.size()));
}

// The two numbers of a "PaperDimension" value, whether the manager hands
// them as two values or as one pair text; a missing one counts as 0.
void ParseDimension(const std::vector<std::string>& values, int32_t out[2]) {
  std::string text;
  // The added space keeps two values apart: "210000" and "297000" become "210000 297000 ", which
  // reads as two numbers and not one long one.
  for (const std::string& v : values) text += v + " ";
  int found = 0;
  for (size_t at = 0; at < text.size() && found < 2;) {
    if (text[at] < '0' || text[at] > '9') {
      ++at;
      continue;
    }
    int64_t n = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      // Growth stops once n reaches INT32_MAX, so the 64-bit value can't overflow; the clamp below
      // then fits it into 32 bits. "99999999999" stops at 9999999999 and gives 2147483647. The
      // rest of the digits are still skipped, so they don't become the second number.
      if (n < INT32_MAX) n = n * 10 + (text[at] - '0');
      ++at;
    }
    out[found++] = static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
  }
}

// One generation's drawing: texts laid out in screen pixels, drawn on the
// device through the surface's world transform.
struct CoverDrawContext {
  CGraphics* surface;
  HDC pathDc;
  HDC screenDc;
  GDIInfo screen;
  const CoverSheetDescription* cover;
  IDataMgr* data;
  std::u16string strings;
  LOGFONTW regular{};
  LOGFONTW bold{};
  RECT box{};
  int line = 0;
  bool failed = false;

  std::u16string Resource(UINT id) const {
    std::u16string text;
    // Without a data manager or a DLL name nothing is loaded, and a failed load is cleared, so the
    // result is an empty string in each case.
    if (data && !strings.empty() && !data->LoadResourceString(strings, id, text)) text.clear();
    return text;
  }

  // The height the text takes in the box's width on the screen.
  int Measure(const std::u16string& text, const LOGFONTW& font, UINT format) const {
    HDC dc = screenDc ? screenDc : pathDc;
    HFONT created = CreateFontIndirectW(&font);
    HGDIOBJ previous = created ? SelectObject(dc, created) : nullptr;
    // DT_CALCRECT makes DrawTextW change the rectangle and draw nothing, so it works on a copy and
    // leaves box alone.
    RECT r = box;
    const int height = DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
    if (created) {
      // The old font must be selected again first, because a font should not be deleted while a DC
      // is using it.
      SelectObject(dc, previous);
      DeleteObject(created);
    }
    return height;
  }

  // Draws the text in the box down to `bottom`; a text that takes no height
  // ends the page.
  void Draw(const std::u16string& text, const LOGFONTW& font, LONG bottom, UINT format = DT_WORDBREAK) {
    if (failed) return;
    // The transform starts from identity for each text, so the scales don't multiply from one text
    // to the next. With 96 screen pixels and 600 device dots per inch the scale is 6.25.
    surface->transform = XFORM{1, 0, 0, 1, 0, 0};
    surface->Scale(static_cast<FLOAT>(surface->resolution[0]) / static_cast<FLOAT>(screen.x),
                   static_cast<FLOAT>(surface->resolution[1]) / static_cast<FLOAT>(screen.y));
    CFont f(font);
    CPath path;
    RECT r = box;
    r.bottom = bottom;
    int height = 0;
    path.AddText(text, f, r, format, &height);
    if (!path.points.empty()) surface->FillPath(CSolidBrush(RGB(0, 0, 0)), path);
    if (height == 0) {
      failed = true;
      return;
    }
    box.top += height;
  }

  void DrawLine(const std::u16string& text) {
    // An empty field is left out here, before Draw could take its zero height as the end of the
    // page.
    if (text.empty()) return;
    // The height is measured first, so a text that wraps gets the room for all of its lines.
    Draw(text, regular, box.top + Measure(text, regular, DT_WORDBREAK));
  }

  void SenderBlock() {
    const CoverSheetDescription& c = *cover;
    if (!c.senderBlock || (c.sender1.empty() && c.sender2.empty() && c.sender3.empty() && c.senderA.empty() &&
                           c.senderB.empty()))
      return;
    Draw(Resource(kSenderTitle), bold, box.top + line);
    DrawLine(c.sender1);
    DrawLine(c.sender2);
    DrawLine(c.sender3);
    // A labelled line without its text leaves its label out too.
    if (!c.senderA.empty()) DrawLine(Resource(kSenderLabelA) + c.senderA);
    if (!c.senderB.empty()) DrawLine(Resource(kSenderLabelB) + c.senderB);
    box.top += line / 2;
  }

  void RecipientBlock() {
    const CoverSheetDescription& c = *cover;
    // Mode 1 uses the list and mode 2 the free text. Other modes, or a mode whose data is empty,
    // draw no title either.
    const bool list = c.recipientMode == 1 && !c.recipients.empty();
    const bool free = c.recipientMode == 2 && !c.recipientText.empty();
    if (failed || (!list && !free)) return;
    Draw(Resource(kRecipientTitle), bold, box.top + line);
    if (free) {
      Draw(c.recipientText, regular, box.top + line, DT_WORDBREAK | DT_NOCLIP);
    } else {
      std::u16string joined;
      // Recipients are joined with single spaces into one wrapping text: "Ann" and "Bob" give "Ann
      // Bob".
      for (const std::u16string& r : c.recipients) joined += (joined.empty() ? u"" : u" ") + r;
      Draw(joined, regular, box.top + 25 * line);
    }
    box.top += line / 2;
  }

  void MessageBlock() {
    const CoverSheetDescription& c = *cover;
    if (failed || c.message.empty()) return;
    Draw(Resource(kMessageTitle), bold, box.top + line);
    // The message gets up to 15 lines but stops short of the sheet's end: at 96 pixels per inch, y
    // 1075 for A4 (paper 0) and 1008 for Letter (paper 1).
    LONG bottom = box.top + 15 * line;
    if (c.paper == 0) bottom = std::min(bottom, static_cast<LONG>(11.2 * screen.y));
    if (c.paper == 1) bottom = std::min(bottom, static_cast<LONG>(10.5 * screen.y));
    Draw(c.message, regular, bottom);
  }

  void DrawPage() {
    // This is 12 points in pixels: 16 at 96 per inch. The minus sign asks GDI for character height
    // and not cell height.
    regular.lfHeight = -MulDiv(12, screen.x, 72);
    regular.lfWeight = 400;
    regular.lfCharSet = 1;
    std::u16string face = u"MS Shell Dlg";
    // copy() adds no terminator. The last element stays free, and the zero-initialized structure
    // supplies the end of the string.
    face.copy(reinterpret_cast<char16_t*>(regular.lfFaceName), LF_FACESIZE - 1);
    bold = regular;
    bold.lfWeight = 700;
    // The line height needs the finished font, and the blocks below take their spacing and limits
    // from it.
    line = Measure(u" ", regular, 0);
    // The box starts half an inch in and 1.5 inches down and is 7 inches wide: at 96 pixels per
    // inch, left 48, top 144 and right 720.
    box.left = static_cast<LONG>(0.5 * screen.x);
    box.top = static_cast<LONG>(1.5 * screen.y);
    box.right = box.left + 7 * screen.x;
    SenderBlock();
    RecipientBlock();
    MessageBlock();
  }
};

}  // namespace

void CDFaxCoverSheetInjection_PS::Begin(const std::string&, const int32_t paperSize[2], const int32_t resolution[2],
                                        SpoolBuffer** buffer) {
  auto points = [](int32_t microns) {
    // Microns become points rounded to the nearest: 210000 gives 595 and 297000 gives 842.
    return static_cast<long>(std::trunc(microns / 1000.0 / 25.4 * 72 + 0.5));
  };
  char text[512];
  std::snprintf(text, sizeof text,
                "%%%%DFax Cover Sheet\r\nsave\r\n<</PageSize [%ld %ld]>>setpagedevice\r\n0 %ld translate\r\n",
                points(paperSize[0]), points(paperSize[1]), points(paperSize[1]));
  // The origin has moved up by the page height, so the negative y scale makes y run downwards, as
  // in GDI. The second scale turns device dots into points, 72/600 = 0.12 at 600 dpi. A resolution
  // of 0 gives 0 and no division by zero.
  const std::string scale = FixedNumber(1.0, 2) + " " + FixedNumber(-1.0, 2) + " scale\r\n" +
                            FixedNumber(resolution[0] ? 72.0 / resolution[0] : 0.0, 2) + " " +
                            FixedNumber(resolution[1] ? 72.0 / resolution[1] : 0.0, 2) + " scale\r\n";
  Put(*buffer, text + scale);
}

// The restore pairs with the save in Begin, so the page's settings don't carry over into what
// follows.
void CDFaxCoverSheetInjection_PS::End(SpoolBuffer** buffer) { Put(*buffer, "showpage\r\nrestore\r\n"); }

void CDFaxCoverSheetInjection_PCL::Begin(const std::string& paperName, const int32_t[2], const int32_t[2],
                                         SpoolBuffer** buffer) {
  PutBytes(*buffer, {0xC0, 0x00, 0xF8, 0x28});
  // Other papers have no media code settled: only the orientation is sent.
  BYTE media = 0xFF;
  if (paperName == "A4") media = 2;
  else if (paperName == "Letter") media = 0;
  if (media == 0xFF) return;
  PutBytes(*buffer, {0xC0, media, 0xF8, 0x25, 0xC0, 0x01, 0xF8, 0x26, 0x43, 0x61});
}

void CDFaxCoverSheetInjection_PCL::End(SpoolBuffer** buffer) { PutBytes(*buffer, {0x60, 0x44}); }

std::unique_ptr<SpoolBuffer> CFaxCoverSheetJobGenerator<CDeviceModelMgr>::Generate(IDataMgr* data, HANDLE printer,
                                                                                   const CoverSheetDescription& cover,
                                                                                   const DEVMODEW* devmode) {
  auto result = std::make_unique<SpoolBuffer>();
  // The cast gives null for a manager of another type, which then counts as a missing one.
  auto* manager = data ? dynamic_cast<CDeviceModelMgr*>(data->GetDeviceModelMgr()) : nullptr;
  if (!manager || !printer || !devmode) return result;

  PrinterInfoBuffer info(printer);
  info.level = 2;
  if (!info.Get() || !info.buffer) return result;
  // p2 points into info's buffer, so info has to outlive each use of it.
  const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.buffer);
  if (!p2->pPrinterName) return result;
  HDC printer_dc = CreateDCW(u"WINSPOOL", p2->pPrinterName, nullptr, p2->pDevMode);
  if (!printer_dc) return result;
  HDC memory = CreateCompatibleDC(printer_dc);
  // The printer DC serves just to create the compatible memory DC and can go at once.
  DeleteDC(printer_dc);
  if (!memory) return result;

  std::unique_ptr<IDFaxCoverSheetInjection> injector;
  std::string pdl;
  if (manager->GetValue("PDLKind", pdl) == S_OK) {
    if (pdl == "PS") injector = std::make_unique<CDFaxCoverSheetInjection_PS>();
    else if (pdl == "PCL") injector = std::make_unique<CDFaxCoverSheetInjection_PCL>();
  }
  // The injector is settled before anything is written, so an unknown or missing "PDLKind" gives
  // an empty buffer and not half a page.
  if (!injector) {
    DeleteDC(memory);
    return result;
  }
  {
    // The inner scope destroys the surface, the print DC and the spooler before the memory DC they
    // work on is deleted. The spooler is declared first, so it outlives the DC that points to it.
    CXSpooler spooler;
    CPrintDC dc(memory, manager, devmode);
    dc.SetSpooler(&spooler);
    CGraphics surface(&dc);

    const std::string paper = cover.paper == 0 ? "A4" : cover.paper == 1 ? "Letter" : "";
    int32_t size[2] = {0, 0};
    std::vector<std::string> values;
    if (!paper.empty() && manager->GetOptionAttributeValues("PaperSize", paper, "PaperDimension", values) == S_OK)
      ParseDimension(values, size);
    const int32_t resolution[2] = {surface.resolution[0], surface.resolution[1]};
    SpoolBuffer* b = result.get();
    injector->Begin(paper, size, resolution, &b);

    CoverDrawContext context{&surface, memory, GetDC(nullptr), *screen_, &cover, data, {}};
    if (!data->GetDefaultResourceDll("String", context.strings)) context.strings.clear();
    context.DrawPage();
    // GetDC may have failed; Measure then used the memory DC, and there is nothing to release.
    if (context.screenDc) ReleaseDC(nullptr, context.screenDc);

    // The drawing was collected apart from the result, so it lands between the opening from Begin
    // and the closing from End.
    b->Append(spooler.buffer.data(), spooler.buffer.size());
    injector->End(&b);
  }
  DeleteDC(memory);
  return result;
}

}  // namespace Kvpf
