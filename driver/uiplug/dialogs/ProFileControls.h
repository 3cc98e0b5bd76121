// The controls of the colour profile page: whether profile files are used,
// the monitor and input-image profile lists with the picked file as their
// last entry, the browse buttons that check a picked file before it is
// taken, and the Defaults buttons that also forget the picked files.
#pragma once

#include <memory>
#include <string>

#include "Button.h"
#include "ComboBox.h"
#include "RadioButtons.h"
#include "constraints/CstHandler.h"

namespace Kvpf {

class IDeviceModelMgr;

// A profile check's request: the keyword of the path setting, the path and
// the device model manager in; the check's code out (0 before the check).
struct CCommCheckICCProFile {
  std::string keyword;
  std::u16string path;
  IDeviceModelMgr* modelMgr = nullptr;
  int result = 0;
};
// The ICC header check of the request's file; true for a usable profile.
bool CheckIccProfileFile(CCommCheckICCProFile& request);

// The monitor ("MonitorICCSetting") or input-image ("InputImageICCSetting")
// profile file checked; 0 when it passes, else the check's negative code.
int CheckProfilePath(IDataMgr& dataMgr, const std::string& feature, const std::u16string& path);
// The message of a refused profile, naming the file; nothing for a path
// that is not empty and has no folder.
void ShowProfileError(HWND owner, IDataMgr& dataMgr, const std::u16string& path, int code);
// The part of a path after its last backslash; empty without one.
std::u16string ProfileFileName(const std::u16string& path);

// A change that switches to a profile file whose check fails is made
// silently; the solutions drop the file and fall back to the default.
class CCstHandler_ProFile : public CCstHandler_Override {
 public:
  CCstHandler_ProFile(ICstHandler* inner, IDataMgr& dataMgr, HWND owner)
      : CCstHandler_Override(inner), dataMgr_(dataMgr), owner_(owner) {}
  bool CheckAllConstraints(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                           CWhyCstInfo& why) override;
  bool GetSolutions(void* reserved1, DWORD reserved2, const std::string& feature, const std::string& option,
                    CFinalSolutionsInfo& solutions) override;
  // 0, or the code of the failed check of the monitor (input image) file.
  virtual int MonitorTrigger(const std::string& feature, const std::string& option) = 0;
  virtual int InputImageTrigger(const std::string& feature, const std::string& option) = 0;

 protected:
  int CheckWhen(bool applies, const char* profile, const char* pathFeature);
  IDataMgr& dataMgr_;
  HWND owner_;
};

class CCstHandler_ProFile_RadioButtons : public CCstHandler_ProFile {
 public:
  using CCstHandler_ProFile::CCstHandler_ProFile;
  int MonitorTrigger(const std::string& feature, const std::string& option) override;
  int InputImageTrigger(const std::string& feature, const std::string& option) override;
};

class CCstHandler_ProFile_ComboBox : public CCstHandler_ProFile {
 public:
  using CCstHandler_ProFile::CCstHandler_ProFile;
  int MonitorTrigger(const std::string& feature, const std::string& option) override;
  int InputImageTrigger(const std::string& feature, const std::string& option) override;
};

class CButton_BrowseProFile : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo& msg) override;
  std::u16string GetDisplayText() override;
  // The file dialog until a usable profile is picked or it is cancelled;
  // true when a profile was taken.
  virtual bool BrowseForProfile();
};

class CButton_DefaultProFile : public CButton {
 public:
  using CButton::CButton;
  void RestoreDefaults() override;
};

class CButton_DefaultColor : public CButton {
 public:
  using CButton::CButton;
  void RestoreDefaults() override;
};

class CComboBox_ProFile : public CComboBox {
 public:
  using CComboBox::CComboBox;
  bool Initialize(CToolTip* toolTip) override;
  void ApplyState(int bits, bool valueChanged) override;
  // The current value as the list shows it: the picked file's name, or the
  // option's display name; the tool tip of a cut text shows it.
  void GetCurrentValueText(std::u16string& out) override;

 private:
  std::unique_ptr<CCstHandler_ProFile_ComboBox> part_;
};

class CRadioButtons_ProFileSettings : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  bool Initialize(CToolTip* toolTip) override;

 private:
  std::unique_ptr<CCstHandler_ProFile_RadioButtons> part_;
};

}  // namespace Kvpf
