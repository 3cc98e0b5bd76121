// Kvpf::CModifyDevmode: the rules that keep the public DEVMODE fields and the
// plug-in's features in step, in both directions. Applications and the core
// change dmFields, paper, source, colour, collation, the print quality and
// the TrueType option without knowing the plug-in's features; the features
// (output colour, TrueType handling, tray selection, zoom, custom sizes)
// must show in the public DEVMODE in turn, and the resolution the printer
// images at follows the print quality the page is laid out at. Made on the stack over a device model manager:
// the property sheets' own, or the devmode handler's light reader's.
#pragma once

#include <string>

#include "pal/printdriver.h"
#include "pal/types.h"

namespace Kvpf {

class IDeviceModelMgr;

class CModifyDevmode {
 public:
  explicit CModifyDevmode(IDeviceModelMgr* manager) : manager_(manager) {}
  virtual ~CModifyDevmode() = default;

  HRESULT GetValue(const std::string& feature, std::string& value);
  HRESULT GetIntValue(const std::string& feature, LONG* value);
  HRESULT SetValue(const std::string& feature, const std::string& value);
  HRESULT SetIntValue(const std::string& feature, LONG value);

  // When the property sheets write their result back.
  bool SyncFeaturesWithPublicDevmode();
  // When a sheet opens as an application's document properties.
  bool SyncFeaturesWithPublicDevmodeInDialog();
  // When the rendering plug-in enables a PDEV.
  bool SyncFeaturesForRendering();

  bool ReapplyPaperSize();
  bool ReapplyPaperSizeWithFields();
  bool SyncTrueTypePair(const std::string& keyword);
  bool SyncTrayPair(const std::string& keyword);
  bool SyncIcmMethod();
  bool SyncColorMode();
  bool SyncColorFromApplication();
  bool SyncZoomFlag();
  bool SyncCollateFlag(IPrintCoreHelper* helper, HANDLE printer);
  bool ApplyHostProcessRules();
  bool SyncCustomSize();
  bool SyncResolution();
  bool SyncApplicationPaperSize();
  bool FindPaperSizeByForm(DWORD form, std::string& option);

  std::string TrueTypeToTTOption(const std::string& truetype);
  bool IsAppColorApplicable(const std::string& output_color, DWORD fields, const std::string& app_specify,
                            const std::string& gray_color);
  bool IsSetByPrintTicket();

 private:
  bool Is(const std::string& feature, const char* value);
  bool IsPclInBitmapFontRegion();

  IDeviceModelMgr* manager_;
};

}  // namespace Kvpf
