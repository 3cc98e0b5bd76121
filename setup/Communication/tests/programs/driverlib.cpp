// Stand-in for the driver libraries drvupdate.dll and drvsetup.dll, as the
// engine's update tests place them in the installer's ComDLL\SubDLL folder.
// Every answer comes from C:\driverlib.ini, by the driver kind's key:
//
//   [Update]   Kind_<key>=<UpdatePrinterDriver's result; 0 when missing>
//   [Exist]    Kind_<key>=<the value IsExistPrinterDriver hands back; 0>
//   [Printers] Kind_<key>=<GetExistPrinterNumber's answer; 0>
//   [Scanner]  SCAN=<GetExistScannerNumber's answer; 0>
//
// and every call appends "<export>|<arguments>" to C:\driverlib-calls.txt.
// Built without UpdatePrinterDriver as a library that lacks the export.
#include <fstream>
#include <string>

#include "pal/export.h"
#include "pal/paths.h"
#include "pal/profile.h"
#include "pal/strings.h"

namespace {

const char16_t kScript[] = u"C:\\driverlib.ini";

INT Answer(const char16_t* section, const std::u16string& key) {
  WCHAR value[64] = {};
  GetPrivateProfileStringW(section, key.c_str(), u"0", value, 64, kScript);
  return static_cast<INT>(wcstoul(value, nullptr, 0));
}

void Record(const std::u16string& line) {
  if (auto path = pal::ToLinuxPath(u"C:\\driverlib-calls.txt"))
    std::ofstream(*path, std::ios::app) << pal::ToUtf8(line) << "\n";
}

std::u16string Text(LPCWSTR s) { return s ? std::u16string(pal::WideView(s)) : u"(null)"; }

}  // namespace

PAL_EXPORT BOOL IsExistPrinterDriver(LPCWSTR ini_path, LPCWSTR section, LPCWSTR kind_key, DWORD* older) {
  Record(u"IsExistPrinterDriver|" + Text(ini_path) + u"|" + Text(section) + u"|" + Text(kind_key));
  *older = static_cast<DWORD>(Answer(u"Exist", u"Kind_" + Text(kind_key)));
  return TRUE;
}

#ifndef WITHOUT_UPDATE
PAL_EXPORT INT UpdatePrinterDriver(LPCWSTR ini_path, LPCWSTR section, LPCWSTR kind_key, DWORD older,
                                   DWORD* installed) {
  Record(u"UpdatePrinterDriver|" + Text(ini_path) + u"|" + Text(section) + u"|" + Text(kind_key) + u"|" +
         pal::ToUtf16(std::to_string(older)));
  *installed = 1;
  return Answer(u"Update", u"Kind_" + Text(kind_key));
}
#endif

PAL_EXPORT INT GetExistPrinterNumber(LPCWSTR ini_path, LPCWSTR kind_key, DWORD long_list, DWORD all_sections) {
  Record(u"GetExistPrinterNumber|" + Text(ini_path) + u"|" + Text(kind_key) + u"|" +
         pal::ToUtf16(std::to_string(long_list)) + u"|" + pal::ToUtf16(std::to_string(all_sections)));
  return Answer(u"Printers", u"Kind_" + Text(kind_key));
}

PAL_EXPORT INT GetExistScannerNumber(LPCWSTR ini_path, LPCWSTR kind_key) {
  Record(u"GetExistScannerNumber|" + Text(ini_path) + u"|" + Text(kind_key));
  return Answer(u"Scanner", Text(kind_key));
}
