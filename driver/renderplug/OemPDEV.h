// The plug-in's PDEV: the printer, its device description, a device-model
// manager bound to the DEVMODE of one device context, a copy of the private
// DEVMODE part and the engine's context.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DeviceModelMgrDdm.h"
#include "DocumentInfo.h"
#include "engine/Qdv.h"
#include "pal/ddi.h"
#include "pal/printdriver.h"
#include "settings/PrinterDriverSettings.h"
#include "util/KvFile.h"
#include "util/PrinterData.h"

namespace Kvpf {

// The engine's numbered items are the settings of the manager's data map,
// read and written in the manager's current settings.
class CDdmItemSource : public IQdvItemSource {
 public:
  explicit CDdmItemSource(IDeviceModelMgr* manager) : manager_(manager) {}
  HRESULT GetDdmValue(WORD ddm, DWORD* value) override;
  HRESULT GetDdmString(WORD ddm, const WCHAR** text) override;
  HRESULT SetDdmValue(WORD ddm, DWORD value) override;
  bool IsSecretDdm(WORD ddm) override;
  void SetManager(IDeviceModelMgr* manager) { manager_ = manager; }

 private:
  IDeviceModelMgr* manager_;
};

// What every PDEV of the plug-in keeps for its device context: the
// document under way, a side job's file, the job's state, the printer and
// the copy of the private DEVMODE part. The take-over at a PDEV reset is
// made here; the manager and the constraint state belong to the concrete
// PDEV.
class COemPDEVBase {
 public:
  COemPDEVBase() = default;
  virtual ~COemPDEVBase();
  COemPDEVBase(const COemPDEVBase&) = delete;
  COemPDEVBase& operator=(const COemPDEVBase&) = delete;

  const std::vector<BYTE>& PrivateCopy() const { return private_copy_; }
  DocumentInfoBase* DocumentInfo() const { return document_info.get(); }
  // Hands the document under way of `old_pdev` to this PDEV at a reset.
  virtual bool TakeOver(COemPDEVBase* old_pdev);
  // The part's own size word says how much to copy; a part that claims
  // less than its header is refused.
  virtual bool StorePrivateDevmode(const void* part);
  virtual CDeviceModelMgr* Manager() const = 0;
  // Moves the constraint handler of `old_pdev`'s manager to this PDEV's
  // manager, bound to it; false when either manager or the handler is
  // missing.
  virtual bool CarryConstraintState(COemPDEVBase* old_pdev) = 0;
  // Copies a private part over this PDEV's copy when both are of this
  // version and the printer's size; false otherwise.
  virtual bool RefreshPrivateDevmode(const std::vector<BYTE>& part);

  HANDLE Printer() const { return printer_; }

  DWORD job_state = 0;
  DWORD create_job = 0;
  // The current document's information (StartDoc to EndDoc) and the file of
  // a side job announced by the document events.
  std::unique_ptr<DocumentInfoBase> document_info;
  std::unique_ptr<CKvFile> side_job_file;

 protected:
  HANDLE printer_ = nullptr;
  std::vector<BYTE> private_copy_;
  std::unique_ptr<CPrivateDevmodeContext> private_context_;
  CDeviceDescription_PlugIn* description_ = nullptr;
};

class COemPDEVUni : public COemPDEVBase {
 public:
  COemPDEVUni() = default;
  ~COemPDEVUni() override;

  // Binds the object to a device context: printer, description, private
  // DEVMODE copy and the manager over them. S_OK when the manager reads the
  // printer's features; S_FALSE when it cannot (no description, or no
  // feature model without the core's helper), so that every setting falls
  // back to the built-in defaults; E_FAIL when the object is not bound.
  HRESULT Bind(DEVOBJ* devobj, IPrintCoreHelperUni* helper);

  CDeviceModelMgr* Manager() const override { return manager_.get(); }
  bool CarryConstraintState(COemPDEVBase* old_pdev) override;
  // A manager made elsewhere (the data map's, or a test's); later binds
  // rebind it instead of making one.
  void SetManager(std::unique_ptr<CDeviceModelMgr> manager) {
    manager_ = std::move(manager);
    data_map_.SetManager(manager_.get());
  }
  const DEVMODEW* PublicDevmode() const { return public_devmode_; }
  QdvContext* Context() const { return context_; }
  void SetContext(QdvContext* context) { context_ = context; }
  // The engine's numbered settings: the manager's data map, unless a test
  // sets a source of its own. A manager without a data map answers nothing,
  // which leaves every item to the engine's built-in defaults.
  IQdvItemSource* ItemSource() { return item_source_; }
  void SetItemSource(IQdvItemSource* source) { item_source_ = source; }
  bool GetUserMargins(WORD margins[4]);
  const std::string& ApplicationColor() const { return application_color_; }
  void SetApplicationColor(std::string value) { application_color_ = std::move(value); }
  // Whether the PDEV holds one use of the engine's resource library.
  bool holds_resource_dll = false;

 private:
  // What the document reads of its printer, read once for the PDEV's life.
  std::unique_ptr<PrinterDocumentReads> reads_;
  std::unique_ptr<CDeviceModelMgr> manager_;
  QdvContext* context_ = nullptr;
  std::string application_color_;
  DEVMODEW* public_devmode_ = nullptr;
  CDdmItemSource data_map_{nullptr};
  IQdvItemSource* item_source_ = &data_map_;
};

// The PDEV devmode lock and the per-thread PDEV cache slot.
void CreatePdevGlobals();
void DeletePdevGlobals();

struct PdevAdjustmentCache {
  DWORD valid;
  LONG printable_width, printable_height, paper_width, paper_height;
};

COemPDEVUni* EnablePdev(DEVOBJ* devobj, PWSTR printer_name, ULONG pattern_count, HSURF* patterns, ULONG gdi_size,
                        GDIINFO* gdi, ULONG dev_size, DEVINFO* dev, IPrintCoreHelperUni* helper,
                        PdevAdjustmentCache* cache);
HRESULT DisablePdev(DEVOBJ* devobj);
HRESULT ResetPdev(DEVOBJ* old_devobj, DEVOBJ* new_devobj);
int ComputeSurfaceSize(DEVOBJ* devobj, IPrintCoreHelperUni* helper, LONG* width, LONG* height, LONG* offsets,
                       PdevAdjustmentCache* cache);
void DropCachedPdev();

// The adjustments of a PDEV made in the 64-bit host of 32-bit programs.
void AdjustForSplwow64(COemPDEVUni* pdev);
bool SealwiseInteractionEnabled(HANDLE printer, IDeviceModelMgr* manager);

}  // namespace Kvpf
