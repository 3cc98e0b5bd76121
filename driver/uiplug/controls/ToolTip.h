// Kvpf::CToolTip: the one window of the common controls' tool-tip class that
// a display object shows its tips with. Each control registers its window
// as a tool whose text is asked for (TTN_GETDISPINFOW) each time a tip
// shows; a display may also add tools with fixed texts.
#pragma once

#include <string>

#include "pal/controls.h"
#include "pal/user.h"

namespace Kvpf {

// The module the tool-tip window and the tools belong to: the plug-in's.
HINSTANCE GetControlsModule();

class CToolTip {
 public:
  CToolTip() = default;
  // The window goes with its owner.
  virtual ~CToolTip() = default;
  CToolTip(const CToolTip&) = delete;
  CToolTip& operator=(const CToolTip&) = delete;

  // False when the window cannot be made; a non-zero width limits the tips.
  virtual bool Create(HWND owner, int maxTipWidth);
  virtual bool AddRectTool(UINT_PTR toolId, const RECT& rect, const std::u16string& text);
  virtual bool AddTool(HWND window, const std::u16string& text);
  virtual bool AddCallbackTool(HWND window);
  virtual void UpdateToolText(HWND window, const std::u16string& text);
  virtual void UpdateRectToolText(UINT_PTR toolId, const std::u16string& text);
  virtual void SetToolRect(UINT_PTR toolId, const RECT& rect);
  virtual void Update();

  HWND GetOwner() const { return owner_; }
  HWND GetWindow() const { return window_; }
  // The size of the tool records passed: the version-2 record on
  // Windows 2000, the full record on every other system.
  UINT GetRecordSize() const { return recordSize_; }

 private:
  TOOLINFOW Record(UINT flags, UINT_PTR id, LPCWSTR text) const;

  HWND owner_ = nullptr;
  HWND window_ = nullptr;
  UINT recordSize_ = sizeof(TOOLINFOW);
};

}  // namespace Kvpf
