// Printer data: values below the printer's registry key, "PrinterDriverData"
// and its subkeys ("PrinterDriverData\DriverSettings") among them. Names
// compare without case, as registry names do.
#include "pal/strings.h"
#include "spooler_internal.h"

using namespace pal::spooler;
using pal::RegKey;

namespace {

// The printer-data key as a path below the printer's key; empty when the
// name is not one (empty, or leading, trailing or doubled backslashes).
std::u16string DataKeyPath(const PrinterHandle* h, LPCWSTR key) {
  // The printer's name comes from the handle, so the path is meaningful just for a handle that
  // `PrinterOf` has accepted. For the printer "Office", the key "PrinterDriverData" becomes the
  // printers' key followed by "\Office\PrinterDriverData".
  std::u16string_view k = pal::WideView(key);
  // With these checks each part between backslashes has a name. "A\B" passes, while "\A", "A\" and
  // "A\\B" give the empty path, which every caller turns into an invalid parameter.
  if (k.empty() || k.front() == u'\\' || k.back() == u'\\' || k.find(u"\\\\") != std::u16string_view::npos) return {};
  return std::u16string(kPrintersKey) + u"\\" + h->printer + u"\\" + std::u16string(k);
}

// Runs a printer-data call under the spooler's lock. These calls answer their
// error as the result rather than through the last error; while the "Spooler"
// service is stopped they answer that nobody serves them, as the other
// spooler calls do.
template <typename Body>
DWORD DataCall(Body body) {
  try {
    // The service is asked before the lock is taken, so a stopped spooler answers without waiting
    // for other calls.
    if (!pal::services::ServiceAnswers(u"Spooler")) return RPC_S_SERVER_UNAVAILABLE;
    std::lock_guard lock(Lock());
    return body();
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

}  // namespace

PAL_EXPORT DWORD GetPrinterDataExW(HANDLE printer, LPCWSTR key, LPCWSTR value, LPDWORD type, LPBYTE data,
                                   DWORD size, LPDWORD needed) {
  return DataCall([&]() -> DWORD {
    // `PrinterOf` reports through the last error, so its null is translated here into the returned
    // code.
    PrinterHandle* h = PrinterOf(printer);
    if (!h) return ERROR_INVALID_HANDLE;
    if (!needed) return ERROR_INVALID_PARAMETER;
    std::u16string path = DataKeyPath(h, key);
    if (path.empty()) return ERROR_INVALID_PARAMETER;
    RegKey k;
    if (RegKey::Open(HKEY_LOCAL_MACHINE, path, KEY_READ, k) != ERROR_SUCCESS) return ERROR_FILE_NOT_FOUND;
    std::optional<RegKey::Value> v = k.Get(pal::WideView(value));
    if (!v) return ERROR_FILE_NOT_FOUND;
    // The type and the size are answered before the room is checked, so a call that fails with
    // `ERROR_MORE_DATA` still tells both.
    if (type) *type = v->type;
    *needed = static_cast<DWORD>(v->bytes.size());
    // A value of 12 bytes read with a size of 8 gives `ERROR_MORE_DATA` and 12 in `*needed`. An
    // empty value succeeds even without a buffer, and the copy is skipped for it.
    if (v->bytes.size() > size || (!data && !v->bytes.empty())) return ERROR_MORE_DATA;
    if (!v->bytes.empty()) std::memcpy(data, v->bytes.data(), v->bytes.size());
    return ERROR_SUCCESS;
  });
}

PAL_EXPORT DWORD SetPrinterDataExW(HANDLE printer, LPCWSTR key, LPCWSTR value, DWORD type, LPBYTE data, DWORD size) {
  return DataCall([&]() -> DWORD {
    PrinterHandle* h = PrinterOf(printer);
    if (!h) return ERROR_INVALID_HANDLE;
    if (!HasAdmin(h)) return ERROR_ACCESS_DENIED;
    std::u16string path = DataKeyPath(h, key);
    // No data is fine as long as the size is 0: that stores an empty value.
    if (path.empty() || (size && !data)) return ERROR_INVALID_PARAMETER;
    RegKey k;
    // The key is created when it is missing, so a caller can write into a new subkey without
    // making it first.
    if (LSTATUS st = RegKey::Create(HKEY_LOCAL_MACHINE, path, KEY_ALL_ACCESS, k); st != ERROR_SUCCESS)
      return static_cast<DWORD>(st);
    return static_cast<DWORD>(k.Set(pal::WideView(value), type, std::span<const BYTE>(data, size)));
  });
}

PAL_EXPORT DWORD DeletePrinterDataExW(HANDLE printer, LPCWSTR key, LPCWSTR value) {
  return DataCall([&]() -> DWORD {
    PrinterHandle* h = PrinterOf(printer);
    if (!h) return ERROR_INVALID_HANDLE;
    if (!HasAdmin(h)) return ERROR_ACCESS_DENIED;
    std::u16string path = DataKeyPath(h, key);
    if (path.empty()) return ERROR_INVALID_PARAMETER;
    RegKey k;
    // The key is opened, not created, so deleting from a key that is missing leaves none behind.
    if (RegKey::Open(HKEY_LOCAL_MACHINE, path, KEY_ALL_ACCESS, k) != ERROR_SUCCESS) return ERROR_FILE_NOT_FOUND;
    return static_cast<DWORD>(k.DeleteValue(pal::WideView(value)));
  });
}

PAL_EXPORT DWORD EnumPrinterDataExW(HANDLE printer, LPCWSTR key, LPBYTE values, DWORD size, LPDWORD needed,
                                    LPDWORD returned) {
  return DataCall([&]() -> DWORD {
    PrinterHandle* h = PrinterOf(printer);
    if (!h) return ERROR_INVALID_HANDLE;
    if (!needed || !returned) return ERROR_INVALID_PARAMETER;
    *needed = *returned = 0;
    std::u16string path = DataKeyPath(h, key);
    if (path.empty()) return ERROR_INVALID_PARAMETER;
    RegKey k;
    if (RegKey::Open(HKEY_LOCAL_MACHINE, path, KEY_READ, k) != ERROR_SUCCESS) return ERROR_FILE_NOT_FOUND;
    // The values are read completely before the buffer is filled, since `FillBuffer` needs the
    // final count. A name whose value cannot be read is left out and does not fail the call.
    std::vector<std::pair<std::u16string, RegKey::Value>> entries;
    for (auto& n : k.ValueNames())
      if (auto v = k.Get(n)) entries.emplace_back(n, std::move(*v));
    DWORD n_needed = 0, n_returned = 0;
    BOOL ok = FillBuffer(sizeof(PRINTER_ENUM_VALUESW), entries.size(), values, size, &n_needed, &n_returned,
                         [&](Packer& p, BYTE* slot, size_t i) {
                           PRINTER_ENUM_VALUESW e{};
                           e.pValueName = p.String(entries[i].first);
                           // The name's size is in bytes with its terminator, so "Tray" gives (4 +
                           // 1) * 2 = 10, whereas `cbData` is the plain length of the data.
                           e.cbValueName = static_cast<DWORD>((entries[i].first.size() + 1) * sizeof(WCHAR));
                           e.dwType = entries[i].second.type;
                           e.pData = p.Bytes(entries[i].second.bytes.data(), entries[i].second.bytes.size(), 8);
                           e.cbData = static_cast<DWORD>(entries[i].second.bytes.size());
                           Store(slot, e);
                         });
    *needed = n_needed;
    *returned = n_returned;
    // The counts are passed on in both cases, so the caller learns the size it needs when the
    // buffer is too small.
    return ok ? ERROR_SUCCESS : ERROR_MORE_DATA;
  });
}
