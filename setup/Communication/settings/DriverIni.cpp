#include "settings/DriverIni.h"

#include <memory>

#include "engine/EngineLog.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/profile.h"
#include "pal/strings.h"

namespace {

constexpr const char16_t* kError = u"error";

template <size_t N>
void ReadField(const CIniFile& file, const std::u16string& section, const char16_t* key, WCHAR (&field)[N]) {
  std::u16string text;
  file.GetString(section, key, text);
  engine::CopyToField(field, text);
}

}  // namespace

const std::map<LANGID, std::u16string>& DriverIniNameTable() {
  static const std::map<LANGID, std::u16string> table = {
      {1029, u"%sjp.ini"}, {1030, u"%sda.ini"}, {1031, u"%sde.ini"}, {1034, u"%ssm.ini"}, {1035, u"%sjp.ini"},
      {1036, u"%sfr.ini"}, {1038, u"%sjp.ini"}, {1040, u"%sit.ini"}, {1041, u"%sjp.ini"}, {1043, u"%snl.ini"},
      {1044, u"%sno.ini"}, {1046, u"%sbp.ini"}, {1053, u"%ssv.ini"}, {3082, u"%ssm.ini"}, {1033, u"%sen.ini"},
      {2052, u"%ssc.ini"}, {1028, u"%stc.ini"}, {1042, u"%sko.ini"}, {1066, u"%svi.ini"}, {1054, u"%sth.ini"},
  };
  return table;
}

BOOL FindDriverIni(const std::u16string& engineIniPath, const std::map<LANGID, std::u16string>& names, LANGID lang,
                   DriverIniLocation& location) {
  location.folder.clear();
  location.path.clear();
  size_t slash = engineIniPath.rfind(u'\\');
  std::u16string up = engineIniPath.substr(0, slash == std::u16string::npos ? 0 : slash + 1) + u"..\\..\\";
  WCHAR full[MAX_PATH] = {};
  DWORD n = GetFullPathNameW(up.c_str(), MAX_PATH, full, nullptr);
  location.folder.assign(full, n < MAX_PATH ? n : 0);

  CEngineSettings settings(engineIniPath);
  std::u16string prefix;
  engine_ini::ReadSettingText(settings, u"Common", u"DEFAULT_PREFIX", true, prefix);

  auto entry = names.find(lang);
  if (entry == names.end()) return FALSE;
  for (const std::u16string& format : {entry->second, std::u16string(kDriverIniFallback)}) {
    location.fileName = pal::Format(format.c_str(), prefix);
    location.path = location.folder + location.fileName;
    if (PathFileExistsW(location.path.c_str())) return TRUE;
  }
  return FALSE;
}

BOOL CIniFile::Open(const std::u16string& iniPath) {
  path = iniPath;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  size = GetFileSize(h, nullptr);
  if (size == INVALID_FILE_SIZE) size = 0;
  CloseHandle(h);
  return TRUE;
}

BOOL CIniFile::GetString(const std::u16string& section, const std::u16string& key, std::u16string& out) const {
  out.clear();
  if (size == 0) return FALSE;
  // The file's size always holds any of its values, but in a file of a few
  // bytes it would cut the default "error" into a value of its own.
  DWORD chars = size < 6 ? 6 : size;
  std::u16string buffer(chars, u'\0');
  DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), kError, buffer.data(), chars, path.c_str());
  buffer.resize(n < chars ? n : 0);
  if (buffer.empty() || buffer == kError) return FALSE;
  out = buffer;
  return TRUE;
}

void CPrinterInfo::Open(const std::u16string& iniPath) {
  driverIniPath = iniPath;
  file = CIniFile();
  file.Open(iniPath);
}

void CPrinterInfo::ReadUsbIds(const std::u16string& section, ModelInfo& m) const {
  ReadField(file, section, u"PRT_PNPKEY", m.prtPnpKey);
  ReadField(file, section, u"PRT_NAME", m.prtName);
  ReadField(file, section, u"PRT_VID_PID", m.prtVidPid);
  ReadField(file, section, u"SCN_VID_PID", m.scnVidPid);
  ReadField(file, section, u"USB_ID", m.usbId);
  ReadField(file, section, u"USB_ID_2", m.usbId2);
  ReadField(file, section, u"LOCATION_INFO", m.locationInfo);
}

void CPrinterInfo::LoadModels(const std::u16string& trimSet) {
  models.clear();
  if (file.size == 0) return;
  std::u16string printers;
  if (!file.GetString(u"Setting", u"Printer", printers)) return;
  {
    CLogStream log;
    OpenLogStream(ModuleLogInfo(), log);
    WriteLogText(log, ModuleLogInfo(), FALSE, EscapePercent(printers).c_str());
  }
  std::vector<std::u16string> entries;
  for (auto& piece : engine::Split(printers, u',')) {
    if (piece.empty()) break;  // an empty entry ends the list
    entries.push_back(piece.substr(0, kModelFieldChars - 1));
  }
  file.GetString(u"Setting", u"Type", type);
  webPack = GetPrivateProfileIntW(u"Setting", u"WebPack", 0, file.path.c_str()) != 0 ? 1 : 0;

  struct PdlKey {
    const char16_t* key;
    WCHAR (ModelInfo::*field)[kModelFieldChars];
  };
  static constexpr PdlKey kPdlKeys[] = {
      {u"PCL", &ModelInfo::pcl},         {u"TIFF", &ModelInfo::tiff},    {u"PCL_V4", &ModelInfo::pclV4},
      {u"HB", &ModelInfo::hb},           {u"OLOREN", &ModelInfo::oloren}, {u"OSTREL", &ModelInfo::ostrel},
      {u"PS_COLOR", &ModelInfo::psColor}, {u"PS_J2", &ModelInfo::psJ2},  {u"PS_H2", &ModelInfo::psH2},
      {u"PS_H3", &ModelInfo::psH3},      {u"PS_MONO", &ModelInfo::psMono}, {u"FAX", &ModelInfo::fax},
  };

  auto model = std::make_unique<ModelInfo>();
  for (const auto& entry : entries) {
    *model = ModelInfo{};
    std::u16string section;
    file.GetString(u"Setting", entry, section);
    section = section.substr(0, kModelFieldChars - 1);
    engine::CopyToField(model->sectionName, section);
    size_t start = entry.find_first_not_of(trimSet);
    std::u16string name = start == std::u16string::npos ? std::u16string() : entry.substr(start);
    size_t b = name.find_first_not_of(u' '), e = name.find_last_not_of(u' ');
    name = b == std::u16string::npos ? std::u16string() : name.substr(b, e - b + 1);
    engine::CopyToField(model->modelName, name);
    if (models.count(section)) continue;  // the first model of a section wins

    std::u16string pdl;
    file.GetString(section, u"PDL", pdl);
    for (const auto& k : kPdlKeys)
      if (pdl.find(k.key) != std::u16string::npos) ReadField(file, section, k.key, (*model).*(k.field));
    ReadField(file, section, u"OID_PRINTER", model->oidPrinter);
    ReadField(file, section, u"OID_PRINTER_2", model->oidPrinter2);
    ReadField(file, section, u"OID_PRINTER_3", model->oidPrinter3);
    ReadField(file, section, u"PRINTERNAME_NET", model->printerNameNet);
    ReadField(file, section, u"PRINTERNAME_ADD", model->printerNameAdd);
    ReadField(file, section, u"PRINTERNAME_SHARE", model->printerNameShare);
    std::u16string forced;
    file.GetString(section, u"ClientOS_Forced_WSD_PORT", forced);
    model->forcedWsdPort = engine::EqualsNoCase(forced, u"ON") ? 1 : 0;
    ReadField(file, section, u"SETTING_TOOL_PATH", model->settingToolPath);
    ReadField(file, section, u"WSD_PRINTERNAME", model->wsdPrinterName);
    model->wsdSearchTimeout =
        static_cast<INT>(GetPrivateProfileIntW(section.c_str(), u"WSD_SEARCH_TIMEOUT", 60000, file.path.c_str()));
    model->wsdSearchRetry =
        static_cast<INT>(GetPrivateProfileIntW(section.c_str(), u"WSD_SEARCH_RETRY", 0, file.path.c_str()));
    ReadField(file, section, u"DLLPATH", model->dllPath);
    ReadUsbIds(section, *model);
    models.emplace(section, *model);
  }
}
