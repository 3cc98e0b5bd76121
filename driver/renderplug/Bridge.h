// The engine's way into the driver core's settings: plain functions over the
// PDEV's device-model manager that copy answers into the engine's buffers.
#pragma once

#include <string>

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
  // The bodies of the bridge's paper functions.
  bool IsSpecifyMarginsOn();
  // The description's default paper: its number and keyword; 9 and "A4"
  // when either cannot be read.
  void GetDefaultPaperSize(LONG* number, std::string* keyword);
  // The form name of a paper of form type 0 or 1; false for any other.
  bool GetFormName(const char* keyword, std::u16string* name);
  // DEVMODE paper number, paper number, left, right, top and bottom of the
  // matching margins group; all zero and false when one cannot be read.
  bool GetMargins(SHORT record[6]);
  bool GetPaperDimension(const char* keyword, LONG* width, LONG* height);
  bool GetOutputPaperDimension(const char* keyword, LONG* width, LONG* height);
  // The option's ImageableArea: a the fourth value, b the first, c the
  // third, d the second.
  bool GetImageableArea(const char* keyword, LONG* a, LONG* b, LONG* c, LONG* d);

 private:
  WORD PaperNumberOf(const char* feature);
  bool Dimension(const char* feature, const char* keyword, LONG* width, LONG* height);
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
