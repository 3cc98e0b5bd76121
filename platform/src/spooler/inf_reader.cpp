// The INF reading the driver store needs: sections of "key = value" lines,
// comments after ';' outside quotes, %name% replaced from "Strings", and the
// way from "Manufacturer" to a model's install section and its files.
#include <map>

#include "pal/driver_store.h"
#include "pal/strings.h"

namespace pal {
namespace {

using Lines = std::vector<std::pair<std::u16string, std::u16string>>;  // key (maybe empty), value

char16_t Fold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

std::u16string Upper(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) c = Fold(c);
  return out;
}

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\r')) s.remove_suffix(1);
  return s;
}

std::u16string Unquote(std::u16string_view s) {
  s = Trim(s);
  if (s.size() >= 2 && s.front() == u'"' && s.back() == u'"') s = s.substr(1, s.size() - 2);
  return std::u16string(s);
}

// Cuts a line at its comment; a ';' inside quotes is text.
std::u16string_view StripComment(std::u16string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == u'"') quoted = !quoted;
    if (line[i] == u';' && !quoted) return line.substr(0, i);
  }
  return line;
}

std::vector<std::u16string> SplitList(std::u16string_view s) {
  std::vector<std::u16string> items;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && s[i] == u'"') quoted = !quoted;
    if (i == s.size() || (s[i] == u',' && !quoted)) {
      items.push_back(Unquote(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  return items;
}

class Inf {
 public:
  explicit Inf(std::u16string_view text) {
    Lines* current = nullptr;
    while (!text.empty()) {
      size_t end = text.find(u'\n');
      std::u16string_view line = Trim(StripComment(text.substr(0, end)));
      text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
      if (line.empty()) continue;
      if (line.front() == u'[') {
        size_t close = line.find(u']');
        current = close == std::u16string_view::npos ? nullptr
                                                     : &sections_[Upper(Trim(line.substr(1, close - 1)))];
        continue;
      }
      if (!current) continue;
      size_t eq = line.find(u'=');
      if (eq == std::u16string_view::npos)
        current->emplace_back(std::u16string(), std::u16string(line));
      else
        current->emplace_back(std::u16string(Trim(line.substr(0, eq))), std::u16string(Trim(line.substr(eq + 1))));
    }
    if (const Lines* strings = Section(u"Strings"))
      for (auto& [k, v] : *strings) strings_[Upper(k)] = Unquote(v);
  }

  const Lines* Section(std::u16string_view name) const {
    auto it = sections_.find(Upper(name));
    return it == sections_.end() ? nullptr : &it->second;
  }

  // The text with %name% replaced; an unknown name stays as written.
  std::u16string Expand(std::u16string_view s) const {
    std::u16string out;
    while (!s.empty()) {
      size_t open = s.find(u'%');
      size_t close = open == std::u16string_view::npos ? open : s.find(u'%', open + 1);
      if (close == std::u16string_view::npos) break;
      out += s.substr(0, open);
      std::u16string_view name = s.substr(open + 1, close - open - 1);
      auto it = strings_.find(Upper(name));
      if (it != strings_.end()) out += it->second;
      else out += s.substr(open, close - open + 1);
      s = s.substr(close + 1);
    }
    out += s;
    return out;
  }

  std::optional<std::u16string> Value(std::u16string_view section, std::u16string_view key) const {
    const Lines* lines = Section(section);
    if (!lines) return std::nullopt;
    for (auto& [k, v] : *lines)
      if (Upper(Unquote(Expand(k))) == Upper(key)) return Expand(v);
    return std::nullopt;
  }

 private:
  std::map<std::u16string, Lines> sections_;
  std::map<std::u16string, std::u16string> strings_;
};

// The models section of each manufacturer for the decoration.
std::vector<std::u16string> ModelSections(const Inf& inf, std::u16string_view decoration) {
  std::vector<std::u16string> out;
  const Lines* makers = inf.Section(u"Manufacturer");
  if (!makers) return out;
  for (auto& [k, v] : *makers) {
    std::vector<std::u16string> items = SplitList(inf.Expand(v));
    if (items.empty() || items[0].empty()) continue;
    std::u16string chosen = items[0];
    for (size_t i = 1; i < items.size(); ++i)
      if (Upper(Trim(items[i])).starts_with(Upper(decoration))) chosen = items[0] + u"." + std::u16string(Trim(items[i]));
    out.push_back(chosen);
  }
  return out;
}

// A file name of a package names a file in the package's folder or below
// it: neither a drive, nor a rooted path, nor a ".." that climbs out.
bool StaysInPackage(std::u16string_view name) {
  if (name.empty() || name.front() == u'\\' || name.front() == u'/' || name.find(u':') != std::u16string_view::npos)
    return false;
  int depth = 0;
  while (!name.empty()) {
    size_t end = name.find_first_of(u"\\/");
    std::u16string_view part = Trim(name.substr(0, end));
    name = end == std::u16string_view::npos ? std::u16string_view() : name.substr(end + 1);
    if (part == u"..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != u".") {
      ++depth;
    }
  }
  return depth > 0;
}

}  // namespace

std::u16string InfText(std::string_view bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string out((bytes.size() - 2) / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i)
      out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                     (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
    return out;
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) return ToUtf16(bytes.substr(3));
  std::u16string out;
  out.reserve(bytes.size());
  for (char c : bytes) out.push_back(static_cast<unsigned char>(c));
  return out;
}

std::vector<InfModel> ReadInfModels(std::u16string_view inf_text, std::u16string_view decoration) {
  Inf inf(inf_text);
  std::vector<InfModel> models;
  std::optional<std::u16string> klass = inf.Value(u"Version", u"Class");
  if (!klass || Upper(Unquote(*klass)) != u"PRINTER") return models;
  for (const std::u16string& section : ModelSections(inf, decoration)) {
    const Lines* lines = inf.Section(section);
    if (!lines) continue;
    for (const auto& [key, value] : *lines) {
      std::vector<std::u16string> items = SplitList(inf.Expand(value));
      if (key.empty() || items.size() < 2) continue;
      InfModel m{Unquote(inf.Expand(key)), {}};
      for (size_t i = 1; i < items.size(); ++i)
        if (!Trim(items[i]).empty()) m.hardware_ids.emplace_back(Trim(items[i]));
      models.push_back(std::move(m));
    }
  }
  return models;
}

std::optional<InfDriver> ReadInfDriver(std::u16string_view inf_text, std::u16string_view driver_name,
                                       std::u16string_view decoration) {
  Inf inf(inf_text);
  std::optional<std::u16string> klass = inf.Value(u"Version", u"Class");
  if (!klass || Upper(Unquote(*klass)) != u"PRINTER") return std::nullopt;
  InfDriver d;
  for (const std::u16string& section : ModelSections(inf, decoration)) {
    if (std::optional<std::u16string> line = inf.Value(section, driver_name)) {
      std::vector<std::u16string> items = SplitList(*line);
      if (!items.empty()) d.install_section = items[0];
      break;
    }
  }
  if (d.install_section.empty() || !inf.Section(d.install_section)) return std::nullopt;
  auto file = [&](std::u16string_view key) {
    std::optional<std::u16string> v = inf.Value(d.install_section, key);
    return v ? Unquote(*v) : std::u16string();
  };
  d.driver_file = file(u"DriverFile");
  d.data_file = file(u"DataFile");
  d.config_file = file(u"ConfigFile");
  d.help_file = file(u"HelpFile");
  if (d.driver_file.empty() || d.data_file.empty() || d.config_file.empty()) return std::nullopt;
  auto add = [&](const std::u16string& name) {
    if (name.empty()) return;
    for (const std::u16string* known : {&d.driver_file, &d.data_file, &d.config_file, &d.help_file})
      if (Upper(*known) == Upper(name)) return;
    for (auto& f : d.other_files)
      if (Upper(f) == Upper(name)) return;
    d.other_files.push_back(name);
  };
  if (std::optional<std::u16string> copy = inf.Value(d.install_section, u"CopyFiles")) {
    for (const std::u16string& item : SplitList(*copy)) {
      if (item.starts_with(u"@")) {
        add(Unquote(item.substr(1)));
      } else if (const Lines* list = inf.Section(item)) {
        const std::optional<std::u16string> destination = inf.Value(u"DestinationDirs", item);
        const std::vector<std::u16string> dirs = destination ? SplitList(*destination) : std::vector<std::u16string>{};
        const bool color = !dirs.empty() && dirs[0] == u"66003";
        for (auto& [k, v] : *list) {
          std::vector<std::u16string> parts = SplitList(inf.Expand(k.empty() ? v : k));
          if (parts.empty()) continue;
          if (color)
            d.color_files.push_back(Unquote(parts[0]));
          else
            add(parts[0]);
        }
      }
    }
  }
  for (const std::u16string* name : {&d.driver_file, &d.data_file, &d.config_file})
    if (!StaysInPackage(*name)) return std::nullopt;
  if (!d.help_file.empty() && !StaysInPackage(d.help_file)) return std::nullopt;
  for (const auto* names : {&d.other_files, &d.color_files})
    for (const std::u16string& name : *names)
      if (!StaysInPackage(name)) return std::nullopt;
  if (std::optional<std::u16string> ver = inf.Value(u"Version", u"DriverVer")) d.driver_ver = Unquote(*ver);
  return d;
}

}  // namespace pal
