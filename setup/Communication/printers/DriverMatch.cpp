// Whether a printer object of the PC belongs to the model being installed:
// by its driver name for the kind, else by sitting on a target port.
#include <string>

#include "engine/EngineLog.h"
#include "engine/EngineTypes.h"
#include "printers/Printer.h"

namespace {

constexpr const char16_t* kCompareLogName = u"CPrinter::CompareDriverName";

using Field = WCHAR (ModelInfo::*)[kModelFieldChars];

struct FirstStage {
  DWORD kind;
  const char16_t* startLine;
  const char16_t* iniLine;
  Field field;
  // PostScript has a second field and a second INI line.
  const char16_t* secondIniLine = nullptr;
  Field secondField = nullptr;
};

constexpr FirstStage kFirstStages[] = {
    {kPdlPcl, u"Start compare with case dwDriverType==PCL", u"INI Driver name is: %s", &ModelInfo::pcl},
    {kPdlPs, u"Start compare with case dwDriverType==PS_COLOR", u"INI PSColor Driver name is: %s", &ModelInfo::psColor,
     u"INI PSMono Driver name is: %s", &ModelInfo::psMono},
    {kPdlFax, u"Start compare with case dwDriverType==FAX", u"INI Driver name is: %s", &ModelInfo::fax},
    {kPdlV4, u"Start compare with case dwDriverType==PCL_V4", u"INI Driver name is: %s", &ModelInfo::pclV4},
    {kPdlOloren, u"Start compare with case dwDriverType==OLOREN", u"INI Driver name is: %s", &ModelInfo::oloren},
    {kPdlHb, u"Start compare with case dwDriverType==HB", u"INI Driver name is: %s", &ModelInfo::hb},
    {kPdlPsJ2, u"Start compare with case dwDriverType==PS_J2", u"INI PSJ2 Driver name is: %s", &ModelInfo::psJ2},
    {kPdlPsH2, u"Start compare with case dwDriverType==PS_H2", u"INI PSH2 Driver name is: %s", &ModelInfo::psH2},
    {kPdlOstrel, u"Start compare with case dwDriverType==OSTREL", u"INI Driver name is: %s", &ModelInfo::ostrel},
    {kPdlPsH3, u"Start compare with case dwDriverType==PS_H3", u"INI PSH3 Driver name is: %s", &ModelInfo::psH3},
};

struct SecondStage {
  Field field;
  const char16_t* word;
  DWORD bit;
};

// The order in which a printer on a target port is matched to the model's
// drivers; PS_MONO counts as the PostScript driver.
constexpr SecondStage kSecondStage[] = {
    {&ModelInfo::pcl, u"PCL", kPdlPcl},           {&ModelInfo::hb, u"HB", kPdlHb},
    {&ModelInfo::oloren, u"OLOREN", kPdlOloren},  {&ModelInfo::ostrel, u"OSTREL", kPdlOstrel},
    {&ModelInfo::psColor, u"PS_COLOR", kPdlPs},   {&ModelInfo::psMono, u"PS_COLOR", kPdlPs},
    {&ModelInfo::psJ2, u"PS_J2", kPdlPsJ2},       {&ModelInfo::psH2, u"PS_H2", kPdlPsH2},
    {&ModelInfo::psH3, u"PS_H3", kPdlPsH3},       {&ModelInfo::pclV4, u"PCL_V4", kPdlV4},
    {&ModelInfo::fax, u"FAX", kPdlFax},
};

bool FieldMatches(const ModelInfo& model, Field field, const std::u16string& driverName) {
  const auto& text = model.*field;
  return text[0] && engine::EqualsNoCase(engine::FieldText(text), driverName);
}

// 1 on a match, 0 on none, -1 when the kind has no first stage.
INT CompareFirstStage(OperationLog& log, const ModelInfo& model, const std::u16string& driverName, DWORD kind) {
  for (const auto& stage : kFirstStages) {
    if (stage.kind != kind) continue;
    log.Line(stage.startLine);
    log.Line(stage.iniLine, engine::FieldText(model.*stage.field).c_str());
    bool match = FieldMatches(model, stage.field, driverName);
    if (stage.secondField) {
      log.Line(stage.secondIniLine, engine::FieldText(model.*stage.secondField).c_str());
      match = match || FieldMatches(model, stage.secondField, driverName);
    }
    log.Line(u"PC Driver name is: %s", driverName.c_str());
    log.Line(match ? u"Compare return value: TRUE" : u"Compare return value: FALSE");
    return match ? 1 : 0;
  }
  return -1;
}

}  // namespace

namespace {

// 1 when the printer sits on a target port (m_dwDriverCopied then set), -1
// when it does not.
INT CompareSecondStage(OperationLog& log, const ModelInfo& model, const std::vector<std::u16string>& targetPorts,
                       const std::u16string& driverName, const std::u16string& portName, DWORD& driverCopied) {
  log.Line(u"m_vecPortName %d", static_cast<int>(targetPorts.size()));
  log.Line(u"sPortName: %s", portName.c_str());
  for (const auto& port : targetPorts) {
    log.Line(u"sPrinterName %s", driverName.c_str());
    if (!engine::EqualsNoCase(port, portName)) continue;
    for (const auto& entry : kSecondStage) {
      if (!FieldMatches(model, entry.field, driverName)) continue;
      log.Line(entry.word);
      driverCopied = entry.bit;
      return 1;
    }
    log.Line(u"m_dwDriverCopied 0");
    driverCopied = 0;
    return 1;
  }
  return -1;
}

}  // namespace

INT CPrinter::CompareDriverName(const std::u16string& modelKey, const std::u16string& driverName,
                                const std::u16string& portName, DWORD kind) {
  OperationLog log(kCompareLogName);
  log.Line(u"%s start", kCompareLogName);
  auto it = modelData.models.find(modelKey);
  if (it == modelData.models.end()) return 0;
  if (CompareFirstStage(log, it->second, driverName, kind) == 1) return 1;
  if (CompareSecondStage(log, it->second, m_vecPortName, driverName, portName, m_dwDriverCopied) == 1) return 1;
  log.Line(u"%s end", kCompareLogName);
  return 0;
}

INT CPrinter::CompareDriverName(const std::u16string& driverName, const std::u16string& portName, DWORD kind) {
  OperationLog log(kCompareLogName);
  log.Line(u"%s start", kCompareLogName);
  for (const auto& [key, model] : modelData.models) {
    if (CompareFirstStage(log, model, driverName, kind) == 1) return 1;
    if (CompareSecondStage(log, model, m_vecPortName, driverName, portName, m_dwDriverCopied) == 1) return 1;
  }
  log.Line(u"%s end", kCompareLogName);
  return 0;
}

INT CPrinter::HasDriverOfKind(DWORD kind) const {
  Field fields[2] = {nullptr, nullptr};
  switch (kind) {
    case kPdlPcl: fields[0] = &ModelInfo::pcl; break;
    case kPdlPs: fields[0] = &ModelInfo::psColor, fields[1] = &ModelInfo::psMono; break;
    case kPdlFax: fields[0] = &ModelInfo::fax; break;
    case kPdlV4: fields[0] = &ModelInfo::pclV4; break;
    case kPdlOloren: fields[0] = &ModelInfo::oloren; break;
    case kPdlHb: fields[0] = &ModelInfo::hb; break;
    case kPdlPsJ2: fields[0] = &ModelInfo::psJ2; break;
    case kPdlPsH2: fields[0] = &ModelInfo::psH2; break;
    case kPdlOstrel: fields[0] = &ModelInfo::ostrel; break;
    case kPdlPsH3: fields[0] = &ModelInfo::psH3; break;
    case kPdlTiff: fields[0] = &ModelInfo::tiff; break;
    default: return 0;
  }
  for (const auto& [key, model] : modelData.models)
    for (Field f : fields)
      if (f && (model.*f)[0]) return 1;
  return 0;
}
