// The engine's way into the driver core's settings: plain functions over the
// PDEV's device-model manager that copy answers into the engine's buffers.
#pragma once

#include "pal/types.h"

namespace Kvpf {

class COemPDEVUni;
class IDeviceModelMgr;

class CCWPaperUtility {
 public:
  explicit CCWPaperUtility(IDeviceModelMgr* manager) : manager_(manager) {}
  virtual ~CCWPaperUtility() = default;

  WORD GetPaperSizeID();
  WORD GetOutputPaperSizeID();
  WORD FindPaperSizeIDByDimension(LONG width, LONG height);

 private:
  WORD PaperNumberOf(const char* feature);
  IDeviceModelMgr* manager_;
};

}  // namespace Kvpf

int OemGetFeatureValue(Kvpf::COemPDEVUni* pdev, const char* feature, WORD size, char* buffer);
int OemGetDeviceKeyword(Kvpf::COemPDEVUni* pdev, const char* keyword, WORD size, char* buffer);
int OemGetFeatureAttribute(Kvpf::COemPDEVUni* pdev, const char* feature, const char* attribute, WORD size,
                           char* buffer);
int OemGetPaperSize(Kvpf::COemPDEVUni* pdev, char* buffer);
int OemGetOutputPaperSize(Kvpf::COemPDEVUni* pdev, char* buffer);
int OemGetDefaultPaperSize(Kvpf::COemPDEVUni* pdev, char* buffer, DWORD size);
int OemGetFormName(Kvpf::COemPDEVUni* pdev, const char* keyword, WCHAR* buffer);
int OemGetPaperDimension(Kvpf::COemPDEVUni* pdev, const char* keyword, LONG* width, LONG* height);
int OemGetOutputPaperDimension(Kvpf::COemPDEVUni* pdev, const char* keyword, LONG* width, LONG* height);
int OemGetImageableArea(Kvpf::COemPDEVUni* pdev, const char* keyword, LONG* a, LONG* b, LONG* c, LONG* d);
int OemGetMargins(Kvpf::COemPDEVUni* pdev, SHORT* record);
int OemGetPjlInfoMaxLength(Kvpf::COemPDEVUni* pdev, const char* item, INT* length);
int OemIsDuplexBypassPaperType(Kvpf::COemPDEVUni* pdev, const char* paper_type);
int OemGetResourceStringDllPath(Kvpf::COemPDEVUni* pdev, WCHAR* path);
int OemHasOutputColorSetting(HANDLE printer);
void OemEncodePassword(const char* password, char* buffer);
int OemGetJobClientId(HANDLE printer, Kvpf::COemPDEVUni* pdev, char* buffer);

// One entry of the engine's font-name tables: a device font's face and
// family and the name an application asks for; an empty key ends a table.
struct QdvFontNameEntry {
  WCHAR face[32];
  WCHAR family[32];
  WCHAR key[32];
};
const QdvFontNameEntry* OemFindUserPaper(const QdvFontNameEntry* table, const char* name);
