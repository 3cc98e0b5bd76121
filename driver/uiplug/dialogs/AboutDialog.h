// The about box: the model, the versions of the plug-in and of the driver
// core it runs on, the legal notice, the product comment painted over the
// corporate logo, the button to the maker's web site, and one status line
// that tells a service engineer whether the debug log is switched on.
#pragma once

#include <ctime>
#include <string>

#include "BitmapCtrl.h"
#include "Button.h"
#include "StaticText.h"
#include "pal/screen_gdi.h"

namespace Kvpf {

class IDataMgr;

// String resources of the about box.
inline constexpr UINT kVersionFormatText = 8303;
inline constexpr UINT kVersionSuffixText = 8305;
inline constexpr UINT kVersionLabelText = 8307;
inline constexpr UINT kVersionKindText = 8308;
inline constexpr UINT kCoreVersionLabelText = 8309;
inline constexpr UINT kWebSiteText = 8311;
inline constexpr UINT kProductSuffixText = 26305;
inline constexpr UINT kProductCommentText = 26306;
// Dialog items the about box reaches by id.
inline constexpr int kAboutOldDesignItem = 30081;
inline constexpr int kAboutLogoFrameItem = 3802;
inline constexpr int kAboutOkFrameItem = 3803;
inline constexpr int kAboutLogoNoteItem = 3805;
inline constexpr int kAboutCommentItem = 3807;

// What the log enabler file says, read once.
struct LogEnablerFindings {
  std::u16string folder;
  DWORD flag = 0;
  DWORD expiry = 0;
  std::u16string path;
  bool present = false;  // the file opens
  bool enabled = false;  // and its settings switch the log on
};

// The enabler file of the printer and whether it switches the log on.
LogEnablerFindings ReadLogEnablerFindings(HANDLE printer);
// The status line for the findings at time `now` (seconds since 1970):
// three lines for a log switched on, "Log Enabler : File Error" for a file
// that does not, the pre-configured flag of the driver's .cfg when there is
// no file, and nothing once the log expired.
std::u16string FormatLogEnablerText(const LogEnablerFindings& findings, HANDLE printer, std::time_t now);
// The status line of the process: the enabler file is read at the first call.
std::u16string BuildLogEnablerText(IDataMgr& data);
// Whether the log could be written to the folder: an existing folder, or one
// that can be made. A folder made for the check is removed again, with every
// parent the check made, so that the disk stays as it was.
bool IsLogFolderUsable(const std::u16string& folder);
// Black when the logo's "*FontColor:" is "Black", white otherwise.
COLORREF GetLogoFontColor(IDataMgr& data);

// The texts built from the model and the plug-in's version resource.
std::u16string BuildVersionText(IDataMgr& data, int hostCode);
std::u16string BuildProductComment(IDataMgr& data);
std::u16string BuildLegalNotice(IDataMgr& data);
// A string of the module's version resource in its first language, by name
// ("LegalCopyRight", "ProductVersion"); empty when it has none.
std::u16string ReadVersionString(const std::u16string& file, const char16_t* name);

class CStaticText_VersionInfo : public CStaticText {
 public:
  CStaticText_VersionInfo(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name,
                          const std::string& parentName, int textId);
  ~CStaticText_VersionInfo() override;
  LRESULT UpdateState(LPARAM arg) override;
  LRESULT OnCtlColorStatic(CMsgInfo& msg) override;

  const std::u16string& GetInfoText() const { return info_; }
  const LOGFONTW& GetLogFont() const { return logFont_; }

 private:
  std::u16string info_;
  LOGFONTW logFont_{};
  HFONT font_ = nullptr;
};

// The logo with the product comment painted on it; the dialog grows to it.
class CBitmapCtrl_CorporationLogo : public CBitmapCtrl {
 public:
  CBitmapCtrl_CorporationLogo(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name);
  ~CBitmapCtrl_CorporationLogo() override;
  LRESULT OnInitDialog(LPARAM arg) override;
  LRESULT OnPaint(CMsgInfo& msg) override;

  // A window's rectangle in its parent's client coordinates.
  static bool GetRectInParent(HWND window, RECT& out);
  // Moves a dialog item by an offset.
  static bool MoveItem(HWND dialog, int id, int dx, int dy);
  // Scales a dialog item's rectangle: left and right by `sx`, top and bottom by `sy`.
  static bool ScaleItem(HWND dialog, int id, double sx, double sy);

  const std::u16string& GetComment() const { return comment_; }

 private:
  HBITMAP LoadLogo();

  std::u16string comment_;
  HBITMAP picture_ = nullptr;
};

// Opens the maker's web site (string 8311); never dimmed for lack of
// permission.
class CButton_ExecuteWebSite : public CButton {
 public:
  using CButton::CButton;
  int GetEnableState(int state) override { return state; }
  LRESULT OnCommand(CMsgInfo& msg) override;
};

// Opens the address of string 8311 with the shell.
void OpenMakerWebSite(IDataMgr& data);

}  // namespace Kvpf
