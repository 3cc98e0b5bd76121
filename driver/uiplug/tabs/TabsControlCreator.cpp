/*
 * Turns layout names into newly allocated menu entries by comparing them one after another, and
 * passes a name it does not know to the watermark menu's own factory.
 */
#include "TabsControlCreator.h"

#include "PaperMenus.h"
#include "WatermarkMenu.h"

namespace Kvpf {

CMenuEntry* CreateTabsMenuEntry(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                                WORD commandId) {
  // The caller gets a raw pointer from plain new, which throws when memory runs out; the watermark
  // factory returns null then.
  if (name == "MI_PaperSize") return new CMenuItems_PaperSize(uiInfo, dataMgr, dialog, name, commandId);
  if (name == "MI_InputBin") return new CMenuItems_InputBin(uiInfo, dataMgr, dialog, name, commandId);
  if (name == "MI_TransparencySeparators")
    return new CMenuAction_TransparencySeparators(uiInfo, dataMgr, dialog, name, commandId);
  if (name == "MI_MixedSizeSettings") return new CMenuAction_MixedSizeSettings(uiInfo, dataMgr, dialog, name, commandId);
  if (name == "MI_SeparatorsCovers") return new CMenuAction_SeparatorsCovers(uiInfo, dataMgr, dialog, name, commandId);
  // The watermark menu of the Layout tab.
  if (CMenuEntry* entry = CreateWatermarkMenuEntry(uiInfo, dataMgr, dialog, name, commandId)) return entry;
  return nullptr;
}

}  // namespace Kvpf
