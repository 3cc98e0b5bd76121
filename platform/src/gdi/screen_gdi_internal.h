// What the window manager's painting needs of the screen GDI.
#pragma once

#include "pal/screen_gdi.h"

namespace pal::printcore {
class HostSession;
struct HostSettings;
}

namespace pal::gdi {

// A context on a window (its top-level window's picture, clipped to it);
// null for a handle that is no window. Released by ReleaseDC.
// A context of a window's client area. With `parent_clip`, for the
// standard controls that draw on their parent (Windows' CS_PARENTDC), it
// reaches as far as the parent's client area does.
HDC WindowDc(HWND window, bool parent_clip = false);
// A context of a whole window, its frame included (GetWindowDC); for a
// top-level window, its client area's.
HDC WholeWindowDc(HWND window);
// Frees a screen, window or memory context; false for any other handle.
bool DeleteScreenDc(HDC dc);
// The picture of a top-level window sized to it, made on first use; null
// for a handle that is no window.
SURFOBJ* Picture(HWND top_level);
// Writes a bitmap of this GDI as a PNG file at a Windows path.
BOOL SaveBitmapPng(HBITMAP bitmap, const std::u16string& path);
// Whether a handle is a printer's context (CreateDCW on a printer).
bool IsPrinterDc(HDC dc);
// The core set for the printer of a printer's context, with a reference for
// the caller; null for any other context or a printer without one.
IUnknown* PrinterDcCore(HDC dc);
// The state and drawing of a printer's context, made when the context is
// and dropped with it.
void AttachPrinterDc(HDC dc, pal::printcore::HostSession* session);
void DetachPrinterDc(HDC dc);
// Whether the printer's configuration module takes document events.
bool HasDocumentEvents(const std::u16string& printer);
// A printer's context on which the print-core host prints with its own
// plug-in, core and page, the configuration module's document events
// around each step as for any printer context; null with the last error
// when it cannot be made. The context's session, null for any other.
// `message` takes what the session said when it could not open.
HDC CreateHostDc(const pal::printcore::HostSettings& settings, const DEVMODEW* devmode, std::string* message);
pal::printcore::HostSession* PrinterDcSession(HDC dc);
// Deletes a printer's context as DeleteDC does; given `calls`, they take
// the calls its session recorded, to its end.
BOOL DeleteHostDc(HDC dc, std::vector<std::string>* calls);
// Whether a top-level window has its picture, of its client area's size.
bool HasPicture(HWND top_level);
// Drops the pictures, regions and layers of windows that are gone.
void ForgetGonePictures();
// Composes the screen from the top-level windows' pictures as they stand;
// false when there is no memory for it.
bool ComposeScreen();
// Writes the screen as last composed as a PNG file at a Windows path.
BOOL SaveScreenPng(const std::u16string& path);
// A pixel of the screen as last composed; CLR_INVALID outside it.
COLORREF ScreenPixel(int x, int y);
// Whether a point of the screen lies in the window's region (true for a
// window without one).
bool WindowRegionContains(HWND window, POINT point);

// A single line DrawTextW drew: its text, how wide it is and how wide the
// rectangle it was drawn in, and whether it was cut with an ellipsis.
struct DrawnLine {
  std::u16string text;
  int needed = 0;
  int room = 0;
  bool ellipsis = false;
};
// While set, DrawTextW notes on this thread each single line it draws (not
// the ones it only measures); null stops it.
void NoteDrawnLines(std::vector<DrawnLine>* into);

}  // namespace pal::gdi
