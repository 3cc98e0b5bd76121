// The one way a text of the language files reaches the user as a question
// or an error: the skin message box with the title, message and button
// labels of the user-interface language.
#pragma once

#include <string>

#include "pal/types.h"

// The labels of a box's buttons; which it shows depends on the box type.
struct MessageBoxLabels {
  std::u16string ok = u"OK";
  std::u16string cancel = u"Cancel";
  std::u16string retry = u"Retry";
  std::u16string yes = u"Yes";
  std::u16string no = u"No";
  std::u16string returnLabel = u"Return";
  std::u16string exitLabel = u"Exit";

  void CopyFrom(const MessageBoxLabels& other) { *this = other; }
};

// The labels in the language, Retry kept English; texts the language files
// lack come from the English string table.
MessageBoxLabels LocalizedMessageBoxLabels(LANGID lang);

// IDOK or IDCANCEL, as the box was closed. Box types: 0 OK, 1 OK and Cancel,
// 4 Yes and No, 5 Retry and Cancel, 5000 Return and Exit, 6000 two actions.
int ShowLocalizedMessageBox(LANGID lang, HWND owner, const std::u16string& messageKey, UINT messageId,
                            const std::u16string& titleKey, UINT titleId, int type, int cover, int messageHeight);
