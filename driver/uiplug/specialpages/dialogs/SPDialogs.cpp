#include "SPDialogs.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "SPConstraintChecker.h"
#include "SPElement.h"
#include "SPListViewDisplayInfo.h"
#include "SPPaperControls.h"
#include "constraints/CstHandler.h"
#include "constraints/CstMessageUI.h"

namespace Kvpf {

namespace {

bool IsSelected(const CSPElement& e) {
  return (e.GetState() & kSPStateSelected) != 0;
}

constexpr const char* kPaperNoChange[] = {"SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange",
                                          nullptr};
constexpr const char* kExceptionNoChange[] = {"SPPaperSizeNoChange", "SPPaperColorNoChange", "SPPaperTypeNoChange",
                                              "ExceptionDuplexNoChange", nullptr};

constexpr UINT kIdsEditCovers = 54103;
constexpr UINT kIdsEditInserts = 54122;
constexpr UINT kIdsEditExceptions = 54144;
constexpr UINT kIdsPagesRefusedCaption = 4049;
constexpr UINT kIdsPagesRefusedText = 4050;

std::u16string StringLibraries(IDataMgr& data) {
  std::u16string libraries;
  if (!data.GetDefaultResourceDll("String", libraries)) libraries.clear();
  return libraries;
}

// A width above the length is told and turned; the values stay as they
// are otherwise. False when a value cannot be read.
bool KeepPortrait(IDataMgr& data, HWND owner, const char* widthFeature, const char* lengthFeature, LONG& width,
                  LONG& length) {
  if (data.GetIntValue(widthFeature, &width) != S_OK || data.GetIntValue(lengthFeature, &length) != S_OK) return false;
  if (length >= width) return true;
  CCstMessage_87(&data, StringLibraries(data), owner).Show();
  std::swap(width, length);
  data.SetIntValue(widthFeature, width);
  data.SetIntValue(lengthFeature, length);
  return true;
}

// The custom size of the special pages' dialogs: `own` is the set the
// dialog edits, `other` the back cover's or the front set's twin.
struct SPSizeSet {
  const char* width;
  const char* length;
  const char* paperSize;
};
constexpr SPSizeSet kFrontSet{"SPCustomPageWidth", "SPCustomPageLength", "SPPaperSize"};
constexpr SPSizeSet kBackSet{"SPCustomPageWidth2nd", "SPCustomPageLength2nd", "SPPaperSize2nd"};

LRESULT ApplySPSize(CDspDlg& dialog, CMsgInfo& msg, const SPSizeSet& own, const SPSizeSet& other) {
  if (!dialog.ValidateOnApply(msg)) return 0;
  IDataMgr& data = dialog.GetDataMgr();
  LONG width = 0, length = 0;
  if (KeepPortrait(data, dialog.GetParentWindow(), own.width, own.length, width, length) &&
      SPValueIs(data, "CoverOptions", "Both")) {
    data.SetIntValue(other.width, width);
    data.SetIntValue(other.length, length);
  }
  data.ChangeOption(own.paperSize, std::string("SpecifySize"), data.GetCstHandler(), dialog.GetWindow());
  return EndDialog(dialog.GetWindow(), IDOK);
}

}  // namespace

// ---------------------------------------------------------------- add dialogs: shared

CSP_ListViewDisplayInfo* CDlgSPAddBase::List() {
  return CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(0);
}

void CDlgSPAddBase::ApplyOption(const std::string& feature, const std::string& option) {
  CFinalSolutionsInfo solutions;
  if (!GetDataMgr().GetFinalSolutions(nullptr, 0, feature, option, solutions)) return;
  for (const CstRecord& s : solutions.GetList()) GetDataMgr().SetValue(s.feature, s.option);
}

void CDlgSPAddBase::ApplyIntOption(const std::string& feature, INT value) {
  ApplyOption(feature, std::to_string(value));
}

bool CDlgSPAddBase::IsEditMode() {
  const CSP_ListViewDisplayInfo* list = List();
  return list && list->GetOperationInProgress() == kSPOpEdit;
}

void CDlgSPAddBase::SetTitleText(UINT id) {
  std::u16string text;
  if (GetDataMgr().LoadDefaultString(id, text)) editTitle_ = std::move(text);
}

const std::u16string& CDlgSPAddBase::GetTitle() {
  return editTitle_.empty() ? CDspDlg::GetTitle() : editTitle_;
}

bool CDlgSPAddBase::DefaultOf(const std::string& feature, std::string& out) {
  std::vector<std::string> values;
  if (GetDataMgr().GetFeatureAttributeValues(feature, "DefaultOption", values) != S_OK || values.empty())
    return false;
  out = values.front();
  return true;
}

void CDlgSPAddBase::PostUpdateToParent() {
  if (HWND parent = GetParentWindow()) PostMessageW(parent, WM_UPDATECONTROLS, 0, 0);
}

void CDlgSPAddBase::OpenWith(bool viaRules, const char* const* noChangeFlags, UINT editTitle) {
  IDataMgr& data = GetDataMgr();
  CFinalSolutionsInfo opening;
  if (data.GetFinalSolutions(nullptr, 0, "DocProp", "OPEN", opening))
    for (const CstRecord& s : opening.GetList()) data.SetValue(s.feature, s.option);
  if (viaRules)
    data.ChangeOptionSilently(OpenState(), kOpenStateTrue, data.GetCstHandler());
  else
    SetOpenState(OpenState(), true);
  if (HasEntryToLoad()) {
    LoadEntry();
    keepUnits_ = true;
  } else {
    CUICmd_Default_SP(data, GetUIInfo().uiKind, GetName()).Execute();
    for (const char* const* flag = noChangeFlags; *flag; ++flag) data.SetValue(*flag, "Off");
  }
  if (IsEditMode()) SetTitleText(editTitle);
}

void CDlgSPAddBase::ResetUnits() {
  if (!keepUnits_) CDspDlg::ResetUnits();
  keepUnits_ = false;
}

LRESULT CDlgSPAddBase::OnCancel(CMsgInfo& msg) {
  SetOpenState(OpenState(), false);
  return CDspDlg::OnCancel(msg);
}

// The last operation is the opener's to record: it knows whether the user
// confirmed and whether the list changed.
void CDlgSPAddBase::StoreList() {
  CSP_ListViewDisplayInfo* list = List();
  if (!list) return;
  DWORD size = 0;
  const BYTE* value = list->SerializeSummary(size);
  if (value) GetDataMgr().SetFeatureValue("SpecialPagesSummary", value, size);
  PostUpdateToParent();
}

LRESULT CDlgSPAddBase::ApplyPages(CMsgInfo& /*msg*/, INT result, INT refusal, const char* pagesFeature) {
  if (result == kSPResultDone) {
    StoreList();
    return EndDialog(GetWindow(), IDOK);
  }
  if (result == refusal) {
    CCstMessage_90(&GetDataMgr(), StringLibraries(GetDataMgr()), GetWindow(), pagesFeature)
        .ShowWithParams(kIdsPagesRefusedCaption, kIdsPagesRefusedText);
  }
  // The dialog stays open, and so does its flag.
  SetOpenState(OpenState(), true);
  return 0;
}

// ---------------------------------------------------------------- covers

LRESULT CDlgAddCovers::OnInitDialog(CMsgInfo& msg) {
  OpenWith(false, kPaperNoChange, kIdsEditCovers);
  PostUpdateToParent();
  return CDspDlg::OnInitDialog(msg);
}

bool CDlgAddCovers::HasEntryToLoad() {
  const CSP_ListViewDisplayInfo* list = List();
  if (!list || list->GetEntries().empty()) return false;
  return list->GetEntries().front()->GetKind() == kSPFrontCover || list->GetEntries().back()->GetKind() == kSPBackCover;
}

void CDlgAddCovers::LoadFront(const CSPElement& cover) {
  ApplyOption("SPPaperSize", cover.GetPaperSize());
  ApplyOption("SPPaperColor", cover.GetPaperColor());
  ApplyOption("SPPaperType", cover.GetPaperType());
  ApplyOption("SPTray8Inserter", cover.GetTray8Inserter());
  ApplyOption("CoverPrintingOptions", cover.GetCoverPrintingOption());
  ApplyOption("Units", cover.GetUnits());
  ApplyIntOption("SPCustomPageWidth", cover.GetCustomWidth());
  ApplyIntOption("SPCustomPageLength", cover.GetCustomLength());
}

// The back set has no units of its own.
void CDlgAddCovers::LoadBack(const CSPElement& cover) {
  ApplyOption("SPPaperSize2nd", cover.GetPaperSize());
  ApplyOption("SPPaperColor2nd", cover.GetPaperColor());
  ApplyOption("SPPaperType2nd", cover.GetPaperType());
  ApplyOption("SPTray8Inserter2nd", cover.GetTray8Inserter());
  ApplyOption("BackCoverPrintingOptions", cover.GetCoverPrintingOption());
  ApplyIntOption("SPCustomPageWidth2nd", cover.GetCustomWidth());
  ApplyIntOption("SPCustomPageLength2nd", cover.GetCustomLength());
}

void CDlgAddCovers::LoadEntry() {
  const CSP_ListViewDisplayInfo* list = List();
  if (!list || list->GetEntries().empty()) return;
  const CSPElement& first = *list->GetEntries().front();
  const CSPElement& last = *list->GetEntries().back();
  const bool front = first.GetKind() == kSPFrontCover;
  const bool back = last.GetKind() == kSPBackCover;
  if (front && back) {
    const std::string option = first.GetCoverOption();
    if (option == "BothDifferent" || option == "Both") ApplyOption("CoverOptions", option);
    LoadFront(first);
    LoadBack(last);
  } else if (!front) {
    ApplyOption("CoverOptions", "BackOnly");
    LoadBack(last);
  } else {
    ApplyOption("CoverOptions", "FrontOnly");
    LoadFront(first);
  }
}

// The covers are stored before the controls validate.
LRESULT CDlgAddCovers::OnOK(CMsgInfo& msg) {
  SetOpenState(kOpenState, false);
  if (CSP_ListViewDisplayInfo* list = List()) list->ApplyCoverSettings(&GetDataMgr());
  StoreList();
  const LRESULT ended = CDspDlg::OnOK(msg);
  if (!ended) SetOpenState(kOpenState, true);
  return ended;
}

// ---------------------------------------------------------------- inserts and exception pages

namespace {

// What the selected entries share, walked from the first selected entry of
// the dialog's kind: a flag turns "On" where they differ.
struct SelectedPaper {
  const CSPElement* first = nullptr;
  bool sizeDiffers = false, colorDiffers = false, typeDiffers = false, duplexDiffers = false;
  bool unitsDiffer = false;
  INT quantity = 0;  // -1 when mixed
  INT withInserter = 0;
  std::string pages;
};

bool Gather(const CSP_ListViewDisplayInfo& list, INT kind, SelectedPaper& out,
            std::string (*pagesOf)(const CSP_ListViewDisplayInfo&, const CSPElement&)) {
  for (const auto& entry : list.GetEntries()) {
    const CSPElement& e = *entry;
    if (!IsSelected(e)) continue;
    if (!out.first) {
      if (e.GetKind() != kind) return false;
      out.first = &e;
      out.quantity = e.GetInsertQuantity();
      out.withInserter = e.GetTray8Inserter() == "On" ? 1 : 0;
      out.pages = pagesOf(list, e);
      continue;
    }
    const std::string pages = pagesOf(list, e);
    if (!pages.empty()) out.pages = out.pages.empty() ? pages : out.pages + ", " + pages;
    const CSPElement& f = *out.first;
    if (!out.sizeDiffers) {
      if (e.GetPaperSize() != f.GetPaperSize()) {
        out.sizeDiffers = true;
      } else if (e.GetPaperSize() == "SpecifySize") {
        if (e.GetCustomWidth() != f.GetCustomWidth() || e.GetCustomLength() != f.GetCustomLength())
          out.sizeDiffers = true;
        else if (e.GetUnits() != f.GetUnits())
          out.unitsDiffer = true;
      }
    }
    if (e.GetPaperColor() != f.GetPaperColor()) out.colorDiffers = true;
    if (e.GetPaperType() != f.GetPaperType()) out.typeDiffers = true;
    if (e.GetExceptionDuplex() != f.GetExceptionDuplex()) out.duplexDiffers = true;
    if (e.GetTray8Inserter() == "On") ++out.withInserter;
    if (out.quantity > 0 && e.GetInsertQuantity() != out.quantity) out.quantity = -1;
  }
  return out.first != nullptr;
}

std::string InsertPageOf(const CSP_ListViewDisplayInfo&, const CSPElement& e) {
  return e.GetInsertPage() > 0 ? std::to_string(e.GetInsertPage()) : std::string();
}

std::string ExceptionPagesOf(const CSP_ListViewDisplayInfo& list, const CSPElement& e) {
  return list.GetExceptionPagesText(&e);
}

const char* OnOff(bool on) {
  return on ? "On" : "Off";
}

}  // namespace

LRESULT CDlgAddInserts::OnInitDialog(CMsgInfo& msg) {
  OpenWith(true, kPaperNoChange, kIdsEditInserts);
  return CDspDlg::OnInitDialog(msg);
}

bool CDlgAddInserts::HasEntryToLoad() {
  if (IsEditMode()) return true;
  const CSP_ListViewDisplayInfo* list = List();
  INT count = 0;
  return list && list->GetSelectionKind(count) == kSPInsert && count == 1;
}

void CDlgAddInserts::LoadEntry() {
  CSP_ListViewDisplayInfo* list = List();
  SelectedPaper s;
  if (!list || !Gather(*list, kSPInsert, s, &InsertPageOf)) return;
  const CSPElement& f = *s.first;
  std::string size = f.GetPaperSize(), color = f.GetPaperColor(), type = f.GetPaperType();
  if (s.sizeDiffers) DefaultOf("SPPaperSize", size);
  if (s.colorDiffers) DefaultOf("SPPaperColor", color);
  if (s.typeDiffers) DefaultOf("SPPaperType", type);
  ApplyOption("SPPaperSize", size);
  ApplyOption("SPPaperColor", color);
  ApplyOption("SPPaperType", type);
  ApplyOption("SPPaperSizeNoChange", OnOff(s.sizeDiffers));
  ApplyOption("SPPaperColorNoChange", OnOff(s.colorDiffers));
  ApplyOption("SPPaperTypeNoChange", OnOff(s.typeDiffers));
  INT selected = 0;
  list->GetSelectionKind(selected);
  ApplyOption("SPTray8Inserter", OnOff(s.withInserter == selected));
  if (s.quantity < 0) {
    std::string quantity;
    if (DefaultOf("InsertQuantity", quantity)) ApplyIntOption("InsertQuantity", std::atoi(quantity.c_str()));
  } else {
    ApplyIntOption("InsertQuantity", s.quantity);
  }
  ApplyOption("InsertOptions", s.pages.empty() ? "Before" : "After");
  ApplyOption("Units", s.unitsDiffer ? std::string("Inches") : f.GetUnits());
  GetDataMgr().SetValue("InsertPages", s.pages);
  ApplyIntOption("SPCustomPageWidth", f.GetCustomWidth());
  ApplyIntOption("SPCustomPageLength", f.GetCustomLength());
}

LRESULT CDlgAddInserts::OnOK(CMsgInfo& msg) {
  if (!ValidateOnApply(msg)) return 0;
  SetOpenState(kOpenState, false);
  CSP_ListViewDisplayInfo* list = List();
  if (!list) return 0;
  const INT result = IsEditMode() ? list->EditSelectedInserts(&GetDataMgr()) : list->AddInserts(&GetDataMgr());
  return ApplyPages(msg, result, kSPResultTooManyPages, "InsertPages");
}

LRESULT CDlgAddExceptions::OnInitDialog(CMsgInfo& msg) {
  OpenWith(true, kExceptionNoChange, kIdsEditExceptions);
  return CDspDlg::OnInitDialog(msg);
}

bool CDlgAddExceptions::HasEntryToLoad() {
  if (IsEditMode()) return true;
  const CSP_ListViewDisplayInfo* list = List();
  INT count = 0;
  return list && list->GetSelectionKind(count) == kSPException && count == 1;
}

void CDlgAddExceptions::LoadEntry() {
  CSP_ListViewDisplayInfo* list = List();
  SelectedPaper s;
  if (!list || !Gather(*list, kSPException, s, &ExceptionPagesOf)) return;
  const CSPElement& f = *s.first;
  std::string size = f.GetPaperSize(), color = f.GetPaperColor(), type = f.GetPaperType(),
              duplex = f.GetExceptionDuplex();
  if (s.sizeDiffers) DefaultOf("SPPaperSize", size);
  if (s.colorDiffers) DefaultOf("SPPaperColor", color);
  if (s.typeDiffers) DefaultOf("SPPaperType", type);
  if (s.duplexDiffers) DefaultOf("ExceptionDuplex", duplex);
  ApplyOption("SPPaperSize", size);
  ApplyOption("SPPaperColor", color);
  ApplyOption("SPPaperType", type);
  ApplyOption("ExceptionDuplex", duplex);
  ApplyOption("SPPaperSizeNoChange", OnOff(s.sizeDiffers));
  ApplyOption("SPPaperColorNoChange", OnOff(s.colorDiffers));
  ApplyOption("SPPaperTypeNoChange", OnOff(s.typeDiffers));
  ApplyOption("ExceptionDuplexNoChange", OnOff(s.duplexDiffers));
  ApplyOption("Units", s.unitsDiffer ? std::string("Inches") : f.GetUnits());
  // Adding from one selected range takes its paper, not its pages.
  if (list->GetOperationInProgress() == kSPOpExceptions) {
    std::string pages, current;
    if (DefaultOf("ExceptionPages", pages) &&
        (GetDataMgr().GetValue("ExceptionPages", current) != S_OK || current != pages))
      GetDataMgr().SetValue("ExceptionPages", pages);
  } else {
    GetDataMgr().SetValue("ExceptionPages", s.pages);
  }
  ApplyIntOption("SPCustomPageWidth", f.GetCustomWidth());
  ApplyIntOption("SPCustomPageLength", f.GetCustomLength());
}

LRESULT CDlgAddExceptions::OnOK(CMsgInfo& msg) {
  if (!ValidateOnApply(msg)) return 0;
  SetOpenState(kOpenState, false);
  CSP_ListViewDisplayInfo* list = List();
  if (!list) return 0;
  const INT result = IsEditMode() ? list->EditSelectedExceptions(&GetDataMgr()) : list->AddExceptions(&GetDataMgr());
  return ApplyPages(msg, result, kSPResultTooManyExceptions, "ExceptionPages");
}

// ---------------------------------------------------------------- size dialogs

// The paper size is set before the controls validate. The boxes show a
// turned size before they validate, or they would write the typed one back.
LRESULT CDlgSpecifyPaperSize::OnOK(CMsgInfo& msg) {
  LONG width = 0, length = 0;
  if (KeepPortrait(GetDataMgr(), GetParentWindow(), "CustomPageWidth", "CustomPageLength", width, length))
    UpdateControls(msg);
  GetDataMgr().SetValue("PaperSize", "SpecifySize");
  return CDspDlg::OnOK(msg);
}

LRESULT CDlgSPSpecifyPaperSize::OnOK(CMsgInfo& msg) {
  return ApplySPSize(*this, msg, kFrontSet, kBackSet);
}

LRESULT CDlgSPSpecifyPaperSize2nd::OnOK(CMsgInfo& msg) {
  return ApplySPSize(*this, msg, kBackSet, kFrontSet);
}

// ---------------------------------------------------------------- special pages dialog

LRESULT CDlgSepcialPage::OnInitDialog(CMsgInfo& msg) {
  if (CSP_ListViewDisplayInfo* list = CSPListRegistry_Singleton::GetInstance().GetListViewDisplayInfo(0))
    list->LoadSummaryFromSettings(&GetDataMgr());
  return CDspDlg::OnInitDialog(msg);
}

LRESULT CDlgSepcialPage::OnOK(CMsgInfo& msg) {
  {
    CSPConstraintChecker checker(&GetDataMgr());
    checker.Evaluate();
  }
  return CDspDlg::OnOK(msg);
}

}  // namespace Kvpf
