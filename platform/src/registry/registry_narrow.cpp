// Narrow forms of the registry calls, for code that binds them by name.
//
// As on Windows they are the wide calls underneath: names are converted from
// the ANSI code page, and string data (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) is
// stored as UTF-16 and converted on the way in and out, sizes counting the
// narrow bytes the caller sees.
#include <cstring>

#include "api.h"
#include "pal/codepage.h"
#include "pal/errors.h"

namespace {

constexpr LSTATUS Status(DWORD code) {
  return static_cast<LSTATUS>(code);
}

bool IsText(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

std::u16string Wide(std::string_view narrow) {
  if (narrow.empty()) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
  std::u16string wide(static_cast<size_t>(n > 0 ? n : 0), u'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), wide.data(), n);
  return wide;
}

std::string Narrow(std::u16string_view wide) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), n, nullptr, nullptr);
  return narrow;
}

// A wide argument that stays null when the narrow one is.
struct WideArg {
  explicit WideArg(LPCSTR s) : null(s == nullptr), text(s ? Wide(s) : std::u16string()) {}
  LPCWSTR get() const { return null ? nullptr : text.c_str(); }
  bool null;
  std::u16string text;
};

}  // namespace

PAL_EXPORT LSTATUS RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR /*class_name*/, DWORD options,
                                   REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) {
  try {
    WideArg sub(sub_key);
    return RegCreateKeyExW(key, sub.get(), reserved, nullptr, options, access, security, result, disposition);
  } catch (...) {
    return Status(ERROR_OUTOFMEMORY);
  }
}

PAL_EXPORT LSTATUS RegCreateKeyA(HKEY key, LPCSTR sub_key, PHKEY result) {
  if (!result) return Status(ERROR_INVALID_PARAMETER);
  // The old call hands back the key itself for an empty path.
  if (!sub_key || !*sub_key) {
    *result = key;
    return Status(ERROR_SUCCESS);
  }
  return RegCreateKeyExA(key, sub_key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

PAL_EXPORT LSTATUS RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM access, PHKEY result) {
  try {
    WideArg sub(sub_key);
    return RegOpenKeyExW(key, sub.get(), options, access, result);
  } catch (...) {
    return Status(ERROR_OUTOFMEMORY);
  }
}

PAL_EXPORT LSTATUS RegDeleteKeyA(HKEY key, LPCSTR sub_key) {
  try {
    WideArg sub(sub_key);
    return RegDeleteKeyW(key, sub.get());
  } catch (...) {
    return Status(ERROR_OUTOFMEMORY);
  }
}

PAL_EXPORT LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                    LPDWORD data_size) {
  if (reserved || (data && !data_size)) return Status(ERROR_INVALID_PARAMETER);
  try {
    DWORD stored_type = REG_NONE;
    std::vector<BYTE> bytes;
    LSTATUS rc = pal::reg::ReadValue(key, name ? Wide(name) : std::u16string(), stored_type, bytes);
    if (rc != Status(ERROR_SUCCESS)) return rc;
    if (IsText(stored_type)) {
      std::u16string text(bytes.size() / 2, u'\0');
      for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
      std::string narrow = Narrow(text);
      bytes.assign(narrow.begin(), narrow.end());
    }
    auto needed = static_cast<DWORD>(bytes.size());
    if (type) *type = stored_type;
    if (data) {
      if (*data_size < needed)
        rc = Status(ERROR_MORE_DATA);
      else if (needed)
        std::memcpy(data, bytes.data(), needed);
    }
    if (data_size) *data_size = needed;
    return rc;
  } catch (...) {
    return Status(ERROR_OUTOFMEMORY);
  }
}

PAL_EXPORT LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                                  DWORD data_size) {
  if (!data && data_size) return Status(ERROR_NOACCESS);
  try {
    WideArg value_name(name);
    if (!IsText(type)) return RegSetValueExW(key, value_name.get(), reserved, type, data, data_size);
    std::u16string text = Wide(std::string_view(reinterpret_cast<const char*>(data), data_size));
    std::vector<BYTE> bytes(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
      bytes[2 * i] = static_cast<BYTE>(text[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
    }
    return RegSetValueExW(key, value_name.get(), reserved, type, bytes.data(), static_cast<DWORD>(bytes.size()));
  } catch (...) {
    return Status(ERROR_OUTOFMEMORY);
  }
}

PAL_EXPORT LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR class_name, LPDWORD class_chars, LPDWORD reserved, LPDWORD sub_keys,
                                    LPDWORD max_sub_key_chars, LPDWORD max_class_chars, LPDWORD values,
                                    LPDWORD max_value_name_chars, LPDWORD max_value_bytes,
                                    LPDWORD security_descriptor_bytes, PFILETIME last_write) {
  if (class_name && !class_chars) return Status(ERROR_INVALID_PARAMETER);
  if (class_name && *class_chars < 1) return Status(ERROR_MORE_DATA);
  LSTATUS rc = RegQueryInfoKeyW(key, nullptr, nullptr, reserved, sub_keys, max_sub_key_chars, max_class_chars, values,
                                max_value_name_chars, max_value_bytes, security_descriptor_bytes, last_write);
  if (rc == Status(ERROR_SUCCESS)) {
    // Keys carry no class.
    if (class_name) class_name[0] = 0;
    if (class_chars) *class_chars = 0;
  }
  return rc;
}
