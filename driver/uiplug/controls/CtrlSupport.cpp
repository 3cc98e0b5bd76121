#include "CtrlSupport.h"

#include <cstdarg>
#include <exception>
#include <string>

#include "pal/strings.h"

namespace Kvpf {

namespace {

long long PowerOfTen(int n) {
  long long p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

std::u16string Digits(unsigned long long number, int width) {
  std::string text = std::to_string(number);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), '0');
  return std::u16string(text.begin(), text.end());
}

}  // namespace

std::optional<unsigned> GetScaled(const UnitValue& value, int decimals, int unit) {
  long long v = 0;
  int n = 0;
  switch (unit) {
    case kUnitRaw:
      v = value.micrometres;
      break;
    case kUnitMillimeter:
      v = value.micrometres;
      n = 3 - decimals;
      break;
    case kUnitInch:
      v = value.inch100k;
      n = 5 - decimals;
      break;
    case kUnitPoint:
      v = static_cast<long long>(value.inch100k) * 72;
      n = 5 - decimals;
      break;
    default:
      return std::nullopt;
  }
  if (!value.rounding) return static_cast<unsigned>(v);
  return static_cast<unsigned>((10 * v + 5 * PowerOfTen(n)) / 10);
}

bool Format(const UnitValue& value, std::u16string& out, int decimals, int unit) {
  out.clear();
  if (decimals < 0 || decimals > 5) return false;
  const std::optional<unsigned> scaled = GetScaled(value, decimals, unit);
  if (!scaled) return false;
  const unsigned long long s = *scaled;
  const unsigned long long scale = unit == kUnitMillimeter ? 1000 : unit == kUnitRaw ? 1 : 100000;
  const int digits = unit == kUnitMillimeter ? 4 : 6;
  out = Digits(s / scale, 0);
  if (decimals > 0) {
    unsigned long long fraction = 0;
    if (unit != kUnitRaw) {
      fraction = s % scale;
      fraction /= static_cast<unsigned long long>(PowerOfTen(digits - decimals - 1));
      // Micrometres hold three decimals of a millimetre; more are zeros
      // after them, not the same digits moved right.
      if (unit == kUnitMillimeter && decimals > 3)
        fraction *= static_cast<unsigned long long>(PowerOfTen(decimals - 3));
    }
    out += static_cast<char16_t>(static_cast<unsigned char>(value.separator));
    out += Digits(fraction, decimals);
  }
  if (out.size() > 63) out.resize(63);
  return true;
}

std::u16string ConvertLfToCrLf(const std::u16string& text) {
  std::u16string result;
  result.reserve(text.size());
  for (char16_t c : text) {
    if (c == u'\n') result += u'\r';
    result += c;
  }
  return result;
}

int FormatString256(WCHAR (&out)[256], const WCHAR* format, ...) {
  out[0] = 0;
  if (!format) return -1;
  va_list args;
  va_start(args, format);
  const int written = _vsnwprintf(out, 255, format, args);
  va_end(args);
  out[255] = 0;
  return written;
}

bool GetOptionCustomName(IDataMgr& dataMgr, const std::string& option, std::u16string& out) {
  std::u16string value;
  if (dataMgr.GetValueW(option + "_CustomName", value) != S_OK || value.empty()) return false;
  out = value;
  return true;
}

}  // namespace Kvpf

namespace Kvpf {

HMODULE GetLayoutResourceModule(IDataMgr& dataMgr, UINT id, UINT type) {
  std::u16string libraries;
  if (!dataMgr.GetDefaultResourceDll("Layout", libraries)) return nullptr;
  return dataMgr.FindResourceModule(libraries, id, type, 0);
}

int GetLayoutItemId(IDataMgr& dataMgr, const std::string& name, const char* attribute) {
  try {
    std::u16string library;
    DWORD number = 0;
    if (dataMgr.GetLayoutResource(name, attribute, library, number)) return static_cast<int>(number);
  } catch (const std::exception&) {
    // A name the layout does not hold gives no item.
  }
  return 0;
}

}  // namespace Kvpf
