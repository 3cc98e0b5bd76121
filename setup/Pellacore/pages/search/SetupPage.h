// What the device set-up pages have in common: texts of the language tables
// on the template's statics, radio buttons and buttons in the skin's faces,
// the round Back button, placing in client pixels and leaving with a code.
#pragma once

#include "app/PellacoreApp.h"
#include "pages/install/WizardPage.h"
#include "skin/UXButton.h"
#include "skin/UXButtonImage.h"
#include "skin/UXRadioButton.h"
#include "skin/UXStaticText.h"

class CSetupPage : public CWizardPage {
 public:
  static constexpr int kBackId = 1011;
  static constexpr int kNextId = 1027;
  static constexpr int kTitlePoints = 23;
  static constexpr int kBodyPoints = 14;
  static constexpr int kRoundedButton = 3;
  static constexpr int kPlainButton = 1;

  using CWizardPage::CWizardPage;

 protected:
  void AttachText(UXStyle::CUXStaticText& text, int id, const char16_t* key, UINT stringId, int points,
                  bool bold = false);
  void AttachRadio(UXStyle::CUXRadioButton& radio, int id, const char16_t* key, UINT stringId);
  void AttachButton(UXStyle::CUXButton& button, int id, const char16_t* key, UINT stringId, int style);
  // The round Back button with its five pictures.
  void AttachBack(UXStyle::CUXButtonImage& back);
  void Place(CWnd& control, int x, int y, int width, int height);
  static void ShowAndEnable(CWnd& control, bool on);
  // Leaves `code` after the wait cursor, through the page base's OnOK;
  // kStayOnPage leaves nothing.
  void Leave(LONG code);
};
