// The numbered messages of the property sheets and dialogs: which resource
// strings, with which parameters, in which box; and the dialogs' creators.
#include "constraints/CstMessageUI.h"

#include <memory>
#include <new>

#include "model/DataMgr.h"
#include "pal/user.h"
#include "util/CoreUtil.h"
#include "util/Environment.h"

namespace Kvpf {

namespace {

// A change that needs a setting still empty: the change, then the empty
// setting's name with the text that says it is empty. True when accepted;
// nothing is shown for a change that cannot be named.
bool ShowEmptySetting(CCstMessage& m, UINT caption, UINT line, const std::string& feature, const std::string& option,
                      const char* empty_feature, UINT empty_text) {
  // This guard also covers the data manager: the parameters cannot be had without one, so the
  // unchecked use of GetDataMgr() below relies on the early return.
  std::vector<std::u16string> parameters;
  if (!m.GetFeatureOptionParams(feature, option, parameters)) return false;
  std::u16string name, text;
  m.GetFeatureDisplayName(empty_feature, name);
  m.GetDataMgr()->LoadResourceString(m.GetStringDllList(), empty_text, text);
  CMessage message(m.GetDataMgr(), m.GetStringDllList(), m.GetOwnerWindow(), kStyleWarningOk);
  message.LoadCaption(caption);
  message.AddText(line, parameters);
  // String 4106 is the one used for the record lines, so the empty setting appears as a name and
  // value pair, with the loaded text in the place of the option.
  message.AddText(4106, {name, text});
  const int answer = message.Show();
  // Accepted is a protected member and out of reach for a free function, so its test for OK or Yes
  // is repeated here.
  return answer == IDOK || answer == IDYES;
}

}  // namespace

int CCstMessage_05::ShowWithParams(const std::u16string& text) {
  // LengthLimits returns two elements even when the feature has no limits, so both indexes are
  // valid; a missing maximum is shown as empty text.
  std::vector<std::u16string> limits = LengthLimits(feature_);
  return ShowText(kStyleWarningOk, 4125, 4126, {text, limits[0], limits[1]});
}

bool CCstMessage_07_forNullUserID::ShowWithParams(const std::string& feature, const std::string& option) {
  return ShowEmptySetting(*this, 4011, 4012, feature, option, "SecurePrintUserID", 4040);
}

// The caller picks the strings, while the box style and the single parameter come from the object
// and have to be in place before the call.
int CCstMessage_10::ShowWithParams(UINT caption, UINT text) {
  return ShowText(style_, caption, text, {text_});
}

int CCstMessage_24::Show() {
  // The string receives four parameters in this order: name, minimum, maximum and half the
  // maximum. A maximum of "32" adds "16" at the end.
  std::vector<std::u16string> parameters = NameAndLengthLimits(feature_);
  parameters.push_back(HalfMaximumLength(feature_));
  return ShowText(kStyleWarningOk, 4016, 4017, parameters);
}

// Returns 0 without a box when the change cannot be named. The list is not filtered, so a record
// equal to the change itself is listed as well.
int CCstMessage_25::ShowList(UINT caption, UINT text, const std::string& feature, const std::string& option,
                             const CstRecordList& list) {
  std::vector<std::u16string> parameters;
  if (!GetFeatureOptionParams(feature, option, parameters)) return 0;
  CMessage message(GetDataMgr(), GetStringDllList(), GetOwnerWindow(), kStyleWarningOk);
  message.LoadCaption(caption);
  message.AddText(text, parameters);
  AddRecordLines(message, list);
  return message.Show();
}

int CCstMessage_25::ShowChanges(const std::string& feature, const std::string& option, const CstRecordList& list) {
  return ShowList(4129, 4132, feature, option, list);
}

// The base class is initialised before delegate_, so it copies libraries while the string is still
// whole; only then may the fallback delegate move it. Moving it in the base call would leave the
// fallback with an emptied string.
CCstMessage_26::CCstMessage_26(IDataMgr* data, std::u16string libraries, HWND owner,
                               std::optional<CstMessageDelegate> delegate)
    : CCstMessage(data, libraries, owner),
      delegate_(delegate ? std::move(*delegate) : CstMessageDelegate{data, std::move(libraries), owner}) {}

// The box is shown by a temporary message built from the delegate, so its owner window and
// libraries apply and not those of this object. The result is -1 when memory runs out and 0 when
// the change cannot be named.
int CCstMessage_26::ShowWithParams(const std::string& feature, const std::string& option,
                                   const CstRecordList& list) {
  std::unique_ptr<CCstMessage_25> message(
      new (std::nothrow) CCstMessage_25(delegate_.data, delegate_.libraries, delegate_.owner));
  return message ? message->ShowList(4133, 4134, feature, option, list) : -1;
}

int CCstMessage_29::Show() {
  return ShowText(kStyleWarningOk, 4018, 4019, {Name(feature_), IntToWString(number_)});
}

int CCstMessage_36::Show() {
  // Without a data manager the value stays empty and the box is still shown.
  std::u16string value;
  if (IDataMgr* data = GetDataMgr()) data->GetValueW(feature_, value);
  return ShowWithParams(value);
}

int CCstMessage_36::ShowWithParams(const std::u16string& text) {
  // The box offers OK and Cancel, so the returned code is a real choice: 1 for OK, 2 for Cancel.
  return ShowText(kStyleInfoOkCancel, 4022, 4023, {text});
}

// ---- form registration
int CCstMessage_Completed::ShowWithParams(const std::u16string& fileName) {
  // The result has to be read here too, since the box has a Cancel button.
  return ShowText(kStyleInfoOkCancel, 23084, 23085, {fileName});
}

bool CCstMessage_42_forNullMailboxNumber::ShowWithParams(const std::string& feature, const std::string& option) {
  // As with the user ID, false comes back both for a refused box and for a change that cannot be
  // named.
  return ShowEmptySetting(*this, 4038, 4039, feature, option, "MailboxNumber", 4041);
}

bool CCstMessage_42_forNullDocName::ShowWithParams(UINT text, const std::string& feature) {
  CMessage message(GetDataMgr(), GetStringDllList(), GetOwnerWindow(), kStyleWarningOk);
  message.LoadCaption(4038);
  // The names are looked up by control key and not through GetFeatureOptionParams, so no feature
  // is held back and the box appears even if a name turns out empty. The argument text is the id
  // of a string that becomes a parameter, not the id of the message line.
  message.AddText(4039, {LoadText(text), VariantName("CMB_D005_RetrieveDocType", feature)});
  message.AddText(4106, {VariantName("EDT_D005_RetrieveDocName", "RetrieveDocName"), LoadText(4042)});
  return Accepted(message.Show());
}

int CCstMessage_48::Show() {
  // The first three parameters concern the folder: minimum, maximum and half the maximum. The
  // fourth is the maximum length of the form's name.
  std::vector<std::u16string> parameters = LengthLimits("FormFolder");
  parameters.push_back(HalfMaximumLength("FormFolder"));
  std::vector<std::string> name_limit;
  IDataMgr* data = GetDataMgr();
  // An empty string takes the fourth place when no limit is found, so the number of parameters
  // stays the same for the string's inserts.
  parameters.push_back(data && data->GetFeatureAttributeValues("FormName", "*MaxLength:", name_limit) == S_OK &&
                               !name_limit.empty()
                           ? Utf8ToWide(name_limit[0])
                           : std::u16string());
  return ShowText(kStyleWarningOk, 4069, 4070, parameters);
}

int CCstMessage_55::ShowWithParams(const std::string& feature, LONG number) {
  return ShowText(kStyleWarningOk, 4026, 4027, {Name(feature), IntToWString(number), MaximumLength(feature)});
}

int CCstMessage_86::ShowWithParams(const std::string& feature, const std::u16string& text1,
                                   const std::u16string& text2) {
  CMessage message(GetDataMgr(), GetStringDllList(), GetOwnerWindow(), kStyleWarningOk);
  message.LoadCaption(4097);
  message.AddText(4098, {Name(feature)});
  // Both texts arrive ready for display and are inserted as they are, without a lookup or the
  // removal of accelerators.
  message.AddText(4106, {text1, text2});
  return message.Show();
}

int CCstMessage_90::ShowWithParams(UINT caption, UINT text) {
  return ShowText(kStyleWarningOk, caption, text, {Name(feature_)});
}

int CCstMessage_96::ShowWithParams(const std::string& feature) {
  return ShowText(kStyleWarningOk, 4095, 4096, {Name(feature), MaximumLength(feature)});
}

int CCstMessage_97::ShowWithParams(UINT caption, UINT text, const std::u16string& name) {
  // The raw button code is returned, 6 for Yes and 7 for No, so a caller must compare it and not
  // just test for nonzero.
  return ShowText(kStyleInfoYesNo, caption, text, {name});
}

int CCstMessage_98::ShowWithParams(const std::u16string& name) {
  return ShowText(kStyleWarningOk, 4077, 4078, {name});
}

namespace {

// A forms' limit of the description, written back as a decimal number.
std::u16string FormLimit(IDataMgr* data, const char* attribute) {
  // Going through a number normalises the text: "0100" is shown as "100", and an attribute that
  // yields no text is shown as "0".
  std::string text;
  if (data) data->GetGlobalAttributeString(attribute, text);
  return IntToWString(MessageTextToLong(text));
}

}  // namespace

bool CCstMessage_99::Ask(const std::string&, const std::string&, const CstRecordList&) {
  // The arguments play no part; the limit for common forms is shown, and Cancel refuses the
  // change.
  return Accepted(ShowText(kStyleInfoOkCancel, 4079, 4080, {FormLimit(GetDataMgr(), "*MaxCommonForm:")}));
}

bool CCstMessage_100::Ask(const std::string& feature, const std::string& option, const CstRecordList&) {
  IDataMgr* data = GetDataMgr();
  // When the change is to "ShareCustomForm" itself, the requested option decides which limit is
  // shown; for any other feature the current setting is read. If that fails, the answer is false
  // and no box appears.
  std::string sharing = option;
  if (feature != "ShareCustomForm" && (!data || data->GetValue("ShareCustomForm", sharing) != S_OK)) return false;
  // "Off" selects the limit for local forms and every other value the one for common forms. The
  // button is ignored, so true means that the box was reached.
  ShowText(kStyleWarningOk, 4081, 4082,  {FormLimit(data, sharing == "Off" ? "*MaxLocalForm:" : "*MaxCommonForm:")});
  return true;
}

bool CCstMessage_118::ShowWithParams(const std::string& feature, const std::string&, const CstRecordList&,
                                     const CstRecordList& list) {
  // Only the feature and the last list are used; the option and the first list are unnamed and
  // have no effect on the box. The changed feature's own records are left out of the list.
  CMessage message(GetDataMgr(), GetStringDllList(), GetOwnerWindow(), own_style_);
  message.LoadCaption(4170);
  message.AddText(4171, {});
  AddRecordLines(message, list, [&](size_t i) { return list[i].feature == feature; });
  if (!IsVistaOrLater()) message.AddTextLine(u"\n\n", {});
  return Accepted(ShowBox(message));
}

// ---------------------------------------------------------------- creators

CCstMessage* CCstMessageCreator_constID826::CreateMessage(ConstraintLevel level, const std::string& id) {
  // The id is tested before the level, so these two messages are created at any level; the level
  // is merely stored in them. Other ids get the usual choice by level.
  if (id == "WARNING_99") return new (std::nothrow) CCstMessage_99(GetDataMgr(), GetLibraries(), GetOwner(), level, id);
  if (id == "WARNING_100")
    return new (std::nothrow) CCstMessage_100(GetDataMgr(), GetLibraries(), GetOwner(), level, id);
  return CCstMessageCreator::CreateMessage(level, id);
}

CCstMessage* CCstMessageCreator_EnablePerfectBinding::CreateMessage(ConstraintLevel level, const std::string& id) {
  if (id != "WARNING_118") return CCstMessageCreator::CreateMessage(level, id);
  auto* message = new (std::nothrow) CCstMessage_118(GetDataMgr(), GetLibraries(), GetOwner(), level, id);
  if (message) {
    message->SetStyle(kStyleInfoYesNo);
    // ShowWithParams takes its box style from own_style_ and not from the inherited style_, so a
    // change made through SetStyle alone would not reach this box.
    message->SetOwnStyle(kStyleInfoYesNo);
  }
  return message;
}

}  // namespace Kvpf
