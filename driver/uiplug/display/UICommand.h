// The UI commands: small objects a button, menu entry or tree item builds on
// its stack, runs once and throws away. Dialog commands open a dialog or a
// property sheet of the plug-in around a snapshot of all settings, which
// Cancel writes back (with a repair of dependent settings for some
// dialogs). Default commands give a group of features their default options
// again: those of the tab or dialog holding the button, or every feature of
// the sheet.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DspTab.h"
#include "model/DataMgr.h"

namespace Kvpf {

using FeatureList = std::vector<std::string>;
using LayoutList = std::list<std::string>;

// Whether a feature keeps a value at all: one the core maps, or one whose
// "*OEMDataType:" reads other than "NODATA" (buttons, titles and notes keep
// none).
bool FeatureKeepsData(IDataMgr& dataMgr, const std::string& keyword);
// Whether the driver stores the feature's value: one the core maps, or one
// whose "*OEMDataType:" reads other than "TEMPORARY" (a dialog's working
// fields and the texts the sheets are built with live only as long as the
// model).
bool FeatureIsStored(IDataMgr& dataMgr, const std::string& keyword);

class CUICommand {
 public:
  virtual ~CUICommand() = default;
  virtual INT64 Execute() = 0;
};

// The snapshot of every readable setting and its restoring.
class CUICmd_SettingsBackup : public CUICommand {
 public:
  explicit CUICmd_SettingsBackup(IDataMgr& dataMgr) : dataMgr_(dataMgr) {}
  // Takes the snapshot.
  INT64 Execute() override;
  virtual INT64 Restore();

  // The snapshot belongs to whoever embeds the backup.
  void DestroySnapshot();
  const std::map<std::string, std::string>* Snapshot() const { return snapshot_.get(); }

 private:
  IDataMgr& dataMgr_;
  std::unique_ptr<std::map<std::string, std::string>> snapshot_;
};

// Opens a dialog; Cancel restores the snapshot. 0 without a dialog, else
// what the dialog's Open answered.
class CUICmd_OpenDlg : public CUICommand {
 public:
  CUICmd_OpenDlg(CDspDlg* dialog, IDataMgr& dataMgr) : m_pDlg(dialog), backup_(dataMgr), dataMgr_(dataMgr) {}
  INT64 Execute() override;

 protected:
  // Snapshot, Open, restore on Cancel, repair; `traced` writes the steps to
  // the debug trace.
  INT64 Run(bool traced);
  // After Restore of a cancelled dialog.
  virtual void RepairAfterCancel() {}
  // Sets the switch "Off" with the rules' solutions while the text
  // feature is empty.
  void SwitchOffWithoutText(const char* textFeature, const char* switchFeature);
  IDataMgr& DataMgr() { return dataMgr_; }

  CDspDlg* m_pDlg;

 private:
  CUICmd_SettingsBackup backup_;
  IDataMgr& dataMgr_;
};

// The job-type dialogs: a job type left without its user ID or form name
// falls back to normal printing.
class CUICmd_OpenDlg_JobType : public CUICmd_OpenDlg {
 public:
  CUICmd_OpenDlg_JobType(CDspDlg* dialog, IDataMgr& dataMgr, const std::string& layoutName)
      : CUICmd_OpenDlg(dialog, dataMgr), layoutName_(layoutName) {}
  INT64 Execute() override;

 protected:
  void RepairAfterCancel() override;

 private:
  std::string layoutName_;
};

// The custom-paper dialogs: the paper size is put back through the rules.
class CUICmd_OpenDlg_CustomPaperSize : public CUICmd_OpenDlg {
 public:
  CUICmd_OpenDlg_CustomPaperSize(CDspDlg* dialog, IDataMgr& dataMgr, HWND control)
      : CUICmd_OpenDlg(dialog, dataMgr), control_(control) {}
  INT64 Execute() override;

 protected:
  void RepairAfterCancel() override;

 private:
  HWND control_;
};

// The e-mail confirmation dialog: without an address the notice is off.
class CUICmd_OpenDlg_EmailJobConfirmation : public CUICmd_OpenDlg {
 public:
  using CUICmd_OpenDlg::CUICmd_OpenDlg;
  INT64 Execute() override;

 protected:
  void RepairAfterCancel() override;
};

// Opens a property sheet of the plug-in at the page the feature's
// three-valued "*Action:" names.
class CUICmd_OpenPropSheet : public CUICommand {
 public:
  CUICmd_OpenPropSheet(CDspPropSheet* sheet, IDataMgr& dataMgr, const std::string& feature)
      : m_pDlg(sheet), backup_(dataMgr), dataMgr_(dataMgr), feature_(feature) {}
  INT64 Execute() override;

 private:
  CDspPropSheet* m_pDlg;
  CUICmd_SettingsBackup backup_;
  IDataMgr& dataMgr_;
  std::string feature_;
};

// The feature filters and the default setting shared by the default
// commands and the saved-settings command.
class CUICmd_DefaultBase : public CUICommand {
 public:
  CUICmd_DefaultBase(IDataMgr& dataMgr, int uiKind) : dataMgr_(dataMgr), uiKind_(uiKind) {}

  INT64 Execute() override = 0;
  virtual void RemoveInvocationFeatures(FeatureList& list);
  virtual void RemoveFeaturesWithoutData(FeatureList& list);
  virtual void RemoveTemporaryFeatures(FeatureList& list);
  virtual bool IsStoredFeature(const std::string& keyword);
  virtual void SetDefaults(const FeatureList& list, bool withConstraints);
  virtual bool IsStringType(const std::string& keyword);
  virtual bool IsByteType(const std::string& keyword);
  virtual void SetDefaultString(const std::string& keyword);
  virtual void SetDefaultOption(const std::string& keyword, bool withConstraints);
  virtual bool HasData(const std::string& keyword);
  virtual bool IsInvocationFeature(const std::string& keyword);

  // With "IsEnableChangeHF" "True": the 17 header/footer features go.
  void RemoveHeaderFooterFeatures(FeatureList& list);
  // The document sheet drops printer properties, the device sheet keeps
  // only them.
  void KeepSheetFeatures(FeatureList& list);
  void RemoveExternalFeatures(FeatureList& list);
  void AddSecurePrintPasscode(FeatureList& list);

  IDataMgr& GetDataMgr() { return dataMgr_; }
  int GetUIKind() const { return uiKind_; }

 protected:
  // The first value of a feature attribute; false when it cannot be read.
  bool FirstAttribute(const std::string& keyword, const char* attribute, std::string& out);
  // Is the data type named by the feature's "*DataType:" of that kind?
  bool IsDataType(const std::string& keyword, const char* kind);

 private:
  IDataMgr& dataMgr_;
  int uiKind_;
};

// Defaults of the features of one tab or dialog and the layouts below it.
class CUICmd_Default : public CUICmd_DefaultBase {
 public:
  // The command keeps its own copy of the name, so that a name built for
  // the call outlives it.
  CUICmd_Default(IDataMgr& dataMgr, int uiKind, const std::string& layoutName)
      : CUICmd_DefaultBase(dataMgr, uiKind), layoutName_(layoutName) {}

  INT64 Execute() override;
  virtual void ExpandLayouts(const std::string& layoutName, LayoutList& out);
  virtual void CollectLayoutFeatures(const std::string& layoutName, FeatureList& features);
  virtual void CollectChangedFeatures(const FeatureList& features, FeatureList& changed);
  virtual void CollectFeatures(FeatureList& features);

  const std::string& GetLayoutName() const { return layoutName_; }

 private:
  std::string layoutName_;
};

class CUICmd_Default_FuncID1646 : public CUICmd_Default {
 public:
  using CUICmd_Default::CUICmd_Default;
  void CollectFeatures(FeatureList& features) override;
};

class CUICmd_Default_PrintPosition : public CUICmd_Default {
 public:
  using CUICmd_Default::CUICmd_Default;
  void CollectFeatures(FeatureList& features) override;
};

class CUICmd_Default_TransparencySeparators : public CUICmd_Default {
 public:
  using CUICmd_Default::CUICmd_Default;
  void CollectFeatures(FeatureList& features) override;
};

class CUICmd_Default_PaperOutput : public CUICmd_Default_FuncID1646 {
 public:
  using CUICmd_Default_FuncID1646::CUICmd_Default_FuncID1646;
  void CollectFeatures(FeatureList& features) override;
};

// Defaults of every feature of the sheet.
class CUICmd_DefaultAll : public CUICmd_DefaultBase {
 public:
  using CUICmd_DefaultBase::CUICmd_DefaultBase;
  INT64 Execute() override;
  virtual void CollectAllFeatures(FeatureList& features);
  virtual void ApplyOpenConstraints();
};

// Forgets the tab lists that the default commands keep per device
// description (the module's unload does it too).
void ResetDefaultTabLists();

}  // namespace Kvpf
