// The soft drop shadow around every page and skin message box: a layered,
// click-through pop-up owned by the page, a few pixels larger on every
// side, that carries a per-pixel-alpha image of a blurred border and
// follows the page by subclassing its window procedure.
#pragma once

#include <cstdint>

#include "pal/screen_gdi.h"
#include "pal/types.h"
#include "pal/user.h"

class CFrameShadow {
 public:
  CFrameShadow();
  // Normally the owner's WM_DESTROY and WM_NCDESTROY have taken the shadow
  // window and the owner's entry already. A shadow that goes while its
  // owner lives (a page object whose window outlives its members) gives the
  // owner its procedure back and takes its window and entry with it, so
  // that no message reaches the gone object.
  virtual ~CFrameShadow();
  CFrameShadow(const CFrameShadow&) = delete;
  CFrameShadow& operator=(const CFrameShadow&) = delete;

  // Binds UpdateLayeredWindow from USER32.DLL and registers the shadow's
  // window class under `instance`: 1 on success; 0 when the system lacks
  // the function (no shadow is ever shown then) or when it was bound
  // already.
  static BOOL RegisterWindowClass(HINSTANCE instance);
  // Gives the owner its shadow: once per owner (later calls, such as those
  // of every WM_SHOWWINDOW, do nothing), and only after registration.
  void Create(HWND owner);
  // Shows the shadow above its owner with a fresh image when it is created,
  // not minimised and allowed to show; hides it otherwise.
  void SyncVisibility(HWND owner);
  // Builds the image for the owner's window rectangle and puts it on screen.
  void Redraw(HWND owner);
  // Fills `image`, a bottom-up 32-bit image of (w + 2 size) x (h + 2 size)
  // pixels for the owner's window rectangle `rect`, with premultiplied
  // shadow pixels: the blurred frame around the owner's shape (its window
  // region, or the rectangle) and transparency over the owner. Writes
  // nothing outside the image.
  void ComputeShadowImage(uint32_t* image, HWND owner, const RECT& rect) const;
  // The owner's procedure while its shadow exists.
  static LRESULT OwnerSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // An owner that clears it before it is shown gets no visible shadow.
  void SetShown(BOOL shown) { m_shown = shown; }
  HWND GetShadowWindow() const { return m_hShadow; }
  // The shadow serving the owner, null when it has none.
  static CFrameShadow* FromOwner(HWND owner);

 private:
  static constexpr uint8_t kCreated = 1;
  static constexpr uint8_t kVisible = 2;

  HWND m_hShadow = nullptr;
  HWND m_hOwner = nullptr;
  WNDPROC m_prevProc = nullptr;
  uint8_t m_state = 0;
  DWORD m_opacity = 75;
  DWORD m_blurWidth = 5;
  int m_size = 5;
  int m_offsetX = 0;
  int m_offsetY = 0;
  DWORD m_lastSize = 0;  // lParam of the owner's last WM_SIZE
  BOOL m_redrawPending = FALSE;
  COLORREF m_color = 0x000000;
  BOOL m_shown = TRUE;
};
