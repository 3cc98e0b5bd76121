// Logical printers: one printer object per driver kind of every device of
// the physical list, with its printer name, share name and default flag.
#include <algorithm>
#include <string>

#include "engine/EngineLog.h"
#include "engine/EngineTypes.h"
#include "printers/Printer.h"
#include "printers/PrinterLog.h"
#include "printers/RecordFields.h"
#include "printers/PrinterNames.h"

namespace {

// The kinds in the order their printer objects are planned.
constexpr DWORD kLogicalOrder[] = {kPdlPcl, kPdlPs, kPdlPsJ2, kPdlPsH2, kPdlPsH3, kPdlFax,
                                   kPdlV4,  kPdlOloren, kPdlOstrel, kPdlHb, kPdlTiff};

constexpr size_t kNameWidth = 60;
constexpr size_t kShareWidth = 70;
constexpr size_t kTiffShareWidth = 12;

std::u16string Cut(const std::u16string& text, size_t width) { return text.substr(0, std::min(text.size(), width)); }

}  // namespace

std::u16string CPrinter::MakeLogicalPrinterName(DWORD kind, const std::u16string& modelKey,
                                                const std::u16string& base) const {
  if (!modelData.models.contains(modelKey)) return base;
  return Cut(base, kNameWidth) + NumberingSuffix(kind);
}

std::u16string CPrinter::MakeLogicalShareName(DWORD kind, const std::u16string& modelKey,
                                              const std::u16string& base) const {
  if (!modelData.models.contains(modelKey)) return base;
  if (kind == kPdlTiff) return Cut(base, kTiffShareWidth) + u"Plot";
  return Cut(base, kShareWidth) + NumberingSuffix(kind);
}

void CPrinter::MakeLogicalData(DWORD kind, CreatedPrinterRecord& out, INT physicalIndex, DWORD requestedKinds,
                               const PrinterInstallRecord& physical, INT keepName) const {
  out = CreatedPrinterRecord{};
  out.kind = kind;
  out.installIndex = static_cast<DWORD>(physicalIndex);
  out.existing = static_cast<DWORD>(keepName);  // keep-name flag
  out.include = (kind & requestedKinds) == kind ? 1 : 0;
  out.faxSettingMode = 1;  // create flag
  out.shared = 0;
  const std::u16string base = engine::FieldText(physical.deviceName);
  const std::u16string modelKey = engine::FieldText(physical.modelName);
  // PCL printers keep the device's name whole.
  CopyField(out.printerName, keepName || kind == kPdlPcl ? base : MakeLogicalPrinterName(kind, modelKey, base));
  CopyField(out.shareName, MakeLogicalShareName(kind, modelKey, base));
  out.setDefault = static_cast<DWORD>(IsDefaultPdl(1, kind, requestedKinds));
}

INT CPrinter::CreateLogicalListEx(DWORD requestedKinds) {
  PrinterLog log(u"CPrinter::CreateLogicalListEx");
  m_vecLogicalList.clear();
  log.Line(u"m_vecPhysicalList size: %d", static_cast<int>(m_vecPhysicalList.size()));
  std::vector<DWORD> kinds;
  for (DWORD kind : kLogicalOrder)
    if (HasDriverOfKind(kind)) kinds.push_back(kind);
  for (size_t index = 0; index < m_vecPhysicalList.size(); ++index) {
    const PrinterInstallRecord& physical = m_vecPhysicalList[index];
    log.Line(u"sModelName: %s", engine::FieldText(physical.modelName).c_str());
    CreatedPrinterRecord logical;
    if (physical.existingPrinter) {
      for (const auto& existing : m_vecExistingList) {
        if (existing.installIndex != index) continue;
        PrinterInstallRecord named{};
        std::copy(std::begin(existing.printerName), std::end(existing.printerName), named.deviceName);
        for (DWORD kind : kinds) {
          MakeLogicalData(kind, logical, static_cast<INT>(existing.installIndex), requestedKinds, named,
                          (m_dwDriverCopied & kind) ? 1 : 0);
          m_vecLogicalList.push_back(logical);
        }
      }
    } else if (physical.selected) {
      for (DWORD kind : kinds) {
        MakeLogicalData(kind, logical, static_cast<INT>(index), requestedKinds, physical, 0);
        m_vecLogicalList.push_back(logical);
      }
    }
  }
  return static_cast<INT>(m_vecLogicalList.size());
}

INT CPrinter::ReplaceLogicalData(INT index, const CreatedPrinterRecord& record) {
  if (index < 0 || static_cast<size_t>(index) >= m_vecLogicalList.size()) return 0;
  m_vecLogicalList[static_cast<size_t>(index)] = record;
  return 1;
}
