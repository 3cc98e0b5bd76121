// Pre-configuration and driver customization. CPreConfigInfo reads the
// driver's configuration file (the dependent file ".cfg"): per driver name or
// in its "DEFAULT" section, lines set a feature's default option, enforce an
// option or set how a feature is displayed. It turns them into description
// text (defaults and generated constraint rules) that the description loader
// compiles in with the model's own description, so the constraint engine
// does the enforcing. CCustomizeState, CCustomizeInfo and
// CDriverCustomizeInfo answer the questions about the description's
// customization marks ("*CustomizeFlag:", "*PDCTID:", "*CustomizedDriver:").
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "pal/types.h"

namespace Kvpf {

class CDXDAccess;
class IDataMgr;

class CPreConfigInfo {
 public:
  // Without a path the printer driver's own ".cfg" dependent file is read.
  CPreConfigInfo(HANDLE printer, const std::u16string& configuration_path);
  virtual ~CPreConfigInfo() = default;

  // Writes the description fragment to a new file "DXD....tmp" in the user's
  // temporary folder; false when the fragment is empty or the file cannot be
  // written whole.
  virtual bool MakeDxdFile(std::u16string& path) const;
  virtual bool GetEnforcedOption(const std::string& feature, std::string& option) const;
  virtual bool GetDefaultOption(const std::string& feature, std::string& option) const;

  // The description fragment itself.
  std::string MakeDxdText() const;
  // The section name of a driver: blanks, slashes and hyphens become '_'.
  static std::u16string GetSectionName(const std::u16string& driver_name);

  const std::map<std::string, std::string>& Display() const { return display_; }
  const std::map<std::string, std::string>& Defaults() const { return default_; }
  const std::map<std::string, std::string>& Enforced() const { return enforced_; }

 private:
  void Load(const std::u16string& path);
  static std::vector<std::string> ExpandAliases(const std::vector<std::string>& lines);
  // One line of the section: the map of its attribute, with the feature
  // keyword and the option or display level it sets; null for a line that
  // sets nothing.
  std::map<std::string, std::string>* ParseLine(const std::string& line, std::string& feature, std::string& text);
  void ParseLines(const std::vector<std::string>& lines);

  HANDLE printer_;
  std::map<std::string, std::string> display_;
  std::map<std::string, std::string> default_;
  std::map<std::string, std::string> enforced_;
};

bool IsPreConfigDisplayed(const CPreConfigInfo& preconfig, const std::string& feature);
// True when the configuration's default (enforced) option of the feature is
// the option and the data manager reads it as the feature's current value.
bool IsPreConfigDefault(const CPreConfigInfo& preconfig, const std::string& feature, const std::string& option,
                        IDataMgr* data);
bool IsPreConfigEnforced(const CPreConfigInfo& preconfig, const std::string& feature, const std::string& option,
                         IDataMgr* data);

class CCustomizeState {
 public:
  virtual ~CCustomizeState() = default;
  void Parse(const std::string& text);
  WORD flags = 0;
};

// Customization answers over the description (the device model manager's
// route arrives with the manager).
class CCustomizeInfo {
 public:
  explicit CCustomizeInfo(CDXDAccess* description) : description_(description) {}
  virtual ~CCustomizeInfo() = default;

  long GetAttribute(const std::string& feature, const std::string& name, std::list<std::string>& out) const;
  bool LoadState(const std::string& feature, CCustomizeState& state) const;
  bool IsNotChange(const std::string& feature) const;
  bool HasCustomDefault(const std::string& feature) const;
  bool GetDefaultOption(const std::string& feature, std::string& option) const;
  bool IsLockedTo(const std::string& feature, const std::string& option) const;
  // True when the customised default of the feature is the option and the
  // data manager reads it as the feature's current value.
  bool IsDefaultAndCurrent(const std::string& feature, const std::string& option, IDataMgr* data) const;

 private:
  CDXDAccess* description_;
};

class CDriverCustomizeInfo {
 public:
  CDriverCustomizeInfo(CDXDAccess* description, HANDLE printer) : description_(description), printer_(printer) {}
  virtual ~CDriverCustomizeInfo() = default;

  bool IsCustomized(bool* determined = nullptr);
  bool SaveKind();
  bool Determine();
  DWORD Kind() const { return kind_; }

 private:
  CDXDAccess* description_;
  HANDLE printer_;
  bool determined_ = false;
  DWORD kind_ = 0;
};

}  // namespace Kvpf
