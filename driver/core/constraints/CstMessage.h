// The messages through which the constraint actions tell the user about a
// conflict or ask for consent, the creator that picks the message for a
// level or a message id, and the message box they are shown in. The texts
// are strings of the driver's resource libraries; a message fixes which
// strings, with which parameters, in which kind of box.
#pragma once

#include <string>
#include <vector>

#include "constraints/CstResults.h"
#include "pal/types.h"
#include "util/CurrentUserRegAccess.h"

namespace Kvpf {

class IDataMgr;

// Box styles: warning icon with OK; information icon with OK and Cancel;
// information icon with Yes and No.
inline constexpr UINT kStyleWarningOk = 0x30;
inline constexpr UINT kStyleInfoOkCancel = 0x41;
inline constexpr UINT kStyleInfoYesNo = 0x44;

// A number in a message parameter's text as the C library reads it (leading
// blanks and digits; 0 when there are none), held within 32 bits.
LONG MessageTextToLong(const std::string& text);

// One message box under construction: a caption and lines of resource
// strings filled with their parameters.
class CMessage {
 public:
  CMessage(IDataMgr* data, std::u16string libraries, HWND owner, UINT style)
      : data_(data), libraries_(std::move(libraries)), owner_(owner), style_(style) {}
  virtual ~CMessage() = default;

  virtual void SetCaption(const std::u16string& text) { caption_ = text; }
  virtual bool LoadCaption(UINT id);
  virtual void AddTextLine(const std::u16string& text, const std::vector<std::u16string>& parameters);
  virtual bool AddText(UINT id, const std::vector<std::u16string>& parameters);
  // The button code of the answer; 0 when the box could not be shown.
  virtual int Show();
  virtual int ShowWithCheck(int default_answer, const std::u16string& value_name);
  // The lines one after the other, each filled with its parameters. A line
  // that asks for more parameters than it has is taken as it stands.
  void BuildText(std::u16string& out) const;

  const std::u16string& Caption() const { return caption_; }

 private:
  struct MessageLine {
    std::u16string text;
    std::vector<std::u16string> parameters;
  };
  IDataMgr* data_;
  std::u16string libraries_;
  HWND owner_;
  UINT style_;
  std::u16string caption_;
  std::vector<MessageLine> lines_;
};

class CCstMessage {
 public:
  // The engine's own message, which shows nothing.
  CCstMessage(ConstraintLevel level, std::string id) : level_(level), id_(std::move(id)) {}
  CCstMessage(IDataMgr* data, std::u16string libraries, HWND owner, ConstraintLevel level = kCstNormal,
              std::string id = {})
      : data_(data), libraries_(std::move(libraries)), owner_(owner), level_(level), id_(std::move(id)) {}
  virtual ~CCstMessage() = default;

  // Asks about the change of feature to option with the records that go with
  // it (solutions or causes); true when the user agreed. The base shows
  // nothing and agrees.
  virtual bool Ask(const std::string& feature, const std::string& option, const CstRecordList& records);
  // Informs; the button code of the answer (0: nothing shown). The base
  // shows nothing.
  virtual int Show();
  virtual bool AskSolutions(const CstRecordList& solutions);

  // The display texts of a feature and an option as two parameters; false
  // when the feature has no name or is one the messages do not name.
  virtual bool GetFeatureOptionParams(const std::string& feature, const std::string& option,
                                      std::vector<std::u16string>& parameters);
  virtual void GetFeatureDisplayName(const std::string& feature, std::u16string& name);
  virtual bool GetLengthLimitParams(const std::string& feature, std::u16string& minimum, std::u16string& maximum);

  IDataMgr* GetDataMgr() const { return data_; }
  const std::u16string& GetStringDllList() const { return libraries_; }
  HWND GetOwnerWindow() const { return owner_; }
  ConstraintLevel GetLevel() const { return level_; }
  const std::string& GetId() const { return id_; }

 protected:
  // One line of string 4106 per record that can be named, skipping those
  // `skip` picks.
  template <typename Skip>
  void AddRecordLines(CMessage& message, const CstRecordList& records, Skip skip);
  void AddRecordLines(CMessage& message, const CstRecordList& records) {
    AddRecordLines(message, records, [](size_t) { return false; });
  }
  static bool Accepted(int answer) { return answer == 1 || answer == 6; }  // OK or Yes

  // The usual box: a caption and one line with its parameters; the answer.
  int ShowText(UINT style, UINT caption, UINT line, const std::vector<std::u16string>& parameters);
  // The feature's display name as these messages show it.
  std::u16string Name(const std::string& feature);
  // The display name variant that `key` (a control's layout name) selects.
  std::u16string VariantName(const std::string& key, const std::string& feature);
  // The feature's length limits as two parameters, minimum and maximum (the
  // maximum empty when the feature has none).
  std::vector<std::u16string> LengthLimits(const std::string& feature);
  // The feature's name, minimum and maximum.
  std::vector<std::u16string> NameAndLengthLimits(const std::string& feature);
  std::u16string MaximumLength(const std::string& feature);
  // Half the maximum length: the double-byte characters a byte limit holds.
  std::u16string HalfMaximumLength(const std::string& feature);
  std::u16string LoadText(UINT id);

 private:
  IDataMgr* data_ = nullptr;
  std::u16string libraries_;
  HWND owner_ = nullptr;
  ConstraintLevel level_;
  std::string id_;
};

template <typename Skip>
void CCstMessage::AddRecordLines(CMessage& message, const CstRecordList& records, Skip skip) {
  for (size_t i = 0; i < records.size(); ++i) {
    if (skip(i)) continue;
    std::vector<std::u16string> parameters;
    if (GetFeatureOptionParams(records[i].feature, records[i].option, parameters)) message.AddText(4106, parameters);
  }
}

// NOTALLOW: the change and what stands against it.
class CCstMessage_07 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  bool Ask(const std::string& feature, const std::string& option, const CstRecordList& causes) override;
};

// The confirmation of a selection: the causes and the solutions together.
class CCstMessage_08 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual bool ShowWithParams(const std::string& feature, const std::string& option, const CstRecordList& causes,
                              const CstRecordList& solutions);
  void SetStyle(UINT style) { style_ = style; }

 protected:
  virtual int ShowBox(CMessage& message) { return message.Show(); }
  UINT style_ = kStyleInfoYesNo;
};

// The same with a check box that stops the box for this printer; ticking it
// turns "WarningDisplaying" to "NotShow".
class CCstMessage_08_WithCheck : public CCstMessage_08 {
 public:
  using CCstMessage_08::CCstMessage_08;
  void GetFeatureDisplayName(const std::string& feature, std::u16string& name) override;

 protected:
  int ShowBox(CMessage& message) override;
};

// CHANGE: the follow-up changes made.
class CCstMessage_16 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  bool Ask(const std::string& feature, const std::string& option, const CstRecordList& solutions) override;
  int Show() override;
  virtual int ShowList(UINT caption, UINT text, const CstRecordList& list);
  void GetFeatureDisplayName(const std::string& feature, std::u16string& name) override;
  CstRecordList& Changes() { return changes_; }

 private:
  CstRecordList changes_;
};

// Messages of one caption and one line without parameters.
template <UINT Caption, UINT Line, UINT Style = kStyleWarningOk>
class CCstMessage_FixedText : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  int Show() override { return ShowText(Style, Caption, Line, {}); }
};

using CCstMessage_113 = CCstMessage_FixedText<4158, 4159>;  // no solution
using CCstMessage_115 = CCstMessage_FixedText<4160, 4161>;  // no solution: options not installed
using CCstMessage_31 = CCstMessage_FixedText<4061, 4062, kStyleInfoOkCancel>;
using CCstMessage_44 = CCstMessage_FixedText<4113, 4114, kStyleInfoOkCancel>;
using CCstMessage_50 = CCstMessage_FixedText<4107, 4108>;
using CCstMessage_51 = CCstMessage_FixedText<4109, 4110>;
using CCstMessage_68 = CCstMessage_FixedText<4043, 4044>;
using CCstMessage_70 = CCstMessage_FixedText<4045, 4046>;
using CCstMessage_75 = CCstMessage_FixedText<4036, 4037>;
using CCstMessage_76 = CCstMessage_FixedText<4028, 4029>;
using CCstMessage_78 = CCstMessage_FixedText<4032, 4033, kStyleInfoOkCancel>;
using CCstMessage_79 = CCstMessage_FixedText<4034, 4035>;
using CCstMessage_80 = CCstMessage_FixedText<4073, 4074>;
using CCstMessage_81 = CCstMessage_FixedText<4071, 4072>;
using CCstMessage_87 = CCstMessage_FixedText<4047, 4048>;
using CCstMessage_104 = CCstMessage_FixedText<4119, 4120>;
using CCstMessage_106 = CCstMessage_FixedText<4144, 4145>;
using CCstMessage_107 = CCstMessage_FixedText<4150, 4151>;
using CCstMessage_108 = CCstMessage_FixedText<4152, 4153>;
using CCstMessage_109 = CCstMessage_FixedText<4154, 4155>;
using CCstMessage_110 = CCstMessage_FixedText<4156, 4157>;
using CCstMessage_111 = CCstMessage_FixedText<4148, 4149>;
using CCstMessage_112 = CCstMessage_FixedText<4166, 4167>;
using CCstMessage_114 = CCstMessage_FixedText<4164, 4165>;
using CCstMessage_116 = CCstMessage_FixedText<4162, 4163>;
using CCstMessage_117 = CCstMessage_FixedText<4168, 4169>;

// A value outside its range: the setting's name with the allowed minimum and
// maximum. Names of edit fields often carry their range already ("Copies
// [1~999]"); that part is cut so the box does not say it twice.
class CCstMessage_01 : public CCstMessage {
 public:
  using CCstMessage::CCstMessage;
  virtual int ShowWithParams(const std::u16string& name, const std::u16string& minimum,
                             const std::u16string& maximum);
};

class CCstMessageCreator {
 public:
  CCstMessageCreator(IDataMgr* data, std::u16string libraries, HWND owner)
      : data_(data), libraries_(std::move(libraries)), owner_(owner) {}
  virtual ~CCstMessageCreator() = default;

  // A new message the caller deletes; null when memory runs out.
  virtual CCstMessage* CreateMessageById(const std::string& id);
  virtual CCstMessage* CreateMessage(ConstraintLevel level, const std::string& id);

  IDataMgr* GetDataMgr() const { return data_; }
  const std::u16string& GetLibraries() const { return libraries_; }
  HWND GetOwner() const { return owner_; }

 private:
  IDataMgr* data_;
  std::u16string libraries_;
  HWND owner_;
};

}  // namespace Kvpf
