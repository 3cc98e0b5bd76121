// The numbered messages that the property sheets and dialogs build and show
// themselves (limits of text boxes, stored jobs, custom forms, favourites,
// watermarks), and the message creators of the dialogs that give a change
// a message of their own. Each message is constructed with what it is about
// (a feature, a number, a text) and shown once.
#pragma once

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "constraints/CstMessage.h"

namespace Kvpf {

// A text refused for a feature; with the feature's length limits.
class CCstMessage_05 : public CCstMessage {
 public:
  CCstMessage_05(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature)
      : CCstMessage(data, std::move(libraries), owner), feature_(std::move(feature)) {}
  virtual int ShowWithParams(const std::u16string& text);

 private:
  std::string feature_;
};

// A job type that needs a user ID while none is entered.
class CCstMessage_07_forNullUserID : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual bool ShowWithParams(const std::string& feature, const std::string& option);
};

// A caption and a text given by the caller, the text filled with the
// message's own text, in the message's own style.
class CCstMessage_10 : public CCstMessage {
 public:
  CCstMessage_10(IDataMgr* data, std::u16string libraries, HWND owner, std::u16string text, UINT style)
      : CCstMessage(data, std::move(libraries), owner), text_(std::move(text)), style_(style) {}
  virtual int ShowWithParams(UINT caption, UINT text);

 private:
  std::u16string text_;
  UINT style_;
};

// A text outside its feature's length limits: the feature's name, minimum
// and maximum.
template <UINT Caption, UINT Line>
class CCstMessage_FeatureLimits : public CCstMessage {
 public:
  CCstMessage_FeatureLimits(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature)
      : CCstMessage(data, std::move(libraries), owner), feature_(std::move(feature)) {}
  int Show() override { return ShowText(kStyleWarningOk, Caption, Line, NameAndLengthLimits(feature_)); }

 private:
  std::string feature_;
};

using CCstMessage_41 = CCstMessage_FeatureLimits<4067, 4068>;
using CCstMessage_54 = CCstMessage_FeatureLimits<4024, 4025>;  // a box of single-byte characters
using CCstMessage_119 = CCstMessage_FeatureLimits<4172, 4173>;  // texts sent to the printer as UTF-8

// A text too long for a box that takes double-byte characters: the limits
// in bytes and the double-byte characters they hold.
class CCstMessage_24 : public CCstMessage {
 public:
  CCstMessage_24(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature)
      : CCstMessage(data, std::move(libraries), owner), feature_(std::move(feature)) {}
  int Show() override;

 private:
  std::string feature_;
};

// The same messages for a box whose feature is named after the control that
// holds it (`key`, such as the document-name box of the retrieve dialog).
template <typename Message>
class CCstMessage_NamedByControl : public Message {
 public:
  CCstMessage_NamedByControl(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature,
                             std::string key)
      : Message(data, std::move(libraries), owner, std::move(feature)), key_(std::move(key)) {}
  void GetFeatureDisplayName(const std::string& feature, std::u16string& name) override {
    name = this->VariantName(key_, feature);
  }

 private:
  std::string key_;
};

using CCstMessage_24_forRetrieveDocName = CCstMessage_NamedByControl<CCstMessage_24>;
using CCstMessage_119_forRetrieveDocName = CCstMessage_NamedByControl<CCstMessage_119>;

// A feature's name with a text: a question about a named entry (30, OK or
// Cancel), a text refused with the reason (57).
template <UINT Caption, UINT Line, UINT Style>
class CCstMessage_FeatureText : public CCstMessage {
 public:
  CCstMessage_FeatureText(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature,
                          std::u16string text)
      : CCstMessage(data, std::move(libraries), owner), feature_(std::move(feature)), text_(std::move(text)) {}
  int Show() override { return ShowText(Style, Caption, Line, {Name(feature_), text_}); }

 private:
  std::string feature_;
  std::u16string text_;
};

using CCstMessage_30 = CCstMessage_FeatureText<4020, 4021, kStyleInfoOkCancel>;
using CCstMessage_57 = CCstMessage_FeatureText<4099, 4105, kStyleWarningOk>;

// The changes a named entry (a favourite) needed: the feature's name and
// the entry's text, one line per change, and for 59 the question whether to
// update the entry (OK or Cancel; true when accepted). The others only tell
// and answer true.
template <UINT Caption, UINT Line, UINT Question, UINT Style>
class CCstMessage_FeatureSolutions : public CCstMessage {
 public:
  CCstMessage_FeatureSolutions(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature,
                               std::u16string text)
      : CCstMessage(data, std::move(libraries), owner), feature_(std::move(feature)), text_(std::move(text)) {}
  bool AskSolutions(const CstRecordList& solutions) override {
    CMessage message(GetDataMgr(), GetStringDllList(), GetOwnerWindow(), Style);
    message.LoadCaption(Caption);
    message.AddText(Line, {Name(feature_), text_});
    AddRecordLines(message, solutions);
    if constexpr (Question != 0) {
      message.AddText(Question, {text_});
      return Accepted(message.Show());
    }
    message.Show();
    return true;
  }

 private:
  std::string feature_;
  std::u16string text_;
};

using CCstMessage_59 = CCstMessage_FeatureSolutions<4139, 4140, 4141, kStyleInfoOkCancel>;
using CCstMessage_60 = CCstMessage_FeatureSolutions<4142, 4143, 0, kStyleWarningOk>;
using CCstMessage_61 = CCstMessage_FeatureSolutions<4146, 4147, 0, kStyleWarningOk>;

// A change and the settings it brought along.
class CCstMessage_25 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  // 0 when the feature is not one the messages name.
  virtual int ShowList(UINT caption, UINT text, const std::string& feature, const std::string& option,
                       const CstRecordList& list);
  virtual int ShowChanges(const std::string& feature, const std::string& option, const CstRecordList& list);
};

// The data manager, library list and owner from which a message builds the
// message it hands the showing to.
struct CstMessageDelegate {
  IDataMgr* data = nullptr;
  std::u16string libraries;
  HWND owner = nullptr;
};

// Custom forms: the changes a form's sharing brings along. Shown by a
// `CCstMessage_25` built from the delegate (by default this message's own
// data manager, library list and owner).
class CCstMessage_26 : public CCstMessage {
 public:
  CCstMessage_26(IDataMgr* data, std::u16string libraries, HWND owner,
                 std::optional<CstMessageDelegate> delegate = std::nullopt);
  // -1 when the message to show cannot be made.
  virtual int ShowWithParams(const std::string& feature, const std::string& option, const CstRecordList& list);

 private:
  CstMessageDelegate delegate_;
};

// A list that holds its greatest number of entries.
class CCstMessage_29 : public CCstMessage {
 public:
  CCstMessage_29(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature, LONG number)
      : CCstMessage(data, std::move(libraries), owner), feature_(std::move(feature)), number_(number) {}
  int Show() override;

 private:
  std::string feature_;
  LONG number_;
};

// A caption and a text given by the caller, without parameters.
template <UINT Style>
class CCstMessage_GivenText : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithParams(UINT caption, UINT text) { return ShowText(Style, caption, text, {}); }
};

using CCstMessage_32 = CCstMessage_GivenText<kStyleWarningOk>;
using CCstMessage_94 = CCstMessage_GivenText<kStyleInfoYesNo>;
using CCstMessage_102 = CCstMessage_GivenText<kStyleInfoOkCancel>;

// Favourites: settings changed on loading one (34) and on saving one (35).
// Shown by a `CCstMessage_16` built from the delegate, as for 26.
template <UINT Caption, UINT Line>
class CCstMessage_DelegatedChanges : public CCstMessage {
 public:
  CCstMessage_DelegatedChanges(IDataMgr* data, std::u16string libraries, HWND owner,
                               std::optional<CstMessageDelegate> delegate = std::nullopt)
      : CCstMessage(data, libraries, owner),
        delegate_(delegate ? std::move(*delegate) : CstMessageDelegate{data, std::move(libraries), owner}) {}
  // -1 when the message to show cannot be made.
  virtual int ShowWithParams(const CstRecordList& list) {
    std::unique_ptr<CCstMessage_16> message(
        new (std::nothrow) CCstMessage_16(delegate_.data, delegate_.libraries, delegate_.owner));
    return message ? message->ShowList(Caption, Line, list) : -1;
  }

 private:
  CstMessageDelegate delegate_;
};

using CCstMessage_34 = CCstMessage_DelegatedChanges<4135, 4136>;
using CCstMessage_35 = CCstMessage_DelegatedChanges<4137, 4138>;

// The deletion of a named entry: the feature's current value (OK or Cancel).
class CCstMessage_36 : public CCstMessage {
 public:
  CCstMessage_36(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature)
      : CCstMessage(data, std::move(libraries), owner), feature_(std::move(feature)) {}
  int Show() override;
  virtual int ShowWithParams(const std::u16string& text);

 private:
  std::string feature_;
};

// ---- form registration: a form overlay sent to the printer; the file's
// name as the parameter, OK and Cancel.
class CCstMessage_Completed : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithParams(const std::u16string& fileName);
};

// Storing a job in a mailbox while no mailbox number is entered.
class CCstMessage_42_forNullMailboxNumber : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual bool ShowWithParams(const std::string& feature, const std::string& option);
};

// Retrieving a stored document while no document name is entered; the
// features are named as the retrieve dialog's controls call them.
class CCstMessage_42_forNullDocName : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual bool ShowWithParams(UINT text, const std::string& feature);
};

// A custom form's folder and name too long.
class CCstMessage_48 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  int Show() override;
};

// A passcode of too few digits: the number needed and the feature's limit.
class CCstMessage_55 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithParams(const std::string& feature, LONG number);
};

// A value outside a feature's range: the value typed and the nearest limit.
class CCstMessage_86 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithParams(const std::string& feature, const std::u16string& text1, const std::u16string& text2);
};

// A caption and a text given by the caller, naming the message's feature.
class CCstMessage_90 : public CCstMessage {
 public:
  CCstMessage_90(IDataMgr* data, std::u16string libraries, HWND owner, std::string feature)
      : CCstMessage(data, std::move(libraries), owner), feature_(std::move(feature)) {}
  virtual int ShowWithParams(UINT caption, UINT text);

 private:
  std::string feature_;
};

// A text longer than its feature allows.
class CCstMessage_96 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithParams(const std::string& feature);
};

// Custom forms: overwrite or delete a form (Yes or No), a form that may not
// be overwritten, the number of forms.
class CCstMessage_97 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithParams(UINT caption, UINT text, const std::u16string& name);
};

class CCstMessage_98 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithParams(const std::u16string& name);
};

// Adding a form beyond the shared forms' limit: agreed to, the form is kept
// for the user alone.
class CCstMessage_99 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  bool Ask(const std::string& feature, const std::string& option, const CstRecordList& records) override;
};

// The forms' limit reached: the limit of the forms the change would share
// or keep per user.
class CCstMessage_100 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  bool Ask(const std::string& feature, const std::string& option, const CstRecordList& records) override;
};

// Perfect binding: the settings it needs changed, with the do-not-show-again
// box of the printer.
class CCstMessage_118 : public CCstMessage_08_WithCheck {
 public:
  using CCstMessage_08_WithCheck::CCstMessage_08_WithCheck;
  bool ShowWithParams(const std::string& feature, const std::string& option, const CstRecordList& unused,
                      const CstRecordList& list) override;
  void SetOwnStyle(UINT style) { own_style_ = style; }

 private:
  UINT own_style_ = kStyleInfoYesNo;
};

// The custom-form dialog's check boxes: the forms' limits.
class CCstMessageCreator_constID826 : public CCstMessageCreator {
 public:
  using CCstMessageCreator::CCstMessageCreator;
  CCstMessage* CreateMessage(ConstraintLevel level, const std::string& id) override;
};

class CCstMessageCreator_AddCustomForm : public CCstMessageCreator_constID826 {
 public:
  using CCstMessageCreator_constID826::CCstMessageCreator_constID826;
};

class CCstMessageCreator_ShareCustomForm : public CCstMessageCreator_constID826 {
 public:
  using CCstMessageCreator_constID826::CCstMessageCreator_constID826;
};

// The perfect-binding check box: its own confirmation.
class CCstMessageCreator_EnablePerfectBinding : public CCstMessageCreator {
 public:
  using CCstMessageCreator::CCstMessageCreator;
  CCstMessage* CreateMessage(ConstraintLevel level, const std::string& id) override;
};

}  // namespace Kvpf
