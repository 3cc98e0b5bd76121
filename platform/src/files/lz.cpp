// LZ expansion over the file functions: the SZDD reader and the lz32 handles.
//
// SZDD is the LZSS variant of the old "compress" tool: a 14-byte header
// ("SZDD", 88 F0 27 33, the method 'A', the replaced last character of the
// name, the expanded size), then groups of one flag byte and eight items,
// lowest bit first: a set bit is a literal byte, a clear bit a two-byte
// reference into a 4096-byte window that starts filled with blanks and is
// written from position 4080.
#include "pal/lz.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "pal/codepage.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/paths.h"
#include "pal/strings.h"

namespace pal {
namespace {

constexpr uint8_t kSignature[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr size_t kHeaderSize = 14;
constexpr size_t kWindow = 4096;
// Nothing the package unpacks comes near this; a header that claims more is
// damaged rather than a reason to reserve gigabytes.
constexpr uint32_t kLargestExpanded = 512u << 20;

}  // namespace

bool IsSzdd(std::span<const uint8_t> bytes) {
  return bytes.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

std::optional<std::vector<uint8_t>> ExpandSzdd(std::span<const uint8_t> packed) {
  if (packed.size() < kHeaderSize || !IsSzdd(packed) || packed[8] != 'A') return std::nullopt;
  uint32_t expanded = packed[10] | (packed[11] << 8) | (packed[12] << 16) | (static_cast<uint32_t>(packed[13]) << 24);
  if (expanded > kLargestExpanded) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(std::min<size_t>(expanded, packed.size() * 9));
  uint8_t window[kWindow];
  std::memset(window, ' ', sizeof window);
  size_t pos = kWindow - 16;
  size_t in = kHeaderSize;
  while (in < packed.size() && out.size() < expanded) {
    uint8_t flags = packed[in++];
    for (int bit = 0; bit < 8 && in < packed.size() && out.size() < expanded; ++bit) {
      if (flags & (1 << bit)) {
        uint8_t c = packed[in++];
        out.push_back(c);
        window[pos] = c;
        pos = (pos + 1) & (kWindow - 1);
        continue;
      }
      if (in + 1 >= packed.size()) return std::nullopt;  // a reference cut in half
      size_t from = packed[in] | ((packed[in + 1] & 0xF0) << 4);
      size_t length = (packed[in + 1] & 0x0F) + 3;
      in += 2;
      for (size_t k = 0; k < length && out.size() < expanded; ++k) {
        uint8_t c = window[(from + k) & (kWindow - 1)];
        out.push_back(c);
        window[pos] = c;
        pos = (pos + 1) & (kWindow - 1);
      }
    }
  }
  if (out.size() != expanded) return std::nullopt;
  return out;
}

}  // namespace pal

namespace {

struct LzFile {
  HANDLE file = INVALID_HANDLE_VALUE;
  bool reading = false;
};

struct LzTable {
  std::mutex mutex;
  std::map<INT, LzFile> files;
  INT next = 0x400;
};

LzTable& Table() {
  static LzTable* table = new LzTable;
  return *table;
}

std::optional<LzFile> Take(INT handle, bool remove) {
  LzTable& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.files.find(handle);
  if (it == t.files.end()) return std::nullopt;
  LzFile f = it->second;
  if (remove) t.files.erase(it);
  return f;
}

void Record(LPOFSTRUCT re_open, const std::u16string& path, DWORD error) {
  if (!re_open) return;
  std::memset(re_open, 0, sizeof *re_open);
  re_open->cBytes = sizeof *re_open;
  re_open->fFixedDisk = 1;
  re_open->nErrCode = static_cast<WORD>(error);
  WideCharToMultiByte(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()), re_open->szPathName, OFS_MAXPATHNAME - 1,
                      nullptr, nullptr);
}

bool ReadAll(HANDLE file, std::vector<uint8_t>& bytes) {
  uint8_t chunk[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) return false;
    if (got == 0) return true;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}

}  // namespace

PAL_EXPORT INT LZOpenFileW(LPWSTR file_name, LPOFSTRUCT re_open, WORD style) {
  try {
    if (!file_name) return LZERROR_BADINHANDLE;
    std::u16string name(pal::WideView(file_name));
    std::u16string full = pal::FullWindowsPath(name).value_or(name);
    // OpenFile's record cannot hold a longer path, so OpenFile refuses it.
    if (full.size() >= OFS_MAXPATHNAME) {
      Record(re_open, u"", ERROR_FILENAME_EXCED_RANGE);
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return LZERROR_BADINHANDLE;
    }
    bool create = style & OF_CREATE;
    bool reading = !create && (style & 3) == OF_READ;
    auto open = [&](const std::u16string& path) {
      return create ? CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr)
                    : CreateFileW(path.c_str(), reading ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE file = open(full);
    if (file == INVALID_HANDLE_VALUE && reading && GetLastError() == ERROR_FILE_NOT_FOUND && !full.empty()) {
      std::u16string packed = full;
      packed.back() = u'_';
      file = open(packed);
      if (file != INVALID_HANDLE_VALUE) full = packed;
    }
    if (file == INVALID_HANDLE_VALUE) {
      Record(re_open, full, GetLastError());
      return create ? LZERROR_BADOUTHANDLE : LZERROR_BADINHANDLE;
    }
    Record(re_open, full, ERROR_SUCCESS);
    LzTable& t = Table();
    std::lock_guard lock(t.mutex);
    INT handle = t.next++;
    t.files[handle] = LzFile{file, reading};
    return handle;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return LZERROR_GLOBALLOC;
  }
}

PAL_EXPORT LONG LZCopy(INT source, INT destination) {
  try {
    auto in = Take(source, false);
    if (!in) return LZERROR_BADINHANDLE;
    auto out = Take(destination, false);
    if (!out) return LZERROR_BADOUTHANDLE;
    std::vector<uint8_t> bytes;
    if (!ReadAll(in->file, bytes)) return LZERROR_READ;
    if (pal::IsSzdd(bytes)) {
      if (bytes.size() > 8 && bytes[8] != 'A') return LZERROR_UNKNOWNALG;
      auto expanded = pal::ExpandSzdd(bytes);
      if (!expanded) return LZERROR_READ;
      bytes = std::move(*expanded);
    }
    size_t done = 0;
    while (done < bytes.size()) {
      DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
      DWORD written = 0;
      if (!WriteFile(out->file, bytes.data() + done, chunk, &written, nullptr) || written != chunk)
        return LZERROR_WRITE;
      done += written;
    }
    return static_cast<LONG>(done);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return LZERROR_GLOBALLOC;
  }
}

PAL_EXPORT void LZClose(INT file) {
  try {
    if (auto f = Take(file, true)) CloseHandle(f->file);
  } catch (...) {
  }
}
