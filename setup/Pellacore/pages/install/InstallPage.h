// What the pages that set up the printer queues share: texts by key, the
// round Back button, placing controls in pixels, the wait cursor on the way
// out, error boxes over the dimmed page that hand the focus back to the box
// at fault with its text selected, and the lookups of the set-up data they
// all make (the manufacturer, the model table by name, the current model).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ini/SetupIni.h"
#include "pages/install/WizardPage.h"
#include "skin/UXButtonImage.h"
#include "skin/UXComboBox.h"
#include "skin/UXStaticText.h"

class CInstallPage : public CWizardPage {
 public:
  static constexpr int kBackId = 1011;
  // The label and box columns of the pages' rows.
  static constexpr int kLabelX = 120;
  static constexpr int kBoxX = 340;
  static constexpr int kTitlePoints = 23;
  static constexpr int kBodyPoints = 14;
  static constexpr RECT kBackRect{55, 147, 102, 194};
  static constexpr RECT kMainButtonRect{740, 480, 900, 520};

  CInstallPage(UINT templateId, RememberedControl remembered) : CWizardPage(templateId, remembered) {}

  // The text of a key in the page's language.
  std::u16string Text(const char16_t* key, UINT id) const;
  // The message in a skin box titled IDS_ERR_TITLE over the dimmed page;
  // `type` 0 OK alone, 1 OK and Cancel. Then, for a control id, the focus
  // to that box with its whole text selected. IDOK or IDCANCEL.
  int ShowError(const char16_t* key, UINT id, int focusId = 0, int type = 0);
  void FocusAndSelect(int id);
  // The control's window text.
  std::u16string ItemText(int id) const;

 protected:
  // A static of the template in the skin's text class.
  void AttachText(UXStyle::CUXStaticText& text, int id, const char16_t* key, UINT stringId, int points);
  // The round Back button with the skin's pictures 2030 to 2033.
  void AttachBackButton(UXStyle::CUXButtonImage& back);
  // A skin combo box of the template with items of the pages' height.
  void AttachCombo(UXStyle::CUXComboBox& combo, int id);
  void Place(CWnd& control, int x, int y, int width, int height);
  void Place(CWnd& control, const RECT& r) { Place(control, r.left, r.top, r.right - r.left, r.bottom - r.top); }
  void ShowAndEnable(CWnd& control, bool on);
  // The wait cursor, the code, the placement saved and the page ended.
  void LeaveWith(LONG code);
  // The wait cursor shown by a handler, and taken back when the page stays.
  static void ShowWait();
  static void EndWait();
};

namespace install_pages {

bool EqualNoCase(std::u16string_view a, std::u16string_view b);
std::u16string TrimRight(std::u16string_view text);
std::u16string Trim(std::u16string_view text);
// The set-up INI's "SUPPORT_MANUFACTURER" value, trimmed.
std::u16string Manufacturer();
// The settings record of a model of the table (case ignored); null when the
// table has no such name.
const ModelSettings* FindModel(std::u16string_view name);
// The first model of the table (the current model); null for none.
const ModelSettings* CurrentModel();
// The port names of this computer in the spooler's order (level 2), leading
// blanks removed, empty names left out; a failing enumeration gives none.
std::vector<std::u16string> EnumComputerPorts();
// A combo box entry with its item data, and the data of an entry.
void AddComboItem(CComboBox& box, const std::u16string& text, int data);
int ComboData(const CComboBox& box, int index);
// Copies a text into a fixed field, cut to the field's capacity.
template <size_t N>
void CopyField(WCHAR (&field)[N], std::u16string_view text) {
  const size_t n = text.size() < N - 1 ? text.size() : N - 1;
  text.copy(field, n);
  field[n] = 0;
}

}  // namespace install_pages
