// The access points the printer sees, for the wizard's choice of a wireless
// network: Enum runs the printer's survey, GetFirst and GetNext hand the
// entries out one answer document at a time.
#include "engine/CommunicationIml.h"
#include "engine/EngineReply.h"

namespace {

constexpr char16_t kGetFirst[] = u"CCommunicationIml::GetFirst";
constexpr char16_t kGetNext[] = u"CCommunicationIml::GetNext";

}  // namespace

INT CCommunicationIml::EnumAccessPoints() {
  if (!m_currentTarget) return -1;
  if (!m_accessPoints.Search(m_currentTarget->devicePath.c_str())) return -1;
  return static_cast<INT>(m_accessPoints.entries.size());
}

BOOL CCommunicationIml::GetFirst(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  OperationLog log(kGetFirst);
  log.Line(u"%s start", kGetFirst);
  m_accessPoints.cursor = 0;
  AccessPointEntry entry;
  std::u16string document;
  // A buffer too small leaves the cursor past the first entry: the caller
  // asks with GetFirst again.
  const BOOL result = m_accessPoints.GetNext(&entry) >= 0 && BuildAccessPointDocument(entry, document) &&
                      HandOutAnswer(document, pData, cbBufferSize, pcbNeeded);
  log.Line(u"%s end", kGetFirst);
  return result;
}

BOOL CCommunicationIml::GetNext(WCHAR* pData, DWORD cbBufferSize, DWORD* pcbNeeded) {
  OperationLog log(kGetNext);
  log.Line(u"%s start", kGetNext);
  AccessPointEntry entry;
  std::u16string document;
  BOOL result = FALSE;
  if (m_accessPoints.GetNext(&entry) >= 0) {
    result = BuildAccessPointDocument(entry, document) && HandOutAnswer(document, pData, cbBufferSize, pcbNeeded);
    // The same access point answers the next call.
    if (!result) --m_accessPoints.cursor;
  }
  log.Line(u"%s end", kGetNext);
  return result;
}
