/*
 * Maps a layout entry's type and name to a newly made special-pages menu object, or to null. A
 * menu type is matched against the paper selection menus; an item type goes through the paper
 * lists and then the single named items. The names are compared as whole strings, so a name
 * missing here yields null.
 */
#include "SPControlCreator.h"

#include <algorithm>
#include <iterator>

#include "CtrCreator.h"
#include "SPPaperMenus.h"

namespace Kvpf {

namespace {

template <size_t N>
bool IsOneOf(const std::string& name, const char* const (&names)[N]) {
  // The list element is a C string but `name` is a std::string, so this compares text and not
  // pointers.
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

constexpr const char* kSelectPaperMenus[] = {"MN_CoverSelectPaper", "MN_BackCoverSelectPaper", "MN_InsertSelectPaper",
                                             "MN_ExceptionSelectPaper"};
constexpr const char* kPaperLists[] = {
    "MI_CoverPaperSize",     "MI_CoverPaperColor",     "MI_CoverPaperType",  "MI_BackCoverPaperSize",
    "MI_BackCoverPaperColor", "MI_BackCoverPaperType", "MI_InsertPaperSize", "MI_InsertPaperColor",
    "MI_InsertPaperType",    "MI_ExceptionPaperSize",  "MI_ExceptionPaperColor", "MI_ExceptionPaperType"};

}  // namespace

CMenuEntry* CreateSPMenuEntry(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, int type,
                              const std::string& name, WORD commandId) {
  if (type == kLayoutMenu && IsOneOf(name, kSelectPaperMenus))
    return new CMenu_SPSelectPaper(uiInfo, dataMgr, dialog, name, commandId);
  // A kLayoutMenu with another name also ends here, so the names below are tried for items alone.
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
