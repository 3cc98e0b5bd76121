// After the installation: a test page on each new printer through the
// system's printer-settings command, the new PCL printers handed to the
// outside fax set-up tool, and the fax parameters sent to them as raw jobs.
#include "TargetPrinter.h"
#include "pal/codepage.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/system.h"

namespace {

constexpr char16_t kFaxToolSettings[] = u"telecfg.ini";
constexpr char16_t kFaxTool[] = u"telecfg.exe";
WCHAR kFaxJobName[] = u"Initilize date information for FAX";
WCHAR kRawType[] = u"RAW";

bool HoldsQuote(std::u16string_view text) {
  return text.find(u'"') != std::u16string_view::npos;
}

// A folder the tool can be started from by its full path: a drive path or a
// network path.
bool IsFullFolder(std::u16string_view folder) {
  return (folder.size() >= 3 && folder[1] == u':' && folder[2] == u'\\') ||
         (folder.size() >= 3 && folder[0] == u'\\' && folder[1] == u'\\');
}

// One line of the fax tool's file, written whole in the ANSI code page.
bool WriteLine(HANDLE file, std::u16string_view line) {
  std::string bytes = ToCodePage(CP_ACP, line);
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// The whole data handed to the printer; the spooler may take it in parts.
bool WriteAll(HANDLE printer, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    DWORD written = 0;
    if (!WritePrinter(printer, const_cast<char*>(data.data() + done), static_cast<DWORD>(data.size() - done),
                      &written) ||
        written == 0)
      return false;
    done += written;
  }
  return true;
}

}  // namespace

DWORD CTargetPrinter::PrintTestPage(const RecordList<CreatedPrinterRecord>* printers) {
  if (m_ctx.m_nDrvOSVersion != DRV_PLATFORM_X86 && m_ctx.m_nDrvOSVersion != DRV_PLATFORM_X64) return 0;
  std::vector<CreatedPrinterRecord> list = m_printersToCreate;
  if (printers && printers->size() > 0) list.assign(printers->first, printers->last);
  std::u16string program = SystemProgramPath(u"rundll32.exe");
  if (program.empty()) return 0;
  // Vista's 32-bit programs on 64-bit Windows would find the 32-bit command.
  const bool switch_redirection = m_ctx.m_nOsCode == OS_CODE_VISTA && IsWow64();
  DWORD printed = 0;
  for (const CreatedPrinterRecord& r : list) {
    std::u16string name = FieldText(r.printerName);
    if (r.kind == PDL_FAX || !PrinterExists(name.c_str())) continue;
    if (HoldsQuote(name)) {
      Log(u"Test page refused for a printer name holding a quote: %s", name.c_str());
      continue;
    }
    std::u16string command = u"\"" + program + u"\" printui.dll,PrintUIEntry /k /n \"" + name + u"\"";
    PVOID redirection = nullptr;
    if (switch_redirection) Wow64DisableWow64FsRedirection(&redirection);
    DWORD exit_code = 0;
    bool started = RunAndWait(program.c_str(), command, exit_code);
    if (switch_redirection) Wow64RevertWow64FsRedirection(redirection);
    if (!started)
      Log(u"Test page command could not be started for %s", name.c_str());
    else if (exit_code != 0)
      Log(u"Test page command for %s ended with %d", name.c_str(), static_cast<int>(exit_code));
    else
      ++printed;
  }
  return printed;
}

BOOL CTargetPrinter::ExecuteFaxSetupTool(LPCWSTR folder, LPCWSTR argument) {
  std::u16string tool_folder = folder ? std::u16string(pal::WideView(folder)) : std::u16string();
  std::u16string tool_argument = argument ? std::u16string(pal::WideView(argument)) : std::u16string();
  // The tool starts by its full path, and no value may end its argument and add others.
  if (!IsFullFolder(tool_folder) || HoldsQuote(tool_folder) || HoldsQuote(tool_argument)) return FALSE;
  std::u16string settings = tool_folder + u"\\" + kFaxToolSettings;
  if (FileExists(settings.c_str()) && !DeleteFileW(settings.c_str())) return FALSE;
  HANDLE file = CreateFileW(settings.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  bool written = WriteLine(file, u"[Logical Printer Name]\r");
  unsigned long count = 0;
  for (const CreatedPrinterRecord& r : m_printersToCreate) {
    if (!written) break;
    std::u16string name = FieldText(r.printerName);
    if (r.kind != PDL_PCL || !PrinterExists(name.c_str())) continue;
    ++count;
    written = WriteLine(file, pal::ToUtf16(std::to_string(count)) + u"=" + name + u"\r");
  }
  if (written) written = WriteLine(file, u"Number=" + pal::ToUtf16(std::to_string(count)) + u"\r");
  CloseHandle(file);
  if (!written) return FALSE;
  std::u16string program = tool_folder + u"\\" + kFaxTool;
  DWORD exit_code = 0;
  if (!RunAndWait(program.c_str(), u"\"" + program + u"\" /l:" + tool_argument, exit_code)) return FALSE;
  // What the outside tool makes of its file is its own business: once it has
  // run, the hand-over is done; its exit code is only noted.
  if (exit_code != 0) Log(u"The fax set-up tool ended with %d", static_cast<int>(exit_code));
  return TRUE;
}

void CTargetPrinter::SendFaxParams(LPCWSTR text) {
  // The device reads the parameters in the ANSI code page, ended by a NUL.
  std::string data = ToCodePage(CP_ACP, text ? pal::WideView(text) : std::u16string_view());
  data.push_back('\0');
  for (const CreatedPrinterRecord& r : m_printersToCreate) {
    std::u16string name = FieldText(r.printerName);
    if (r.kind != PDL_PCL || !PrinterExists(name.c_str())) continue;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return;
    DOC_INFO_1W doc{kFaxJobName, nullptr, kRawType};
    if (StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc)) == 0) {
      ClosePrinter(printer);
      return;
    }
    if (!StartPagePrinter(printer)) {
      EndDocPrinter(printer);
      ClosePrinter(printer);
      return;
    }
    if (!WriteAll(printer, data)) Log(u"Fax parameters could not be written to %s", name.c_str());
    EndPagePrinter(printer);
    EndDocPrinter(printer);
    ClosePrinter(printer);
  }
}
