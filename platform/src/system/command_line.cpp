// The process's command line as Windows shows it, and its splitting into
// arguments by Windows' rules.
//
// The command line is built from the process's own arguments: the program as
// its Windows path, then each argument quoted where CommandLineToArgvW needs
// it to get the argument back unchanged.
#include <fstream>
#include <iterator>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "pal/errors.h"
#include "pal/memory.h"
#include "pal/paths.h"
#include "pal/strings.h"
#include "pal/system.h"

namespace {

bool IsBlank(WCHAR c) {
  return c == u' ' || c == u'\t';
}


std::u16string ProgramPath() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::u16string() : pal::ToWindowsPath(exe);
}

std::u16string BuildCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  for (size_t p = 0; p < raw.size();) {
    size_t end = raw.find('\0', p);
    if (end == std::string::npos) end = raw.size();
    args.push_back(raw.substr(p, end - p));
    p = end + 1;
  }
  // The program name takes no escapes: quoted when it holds a blank.
  std::u16string program = ProgramPath();
  std::u16string line;
  bool blank = program.find_first_of(u" \t") != std::u16string::npos;
  if (blank) line.push_back(u'"');
  line.append(program);
  if (blank) line.push_back(u'"');
  for (size_t i = 1; i < args.size(); ++i) {
    line.push_back(u' ');
    line.append(pal::QuoteCommandLineArgument(pal::ToUtf16(args[i])));
  }
  return line;
}

struct CommandLine {
  std::mutex mutex;
  // Every text handed out stays, as the pointer GetCommandLineW gives does.
  std::list<std::u16string> texts;
};

CommandLine& TheCommandLine() {
  static auto* line = new CommandLine;
  return *line;
}

std::vector<std::u16string> Split(std::u16string_view line) {
  std::vector<std::u16string> args;
  size_t p = 0;
  const size_t n = line.size();
  // The program name: up to the next quote when it starts with one, else up
  // to the first blank; backslashes are plain characters in it.
  std::u16string program;
  if (n > 0 && line[0] == u'"') {
    p = 1;
    while (p < n && line[p] != u'"') program.push_back(line[p++]);
    if (p < n) ++p;
  } else {
    while (p < n && !IsBlank(line[p])) program.push_back(line[p++]);
  }
  args.push_back(std::move(program));

  for (;;) {
    while (p < n && IsBlank(line[p])) ++p;
    if (p >= n) break;
    std::u16string arg;
    bool quoted = false;
    while (p < n && (quoted || !IsBlank(line[p]))) {
      WCHAR c = line[p];
      if (c == u'\\') {
        size_t count = 0;
        while (p < n && line[p] == u'\\') ++count, ++p;
        if (p < n && line[p] == u'"') {
          // 2n backslashes and a quote: n backslashes, the quote still
          // counts; 2n+1: n backslashes and a literal quote.
          arg.append(count / 2, u'\\');
          if (count % 2) {
            arg.push_back(u'"');
            ++p;
          }
        } else {
          arg.append(count, u'\\');
        }
      } else if (c == u'"') {
        ++p;
        if (quoted && p < n && line[p] == u'"') {
          // A doubled quote inside quotes is a literal quote, and the quoted
          // part ends there.
          arg.push_back(u'"');
          ++p;
        }
        quoted = !quoted;
      } else {
        arg.push_back(c);
        ++p;
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace

namespace pal {

// Quotes an argument so that the splitting rules of CommandLineToArgvW give it
// back.
std::u16string QuoteCommandLineArgument(std::u16string_view arg) {
  if (!arg.empty() && arg.find_first_of(u" \t\n\v\"") == std::u16string_view::npos) return std::u16string(arg);
  std::u16string out = u"\"";
  size_t backslashes = 0;
  for (WCHAR c : arg) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped.
    out.append(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, u'\\');  // before the closing quote
  out.push_back(u'"');
  return out;
}

}  // namespace pal

namespace pal::testing {

void SetCommandLine(std::u16string_view command_line) {
  CommandLine& c = TheCommandLine();
  std::lock_guard lock(c.mutex);
  c.texts.emplace_back(command_line);
}

}  // namespace pal::testing

PAL_EXPORT LPWSTR GetCommandLineW() {
  try {
    CommandLine& c = TheCommandLine();
    std::lock_guard lock(c.mutex);
    if (c.texts.empty()) c.texts.push_back(BuildCommandLine());
    return c.texts.back().data();
  } catch (...) {
    static WCHAR empty[1] = {0};
    return empty;
  }
}

PAL_EXPORT LPWSTR* CommandLineToArgvW(LPCWSTR command_line, int* count) {
  try {
    if (!count) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    std::vector<std::u16string> args;
    if (!command_line || !*command_line)
      args.push_back(ProgramPath());
    else
      args = Split(pal::WideView(command_line));

    // One block: the pointer array with its closing null, then the texts.
    size_t chars = 0;
    for (const auto& a : args) chars += a.size() + 1;
    size_t pointers = (args.size() + 1) * sizeof(LPWSTR);
    auto* block = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, pointers + chars * sizeof(WCHAR)));
    if (!block) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    auto** argv = reinterpret_cast<LPWSTR*>(block);
    auto* text = reinterpret_cast<LPWSTR>(block + pointers);
    for (size_t i = 0; i < args.size(); ++i) {
      argv[i] = text;
      std::copy(args[i].begin(), args[i].end(), text);
      text += args[i].size();
      *text++ = 0;
    }
    argv[args.size()] = nullptr;
    *count = static_cast<int>(args.size());
    return argv;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}
