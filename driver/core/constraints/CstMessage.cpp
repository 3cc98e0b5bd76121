// The constraint messages: which resource strings, with which parameters, in
// which box; and the creator's choice of message by level and id.
#include "constraints/CstMessage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "description/DeviceDescription.h"
#include "features/FeatureHelpers.h"
#include "model/DataMgr.h"
#include "model/IDeviceModelMgr.h"
#include "pal/errors.h"
#include "pal/user.h"
#include "settings/PreConfigInfo.h"
#include "util/CoreUtil.h"
#include "util/Environment.h"
#include "util/PrinterData.h"

namespace Kvpf {

// Clamping comes before the cast because long can be wider than 32 bits on some platforms: there
// "3000000000" becomes 2147483647 and not a wrapped negative number. The explicit template
// argument is needed since the two bounds are of another type than value.
LONG MessageTextToLong(const std::string& text) {
  const long value = StrToLong(text.c_str());
  return static_cast<LONG>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// ---------------------------------------------------------------- CMessage

bool CMessage::LoadCaption(UINT id) {
  // The text is loaded into a local and then assigned whatever the result, so a failed load
  // replaces an earlier caption too. Without a data manager the caption becomes empty.
  std::u16string text;
  const bool ok = data_ && data_->LoadResourceString(libraries_, id, text);
  caption_ = text;
  return ok;
}

// Text and parameters are stored apart; the inserts are filled in when BuildText runs, just before
// the box is shown.
void CMessage::AddTextLine(const std::u16string& text, const std::vector<std::u16string>& parameters) {
  lines_.push_back({text, parameters});
}

// The line is added even when its string could not be loaded, so false does not mean that the
// message is unchanged.
bool CMessage::AddText(UINT id, const std::vector<std::u16string>& parameters) {
  std::u16string text;
  const bool ok = data_ && data_->LoadResourceString(libraries_, id, text);
  AddTextLine(text, parameters);
  return ok;
}

// Lines are joined with nothing between them, so any line break has to be part of the strings. A
// line without parameters bypasses the formatter and keeps its text exactly; when formatting
// fails, whatever it left in filled is overwritten with the raw text.
void CMessage::BuildText(std::u16string& out) const {
  out.clear();
  for (const MessageLine& line : lines_) {
    std::u16string filled;
    if (line.parameters.empty() || !FormatMessageInserts(line.text, line.parameters, filled)) filled = line.text;
    out += filled;
  }
}

int CMessage::Show() {
  std::u16string text;
  BuildText(text);
  return MessageBoxW(owner_, text.c_str(), caption_.c_str(), style_);
}

// If the user has silenced value_name before, the system shows no box and returns default_answer
// at once. A caller that must tell the two cases apart needs a default that no button of its style
// produces.
int CMessage::ShowWithCheck(int default_answer, const std::u16string& value_name) {
  std::u16string text;
  BuildText(text);
  text += u"\n";
  return SHMessageBoxCheckW(owner_, text.c_str(), caption_.c_str(), style_, default_answer, value_name.c_str());
}

// ---------------------------------------------------------------- CCstMessage

bool CCstMessage::Ask(const std::string&, const std::string&, const CstRecordList&) {
  // Agreement is the default, so a change whose level or id has no box of its own goes through
  // without a question.
  return true;
}

// Unlike Ask, this 0 is not a consent: Accepted takes 1 and 6 alone.
int CCstMessage::Show() {
  return 0;
}

bool CCstMessage::AskSolutions(const CstRecordList&) {
  return true;
}

// Name and GetFeatureOptionParams reach this through virtual dispatch, so an override that looks
// up another feature changes the name in the record lines as well. VariantName asks the data
// manager directly and is not affected.
void CCstMessage::GetFeatureDisplayName(const std::string& feature, std::u16string& name) {
  std::u16string raw;
  if (data_) data_->GetFeatureDisplayName(feature, raw);
  name = RemoveAccelerators(SelectTextVariant("", raw));
}

// On success two parameters are appended, the feature's name and then the option's text; the
// vector is not cleared first. On false it is left untouched, and callers drop the line or the
// whole box.
bool CCstMessage::GetFeatureOptionParams(const std::string& feature, const std::string& option,
                                         std::vector<std::u16string>& parameters) {
  if (!data_) return false;
  std::u16string name;
  GetFeatureDisplayName(feature, name);
  name = TruncateAtPlaceholder(name);
  if (name.empty()) return false;
  // The list of features to keep quiet about counts only if the macro evaluates; otherwise the
  // feature is named as usual.
  std::vector<std::string> silent;
  if (data_->EvaluateMacro("@CM_NoConstraintMessageFeatures", "", silent) &&
      std::find(silent.begin(), silent.end(), feature) != silent.end())
    return false;

  static constexpr const char* kPositions[] = {"HFUserNamePosition",   "HFUserIDPosition", "HFDocNamePosition",
                                               "HFPageNumberPosition", "HFDatePosition",   "HFTimePosition"};
  std::u16string text;
  if (feature == "wmName") {
    // An empty option stands for no watermark and borrows the text of the option "None". Otherwise
    // the value now held for "wmName" is shown, not the option passed in.
    if (option.empty())
      data_->GetOptionDisplayName("Watermark", "None", text);
    else
      data_->GetValueW("wmName", text);
  } else if (std::find(std::begin(kPositions), std::end(kPositions), feature) != std::end(kPositions)) {
    // The six positions share one text for empty: "HFDatePosition" with "" looks up "Off" of
    // "HFUserIDToPrint", while with a real option it looks up that option under its own name.
    data_->GetOptionDisplayName(option.empty() ? "HFUserIDToPrint" : feature, option.empty() ? "Off" : option, text);
  } else if (feature == "HFFont") {
    // The option is itself the text to show, so there is no lookup.
    text = Utf8ToWide(option);
  } else {
    data_->GetOptionDisplayName(feature, option, text);
  }
  parameters.push_back(RemoveAccelerators(name));
  parameters.push_back(RemoveAccelerators(SelectTextVariant("", text)));
  return true;
}

// The result depends on the maximum alone. The minimum is set in every case, to "0" when the
// description gives none, while a missing maximum leaves that argument as it was.
bool CCstMessage::GetLengthLimitParams(const std::string& feature, std::u16string& minimum,
                                       std::u16string& maximum) {
  std::vector<std::string> values;
  minimum = data_ && data_->GetFeatureAttributeValues(feature, "*MinLength:", values) == S_OK && !values.empty()
                ? Utf8ToWide(values[0])
                : u"0";
  // Emptied so that a second query which succeeds without adding a value cannot pass the minimum
  // off as the maximum.
  values.clear();
  if (!data_ || data_->GetFeatureAttributeValues(feature, "*MaxLength:", values) != S_OK || values.empty())
    return false;
  maximum = Utf8ToWide(values[0]);
  return true;
}

int CCstMessage::ShowText(UINT style, UINT caption, UINT line, const std::vector<std::u16string>& parameters) {
  CMessage message(data_, libraries_, owner_, style);
  message.LoadCaption(caption);
  message.AddText(line, parameters);
  return message.Show();
}

std::u16string CCstMessage::Name(const std::string& feature) {
  std::u16string name;
  GetFeatureDisplayName(feature, name);
  return name;
}

std::u16string CCstMessage::VariantName(const std::string& key, const std::string& feature) {
  std::u16string raw;
  if (data_) data_->GetFeatureDisplayName(feature, raw);
  return RemoveAccelerators(SelectTextVariant(key, raw));
}

// The result of the lookup is ignored on purpose of shape: two elements come back in every case,
// which is what lets callers index [0] and [1] unchecked.
std::vector<std::u16string> CCstMessage::LengthLimits(const std::string& feature) {
  std::u16string minimum, maximum;
  GetLengthLimitParams(feature, minimum, maximum);
  return {minimum, maximum};
}

std::vector<std::u16string> CCstMessage::NameAndLengthLimits(const std::string& feature) {
  std::vector<std::u16string> parameters = LengthLimits(feature);
  parameters.insert(parameters.begin(), Name(feature));
  return parameters;
}

std::u16string CCstMessage::MaximumLength(const std::string& feature) {
  return LengthLimits(feature)[1];
}

// The division rounds down: a maximum of "31" gives "15". A feature without a maximum has an empty
// text, which reads as 0 and gives "0".
std::u16string CCstMessage::HalfMaximumLength(const std::string& feature) {
  return IntToWString(MessageTextToLong(WideToUtf8(MaximumLength(feature))) / 2);
}

std::u16string CCstMessage::LoadText(UINT id) {
  std::u16string text;
  if (data_) data_->LoadResourceString(libraries_, id, text);
  return text;
}

// ---------------------------------------------------------------- numbered messages

bool CCstMessage_07::Ask(const std::string& feature, const std::string& option, const CstRecordList& causes) {
  // A change that cannot be named is refused without a box. The box has just an OK button, so true
  // tells that it was shown and acknowledged.
  std::vector<std::u16string> parameters;
  if (!GetFeatureOptionParams(feature, option, parameters)) return false;
  CMessage message(GetDataMgr(), GetStringDllList(), GetOwnerWindow(), kStyleWarningOk);
  message.LoadCaption(4011);
  message.AddText(4012, parameters);
  // A cause feature is named at its first record only.
  AddRecordLines(message, causes, [&](size_t i) {
    // With causes for features A, B, A the third record is skipped. The test looks at the records
    // and not at the lines added, so a feature whose first record could not be named is not tried
    // again at a later one.
    for (size_t j = 0; j < i; ++j)
      if (causes[j].feature == causes[i].feature) return true;
    return false;
  });
  return Accepted(message.Show());
}

// The inherited Ask is not overridden here and agrees without a box; the confirmation appears only
// through this method. False means either a refusal or a change that could not be named.
bool CCstMessage_08::ShowWithParams(const std::string& feature, const std::string& option,
                                    const CstRecordList& causes, const CstRecordList& solutions) {
  std::vector<std::u16string> parameters;
  if (!GetFeatureOptionParams(feature, option, parameters)) return false;
  CMessage message(GetDataMgr(), GetStringDllList(), GetOwnerWindow(), style_);
  message.LoadCaption(4013);
  message.AddText(4014, parameters);
  // The feature being changed is already named in the line above, so its own records are left out
  // here and among the solutions.
  AddRecordLines(message, causes, [&](size_t i) { return causes[i].feature == feature; });
  message.AddText(4015, {});
  AddRecordLines(message, solutions, [&](size_t i) { return solutions[i].feature == feature; });
  if (!IsVistaOrLater()) message.AddTextLine(u"\n\n", {});
  return Accepted(ShowBox(message));
}

namespace {

// "wmName" is named as the watermark itself.
void WatermarkAwareName(CCstMessage& message, const std::string& feature, std::u16string& name) {
  // The qualified call switches off virtual dispatch. A plain call would land in the override that
  // called this function and recurse without end.
  message.CCstMessage::GetFeatureDisplayName(feature == "wmName" ? "Watermark" : feature, name);
}

}  // namespace

void CCstMessage_08_WithCheck::GetFeatureDisplayName(const std::string& feature, std::u16string& name) {
  WatermarkAwareName(*this, feature, name);
}

int CCstMessage_08_WithCheck::ShowBox(CMessage& message) {
  IDataMgr* data = GetDataMgr();
  std::u16string id;
  // The printer's id becomes the name under which the ticked box is remembered, so silencing one
  // printer leaves the others alone. Without an id the plain box is shown.
  if (!data || !GetPrinterID(data->GetPrinterHandle(), id)) return message.Show();
  // A customization that always shows the warnings must not offer a way to
  // silence them.
  if (IDeviceModelMgr* mgr = data->GetDeviceModelMgr()) {
    CDXDAccess access(mgr->GetDescription());
    if (CCustomizeInfo(&access).IsLockedTo("WarningDisplaying", "Show")) return message.Show();
  }
  // IDOK marks a box that was suppressed: the default Yes/No style answers 6 or 7, so 1 can only
  // be the default handed back. Accepted counts it as consent, and a silenced warning lets the
  // change pass.
  const int answer = message.ShowWithCheck(IDOK, id);
  // A box really shown whose check box was ticked: the warnings stop.
  std::u16string ticked;
  // The tick is honoured after No as well as after Yes.
  if (answer != IDOK && CCurrentUserRegAccess(kDontShowAgainKey).GetString(id, ticked))
    data->SetValue("WarningDisplaying", "NotShow");
  return answer;
}

void CCstMessage_16::GetFeatureDisplayName(const std::string& feature, std::u16string& name) {
  WatermarkAwareName(*this, feature, name);
}

// This informs about changes and asks nothing, so the button is ignored. A record is skipped only
// when both feature and option match the request; the same feature with another option is still
// listed.
bool CCstMessage_16::Ask(const std::string& feature, const std::string& option, const CstRecordList& solutions) {
  CMessage message(GetDataMgr(), GetStringDllList(), GetOwnerWindow(), kStyleWarningOk);
  message.LoadCaption(4127);
  message.AddText(4128, {});
  AddRecordLines(message, solutions,
                 [&](size_t i) { return solutions[i].feature == feature && solutions[i].option == option; });
  message.Show();
  return true;
}

int CCstMessage_01::ShowWithParams(const std::u16string& name, const std::u16string& minimum,
                                   const std::u16string& maximum) {
  // The range is cut only if it matches both limits exactly, with the full-width tilde between
  // them: limits 1 and 999 turn a name ending in "[1～999]" into the part before the bracket.
  // Everything after the range goes too. Only the first line feed becomes a blank.
  std::u16string shown = name;
  const std::u16string range = u"[" + minimum + u"\uFF5E" + maximum + u"]";
  if (const size_t at = shown.find(range); at != std::u16string::npos) shown.erase(at);
  if (const size_t feed = shown.find(u'\n'); feed != std::u16string::npos) shown[feed] = u' ';
  return ShowText(kStyleWarningOk, 4030, 4031, {shown, minimum, maximum});
}

// Lists the records collected through Changes(), which have to be filled in beforehand; Ask uses
// its own argument instead.
int CCstMessage_16::Show() {
  return ShowList(4127, 4128, changes_);
}

// No record is skipped, and an empty list still brings up the box with its caption and text.
int CCstMessage_16::ShowList(UINT caption, UINT text, const CstRecordList& list) {
  CMessage message(GetDataMgr(), GetStringDllList(), GetOwnerWindow(), kStyleWarningOk);
  message.LoadCaption(caption);
  message.AddText(text, {});
  AddRecordLines(message, list);
  return message.Show();
}

// ---------------------------------------------------------------- creator

CCstMessage* CCstMessageCreator::CreateMessageById(const std::string& id) {
  // Any id other than these two gets the base message, which shows nothing; null therefore means
  // lack of memory and not an unknown id.
  if (id == "WARNING_113") return new (std::nothrow) CCstMessage_113(data_, libraries_, owner_, kCstNotAllow, id);
  if (id == "WARNING_115") return new (std::nothrow) CCstMessage_115(data_, libraries_, owner_, kCstNotAllow, id);
  return new (std::nothrow) CCstMessage(data_, libraries_, owner_, kCstNotAllow, id);
}

// The level alone decides here and the id is just handed on; derived creators test the id first
// and fall back to this choice.
CCstMessage* CCstMessageCreator::CreateMessage(ConstraintLevel level, const std::string& id) {
  switch (level) {
    case kCstNotAllow:
      return new (std::nothrow) CCstMessage_07(data_, libraries_, owner_, level, id);
    case kCstSelection:
      return new (std::nothrow) CCstMessage_08(data_, libraries_, owner_, level, id);
    case kCstSelectionChange:
      return new (std::nothrow) CCstMessage_08_WithCheck(data_, libraries_, owner_, level, id);
    case kCstChange:
      return new (std::nothrow) CCstMessage_16(data_, libraries_, owner_, level, id);
    default:
      return new (std::nothrow) CCstMessage(data_, libraries_, owner_, level, id);
  }
}

}  // namespace Kvpf
