#include "printers/Printer.h"

#include "pal/modules.h"

INT CPrinter::LoadModelData(const std::u16string& driverIniPath, const std::u16string& manufacturer) {
  WCHAR program[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, program, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 0;
  std::u16string path(program, n);
  libraryFolder = path.substr(0, path.rfind(u'\\') + 1) + u"ComDLL\\SubDLL\\";
  modelData.Open(driverIniPath);
  modelData.LoadModels(manufacturer);
  supportedSysObjectIds.clear();
  for (const auto& [section, model] : modelData.models) {
    supportedSysObjectIds.push_back(engine::FieldText(model.oidPrinter));
    if (model.oidPrinter2[0]) supportedSysObjectIds.push_back(engine::FieldText(model.oidPrinter2));
    if (model.oidPrinter3[0]) supportedSysObjectIds.push_back(engine::FieldText(model.oidPrinter3));
  }
  return 1;
}
