// Paper quantities that no single feature answers: the size and imageable
// area of a paper-size option (CPaperInfo), the printable size under the
// current margin settings, the zoom that fits one paper onto another (with
// margin shift and poster printing), the regional paper defaults of the
// user's country, the documents folders of the driver's user files, and the
// spooler's forms of one printer (CFormDBAccess). Everything is read through
// the device model manager; lengths are micrometres.
#pragma once

#include <memory>
#include <string>

#include "layout/ResourceHandler.h"
#include "pal/spooler.h"
#include "pal/types.h"

namespace Kvpf {

class IDeviceModelMgr;
class CDeviceDescription_PlugIn;

class CPaperInfo {
 public:
  CPaperInfo(IDeviceModelMgr* manager, std::string option) : manager(manager), option(std::move(option)) {}
  virtual ~CPaperInfo() = default;

  // Reads "PaperDimension" and "ImageableArea" of the PaperSize option; what
  // cannot be read stays 0.
  void Load();

  IDeviceModelMgr* manager;
  std::string option;
  LONG width = 0;
  LONG length = 0;
  LONG imageable_width = 0;
  LONG imageable_height = 0;
  LONG left_margin = 0;
  LONG bottom_margin = 0;
  LONG right_margin = 0;
  LONG top_margin = 0;
};

struct RegionalPaperEntry {
  DWORD country;
  const char* regional_paper_setting;
  const char* switch_paper_size;
};

// The documents-folder path of the folder feature: a resource handler of its
// own on the description's folder (the path's parts are strings of the
// description's library), the description, and the string id of the last
// path part.
class CDocumentsFolderPath {
 public:
  CDocumentsFolderPath(CDeviceDescription_PlugIn* description, UINT string_id);
  ~CDocumentsFolderPath();
  CDocumentsFolderPath(const CDocumentsFolderPath&) = delete;
  CDocumentsFolderPath& operator=(const CDocumentsFolderPath&) = delete;

  IResourceHandler* GetResources() const { return resources_.get(); }
  CDeviceDescription_PlugIn* GetDescription() const { return description_; }
  UINT GetStringId() const { return string_id_; }

 private:
  std::unique_ptr<CResourceHandler> resources_;
  CDeviceDescription_PlugIn* description_;
  UINT string_id_;
};

// "SameAsPaperSize" stands for the current PaperSize option. Null only when
// memory runs out; the object is returned also when loading failed.
std::unique_ptr<CPaperInfo> CreatePaperInfo(IDeviceModelMgr* manager, const std::string& option);
bool IsCurrentOption(IDeviceModelMgr* manager, const char* feature, const char* option);
bool GetPrintableSize(IDeviceModelMgr* manager, const std::string& option, const CPaperInfo& info, LONG* width,
                      LONG* length);
bool GetPrintableOrigin(IDeviceModelMgr* manager, const std::string& option, LONG* x, LONG* y);
// The size of a source paper for fitting: its printable size (the paper less
// its margins under the QDV margin settings).
bool GetFitSourceSize(IDeviceModelMgr* manager, const std::string& option, LONG* width, LONG* length);
// The size of a target paper for fitting: its imageable area (the printable
// size of the current PaperSize for "SameAsPaperSize"), less a margin shift
// that does not fit the margin, times the poster tiles.
bool GetFitTargetSize(IDeviceModelMgr* manager, const std::string& option, LONG* width, LONG* length);
// The whole percent that fits the source PaperSize option onto the target;
// 0 when either size cannot be found or the source has no extent.
LONG GetFitScalePercent(IDeviceModelMgr* manager, const std::string& source, const std::string& target);
bool GetPosterTiles(IDeviceModelMgr* manager, SHORT* columns, SHORT* rows);
// The table row of the user's country, or null.
const RegionalPaperEntry* FindRegionalPaperEntry();
const RegionalPaperEntry* FindRegionalPaperEntry(DWORD country);
std::u16string BuildCommonDocumentsPath(const CDocumentsFolderPath& path);
std::u16string GetMyDocumentsPath();

// The spooler's forms of one printer, always with form information of level 1.
// Its virtual table has no destructor; being final, it is only ever deleted
// as itself.
class CFormDBAccess final {
 public:
  explicit CFormDBAccess(HANDLE printer = nullptr) : printer_(printer) {}
  virtual BOOL AddForm(FORM_INFO_1W* form);
  virtual BOOL DeleteForm(LPWSTR name);
  virtual BOOL EnumForms(LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned);
  virtual BOOL SetForm(LPWSTR name, FORM_INFO_1W* form);
  virtual BOOL GetForm(LPWSTR name, LPBYTE buffer, DWORD size, LPDWORD needed);
  virtual void SetPrinter(HANDLE printer) { printer_ = printer; }

 private:
  HANDLE printer_;
};

}  // namespace Kvpf
