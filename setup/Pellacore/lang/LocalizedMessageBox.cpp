#include "lang/LocalizedMessageBox.h"

#include "lang/Localization.h"
#include "lang/resource.h"
#include "pal/mfc/afxwin.h"
#include "skin/UXMessageBox.h"

MessageBoxLabels LocalizedMessageBoxLabels(LANGID lang) {
  MessageBoxLabels labels;
  const struct {
    std::u16string* label;
    const char16_t* key;
    UINT id;
  } localized[] = {
      {&labels.ok, u"IDS_BTN_OK", IDS_BTN_OK},         {&labels.cancel, u"IDS_BTN_CANCEL", IDS_BTN_CANCEL},
      {&labels.yes, u"IDS_YES", IDS_YES},              {&labels.no, u"IDS_NO", IDS_NO},
      {&labels.returnLabel, u"IDS_RETURN", IDS_RETURN}, {&labels.exitLabel, u"IDS_EXIT", IDS_EXIT},
  };
  for (const auto& entry : localized) GetLocalizedText(entry.key, entry.id, entry.label, lang);
  return labels;
}

int ShowLocalizedMessageBox(LANGID lang, HWND owner, const std::u16string& messageKey, UINT messageId,
                            const std::u16string& titleKey, UINT titleId, int type, int cover, int messageHeight) {
  std::u16string title;
  std::u16string message;
  GetLocalizedText(titleKey, titleId, &title, lang);
  GetLocalizedText(messageKey, messageId, &message, lang);
  return UXStyle::ShowUXMessageBox(title, message, LocalizedMessageBoxLabels(lang), type,
                                   owner ? CWnd::FromHandle(owner) : nullptr, cover, 18, 14, messageHeight, 0);
}
