// The installer's message box: a white band (or a white cover) over the
// page that asks, with one or two skin buttons, while the page and every
// window above it in the owner chain are dimmed by their overlays.
#pragma once

#include <string>

#include "lang/LocalizedMessageBox.h"
#include "skin/FrameShadow.h"
#include "skin/UXButton.h"
#include "skin/UXDialog.h"
#include "skin/UXStaticText.h"

namespace UXStyle {

class CUXMessageBox : public CUXDialog {
 public:
  static constexpr UINT kTemplateId = 2017;
  static constexpr int kTitleId = 2000;
  static constexpr int kMessageId = 2002;
  static constexpr int kRetryId = 4;
  static constexpr int kBandTop = 150;
  static constexpr int kBandHeight = 300;

  explicit CUXMessageBox(CWnd* owner);

  void SetLabels(const MessageBoxLabels& labels) { m_labels.CopyFrom(labels); }
  void SetType(int type) { m_type = type; }
  void SetCover(int cover) { m_cover = cover == 1; }
  void SetMessageHeight(int height) { m_messageHeight = height; }
  void SetReserved(int value) { m_reserved = value; }
  CUXStaticText& Title() { return m_title; }
  CUXStaticText& Message() { return m_message; }
  COLORREF GetOwnerColor() const { return m_ownerColor; }

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  void OnCancel() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Over the owner's (or its parent's) client area: all of it as a cover,
  // else a 300-pixel band from 150 pixels below its top; without an owner
  // 1024 x 300 at the screen's origin.
  void Place();
  void HideOverlays();

  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnRetry();
  DECLARE_MESSAGE_MAP()

  CUXStaticText m_title;
  CUXStaticText m_message;
  CUXButton m_first;
  CUXButton m_second;
  CUXButton m_retry;
  int m_type = 0;
  int m_reserved = 0;
  COLORREF m_ownerColor = 0;
  MessageBoxLabels m_labels;
  BOOL m_cover = FALSE;
  int m_messageHeight = 40;
  CFrameShadow m_shadow;
};

// Builds the box over `owner`, runs it and answers IDOK or IDCANCEL. An
// empty title or message hides its text.
int ShowUXMessageBox(const std::u16string& title, const std::u16string& message, MessageBoxLabels labels, int type,
                     CWnd* owner, int cover, int titleSize, int messageSize, int messageHeight, int reserved);

}  // namespace UXStyle
