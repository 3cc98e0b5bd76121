#include "pal/mfc/afxstr.h"

#include <algorithm>

#include "pal/codepage.h"
#include "pal/mfc/afxwin.h"
#include "pal/resources.h"
#include "pal/strings.h"

namespace {
std::u16string FromAnsi(const char* text) {
  if (!text || !*text) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 1) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

size_t Clamp(int value, size_t limit) {
  if (value < 0) return 0;
  return std::min(static_cast<size_t>(value), limit);
}

constexpr std::u16string_view kBlanks = u" \t\r\n\v\f";
}  // namespace

CString::CString(const WCHAR* text) : text_(text ? text : u"") {}
CString::CString(const WCHAR* text, int length) {
  if (text && length > 0) text_.assign(text, static_cast<size_t>(length));
}
CString::CString(const char* text) : text_(FromAnsi(text)) {}
CString::CString(WCHAR ch, int repeat) : text_(static_cast<size_t>(std::max(repeat, 0)), ch) {}

CString& CString::operator=(const WCHAR* text) {
  text_ = text ? text : u"";
  return *this;
}
CString& CString::operator=(const char* text) {
  text_ = FromAnsi(text);
  return *this;
}
CString& CString::operator+=(const CString& more) {
  text_ += more.text_;
  return *this;
}
CString& CString::operator+=(const WCHAR* more) {
  if (more) text_ += more;
  return *this;
}
CString& CString::operator+=(WCHAR ch) {
  text_ += ch;
  return *this;
}

int CString::Compare(const WCHAR* other) const {
  const WCHAR* a = text_.c_str();
  const WCHAR* b = other ? other : u"";
  while (*a && *a == *b) ++a, ++b;
  return (*a > *b) - (*a < *b);
}
int CString::CompareNoCase(const WCHAR* other) const { return _wcsicmp(text_.c_str(), other ? other : u""); }

void CString::Format(const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(const WCHAR* format, va_list args) {
  text_.clear();
  if (!format) return;
  va_list measure;
  va_copy(measure, args);
  int n = _vsnwprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (n <= 0) return;
  std::u16string out(static_cast<size_t>(n), u'\0');
  // One more than the length so that the formatter can end it with its NUL.
  if (_vsnwprintf(out.data(), out.size() + 1, format, args) == n) text_ = std::move(out);
}

CString CString::Left(int count) const { return CString(text_.substr(0, Clamp(count, text_.size()))); }
CString CString::Mid(int first) const { return Mid(first, GetLength()); }
CString CString::Mid(int first, int count) const {
  size_t from = Clamp(first, text_.size());
  return CString(text_.substr(from, Clamp(count, text_.size() - from)));
}
CString CString::Right(int count) const {
  size_t n = Clamp(count, text_.size());
  return CString(text_.substr(text_.size() - n));
}

int CString::Find(WCHAR ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  size_t at = text_.find(ch, static_cast<size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}
int CString::Find(const WCHAR* what, int start) const {
  if (!what || start < 0 || start > GetLength()) return -1;
  size_t at = text_.find(what, static_cast<size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}
int CString::ReverseFind(WCHAR ch) const {
  size_t at = text_.rfind(ch);
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

CString& CString::MakeUpper() {
  if (!text_.empty()) CharUpperW(text_.data());
  return *this;
}
CString& CString::MakeLower() {
  if (!text_.empty()) CharLowerW(text_.data());
  return *this;
}

CString& CString::TrimSet(std::u16string_view set, bool left, bool right) {
  if (right) {
    size_t end = text_.find_last_not_of(set);
    text_.erase(end == std::u16string::npos ? 0 : end + 1);
  }
  if (left) text_.erase(0, std::min(text_.find_first_not_of(set), text_.size()));
  return *this;
}
CString& CString::Trim() { return TrimSet(kBlanks, true, true); }
CString& CString::Trim(WCHAR ch) { return TrimSet(std::u16string_view(&ch, 1), true, true); }
CString& CString::Trim(const WCHAR* set) { return set ? TrimSet(set, true, true) : *this; }
CString& CString::TrimLeft() { return TrimSet(kBlanks, true, false); }
CString& CString::TrimRight() { return TrimSet(kBlanks, false, true); }

BOOL CString::LoadString(UINT id) { return LoadString(AfxGetInstanceHandle(), id); }
BOOL CString::LoadString(HINSTANCE module, UINT id) {
  // Size 0 gives the string in place and its whole length, so a long string
  // is never cut to a guessed buffer.
  const WCHAR* in_place = nullptr;
  int n = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&in_place), 0);
  if (n <= 0 || !in_place) return FALSE;
  text_.assign(in_place, static_cast<size_t>(n));
  return TRUE;
}

LPWSTR CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) text_.resize(static_cast<size_t>(minLength));
  return text_.data();
}
LPWSTR CString::GetBufferSetLength(int length) {
  text_.resize(static_cast<size_t>(std::max(length, 0)));
  return text_.data();
}
void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0)
    text_.resize(std::char_traits<char16_t>::length(text_.c_str()));
  else
    text_.resize(std::min(static_cast<size_t>(newLength), text_.size()));
}

CString operator+(const CString& a, const CString& b) { return CString(a.str() + b.str()); }
CString operator+(const CString& a, const WCHAR* b) { return CString(a) += b; }
CString operator+(const WCHAR* a, const CString& b) { return CString(a) += b; }
CString operator+(const CString& a, WCHAR b) { return CString(a) += b; }
