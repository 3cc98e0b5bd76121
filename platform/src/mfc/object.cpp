// Run-time classes, command targets and the message-map search.
#include "pal/mfc/afxwin.h"

CObject* CRuntimeClass::CreateObject() const {
  if (!m_pfnCreateObject) return nullptr;
  try {
    return m_pfnCreateObject();
  } catch (...) {
    return nullptr;
  }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == base) return TRUE;
  return FALSE;
}

const CRuntimeClass* CObject::GetThisClass() {
  static const CRuntimeClass kClass{"CObject", static_cast<int>(sizeof(CObject)), nullptr, nullptr};
  return &kClass;
}

const CRuntimeClass* CObject::GetRuntimeClass() const { return CObject::GetThisClass(); }

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const { return cls && GetRuntimeClass()->IsDerivedFrom(cls); }

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CResourceException, CException)

void AfxThrowResourceException() { throw new CResourceException; }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY kEntries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP kMap = {nullptr, &kEntries[0]};
  return &kMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e)
      if (e->nMessage == message && e->nCode == code && e->nID <= id && id <= e->nLastID) return e;
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void*) {
  UINT message = HIWORD(static_cast<DWORD>(nCode)) == WM_NOTIFY ? WM_NOTIFY : WM_COMMAND;
  UINT code = message == WM_NOTIFY ? LOWORD(static_cast<DWORD>(nCode)) : static_cast<UINT>(nCode);
  auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
  if (message == WM_NOTIFY && notify && notify->pNMHDR) code = notify->pNMHDR->code;
  const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(GetMessageMap(), message, code, nID);
  if (!entry) return FALSE;
  LRESULT ignored = 0;
  AFX_CALL call{message, 0, notify ? reinterpret_cast<LPARAM>(notify->pNMHDR) : 0, nID,
                notify && notify->pResult ? notify->pResult : &ignored};
  return entry->pfn(this, call);
}
