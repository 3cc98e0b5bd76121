#include "JobDialogs.h"

#include <list>
#include <memory>
#include <new>
#include <vector>

#include "DspCreator.h"
#include "DspFavoriteInfo.h"
#include "FavoriteSelector.h"
#include "JobIdentity.h"
#include "PropSheet.h"
#include "constraints/CstMessage.h"
#include "constraints/CstMessageUI.h"
#include "description/DxdSingleton.h"
#include "features/FeatureHelpers.h"
#include "model/DataMgr.h"
#include "model/DataMgrBinding.h"
#include "settings/PreConfigInfo.h"

namespace Kvpf {

namespace {

constexpr SettingKind kSavedSetting = 5;

std::u16string Libraries(IDataMgr& dataMgr) {
  std::u16string libraries;
  if (!dataMgr.GetDefaultResourceDll("String", libraries)) libraries.clear();
  return libraries;
}

// The text of a layout element's control, up to 256 characters; false when
// the dialog holds no window for it.
bool ReadControlText(IDataMgr& dataMgr, HWND dialog, const std::string& name, std::u16string& out, HWND* window) {
  HWND control = FindLayoutWindow(dataMgr, dialog, name, "Resource");
  if (window) *window = control;
  if (!control) return false;
  WCHAR buffer[257] = {};
  const int length = GetWindowTextW(control, buffer, 257);
  out.assign(buffer, static_cast<size_t>(length > 0 ? length : 0));
  return true;
}

// A password box enabled and holding fewer than "MinDigitPasscode"
// characters: the message names `feature`, and the focus goes to the box.
bool IsEnabledPasswordShort(IDataMgr& dataMgr, HWND dialog, const std::string& box, const std::string& feature) {
  std::u16string text;
  HWND window = nullptr;
  if (!ReadControlText(dataMgr, dialog, box, text, &window) || !IsWindowEnabled(window)) return false;
  LONG minimum = 0;
  if (dataMgr.GetIntValue("MinDigitPasscode", &minimum) != S_OK) minimum = 0;
  if (static_cast<LONG>(text.size()) >= minimum) return false;
  CCstMessage_55(&dataMgr, Libraries(dataMgr), dialog).ShowWithParams(feature, minimum);
  SetFocus(window);
  return true;
}

bool IsNotChange(IDataMgr& dataMgr, const std::string& feature) {
  IDeviceModelMgr* mgr = dataMgr.GetDeviceModelMgr();
  if (!mgr || !mgr->GetDescription()) return false;
  CDXDAccess access(mgr->GetDescription());
  return CCustomizeInfo(&access).IsNotChange(feature);
}

// The held job's user ID box: its text length (0 without a window), then
// the check of an empty ID under the QDV language.
bool ConfirmUserID(IDataMgr& dataMgr, HWND dialog, const char* box, const char* jobType) {
  HWND window = FindLayoutWindow(dataMgr, dialog, box, "Resource");
  const int length = window ? GetWindowTextLengthW(window) : 0;
  if (length != 0 || !IsCurrentOption(&dataMgr, "PDLKind", "QDV")) return true;
  CCstMessage_07_forNullUserID(&dataMgr, Libraries(dataMgr), dialog).ShowWithParams("JobType", jobType);
  return false;
}

// Cancel with no user ID at opening under QDV: the job type goes back to
// normal print, and the user is told so unless the job type is locked.
void AnnounceNormalPrint(IDataMgr& dataMgr, HWND dialog, const std::u16string& openedWith) {
  if (!openedWith.empty() || !IsCurrentOption(&dataMgr, "PDLKind", "QDV") || IsNotChange(dataMgr, "JobType")) return;
  CCstMessage_16 message(&dataMgr, Libraries(dataMgr), dialog);
  message.ShowList(4127, 4128, {CstRecord{"JobType", "NormalPrint", kCstNormal}});
}


// The billing ID password box and its label follow the billing ID from the
// opening on, not only once it is edited: an untouched empty billing ID
// would leave an empty password box enabled, which OK then refuses as too
// short, so that no job could be identified by its owner alone.
void FollowBillingID(IDataMgr& dataMgr, HWND dialog, const char* billingBox, const char* passwordBox) {
  std::u16string billing;
  HWND window = nullptr;
  if (ReadControlText(dataMgr, dialog, billingBox, billing, &window))
    EnableLayoutControl(dataMgr, dialog, passwordBox, !billing.empty());
}

}  // namespace

// ---------------------------------------------------------------- accounting

LRESULT CDlgAccounting::OnInitDialog(CMsgInfo& msg) {
  const LRESULT result = CDspDlg::OnInitDialog(msg);
  FollowBillingID(GetDataMgr(), GetWindow(), "EDT_D001_BillingID", "EDT_D001_BillingIDPassword");
  return result;
}

LRESULT CDlgAccounting::OnOK(CMsgInfo& msg) {
  IDataMgr& data = GetDataMgr();
  std::u16string owner;
  HWND ownerBox = nullptr;
  if (ReadControlText(data, GetWindow(), "EDT_D001_JobOwnerName", owner, &ownerBox) && IsWindowEnabled(ownerBox) &&
      owner.empty()) {
    CCstMessage_75(&data, Libraries(data), GetWindow()).Show();
    SetFocus(ownerBox);
    return 0;
  }
  if (!ValidateOnApply(msg)) return 0;
  if (IsEnabledPasswordShort(data, GetWindow(), "EDT_D001_BillingIDPassword",
                             AccountModeFeature(data, "BillingIDPassword")))
    return 0;
  return EndDialog(GetWindow(), IDOK);
}

// ---------------------------------------------------------------- secure and sample print

LRESULT CDlgSecurePrint::OnInitDialog(CMsgInfo& msg) {
  IDataMgr& data = GetDataMgr();
  if (IsSecurePrintUserIDSpecifiable(&data)) {
    std::u16string typed;
    if (ReadText(data, "SecurePrintUserID_dravobackup", typed)) WriteText(data, "SecurePrintUserID", typed);
  }
  if (!ReadText(data, "SecurePrintUserID", text_)) return 0;
  return CDspDlg::OnInitDialog(msg);
}

LRESULT CDlgSecurePrint::OnOK(CMsgInfo& msg) {
  IDataMgr& data = GetDataMgr();
  std::u16string passcode;
  HWND passcodeBox = nullptr;
  if (ReadControlText(data, GetWindow(), "EDT_D002_SecurePrintPasscode", passcode, &passcodeBox) &&
      IsWindowEnabled(passcodeBox) && passcode.size() < GetMinDigitPasscode(&data)) {
    CCstMessage_55(&data, Libraries(data), GetWindow())
        .ShowWithParams("SecurePrintPasscode", static_cast<LONG>(GetMinDigitPasscode(&data)));
    return 0;
  }
  if (!ValidateOnApply(msg)) return 0;
  if (IsSecurePrintUserIDSpecifiable(&data)) {
    std::u16string typed, login;
    if (ReadText(data, "SecurePrintUserID", typed)) WriteText(data, "SecurePrintUserID_dravobackup", typed);
    GetLoginNameUserID(login, data);
    WriteText(data, "SecurePrintUserID", login);
  }
  if (!ConfirmUserID(data, GetWindow(), "EDT_D002_SecurePrintUserID", "SecurePrint")) return 0;
  return EndDialog(GetWindow(), IDOK);
}

LRESULT CDlgSecurePrint::OnCancel(CMsgInfo& msg) {
  AnnounceNormalPrint(GetDataMgr(), GetWindow(), text_);
  NotifyDisplayEnd(msg);
  return EndDialog(GetWindow(), IDCANCEL);
}

LRESULT CDlgSamplePrint::OnInitDialog(CMsgInfo& msg) {
  if (!ReadText(GetDataMgr(), "SecurePrintUserID", text_)) return 0;
  return CDspDlg::OnInitDialog(msg);
}

LRESULT CDlgSamplePrint::OnOK(CMsgInfo& msg) {
  if (!ValidateOnApply(msg)) return 0;
  if (!ConfirmUserID(GetDataMgr(), GetWindow(), "EDT_D003_SecurePrintUserID", "SamplePrint")) return 0;
  return EndDialog(GetWindow(), IDOK);
}

LRESULT CDlgSamplePrint::OnCancel(CMsgInfo& msg) {
  NotifyDisplayEnd(msg);
  AnnounceNormalPrint(GetDataMgr(), GetWindow(), text_);
  return EndDialog(GetWindow(), IDCANCEL);
}

// ---------------------------------------------------------------- user details

LRESULT CDlgEnterUserDetails::OnInitDialog(CMsgInfo& msg) {
  IDataMgr& data = GetDataMgr();
  std::string mode, previous;
  if (data.GetValue("AccountMode", mode) == S_OK &&
      data.GetValue(AccountModeFeature(data, "DisplayPreviousAccountSettings"), previous) == S_OK &&
      previous == "False") {
    std::list<std::string> elements;
    try {
      if (!data.EnumLayout(GetName(), elements, true)) elements.clear();
    } catch (const std::exception&) {
      elements.clear();
    }
    for (const std::string& element : elements) {
      std::vector<std::string> features;
      try {
        if (!data.EnumLayoutFeatures(element, features)) continue;
      } catch (const std::exception&) {
        continue;
      }
      for (const std::string& feature : features) {
        std::vector<std::string> defaults;
        if (data.GetFeatureAttributeValues(feature, "DefaultOption", defaults) == S_OK && defaults.size() == 1)
          data.SetValue(feature, defaults.front());
      }
    }
  }
  std::string selection, select;
  if (data.GetValue("AccountIDSelection", selection) == S_OK) {
    if (selection == "UserID_AccountID") data.SetValue("AccountSpecify", "JobOwner");
    if (selection == "BillingID") data.SetValue("AccountSpecify", "BillingID");
  }
  if (data.GetValue("AccountIDSelection", selection) == S_OK && data.GetValue("SelectAccountingID", select) == S_OK &&
      selection == "UseAll" && select == "None")
    data.SetValue("AccountSpecify", "BillingID");
  const LRESULT result = CDspDlg::OnInitDialog(msg);
  FollowBillingID(data, GetWindow(), "EDT_D030_BillingID_Popup", "EDT_D030_BillingIDPassword_Popup");
  return result;
}

LRESULT CDlgEnterUserDetails::OnOK(CMsgInfo& msg) {
  if (!ValidateOnApply(msg)) return 0;
  if (IsEnabledPasswordShort(GetDataMgr(), GetWindow(), "EDT_D030_BillingIDPassword_Popup", "BillingIDPassword_Popup"))
    return 0;
  return EndDialog(GetWindow(), IDOK);
}

INT_PTR ShowUserDetailsDialog(IDeviceModelMgr* manager, HWND owner) {
  // Made as the sheets make their dialogs, over the job's settings with the
  // model's constraint rules.
  INT_PTR result = -1;
  CDataMgr popup;
  CDataMgrBinding binding;
  binding.Bind(popup, manager, true);
  if (popup.GetCstHandler() && popup.GetLayoutHandler()) {
    CSystemUIInfo info(nullptr, nullptr, nullptr, kUiDocument);
    info.permission = true;
    std::unique_ptr<CDspDlg> dialog(CDspCreator().CreateDlg(info, popup, true, "DLG_D030_EnterUserDetails"));
    if (dialog) {
      dialog->SetParentWindow(owner);
      result = dialog->Open();
    }
  }
  CDataMgrBinding::Unbind(popup);
  return result;
}

// ---------------------------------------------------------------- saved settings

CDspFavoriteInfo* MakeDspFavoriteInfo(CDspBasic& dialog, const char* nameBox) {
  std::u16string library;
  DWORD id = 0;
  try {
    if (!dialog.GetDataMgr().GetLayoutResource(nameBox, "Resource", library, id)) id = 0;
  } catch (const std::exception&) {
    id = 0;
  }
  return new (std::nothrow)
      CDspFavoriteInfo(dialog.GetDataMgr(), static_cast<int>(id), dialog.GetDataMgr().GetPrinterHandle());
}

namespace {

void ReleaseFavoriteInfo(CDspBasic& dialog) {
  delete static_cast<CDspFavoriteInfo*>(dialog.GetCompanion());
  dialog.SetCompanion(nullptr);
}

CDspFavoriteInfo* FavoritesOf(CDspBasic& dialog) { return static_cast<CDspFavoriteInfo*>(dialog.GetCompanion()); }

void FocusNameBox(CDspBasic& dialog) {
  if (CDspFavoriteInfo* favorites = FavoritesOf(dialog))
    if (HWND box = GetDlgItem(dialog.GetWindow(), favorites->GetUIInfo().GetNameBoxId())) SetFocus(box);
}

}  // namespace

void ShowSettingNameRefused(IDataMgr& dataMgr, HWND dialog);

CDlgSaveSetting::CDlgSaveSetting(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission)
    : CDspDlg(uiInfo, dataMgr, name, permission) {
  SetCompanion(MakeDspFavoriteInfo(*this, "CMB_D018_SaveSettingName"));
}

CDlgSaveSetting::~CDlgSaveSetting() { ReleaseDspInfo(); }

void CDlgSaveSetting::ReleaseDspInfo() { ReleaseFavoriteInfo(*this); }

LRESULT CDlgSaveSetting::OnOK(CMsgInfo& msg) {
  if (!ValidateOnApply(msg)) return 0;
  IDataMgr& data = GetDataMgr();
  CDspFavoriteInfo* favorites = FavoritesOf(*this);
  std::u16string name;
  if (!ReadText(data, "SettingName", name)) name.clear();
  if (name.empty() || !favorites) {
    ShowSettingNameRefused(data, GetWindow());
    FocusNameBox(*this);
    return 0;
  }
  size_t index = 0;
  if (favorites->GetRegInfo().FindIndex(name, &index)) {
    CCstMessage_30 question(&data, Libraries(data), GetWindow(), "Favorites", name);
    if (question.Show() != IDOK) {
      FocusNameBox(*this);
      return 0;
    }
  } else if (favorites->GetRegInfo().GetCount() >= static_cast<size_t>(favorites->GetUIInfo().GetMaxCount())) {
    CCstMessage_29(&data, Libraries(data), GetWindow(), "Favorites", favorites->GetUIInfo().GetMaxCount()).Show();
    FocusNameBox(*this);
    return 0;
  }
  data.PrepareSettingKind(data.GetPrinterHandle(), kSavedSetting);
  return EndDialog(GetWindow(), IDOK);
}

CDlgLoadSetting::CDlgLoadSetting(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, const std::string& name, bool permission)
    : CDspDlg(uiInfo, dataMgr, name, permission) {
  SetCompanion(MakeDspFavoriteInfo(*this, "CMB_D019_LoadSettingName"));
}

CDlgLoadSetting::~CDlgLoadSetting() { ReleaseDspInfo(); }

void CDlgLoadSetting::ReleaseDspInfo() { ReleaseFavoriteInfo(*this); }

LRESULT CDlgLoadSetting::OnOK(CMsgInfo& msg) {
  if (!ValidateOnApply(msg)) return 0;
  IDataMgr& data = GetDataMgr();
  std::u16string name;
  if (!ReadText(data, "SettingName", name)) name.clear();
  HANDLE printer = data.GetPrinterHandle();
  data.ApplySettingKind(printer, kSavedSetting, true, false);
  data.ApplySettingKind(printer, kSavedSetting, true, false);

  // Settings the administrator locked go back to their fixed default.
  std::vector<std::string> features;
  if (data.GetFeatureKeywords(features) != S_OK) features.clear();
  bool locked = false;
  for (const std::string& feature : features) {
    std::vector<std::string> type, defaults;
    const bool typed = data.GetFeatureAttributeValues(feature, "*Featuretype:", type) == S_OK && !type.empty();
    if (typed && type.front() != "DOC_PROPERTY") continue;
    if (!IsNotChange(data, feature)) continue;
    if (data.GetFeatureAttributeValues(feature, "DefaultOption", defaults) != S_OK || defaults.empty()) continue;
    data.SetValue(feature, defaults.front());
    locked = true;
  }
  if (locked) CCstMessage_112(&data, Libraries(data), GetWindow()).Show();

  // Conflicts of the loaded set are resolved; a visible change is offered
  // to be stored with the set.
  CFinalSolutionsInfo solutions;
  bool visible = false;
  if (data.GetFinalSolutions(nullptr, 0, "DocProp", "OPEN", solutions)) {
    for (const CstRecord& s : solutions.GetList()) {
      data.SetValue(s.feature, s.option);
      std::u16string shown;
      if (IsFavoriteSettingKeyword(s.feature) && data.GetFeatureDisplayName(s.feature, shown) && !shown.empty() &&
          shown != u"unknown")
        visible = true;
    }
  }
  WriteText(data, "SettingName", name);
  if (visible) {
    CCstMessage_59 question(&data, Libraries(data), GetWindow(), "Favorites", name);
    if (question.AskSolutions(solutions.GetList())) data.PrepareSettingKind(printer, kSavedSetting);
  }
  return EndDialog(GetWindow(), IDOK);
}

}  // namespace Kvpf
