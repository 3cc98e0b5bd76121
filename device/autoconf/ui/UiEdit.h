// Edit fields that check what the user types: the four numbers of an IPv4
// address, a printer name or address, an IPX address, and the SNMP
// community.
#pragma once

#include <cstddef>
#include <string>

#include "pal/types.h"

class CUiEditControl {
 public:
  // The field's controls are `count` edits with ids from `first_id` on.
  CUiEditControl(int first_id, int count) : first_id_(first_id), count_(count) {}
  virtual ~CUiEditControl() = default;

  virtual void Attach(HWND dialog) { dialog_ = dialog; }
  virtual void Enable(bool on);
  virtual void Disable() { Enable(false); }
  // A command of the dialog; true when it was one of the field's edits.
  virtual bool OnCommand(int id, int code);
  // The field's value as text; false when it holds none.
  virtual bool GetValue(char* out, std::size_t size);
  virtual bool SetValue(const char* text);
  virtual void Init(HWND dialog, const char* initial);

  int FirstId() const { return first_id_; }
  bool Holds(int id) const { return id >= first_id_ && id < first_id_ + count_; }

 protected:
  static constexpr int kMaxControls = 4;
  HWND Edit(int index) const;
  std::u16string Text(int index) const;
  // The control's last accepted text back, the caret where the refused
  // character went, and a beep.
  void Refuse(int index);
  virtual void OnChange(int index) { (void)index; }

  int first_id_;
  int count_;
  HWND dialog_ = nullptr;
  std::u16string accepted_[kMaxControls];
  bool restoring_ = false;
};

// Four edits of at most three digits: "%d.%d.%d.%d".
class CTcpipControl : public CUiEditControl {
 public:
  explicit CTcpipControl(int first_id) : CUiEditControl(first_id, 4) {}
  bool GetValue(char* out, std::size_t size) override;
  bool SetValue(const char* text) override;
  void Init(HWND dialog, const char* initial) override;

 protected:
  void OnChange(int index) override;
};

// A printer name, IPv4 or IPv6 address: letters, digits, '-', '.', ':', '_'.
class CInetAddrControl : public CUiEditControl {
 public:
  explicit CInetAddrControl(int first_id) : CUiEditControl(first_id, 1) {}
  bool GetValue(char* out, std::size_t size) override;
  bool SetValue(const char*) override { return true; }
  void Init(HWND dialog, const char* initial) override;

 protected:
  void OnChange(int index) override;
};

// An IPX address: network number (8 hexadecimal digits) and node number (12).
class CIpxControl : public CUiEditControl {
 public:
  explicit CIpxControl(int first_id) : CUiEditControl(first_id, 2) {}
  bool GetValue(char* out, std::size_t size) override;
  bool SetValue(const char*) override { return false; }
  void Init(HWND dialog, const char* initial) override;

 protected:
  void OnChange(int index) override;
};

// The SNMP community, masked; shown with its two labels only when the caller
// set a community.
class CCommuNamControl : public CUiEditControl {
 public:
  CCommuNamControl(int edit_id, int note_id, int label_id)
      : CUiEditControl(edit_id, 1), note_id_(note_id), label_id_(label_id) {}
  void SetShown(bool shown) { shown_ = shown; }
  bool Shown() const { return shown_; }
  bool GetValue(char*, std::size_t) override { return false; }
  bool SetValue(const char* text) override;
  void Init(HWND dialog, const char* initial) override;
  // The text as typed, up to 32 characters.
  int GetTextW(WCHAR* out, int capacity) const;
  // The text the field was shown with, masked again unless it is empty.
  void RestorePreset();

 protected:
  void OnChange(int index) override;

 private:
  int note_id_;
  int label_id_;
  bool shown_ = false;
  std::u16string preset_;
};
