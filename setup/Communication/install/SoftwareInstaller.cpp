#include "install/SoftwareInstaller.h"

#include <string>

#include "net/Winsock.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/strings.h"

namespace {

constexpr UINT kFirstScanOsVersion = 13;
// A fresh work folder is drawn again when its name exists; GUIDs make a
// second clash all but impossible, so a few draws suffice.
constexpr int kWorkFolderDraws = 8;

void ReplaceAll(std::u16string& text, std::u16string_view what, std::u16string_view with) {
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::u16string FolderOf(const std::u16string& path) {
  size_t cut = path.find_last_of(u'\\');
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut);
}

std::u16string NameOf(const std::u16string& path) {
  size_t cut = path.find_last_of(u'\\');
  return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

std::u16string WithBackslash(std::u16string folder) {
  if (folder.empty() || folder.back() != u'\\') folder += u'\\';
  return folder;
}

bool FileExists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

std::u16string NumericAddress(const std::u16string& address) {
  if (address.empty()) return {};
  const WinsockApi* ws = Winsock();
  if (!ws || !ws->inet_pton) return {};
  std::string text = pal::ToUtf8(address);
  unsigned char bytes[16];
  bool numeric = ws->inet_pton(AF_INET, text.c_str(), bytes) == 1 || ws->inet_pton(AF_INET6, text.c_str(), bytes) == 1;
  return numeric ? address : std::u16string();
}

SoftwareCommand SplitSoftwareCommand(const std::u16string& command) {
  SoftwareCommand out;
  size_t exe = command.find(u".exe");
  out.program = exe == std::u16string::npos ? command.substr(0, 3) : command.substr(0, exe + 4);

  size_t start = out.program.size();
  size_t path = command.find(u"/path");
  if (path != std::u16string::npos) {
    // The quote is looked for from the seventh character of "/path" on, so
    // that /path"folder" is cut whole.
    size_t quote = path + 6 <= command.size() ? command.find(u'"', path + 6) : std::u16string::npos;
    if (quote != std::u16string::npos) {
      out.pathOption = command.substr(path, quote - path + 1);
      start = quote + 1;
    } else {
      start = 0;
    }
  }
  size_t slash = command.find(u'/', start);
  out.parameters = slash == std::u16string::npos ? command : command.substr(slash);
  return out;
}

SoftwareCommand BuildUpdateCommand(const std::u16string& command, LANGID language,
                                   const std::u16string& installFolder) {
  SoftwareCommand out = SplitSoftwareCommand(command);
  ReplaceAll(out.parameters, u"$$LANGID$$", pal::FormatWide(u"%#04lx", static_cast<ULONG>(language)));
  ReplaceAll(out.pathOption, u"$$TARGET$$", installFolder);
  return out;
}

SoftwareCommand BuildLegacyUpdateCommand(const std::u16string& command) {
  SoftwareCommand out;
  out.program = SplitSoftwareCommand(command).program;
  // Only the switches these set-up programs know are handed on; "/s" also
  // where it begins a longer switch.
  for (const char16_t* option : {u"/s", u"/clone_wait", u"/no_disp_uninstall"})
    if (command.find(option) != std::u16string::npos) out.parameters += std::u16string(u" ") + option;
  return out;
}

SoftwareCommand BuildSoftwareCommand(const std::u16string& command, LANGID language, const std::u16string& address,
                                     const std::u16string& installFolder) {
  SoftwareCommand out = SplitSoftwareCommand(command);
  ReplaceAll(out.parameters, u"$$LANGID$$", pal::FormatWide(u"%#04lx", static_cast<ULONG>(language)));
  std::u16string numeric = NumericAddress(address);
  if (!numeric.empty())
    ReplaceAll(out.parameters, u"$$address$$", numeric);
  else
    ReplaceAll(out.parameters, u"$$address$$\"", u"");
  ReplaceAll(out.pathOption, u"$$TARGET$$", installFolder);
  out.pathOption = u"\"" + out.pathOption + u"\"";
  return out;
}

std::u16string CSoftwareInstaller::MakeFreshWorkFolder(CSetupRunner& runner, const std::u16string& base) {
  for (int draw = 0; draw < kWorkFolderDraws; ++draw) {
    std::u16string folder = runner.MakeUniqueTempFolder(base);
    if (folder.empty()) return {};
    int parent = SHCreateDirectoryExW(nullptr, FolderOf(folder).c_str(), nullptr);
    if (parent != 0 && parent != static_cast<int>(ERROR_ALREADY_EXISTS) &&
        parent != static_cast<int>(ERROR_FILE_EXISTS)) {
      runner.lastError = parent;
      return {};
    }
    if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
    runner.lastError = static_cast<INT>(GetLastError());
    if (runner.lastError != static_cast<INT>(ERROR_ALREADY_EXISTS)) return {};
  }
  return {};
}

BOOL CSoftwareInstaller::RunSetupInTemp(CSetupRunner& runner, const std::u16string& baseFolder,
                                        const std::u16string& pathOption, const std::u16string& program,
                                        const std::u16string& parameters, INT* restart) {
  std::u16string fullProgram;
  if (!runner.FullPath(program, &fullProgram) || !FileExists(fullProgram)) return FALSE;
  std::u16string work = MakeFreshWorkFolder(runner, baseFolder);
  if (work.empty()) return FALSE;
  if (!runner.CopyFolder(FolderOf(fullProgram), work)) {
    runner.DeletePath(work, TRUE);
    return FALSE;
  }
  BOOL result = RunAndReadResult(restart, runner, work + u"\\" + NameOf(fullProgram), pathOption, parameters);
  if (!runner.DeletePath(work, TRUE)) {
    runner.DeletePath(work, TRUE);
    return FALSE;
  }
  return result;
}

BOOL CSoftwareInstaller::RunAndReadResult(INT* restart, CSetupRunner& runner, const std::u16string& program,
                                          const std::u16string& pathOption, const std::u16string& parameters) {
  if (!FileExists(program)) return FALSE;
  if (!runner.Run(program, pathOption + u" /v" + parameters + u" ", TRUE)) return FALSE;
  std::u16string folder = WithBackslash(FolderOf(program));
  std::u16string setupLog = folder + u"setup.log";
  std::u16string resultTxt = folder + u"result.txt";
  INT position = runner.ReadResultIni(setupLog, u"ResultCode", u"ResponseResult", kSetupLogIniResults);
  if (position == kNoResult)
    position = runner.ReadResultIni(resultTxt, u"ResultCode", u"ResponseResult", kResultTxtIniResults);
  if (position == kNoResult)
    position = runner.ReadResultIni(setupLog, u"BATCH_INSTALL", u"ResponseResult", kSetupLogIniResults);
  if (position == kNoResult) position = runner.ReadResultNumber(folder + u"update_log.txt", kNumberFileResults);
  if (position == kNoResult) position = runner.ReadResultNumber(setupLog, kNumberFileResults);
  if (position == kNoResult) position = runner.ReadResultNumber(resultTxt, kNumberFileResults);
  if (position == kNoResult) position = runner.ReadExitCodeResult();
  // A run that no source answers for (no result file, an exit code such as
  // 1603) has failed.
  if (restart) *restart = runner.resultRestart;
  return IsSuccessPosition(position);
}

BOOL CSoftwareInstaller::RunScanSetup(CSetupRunner& runner, const std::u16string& driverIniFolder,
                                      const std::u16string& tempFolder, const std::u16string& address, INT* restart,
                                      BOOL update) {
  if (*m_osVersion < kFirstScanOsVersion || m_reserved != 0) return FALSE;
  std::u16string software;
  if (!CSetupRunner::CombinePath(WithBackslash(driverIniFolder), u"..\\Software\\", &software)) return FALSE;
  std::u16string source = WithBackslash(software + u"Scan") + u"i386_amd64\\Common\\";
  // A fresh folder of its own rather than a fixed "Scan", which an earlier
  // run or someone else may have left (or linked) there.
  std::u16string work = MakeFreshWorkFolder(runner, tempFolder);
  if (work.empty()) return FALSE;
  auto fail = [&] {
    runner.DeletePath(work, TRUE);
    return FALSE;
  };
  if (!runner.CopyFolder(source, work)) return fail();
  std::u16string program = work + u"\\setup.exe";
  if (!FileExists(program)) return fail();
  std::u16string parameters = m_presetParameters;
  if (parameters.empty()) {
    parameters = u" /v\"\" /s /clone_wait";
    std::u16string numeric = NumericAddress(address);
    if (update)
      parameters += u" /update";
    else if (!numeric.empty())
      parameters += u" /IP\"" + numeric + u"\"";
  }
  if (!runner.Run(program, parameters, TRUE)) return fail();
  std::u16string resultFile = work + u"\\update_log.txt";
  INT position = runner.ReadResultNumber(resultFile, kNumberFileResults);
  // Without an answer in "update_log.txt" the exit code decides.
  if (position == kNoResult) position = runner.ReadExitCodeResult();
  if (restart) *restart = runner.resultRestart;
  if (FileExists(resultFile)) runner.DeletePath(resultFile, FALSE);
  runner.DeletePath(work, TRUE);
  return IsSuccessPosition(position);
}
