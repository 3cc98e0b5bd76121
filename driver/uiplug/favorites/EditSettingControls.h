// The edit-settings dialog's own controls: the list of favorites with
// their icons, the buttons that move and delete the selected one, and its
// name and comment boxes. They all work on the dialog's cache; what they
// may do follows the selected entry through one constraint handler each.
#pragma once

#include <memory>
#include <string>

#include "Button.h"
#include "DspInfo.h"
#include "EditBox.h"
#include "FavoriteDataCache.h"
#include "ListBox.h"
#include "constraints/CstHandler.h"

namespace Kvpf {

class CFavoriteDataCache;
struct FavoriteEntry;

// The cache the edit-settings dialog hands its controls.
class CFavoriteCacheUser {
 public:
  explicit CFavoriteCacheUser(CFavoriteDataCache* cache) : cache_(cache) {}
  CFavoriteDataCache* GetCache() const { return cache_; }
  // The selected entry; null without cache or entries.
  FavoriteEntry* SelectedEntry() const;

 private:
  CFavoriteDataCache* cache_;
};

// Dims the controls that do not apply to the selected favorite: a
// predefined one cannot be renamed, commented, deleted or exported, the
// first cannot move up nor the last down, and no favorite is imported once
// the user's own fill the room "SelectFavoriteName" offers.
class CCstHandler_EditSetting : public CCstHandler_Override {
 public:
  CCstHandler_EditSetting(IDataMgr& dataMgr, CFavoriteDataCache* cache)
      : CCstHandler_Override(dataMgr.GetCstHandler()), dataMgr_(dataMgr), cache_(cache) {}
  ConstraintLevel GetFeatureConstraintLevel(const std::string& feature) override;

 private:
  IDataMgr& dataMgr_;
  CFavoriteDataCache* cache_;
};

// The favorites of the cache as the list's options, in entry order: the
// ID in decimal is an option's key, the Name its text. The selected option
// is the cache's selected entry; no feature and no constraint stand behind
// it.
class CDspInfo_SelectFavoriteList : public CDspInfo_Select {
 public:
  CDspInfo_SelectFavoriteList(IDataMgr& dataMgr, CFavoriteDataCache& cache)
      : CDspInfo_Select(dataMgr, nullptr), cache_(cache) {}

  bool UpdateState() override { return false; }
  bool UpdateOptionStates() override { return false; }
  // The options again when their count or a text differs from the entries.
  bool LoadOptions(std::vector<Option>& out) override;
  // The selected entry, or the first when the selection lies past the list.
  bool LoadValue() override;
  bool SaveValue() override { return false; }
  // Selects the entry of the line.
  bool SelectOption(CCstMessageCreator* creator, int listIndex) override;

 private:
  CFavoriteDataCache& cache_;
};

// The text of the selected favorite that a box edits, with the limits of
// the box's feature (*MinLength:, 0 when missing, and *MaxLength:). An
// update shows the entry's text when the box shows another; typing posts
// no update, so what the user types stays until the box is left.
class CDspInfo_FavoriteText : public CDspInfo_Text {
 public:
  CDspInfo_FavoriteText(IDataMgr& dataMgr, ICstHandler* handler, CFavoriteDataCache* cache)
      : CDspInfo_Text(dataMgr, handler), cache_(cache) {}
  bool LoadValue() override;

 protected:
  virtual const std::u16string& EntryText(const FavoriteEntry& entry) const = 0;
  FavoriteEntry* SelectedEntry() const;

 private:
  CFavoriteDataCache* cache_;
};

// The name: an update also publishes it as "FavoriteNameEdit", the value
// the export names its file after.
class CDspInfo_FavoriteNameEdit : public CDspInfo_FavoriteText {
 public:
  using CDspInfo_FavoriteText::CDspInfo_FavoriteText;
  bool LoadValue() override;

 protected:
  const std::u16string& EntryText(const FavoriteEntry& entry) const override { return entry.Name; }
};

// The comment: applying publishes it as "FavoriteCommentEdit" and makes it
// the entry's comment.
class CDspInfo_FavoriteCommentEdit : public CDspInfo_FavoriteText {
 public:
  using CDspInfo_FavoriteText::CDspInfo_FavoriteText;
  bool SaveValue() override;

 protected:
  const std::u16string& EntryText(const FavoriteEntry& entry) const override { return entry.Comment; }
};

// The edit-settings dialog's buttons, each with its handler.
class CFavoriteButton : public CButton, public CFavoriteCacheUser {
 public:
  CFavoriteButton(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                  const std::string& groupName, CFavoriteDataCache* cache)
      : CButton(uiInfo, dataMgr, dialog, name, groupName), CFavoriteCacheUser(cache) {}
  ~CFavoriteButton() override;

  bool Initialize(CToolTip* toolTip) override;
  // A button about to be dimmed while it holds the focus hands the focus on.
  void OnStateChanged() override;

 private:
  std::unique_ptr<CCstHandler_EditSetting> handler_;
};

// Up and Down swap the selected entry with its neighbour; an entry that
// shares its name and ID with an earlier one stays where it is.
class CButton_FavoriteUp : public CFavoriteButton {
 public:
  using CFavoriteButton::CFavoriteButton;
  LRESULT OnCommand(CMsgInfo& msg) override;

 protected:
  virtual int Direction() const { return -1; }
};

class CButton_FavoriteDown : public CButton_FavoriteUp {
 public:
  using CButton_FavoriteUp::CButton_FavoriteUp;

 protected:
  int Direction() const override { return 1; }
};

// Deletes the selected user favorite after asking; the store forgets it
// at once, whatever ends the dialog.
class CButton_FavoriteDelete : public CFavoriteButton {
 public:
  using CFavoriteButton::CFavoriteButton;
  LRESULT OnCommand(CMsgInfo& msg) override;
};

// The boxes of the selected favorite's texts: typing is cut to the
// feature's limit, and the box follows the entry on every refresh.
class CFavoriteEditBox : public CEditBoxMBCS, public CFavoriteCacheUser {
 public:
  CFavoriteEditBox(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                   CFavoriteDataCache* cache)
      : CEditBoxMBCS(uiInfo, dataMgr, dialog, name), CFavoriteCacheUser(cache) {}
  ~CFavoriteEditBox() override;

  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnUpdate(CMsgInfo& msg) override;

 protected:
  // The box's display information over the dialog's cache.
  virtual CDspInfo* MakeDspInfo(ICstHandler* handler) = 0;

 private:
  std::unique_ptr<CCstHandler_EditSetting> handler_;
};

// The name of the selected favorite. A name the rules refuse or that
// another entry has is not taken.
class CEditBox_SettingName : public CFavoriteEditBox {
 public:
  using CFavoriteEditBox::CFavoriteEditBox;

  bool Initialize(CToolTip* toolTip) override;
  LRESULT OnKillFocus(CMsgInfo& msg) override;
  bool Validate() override;
  // The box's characters, a length within the limits, and not only blanks.
  virtual bool IsNameAccepted(const std::u16string& text);
  // The message of a refused name.
  void ShowNameRefused();

 protected:
  CDspInfo* MakeDspInfo(ICstHandler* handler) override;
  // Another entry already has the name.
  bool IsTakenByAnother(const std::u16string& text);
  void ShowDuplicate(const std::u16string& text);

 private:
  bool messageShown_ = false;
  // Lent to the cache for the import (it holds it weakly).
  std::shared_ptr<const CFavoriteDataCache::NameCheck> nameCheck_;
};

// The comment of the selected favorite.
class CEditBox_CommentEdit : public CFavoriteEditBox {
 public:
  using CFavoriteEditBox::CFavoriteEditBox;

 protected:
  CDspInfo* MakeDspInfo(ICstHandler* handler) override;
};

// The favorites of the cache in their order, each with its icon; choosing
// one selects it in the cache.
class CListBox_FavoriteList : public CListBox, public CFavoriteCacheUser {
 public:
  CListBox_FavoriteList(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                        CFavoriteDataCache* cache)
      : CListBox(uiInfo, dataMgr, dialog, name), CFavoriteCacheUser(cache) {}
  ~CListBox_FavoriteList() override;

  bool Initialize(CToolTip* toolTip) override;
  void ApplyState(int bits, bool valueChanged) override;
  LRESULT OnSelChange(CMsgInfo& msg) override;
  void DrawItemIcon(const DRAWITEMSTRUCT& drawItem) override;
  void DrawItemText(const DRAWITEMSTRUCT& drawItem) override;
  void SetItemHeight(HDC dc) override;
  // The list stands for no feature: it shows while it has the cache, and
  // its title is the layout's.
  bool IsFeatureInModel() override { return GetCache() != nullptr; }
  void OnFeatureRebound() override {}

  // The icon resource of an entry: the user favorites' own, or the
  // "*Bitmap:" of the predefined favorite's option.
  int IconIdOf(const FavoriteEntry& entry);

 private:
  HICON LoadEntryIcon(int id);

  std::vector<std::pair<int, HICON>> icons_;
};

}  // namespace Kvpf
