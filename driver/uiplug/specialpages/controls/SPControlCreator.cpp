#include "SPControlCreator.h"

#include <algorithm>
#include <iterator>

#include "CtrCreator.h"
#include "SPPageControls.h"
#include "SPPaperControls.h"
#include "SPPaperMenus.h"

namespace Kvpf {

namespace {

template <size_t N>
bool IsOneOf(const std::string& name, const char* const (&names)[N]) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

constexpr const char* kNoChangeCombos[] = {"CMB_D037_ExceptionDuplex",  "CMB_D039_SPPaperSize",
                                           "CMB_D039_SPPaperSize2nd",   "CMB_D039_SPPaperColor",
                                           "CMB_D039_SPPaperColor2nd",  "CMB_D039_SPPaperType",
                                           "CMB_D039_SPPaperType2nd"};
constexpr const char* kDefaultButtons[] = {"BTN_D035_Defaults", "BTN_D036_Defaults", "BTN_D037_Defaults",
                                           "BTN_D039_Defaults", "BTN_D039_Defaults2nd"};
constexpr const char* kSummaryBoxes[] = {
    "EDT_D035_CoverPaperSummary",         "EDT_D035_BackCoverPaperSummary", "EDT_D035_JobSettingReferenceSummary",
    "EDT_D036_InsertPaperSummary",        "EDT_D036_JobSettingReferenceSummary", "EDT_D037_ExceptionPaperSummary",
    "EDT_D037_JobSettingReferenceSummary", "EDT_D039_SPPaperSummary",        "EDT_D039_SPPaperSummary2nd"};
constexpr const char* kSelectPaperMenus[] = {"MN_CoverSelectPaper", "MN_BackCoverSelectPaper", "MN_InsertSelectPaper",
                                             "MN_ExceptionSelectPaper"};
constexpr const char* kPaperLists[] = {
    "MI_CoverPaperSize",     "MI_CoverPaperColor",     "MI_CoverPaperType",  "MI_BackCoverPaperSize",
    "MI_BackCoverPaperColor", "MI_BackCoverPaperType", "MI_InsertPaperSize", "MI_InsertPaperColor",
    "MI_InsertPaperType",    "MI_ExceptionPaperSize",  "MI_ExceptionPaperColor", "MI_ExceptionPaperType"};

// Select-paper button, its dialog and its summary box.
struct SelectPaperButton {
  const char* button;
  const char* dialog;
  const char* summary;
};
constexpr SelectPaperButton kSelectPaperButtons[] = {
    {"BTN_D035_CoverSelectPaper", "DLG_D035_AddCovers", "EDT_D035_CoverPaperSummary"},
    {"BTN_D035_BackCoverSelectPaper", "DLG_D035_AddCovers", "EDT_D035_BackCoverPaperSummary"},
    {"BTN_D036_InsertSelectPaper", "DLG_D036_AddInserts", "EDT_D036_InsertPaperSummary"},
    {"BTN_D037_ExceptionSelectPaper", "DLG_D037_AddExceptions", "EDT_D037_ExceptionPaperSummary"},
};

}  // namespace

CCtrlBase* CreateSPControl(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                           const std::string& parentName) {
  if (IsOneOf(name, kNoChangeCombos)) return new CComboBox_NoChange(uiInfo, dataMgr, dialog, name);
  if (name == "BMP_D037_ExceptionDuplex") return new CSelectOptionBitmap_NoChange(uiInfo, dataMgr, dialog, name);
  if (name == "CMB_D035_CoverOptions") return new CComboBox_CoverOptions(uiInfo, dataMgr, dialog, name);
  if (IsOneOf(name, kDefaultButtons)) return new CButton_DefaultSPPaper(uiInfo, dataMgr, dialog, name, parentName);
  if (IsOneOf(name, kSummaryBoxes)) return new CEditBox_SPPaperSummary(uiInfo, dataMgr, dialog, name);
  for (const SelectPaperButton& b : kSelectPaperButtons)
    if (name == b.button) return new CButton_SPSelectPaper(uiInfo, dataMgr, dialog, name, b.dialog, b.summary);
  if (name == "EDT_D036_InsertPages" || name == "EDT_D037_ExceptionPages")
    return new CEditBox_Pages(uiInfo, dataMgr, dialog, name);
  if (name == "BTN_D036_OK" || name == "BTN_D037_OK")
    return new CButton_AddSPPages(uiInfo, dataMgr, dialog, name, parentName);
  if (name == "CMB_D036_InsertOptions") return new CComboBox_InsertOptions(uiInfo, dataMgr, dialog, name);
  return nullptr;
}

CMenuEntry* CreateSPMenuEntry(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, int type,
                              const std::string& name, WORD commandId) {
  if (type == kLayoutMenu && IsOneOf(name, kSelectPaperMenus))
    return new CMenu_SPSelectPaper(uiInfo, dataMgr, dialog, name, commandId);
  if (type != kLayoutMenuItem) return nullptr;
  if (IsOneOf(name, kPaperLists)) return new CMenuItems_SPPaper(uiInfo, dataMgr, dialog, name, commandId);
  if (name == "MI_SPPaperInDevice" || name == "MI_SPPaperInDevice2nd")
    return new CMenuItems_SPPaperInDevice(uiInfo, dataMgr, dialog, name, commandId);
  if (name == "MI_SPNoChange") return new CMenuAction_SPNoChange(uiInfo, dataMgr, dialog, name, commandId);
  if (name == "MI_SPTray8Inserter" || name == "MI_SPTray8Inserter2nd")
    return new CMenuAction_SPTray8Inserter(uiInfo, dataMgr, dialog, name, commandId);
  return nullptr;
}

}  // namespace Kvpf
