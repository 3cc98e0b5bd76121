// A BSTR owned for the length of one call; a text that cannot be allocated
// throws ComError (E_OUTOFMEMORY).
#pragma once

#include <string>

#include "engine/EngineXmlReader.h"

class Bstr {
 public:
  explicit Bstr(const WCHAR* text) : b_(SysAllocString(text ? text : u"")) {
    if (!b_) throw ComError{E_OUTOFMEMORY};
  }
  Bstr() = default;
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  operator BSTR() const { return b_; }
  BSTR* Out() { return &b_; }
  std::u16string Text() const { return b_ ? std::u16string(b_, SysStringLen(b_)) : std::u16string(); }

 private:
  BSTR b_ = nullptr;
};
