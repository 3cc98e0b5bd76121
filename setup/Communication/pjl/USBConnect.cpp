#include "pjl/USBConnect.h"

namespace {

// The non-empty parts between ";"; the part after the last ";" only when
// asked for.
std::vector<std::u16string_view> Parts(std::u16string_view text, bool takeUnclosedLast) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  for (size_t end; (end = text.find(u';', start)) != std::u16string_view::npos; start = end + 1)
    if (end > start) parts.push_back(text.substr(start, end - start));
  if (takeUnclosedLast && start < text.size()) parts.push_back(text.substr(start));
  return parts;
}

// The text after the first ":"; a part without one has no value.
std::u16string_view ValueOf(std::u16string_view part) {
  size_t colon = part.find(u':');
  return colon == std::u16string_view::npos ? std::u16string_view() : part.substr(colon + 1);
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  size_t b = text.find_first_not_of(u" \t"), e = text.find_last_not_of(u" \t");
  return b == std::u16string_view::npos ? std::u16string_view() : text.substr(b, e - b + 1);
}

bool Contains(std::u16string_view part, std::u16string_view a, std::u16string_view b) {
  return part.find(a) != std::u16string_view::npos || part.find(b) != std::u16string_view::npos;
}

}  // namespace

std::u16string CUSBConnect::GetModelFromDeviceId(std::u16string_view deviceId, std::u16string& model) {
  deviceIdFields.clear();
  model.clear();
  for (std::u16string_view part : Parts(deviceId, false)) {
    size_t colon = part.find(u':');
    if (colon == std::u16string_view::npos) continue;
    deviceIdFields.emplace_back(part.substr(0, colon), part.substr(colon + 1));
  }
  for (const auto& [key, value] : deviceIdFields)
    if (key == u"MDL" || key == u"MODEL") {
      model = value;
      break;
    }
  return model;
}

std::u16string CUSBConnectEx::BuildModelName(std::u16string_view deviceId) {
  std::u16string name;
  for (std::u16string_view part : Parts(deviceId, true)) {
    if (Contains(part, u"MFG", u"MANUFACTURER")) {
      name += TrimBlanks(ValueOf(part));
      name += u' ';
    }
    if (Contains(part, u"MDL", u"MODEL")) {
      name += ValueOf(part);
      break;
    }
  }
  return name;
}
