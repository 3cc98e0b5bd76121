// Kvpf::CUICmd_Favorite: the one object through which the user interface
// reads and writes favorites, the named sets of settings a user keeps per
// printer. User favorites and the model's predefined ones (the options of
// "FavoriteDefaultList") live in the user's registry below the printer's
// "Favorite" key, one subkey each, with their place in the list ("Order"),
// their ID (0 for a user's) and their values. The command is built on the
// stack wherever it is needed; building it brings the predefined favorites
// in step with the driver's version.
#pragma once

#include <string>
#include <vector>

#include "UICommand.h"
#include "constraints/CstResults.h"

namespace Kvpf {

using FavoriteNames = std::vector<std::u16string>;
using FavoriteIDs = std::vector<LONG>;

// A favorite as the constraint check of applying or importing it reads it:
// the favorite's own value of a keyword, and the removal of one.
class IFavoriteInterfaceForCstMsg {
 public:
  virtual ~IFavoriteInterfaceForCstMsg() = default;
  virtual bool GetValue(const std::string& keyword, std::u16string& value) = 0;
  virtual void Erase(const std::string& keyword) = 0;
};

class CFavoriteFromReg;

class CUICmd_Favorite : public CUICmd_DefaultBase {
 public:
  // The version text the predefined favorites are kept for.
  static constexpr const char16_t* kDriverVersion = u"6.12.1.1";

  explicit CUICmd_Favorite(IDataMgr& dataMgr);

  INT64 Execute() override { return 0; }
  // "Booklet" is kept in favorites, whatever its data type says.
  bool IsStoredFeature(const std::string& keyword) override;

  virtual bool IsExist(const std::u16string& name);
  virtual bool IsExistOfType(const std::u16string& name, LONG id);
  // Every favorite in the user's order. A damaged order is renumbered in
  // place and predefined favorites found missing are made again; nothing the
  // user saved is deleted.
  virtual bool GetFavoriteList(FavoriteNames& names, FavoriteIDs& ids);
  virtual bool GetFavoriteNames(FavoriteNames& names);
  virtual bool GetPreDefName(LONG id, std::u16string& name);
  // The selector's favorites stored (saved settings of the other dialogs
  // beside them are not counted).
  virtual DWORD GetFavoriteCount();
  virtual bool IsPreDefID(LONG id) { return id != 0; }
  virtual bool IsListed(const std::u16string& name);
  // The model's predefined favorites in option order; an option without a
  // readable non-zero "*ID:" gives neither a name nor an ID.
  virtual bool GetPreDefFavorites(FavoriteNames& names, FavoriteIDs& ids);
  virtual bool GetPreDefNames(FavoriteNames& names);
  virtual std::u16string GetPreviousName();
  virtual LONG GetPreviousID();
  virtual bool GetUserFavoriteNames(FavoriteNames& names);
  virtual bool SetOrder(const FavoriteNames& names, const FavoriteIDs& ids);
  virtual bool CreateUserFavorite(const std::u16string& name);
  virtual bool DeleteUserFavorite(const std::u16string& name, LONG id);
  virtual bool RenameUserFavorite(const std::u16string& oldName, const std::u16string& newName, LONG id);
  virtual bool ClearFavoriteValues(const std::u16string& name, LONG id);
  virtual bool SavePaperSizeValue(const std::u16string& name, LONG id, const std::string& keyword,
                                  const std::u16string& value);
  // A default value is not stored (an older one is deleted); passcodes and
  // passwords are never stored.
  virtual bool SaveFavoriteValues(const std::u16string& name, LONG id, const std::string& keyword,
                                  const std::u16string& value);
  // Writes the current value of every stored keyword into the existing
  // favorite; false when it does not exist or is not one kept in the
  // registry.
  virtual bool SaveFavorite(const std::u16string& name, LONG id);
  // Features the description marks "*Security: Encrypt": like passcodes,
  // never kept in a favorite.
  virtual bool IsProtectedFeature(const std::string& keyword);
  virtual bool GetFavoriteValue(const std::u16string& name, LONG id, const std::string& keyword, std::u16string& value,
                                bool& isDefault);
  virtual bool SetComment(const std::u16string& name, LONG id, const std::u16string& comment);
  virtual bool GetComment(const std::u16string& name, LONG id, std::u16string& comment);
  virtual bool GetPreDefOption(const std::u16string& name, LONG id, std::string& option);
  // The features a favorite may hold, kept per device description for the
  // module's life.
  virtual const FeatureList& GetFavoriteFeatures();
  virtual bool GetStoredFeatures(const std::u16string& name, LONG id, FeatureList& list);
  virtual bool IsDefaultValue(const std::string& keyword, const std::u16string& value);
  virtual std::u16string GetDefaultValue(const std::string& keyword);
  virtual bool FilterHeaderFooter(FeatureList& list);
  virtual void KeepHeaderFooter(IFavoriteInterfaceForCstMsg& source, CFinalSolutionsInfo& solutions, FeatureList& list,
                                bool& changed);
  virtual std::u16string GetRegistryPath(HANDLE printer);
  virtual std::u16string GetTypeSuffix(LONG id);
  virtual bool RenamePreDefFavorite(const std::u16string& oldName, const std::u16string& newName, LONG id);
  virtual bool CreatePreDefFavorites(const std::u16string& path);
  virtual bool UpdatePreDefFavorites(const std::u16string& path);
  virtual void BuildFavoriteFeatures(FeatureList& list);
  virtual bool GetZoomValue(const std::u16string& name, LONG id, std::u16string& value, bool& isDefault);

  const std::u16string& GetKeyPath() const { return path_; }
  // The subkey path of a favorite.
  std::u16string SubKeyPath(const std::u16string& name, LONG id) const;
  // Passcodes and passwords: never kept in a favorite.
  static bool IsSecretFeature(const std::string& keyword);
  // Forgets the feature lists kept per device description.
  static void ResetFavoriteFeatures();

 private:
  // Whether a favorite's values live in the registry: a user's, or the
  // predefined "Previous".
  bool IsStoredFavorite(const std::u16string& name, LONG id);
  bool MayWriteValues(const std::u16string& name, LONG id);
  // The "*ID:" of an option; false when it has no readable non-zero one.
  bool ReadOptionID(const std::string& option, LONG& id);
  bool ReadOptionText(const std::string& option, const std::string& keyword, std::u16string& value);
  bool WriteEntry(const std::u16string& name, LONG id, DWORD order);
  // The stored list in its order, with the predefined favorites named as
  // the model (`model`, `modelIDs`) names them; `damaged` when the places
  // are not each taken once below the number of favorites.
  bool ReadFavoriteList(const FavoriteNames& model, const FavoriteIDs& modelIDs, FavoriteNames& names,
                        FavoriteIDs& ids, bool& damaged);

  std::u16string path_;
};

// A favorite as the code that applies it reads it: whether the favorite
// holds a value of its own for a keyword, and which.
class CFavoriteFromReg : public IFavoriteInterfaceForCstMsg {
 public:
  CFavoriteFromReg(CUICmd_Favorite& command, const std::u16string& name, LONG id)
      : command_(command), name_(name), id_(id) {}
  bool GetValue(const std::string& keyword, std::u16string& value) override;
  void Erase(const std::string& keyword) override { DeleteValue(keyword); }
  // Removes the favorite's stored value of the keyword; a value that is not
  // there, or cannot be removed, is left alone.
  virtual void DeleteValue(const std::string& keyword);

 private:
  CUICmd_Favorite& command_;
  std::u16string name_;
  LONG id_;
};

}  // namespace Kvpf
