// FormatMessageW: message texts with numbered inserts, from a string or from
// the system's texts for Win32 error codes. Each insert is formatted through
// the runtime formatter of the layer with the printf spec the message gives.
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "pal/errors.h"
#include "pal/memory.h"
#include "pal/strings.h"

namespace {

// The longest message the formatter makes, as the 64K-byte limit of Windows.
constexpr int kMaxMessage = 32 * 1024;

// The system's texts for the error codes the layer answers.
struct SystemMessage {
  DWORD code;
  const char16_t* text;
};

constexpr SystemMessage kSystemMessages[] = {
    {ERROR_SUCCESS, u"The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, u"Incorrect function."},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, u"Access is denied."},
    {ERROR_INVALID_HANDLE, u"The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command."},
    {ERROR_OUTOFMEMORY, u"Not enough memory resources are available to complete this operation."},
    {ERROR_SHARING_VIOLATION, u"The process cannot access the file because it is being used by another process."},
    {ERROR_NOT_SUPPORTED, u"The request is not supported."},
    {ERROR_BAD_NET_NAME, u"The network name cannot be found."},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect."},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_PROC_NOT_FOUND, u"The specified procedure could not be found."},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists."},
    {ERROR_MORE_DATA, u"More data is available."},
    {ERROR_NO_MORE_ITEMS, u"No more data is available."},
    {ERROR_NO_UNICODE_TRANSLATION, u"No mapping for the Unicode character exists in the target multi-byte code page."},
    {ERROR_NOT_FOUND, u"Element not found."},
    {ERROR_CANCELLED, u"The operation was canceled by the user."},
    {ERROR_TIMEOUT, u"This operation returned because the timeout period expired."},
};

std::optional<std::u16string> SystemText(DWORD id) {
  // An HRESULT of the Win32 facility has the text of its code.
  if ((id & 0xFFFF0000u) == 0x80070000u) id &= 0xFFFF;
  for (const SystemMessage& m : kSystemMessages)
    if (m.code == id) return std::u16string(m.text) + u"\r\n";
  return std::nullopt;
}

// The values of the inserts: from the array, or read from the va_list in
// order as far as the highest insert asked for so far.
class Arguments {
 public:
  Arguments(va_list* list, bool is_array) : list_(list), is_array_(is_array) {}

  std::optional<DWORD_PTR> Get(size_t index) {  // 0-based
    if (!list_) return std::nullopt;
    if (is_array_) return reinterpret_cast<const DWORD_PTR*>(list_)[index];
    while (read_.size() <= index) read_.push_back(va_arg(*list_, DWORD_PTR));
    return read_[index];
  }

 private:
  va_list* list_;
  bool is_array_;
  std::vector<DWORD_PTR> read_;
};

// One insert: "%" + spec filled with the insert's value (and the values after
// it for each '*'). Only integer, character, string and pointer conversions.
std::optional<std::u16string> FormatInsert(const std::u16string& spec, size_t index, Arguments& args) {
  size_t i = 0;
  while (i < spec.size() && std::u16string_view(u"-+ #0").find(spec[i]) != std::u16string_view::npos) ++i;
  std::vector<int> stars;
  auto number = [&]() -> bool {
    if (i < spec.size() && spec[i] == u'*') {
      auto v = args.Get(index + stars.size());
      if (!v) return false;
      stars.push_back(static_cast<int>(*v));
      ++i;
    } else {
      while (i < spec.size() && spec[i] >= u'0' && spec[i] <= u'9') ++i;
    }
    return true;
  };
  if (!number()) return std::nullopt;
  if (i < spec.size() && spec[i] == u'.') {
    ++i;
    if (!number()) return std::nullopt;
  }
  bool wide64 = false;
  std::u16string_view rest(spec.data() + i, spec.size() - i);
  for (std::u16string_view size : {u"I64", u"ll", u"I32", u"I", u"hh", u"h", u"l", u"w", u"z"}) {
    if (rest.substr(0, size.size()) == size) {
      wide64 = size == u"I64" || size == u"ll" || size == u"I" || size == u"z";
      rest.remove_prefix(size.size());
      break;
    }
  }
  if (rest.size() != 1 || std::u16string_view(u"cCdiouxXsSp").find(rest[0]) == std::u16string_view::npos)
    return std::nullopt;
  auto value = args.Get(index + stars.size());
  if (!value) return std::nullopt;
  std::u16string fmt = u"%" + spec;
  const WCHAR* f = fmt.c_str();
  auto with = [&](auto v) -> std::optional<std::u16string> {
    // Measured first: a width from the message or an argument must not make
    // the layer build a text of gigabytes.
    int n = stars.size() == 0   ? _snwprintf(nullptr, 0, f, v)
            : stars.size() == 1 ? _snwprintf(nullptr, 0, f, stars[0], v)
                                : _snwprintf(nullptr, 0, f, stars[0], stars[1], v);
    if (n < 0 || n > kMaxMessage) return std::nullopt;
    switch (stars.size()) {
      case 0:
        return pal::FormatWide(f, v);
      case 1:
        return pal::FormatWide(f, stars[0], v);
      default:
        return pal::FormatWide(f, stars[0], stars[1], v);
    }
  };
  switch (rest[0]) {
    case u's':
    case u'S':
    case u'p':
      return with(reinterpret_cast<const void*>(*value));
    case u'c':
    case u'C':
      return with(static_cast<int>(*value));
    case u'd':
    case u'i':
      return wide64 ? with(static_cast<long long>(*value)) : with(static_cast<int>(*value));
    default:
      return wide64 ? with(static_cast<unsigned long long>(*value)) : with(static_cast<unsigned>(*value));
  }
}

// Expands the message; nullopt with the error to report.
std::optional<std::u16string> Expand(std::u16string_view src, DWORD flags, Arguments& args, DWORD* error) {
  const bool ignore_inserts = flags & FORMAT_MESSAGE_IGNORE_INSERTS;
  const bool no_line_breaks = (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) != 0;
  std::u16string out;
  for (size_t i = 0; i < src.size();) {
    char16_t c = src[i];
    if (c == u'\r' || c == u'\n') {
      i += (c == u'\r' && i + 1 < src.size() && src[i + 1] == u'\n') ? 2 : 1;
      out += no_line_breaks ? u" " : u"\r\n";
      continue;
    }
    if (c != u'%') {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t start = i++;
    if (i == src.size()) break;
    c = src[i];
    if (c >= u'1' && c <= u'9') {
      size_t n = c - u'0';
      ++i;
      if (i < src.size() && src[i] >= u'0' && src[i] <= u'9') n = n * 10 + (src[i++] - u'0');
      std::u16string spec = u"s";
      if (i < src.size() && src[i] == u'!') {
        size_t close = src.find(u'!', i + 1);
        if (close == std::u16string_view::npos) {
          *error = ERROR_INVALID_PARAMETER;
          return std::nullopt;
        }
        spec = std::u16string(src.substr(i + 1, close - i - 1));
        i = close + 1;
      }
      if (ignore_inserts) {
        out.append(src.substr(start, i - start));
        continue;
      }
      auto text = FormatInsert(spec, n - 1, args);
      if (!text) {
        *error = ERROR_INVALID_PARAMETER;
        return std::nullopt;
      }
      out += *text;
      if (out.size() > static_cast<size_t>(kMaxMessage)) {
        *error = ERROR_INSUFFICIENT_BUFFER;
        return std::nullopt;
      }
      continue;
    }
    ++i;
    switch (c) {
      case u'0':
        return out;  // ends the message, without a line break
      case u'n':
        out += u"\r\n";
        break;
      case u'r':
        out += u"\r";
        break;
      case u't':
        out += u"\t";
        break;
      default:
        out.push_back(c);
        break;  // %% %. %! "% " and the like
    }
  }
  return out;
}

DWORD Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

}  // namespace

size_t pal::HighestMessageInsert(const WCHAR* text) {
  if (!text) return 0;
  std::u16string_view src = pal::WideView(text);
  size_t highest = 0;
  for (size_t i = 0; i < src.size(); ++i) {
    if (src[i] != u'%' || ++i == src.size()) continue;
    if (src[i] < u'1' || src[i] > u'9') continue;  // %% %n %0 and the like read nothing
    size_t n = src[i] - u'0';
    if (i + 1 < src.size() && src[i + 1] >= u'0' && src[i + 1] <= u'9') n = n * 10 + (src[++i] - u'0');
    size_t stars = 0;
    if (i + 1 < src.size() && src[i + 1] == u'!') {
      size_t close = src.find(u'!', i + 2);
      if (close == std::u16string_view::npos) close = src.size();
      for (size_t k = i + 2; k < close; ++k) stars += src[k] == u'*';
      i = close;
    }
    highest = std::max(highest, n + stars);
  }
  return highest;
}

DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD message_id, DWORD /*language_id*/, LPWSTR buffer, DWORD size,
                     va_list* arguments) {
  try {
    if (!buffer) return Fail(ERROR_INVALID_PARAMETER);
    std::u16string message;
    if (flags & FORMAT_MESSAGE_FROM_STRING) {
      if (!source) return Fail(ERROR_INVALID_PARAMETER);
      message = pal::WideView(static_cast<const WCHAR*>(source));
    } else if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
      auto text = SystemText(message_id);
      if (!text) return Fail(ERROR_MR_MID_NOT_FOUND);
      message = *text;
    } else if (flags & FORMAT_MESSAGE_FROM_HMODULE) {
      return Fail(ERROR_RESOURCE_TYPE_NOT_FOUND);  // modules carry no message tables here
    } else {
      return Fail(ERROR_INVALID_PARAMETER);
    }

    Arguments args(arguments, flags & FORMAT_MESSAGE_ARGUMENT_ARRAY);
    DWORD error = ERROR_SUCCESS;
    auto text = Expand(message, flags, args, &error);
    if (!text) return Fail(error);
    if (text->size() >= 0x7FFFFFFF) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    const size_t needed = text->size() + 1;

    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
      if (text->empty()) {  // nothing to answer: no block for the caller to free
        *reinterpret_cast<LPWSTR*>(buffer) = nullptr;
        return 0;
      }
      size_t chars = std::max<size_t>(needed, size);
      auto* block = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, chars * sizeof(WCHAR)));
      if (!block) return Fail(ERROR_NOT_ENOUGH_MEMORY);
      std::memcpy(block, text->c_str(), needed * sizeof(WCHAR));
      *reinterpret_cast<LPWSTR*>(buffer) = block;
    } else {
      if (needed > size) return Fail(ERROR_INSUFFICIENT_BUFFER);
      std::memcpy(buffer, text->c_str(), needed * sizeof(WCHAR));
    }
    return static_cast<DWORD>(text->size());
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}
