#include "TabsControlCreator.h"

#include "FinisherSummaryBitmap.h"
#include "FinishingSummary.h"
#include "FormControls.h"
#include "PaperMenus.h"
#include "PaperSummary.h"
#include "StaticTextOutputBin.h"

namespace Kvpf {

namespace {

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

}  // namespace

CCtrlBase* CreateTabsControl(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                             const std::string& parentName) {
  if (IsOneOf(name, {"EDT_T003_PaperSummary", "EDT_D007_PaperSummary", "EDT_D009_PaperSummary"}))
    return new CEditBox_PaperSummary(uiInfo, dataMgr, dialog, name);
  if (name == "EDT_T003_FinishingSummary") return new CEditBox_FinishingSummary(uiInfo, dataMgr, dialog, name);
  if (name == "BMP_T003_SelectFinishingA") return new CBitmapCtrl_FinisherSummaryA(uiInfo, dataMgr, dialog, name);
  if (name == "BMP_T003_SelectFinishingB") return new CBitmapCtrl_FinisherSummaryB(uiInfo, dataMgr, dialog, name);
  if (name == "TXT_T016_OutputBin") return new CStaticText_OutputBin(uiInfo, dataMgr, dialog, name, parentName, 0);
  if (IsOneOf(name, {"BTN_D047_Browse", "BTN_D053_Browse", "BTN_T014_Browse"}))
    return new CButton_BrowseForm(uiInfo, dataMgr, dialog, name, parentName);
  if (name == "EDT_D047_FormName") return new CEditBox_FormName(uiInfo, dataMgr, dialog, name);
  if (IsOneOf(name, {"EDT_D053_FormOverlayName", "EDT_T014_FormOverlayName"}))
    return new CEditBox_FormOverlayName(uiInfo, dataMgr, dialog, name);
  if (IsOneOf(name, {"EDT_D047_Folder", "EDT_D047_Folder_K", "EDT_D053_Folder"}))
    return new CEditBox_FormFolder(uiInfo, dataMgr, dialog, name);
  return nullptr;
}

CMenuEntry* CreateTabsMenuEntry(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                                WORD commandId) {
  if (name == "MI_PaperSize") return new CMenuItems_PaperSize(uiInfo, dataMgr, dialog, name, commandId);
  if (name == "MI_InputBin") return new CMenuItems_InputBin(uiInfo, dataMgr, dialog, name, commandId);
  if (name == "MI_TransparencySeparators")
    return new CMenuAction_TransparencySeparators(uiInfo, dataMgr, dialog, name, commandId);
  if (name == "MI_MixedSizeSettings") return new CMenuAction_MixedSizeSettings(uiInfo, dataMgr, dialog, name, commandId);
  if (name == "MI_SeparatorsCovers") return new CMenuAction_SeparatorsCovers(uiInfo, dataMgr, dialog, name, commandId);
  return nullptr;
}

}  // namespace Kvpf
