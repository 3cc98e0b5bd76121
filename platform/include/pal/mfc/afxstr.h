// The class library's wide text object. It stores UTF-16 code units with a
// terminating NUL so that it passes as LPCWSTR wherever a call takes text;
// narrow text is converted from the ANSI code page on the way in. Positions
// and lengths count code units. Positions out of range are pulled into the
// text rather than refused, as callers written for the class expect.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "pal/export.h"
#include "pal/types.h"

class PAL_API CString {
 public:
  CString() = default;
  CString(const WCHAR* text);  // null gives the empty text
  CString(const WCHAR* text, int length);
  CString(const char* text);  // ANSI code page; null gives the empty text
  CString(WCHAR ch, int repeat = 1);
  CString(std::u16string text) : text_(std::move(text)) {}

  int GetLength() const { return static_cast<int>(text_.size()); }
  BOOL IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  WCHAR GetAt(int index) const { return text_.at(static_cast<size_t>(index)); }
  WCHAR operator[](int index) const { return GetAt(index); }
  LPCWSTR GetString() const { return text_.c_str(); }
  operator LPCWSTR() const { return text_.c_str(); }
  // The text as the rest of the code base holds text.
  const std::u16string& str() const { return text_; }

  CString& operator=(const WCHAR* text);
  CString& operator=(const char* text);
  CString& operator+=(const CString& more);
  CString& operator+=(const WCHAR* more);
  CString& operator+=(WCHAR ch);

  // Ordinal: code unit by code unit (negative, 0, positive). NoCase folds
  // ASCII letters only, so the answer never depends on the user's locale.
  int Compare(const WCHAR* other) const;
  int CompareNoCase(const WCHAR* other) const;

  // printf-style with the layer's wide formatter (%s wide, %S narrow). A
  // format the formatter refuses leaves the text empty.
  void Format(const WCHAR* format, ...);
  void FormatV(const WCHAR* format, va_list args);

  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;
  // -1 when absent or when start lies past the text; an empty `what` is
  // found at start.
  int Find(WCHAR ch, int start = 0) const;
  int Find(const WCHAR* what, int start = 0) const;
  int ReverseFind(WCHAR ch) const;

  CString& MakeUpper();
  CString& MakeLower();
  // Without an argument: space, tab, CR, LF, VT and FF.
  CString& Trim();
  CString& Trim(WCHAR ch);
  CString& Trim(const WCHAR* set);
  CString& TrimLeft();
  CString& TrimRight();

  // The string of `id` in the module's string table in the user's language
  // (the application's module without one). FALSE, and the text unchanged,
  // when there is no such string.
  BOOL LoadString(UINT id);
  BOOL LoadString(HINSTANCE module, UINT id);

  // Room for at least minLength code units and a NUL, holding the text.
  // ReleaseBuffer ends the text at the first NUL (-1) or at newLength; no
  // other member may be called between the two.
  LPWSTR GetBuffer(int minLength = 0);
  LPWSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

 private:
  CString& TrimSet(std::u16string_view set, bool left, bool right);
  std::u16string text_;
};

PAL_API CString operator+(const CString& a, const CString& b);
PAL_API CString operator+(const CString& a, const WCHAR* b);
PAL_API CString operator+(const WCHAR* a, const CString& b);
PAL_API CString operator+(const CString& a, WCHAR b);

inline bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
inline bool operator==(const CString& a, const WCHAR* b) { return a.Compare(b) == 0; }
inline bool operator==(const WCHAR* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const WCHAR* b) { return !(a == b); }
inline bool operator!=(const WCHAR* a, const CString& b) { return !(a == b); }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
