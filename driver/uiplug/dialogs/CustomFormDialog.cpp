/*
 * Fills the custom form settings when the dialog opens and, on OK, turns the selected row or the
 * entered size into the paper size. Opening looks the current paper size up among the registered
 * forms and falls back to the new-form defaults. OK first moves the paper size to its default
 * option, then to the chosen form or to "SpecifySize". Refusals after that point leave through
 * StayOpen. The steps hand values to each other through the data manager's settings, not through
 * members.
 */
#include "CustomFormDialog.h"

#include <exception>
#include <vector>

#include "CstPosterChecker.h"
#include "JobIdentity.h"
#include "constraints/CstMessageUI.h"

namespace Kvpf {

namespace {

bool Read(IDataMgr& dataMgr, const std::string& feature, std::string& out) {
  return dataMgr.GetValue(feature, out) == S_OK;
}

bool Change(IDataMgr& dataMgr, const std::string& feature, const std::string& option, HWND owner) {
  return dataMgr.ChangeOption(feature, option, dataMgr.GetCstHandler(), owner);
}

// The forms database's options of the paper size.
constexpr DWORD kFormOptions = 28;

}  // namespace

void CDlgCustomForm::SetOpenDefaults() {
  IDataMgr& data = GetDataMgr();
  std::u16string name;
  if (!data.LoadResourceString(StringLibraries(data), 20504, name)) name.clear();
  WriteText(data, "CustomFormName", name);
  std::string paper;
  LONG width = 2100, length = 2970;
  // Each side falls back on its own: an unreadable width gives 2100 while a readable length is
  // kept.
  if (Read(data, "PaperSize", paper) && paper == "SpecifySize") {
    if (data.GetIntValue("CustomPageWidth", &width) != S_OK) width = 2100;
    if (data.GetIntValue("CustomPageLength", &length) != S_OK) length = 2970;
  }
  data.SetIntValue("CustomFormWidth", width);
  data.SetIntValue("CustomFormLength", length);
  data.SetValue("ShareCustomForm", "On");
  data.SetValue("CustomFormListView", "None");
  WriteText(data, "CustomFormSizeInfo", u"");
  data.SetValue("PaperType_CustomForm", "None");
  // Add starts "Off" and turns "On" only in the document UI while a common form still fits: with a
  // maximum of 10, a count of 9 turns it on and 10 does not.
  data.SetValue("AddCustomForm", "Off");
  if (GetUIInfo().uiKind == kUiDocument) {
    if (CForm* forms = forms_.Forms()) {
      if (static_cast<LONG>(forms->GetCommonFormCount()) < forms->GetMaxCommonForm())
        data.SetValue("AddCustomForm", "On");
      if (forms->TryDBAccess() == 1) data.SetValue("ShareCustomForm", "Off");
    }
  }
}

LRESULT CDlgCustomForm::OnInitDialog(CMsgInfo& msg) {
  try {
    IDataMgr& data = GetDataMgr();
    std::string paper;
    PaperFormInfo form;
    CForm* forms = forms_.Forms();
    const bool got = forms && Read(data, "PaperSize", paper);
    if (got && forms->FindByKeyword(paper, form)) {
      LoadFormSettings(data, form);
    } else {
      SetOpenDefaults();
    }
  } catch (const std::exception&) {
    // The ordinary opening follows with what could be set.
  }
  return CDspDlg::OnInitDialog(msg);
}

// Returning without EndDialog is what keeps the dialog open. An empty oldPaper means there is
// nothing to put back.
LRESULT CDlgCustomForm::StayOpen(const std::string& oldPaper) {
  if (!oldPaper.empty()) Change(GetDataMgr(), "PaperSize", oldPaper, GetWindow());
  return 0;
}

LRESULT CDlgCustomForm::OnOK(CMsgInfo& msg) {
  IDataMgr& data = GetDataMgr();
  HWND window = GetWindow();
  if (!ValidateOnApply(msg)) return 0;
  // The turned size has to reach the controls, hence the posted update; the user then confirms
  // with another OK.
  if (!CheckWidthNotAboveLength(data, window)) {
    PostUpdateControls(msg);
    return 0;
  }
  std::string key;
  if (!Read(data, "CustomFormListView", key)) return 0;
  // The paper size OK started from: every refusal below puts it back.
  std::string oldPaper;
  std::vector<std::string> defaults;
  if (!Read(data, "PaperSize", oldPaper)) oldPaper.clear();
  // After this step, choosing the form that was already the paper size is a change from the
  // default option, not from the same value.
  if (data.GetFeatureAttributeValues("PaperSize", "DefaultOption", defaults) == S_OK && !defaults.empty() &&
      !oldPaper.empty())
    Change(data, "PaperSize", defaults[0], window);

  if (key == "None") {
    if (CCstMessage_102(&data, StringLibraries(data), window).ShowWithParams(4085, 4086) != IDOK)
      return StayOpen(oldPaper);
    LONG width = 0, length = 0;
    if (data.GetIntValue("CustomFormWidth", &width) != S_OK || data.GetIntValue("CustomFormLength", &length) != S_OK)
      return StayOpen(oldPaper);
    // Both sides are written before the paper size becomes "SpecifySize", so that change is
    // checked against the new size.
    data.ChangeOption("CustomPageWidth", width, data.GetCstHandler(), window);
    data.ChangeOption("CustomPageLength", length, data.GetCstHandler(), window);
    if (!Change(data, "PaperSize", "SpecifySize", window)) return StayOpen(oldPaper);
  } else {
    std::vector<std::string> options;
    if (data.GetOptionKeywords("PaperSize", options, kFormOptions) != S_OK) return StayOpen(oldPaper);
    bool found = false;
    for (const std::string& option : options) {
      if (option != key) continue;
      found = true;
      // When the refused form is also the old paper, restoring it would request the same option
      // again, so an empty name skips that.
      if (!Change(data, "PaperSize", option, window)) return StayOpen(key == oldPaper ? std::string() : oldPaper);
    }
    // The selected form is not among the paper sizes: the user's paper stays.
    if (!found) return StayOpen(oldPaper);
    // The flag is raised through the constraint handler and lowered by a plain write, so it reads
    // "True" just around this change.
    Change(data, "IsCustomDlgReadyToClose", "True", window);
    data.SetValue("IsCustomDlgReadyToClose", "False");
    std::string output;
    // Setting the output size to its own value passes it through the constraint handler again, now
    // with the new paper size.
    if (Read(data, "OutputPaperSize", output)) Change(data, "OutputPaperSize", output, window);
  }
  std::string paper;
  // The paper size is read back because the changes above decide what is in force, and the poster
  // check needs that value.
  if (Read(data, "PaperSize", paper)) {
    CCstPosterChecker checker(data, window);
    if (checker.Check("PaperSize", paper)) checker.Apply("PaperSize", paper);
  }
  return EndDialog(window, IDOK);
}

}  // namespace Kvpf
