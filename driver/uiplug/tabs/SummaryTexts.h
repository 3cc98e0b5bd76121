// The text forms the summary boxes of the Paper/Output tab share, and the
// base that rebuilds a summary's whole text at every update.
#pragma once

#include <string>

#include "EditBox.h"

namespace Kvpf {

// A read-only summary whose text is built from the settings, never from a
// feature value of its own.
class CEditBox_SummaryText : public CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;
  // Rebuilds and shows the text; answers 1.
  LRESULT UpdateState(LPARAM arg) override;
  // A summary refuses no text.
  bool IsInvalidText(std::u16string& /*text*/) override { return false; }
  virtual void BuildText(std::u16string& out) = 0;

  // A display name through the box's text variant, then without its
  // accelerator marks.
  std::u16string LabelForm(const std::u16string& text);
  // A display name through the box's text variant only.
  std::u16string ValueForm(const std::u16string& text);
  // The current value's option display name in value form; false when the
  // feature or the name cannot be read.
  bool CurrentOptionName(const std::string& feature, std::u16string& out, std::string* value = nullptr);
  std::u16string FeatureName(const std::string& feature);
  std::string Read(const std::string& feature, bool* readable = nullptr);

 protected:
  // The menu of the box when the layout gives the button no dialog item,
  // or when that item is an enabled window.
  void MenuIfButtonEnabled(const char* button, const char* menu, std::string& out);
};

}  // namespace Kvpf
