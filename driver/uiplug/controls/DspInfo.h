// The display information of a control: the one feature a control is bound
// to, with its display name, the display state the constraint engine gives
// it, the options with a state each, the value as the control shows it and
// the limits of texts and numbers. Every read and write of the setting, and
// every user change (through the constraint resolution of the data
// manager), goes through it. Also the two message functions of the change
// flow: the window a message is about, and the one refresh of all controls
// that a handled message asks for.
#pragma once

#include <string>
#include <vector>

#include "MsgInfo.h"
#include "constraints/CstResults.h"
#include "model/DataMgr.h"

namespace Kvpf {

class ICstHandler;
class CCstMessageCreator;

// Display states of a control and of its feature.
inline constexpr int kDspNormal = 0;
inline constexpr int kDspChecked = 6;
inline constexpr int kDspDimmed = 7;
inline constexpr int kDspHidden = 8;

// The display state a feature level gives; `current` for a level that
// changes nothing.
int DisplayStateOfLevel(ConstraintLevel level, int current);
// The state an option level gives; `current` where the level leaves it.
// `warnings` is whether "WarningDisplaying" is "Show"; `locked` whether the
// customization locks the feature to this very option.
int OptionStateOfLevel(ConstraintLevel level, bool warnings, bool locked, int current);

// The limits of a free-text feature: *MaxLength: and *MinLength: (0 each
// when missing).
void ReadTextLimits(IDataMgr& data, const std::string& feature, int& maxLength, int& minLength);

class CDspInfo {
 public:
  CDspInfo(IDataMgr& dataMgr, ICstHandler* cstHandler) : dataMgr_(dataMgr), cstHandler_(cstHandler) {}
  virtual ~CDspInfo() = default;
  CDspInfo(const CDspInfo&) = delete;
  CDspInfo& operator=(const CDspInfo&) = delete;

  // True when the bound feature changed (display name re-read, state 0).
  virtual bool SetFeature(const std::string& feature);
  // The display state from the feature level; true when it changed.
  virtual bool UpdateState();
  virtual bool UpdateOptionStates() { return false; }
  virtual bool Update(const std::string& feature);
  // The current value re-read; true when what the control shows changed.
  virtual bool LoadValue() { return false; }
  // The shown value written directly; true when it was written.
  virtual bool SaveValue() { return false; }
  // Changes under the constraint rules; true when the change was accepted.
  virtual bool ChangeIntValue(CCstMessageCreator* /*creator*/, int /*number*/) { return false; }
  virtual bool SelectOption(CCstMessageCreator* /*creator*/, int /*listIndex*/) { return false; }
  virtual const std::string& GetFeature() const { return feature_; }
  virtual const std::u16string& GetDisplayName() const { return displayName_; }
  virtual int GetState() const { return state_; }
  virtual int GetOptionCount() const { return 0; }
  virtual const std::string& GetOptionKeyword(int /*index*/) const { return noOptionKeyword_; }
  virtual const std::u16string& GetOptionDisplayName(int /*index*/) const { return noOptionName_; }
  virtual int GetOptionState(int /*index*/) const { return 0; }
  virtual int GetSelectedIndex() const { return 0; }
  virtual void SetSelectedIndex(int /*index*/) {}
  virtual int GetListIndex(int /*optionIndex*/) const { return 0; }
  virtual int GetOptionIndex(int /*listIndex*/) const { return 0; }
  virtual int FindOptionByDisplayName(const std::u16string& /*name*/) const { return 0; }
  virtual int GetNextSelectableOption() const { return 0; }
  virtual int GetMaxLength() const { return 0; }
  virtual int GetMinLength() const { return 0; }
  virtual const std::u16string& GetText() const { return noOptionName_; }
  virtual void SetText(const std::u16string& /*text*/) {}
  virtual int GetMaxValue() const { return 0; }
  virtual int GetMinValue() const { return 0; }
  virtual int GetCurrentValue() const { return 0; }
  virtual void SetCurrentValue(int /*number*/) {}
  virtual IDataMgr& GetDataMgr() const { return dataMgr_; }
  // The handler given at creation, else the data manager's core handler.
  virtual ICstHandler* GetCstHandler() const;

 protected:
  IDataMgr& dataMgr_;
  ICstHandler* cstHandler_;
  std::string feature_;
  std::u16string displayName_;
  int state_ = kDspNormal;
  const std::string noOptionKeyword_;
  const std::u16string noOptionName_;
};

// Features with options.
class CDspInfo_Select : public CDspInfo {
 public:
  struct Option {
    std::string keyword;
    std::u16string displayName;
    int state = 0;
  };

  using CDspInfo::CDspInfo;

  bool SetFeature(const std::string& feature) override;
  bool UpdateOptionStates() override;
  bool LoadValue() override;
  bool SaveValue() override;
  bool SelectOption(CCstMessageCreator* creator, int listIndex) override;
  int GetOptionCount() const override { return static_cast<int>(options_.size()); }
  const std::string& GetOptionKeyword(int index) const override;
  const std::u16string& GetOptionDisplayName(int index) const override;
  int GetOptionState(int index) const override;
  int GetSelectedIndex() const override { return selected_; }
  void SetSelectedIndex(int index) override { selected_ = index; }
  int GetListIndex(int optionIndex) const override;
  int GetOptionIndex(int listIndex) const override;
  int FindOptionByDisplayName(const std::u16string& name) const override;
  int GetNextSelectableOption() const override;

  virtual void AddOption(const std::string& keyword, const std::u16string& displayName, int state);
  virtual void ClearOptions();
  // Re-reads the options; true when their keywords or names changed.
  virtual bool RebuildOptions();
  virtual bool LoadOptions(std::vector<Option>& out);

 protected:
  bool IsValidIndex(int index) const { return index >= 0 && index < GetOptionCount(); }
  int FindOptionByKeyword(const std::string& keyword) const;

  std::vector<Option> options_;
  int selected_ = 0;
};

// The free text of a display information and its limits (*MaxLength:,
// *MinLength:), for the text classes over either base.
template <typename Base>
class CDspInfoWithText : public Base {
 public:
  using Base::Base;
  int GetMaxLength() const override { return maxLength_; }
  int GetMinLength() const override { return minLength_; }
  const std::u16string& GetText() const override { return text_; }
  void SetText(const std::u16string& text) override { text_ = text; }
  // The text written as the feature's value when the value differs.
  bool SaveValue() override {
    std::u16string value;
    if (ReadValueText(value) && value == text_) return false;
    const bool written = text_.empty() ? this->dataMgr_.SetValue(this->feature_, "") == S_OK
                                       : this->dataMgr_.SetValueW(this->feature_, text_) == S_OK;
    if (written) seen_ = text_;
    return written;
  }

 protected:
  // The feature's value as text. The settings keep an empty text as the
  // empty option, which their wide reads and writes refuse: it is read in
  // the narrow form.
  bool ReadValueText(std::u16string& value) {
    if (this->dataMgr_.GetValueW(this->feature_, value) == S_OK) return true;
    std::string narrow;
    if (this->dataMgr_.GetValue(this->feature_, narrow) != S_OK || !narrow.empty()) return false;
    value.clear();
    return true;
  }

  // The value a refresh takes into the text. An emptied value (defaults, a
  // favorite, a rule) is taken, so that the old text is not written back
  // over it; a value the box has only ever seen empty leaves the text being
  // typed, which the box stores when it loses the focus.
  bool ReadLoadedText(std::u16string& value) {
    if (!ReadValueText(value)) return false;
    if (value.empty() && seen_.empty()) return false;
    seen_ = value;
    return true;
  }

  // After a new binding: the text empties and the limits are read again.
  bool BindText(bool bound) {
    if (!bound) return false;
    text_.clear();
    seen_.clear();
    ReadTextLimits(this->dataMgr_, this->feature_, maxLength_, minLength_);
    return true;
  }

  int maxLength_ = 0;
  int minLength_ = 0;
  std::u16string text_;
  std::u16string seen_;  // the value last read or written
};

// Free text.
class CDspInfo_Text : public CDspInfoWithText<CDspInfo> {
 public:
  using CDspInfoWithText::CDspInfoWithText;
  bool SetFeature(const std::string& feature) override { return BindText(CDspInfo::SetFeature(feature)); }
  bool LoadValue() override;
};

// Whole numbers.
class CDspInfo_Value : public CDspInfo {
 public:
  using CDspInfo::CDspInfo;
  bool SetFeature(const std::string& feature) override;
  bool LoadValue() override;
  bool SaveValue() override;
  bool ChangeIntValue(CCstMessageCreator* creator, int number) override;
  int GetMaxLength() const override { return maxLength_; }
  int GetMinLength() const override { return minLength_; }
  int GetMaxValue() const override { return maxValue_; }
  int GetMinValue() const override { return minValue_; }
  int GetCurrentValue() const override { return value_; }
  void SetCurrentValue(int number) override { value_ = number; }

 private:
  int maxLength_ = 1;
  int minLength_ = 1;
  int maxValue_ = 0;
  int minValue_ = 0;
  int value_ = 0;
};

// Options and free text together: the text is the value, and the option
// whose display name it is counts as selected.
class CDspInfo_SelectText : public CDspInfoWithText<CDspInfo_Select> {
 public:
  using CDspInfoWithText::CDspInfoWithText;
  bool SetFeature(const std::string& feature) override { return BindText(CDspInfo_Select::SetFeature(feature)); }
  bool LoadValue() override;
};

// A new display information for the feature, of the class its description
// asks for; the caller owns it (null when memory runs out). Not yet bound:
// the caller's first refresh binds it.
CDspInfo* CreateDspInfo(IDataMgr& dataMgr, const std::string& feature, ICstHandler* cstHandler);

// The window a message is about, or null.
HWND GetMessageTargetWindow(const CMsgInfo& msg);
// Asks once per message for a refresh of every control of its dialog.
void PostUpdateControls(CMsgInfo& msg);

}  // namespace Kvpf
