// The page of a page code whose real page does not exist yet: the page base
// with the code's own template, a heading naming the page's class, a line
// saying where it leads, and the Next and Cancel buttons. Next leaves the
// row's next code; Cancel asks the exit confirmation as every page does.
// The add-printer stand-ins clear m_bSearchOnDiscovery as their pages do,
// and the discovery stand-in says whether it searched or shows the known
// printers.
#pragma once

#include <memory>
#include <string>

#include "pages/PageTable.h"
#include "pages/TemplateDlg.h"
#include "skin/UXButton.h"
#include "skin/UXStaticText.h"

class CStandInPage : public CTemplateDlg {
 public:
  static constexpr int kHeadingId = 1000;
  static constexpr int kBodyId = 1001;
  // The stand-in layout (heading, line, Next and Cancel) for a row whose
  // page has no template yet.
  static constexpr UINT kOwnTemplateId = 199;

  explicit CStandInPage(const PageEntry& entry);

  BOOL OnInitDialog() override;
  void InitControlTexts() override;
  void LayoutControls() override;
  void OnOK() override;

  const PageEntry& Entry() const { return m_entry; }

 protected:
  // The line under the heading.
  virtual std::u16string BodyText() const;

  const PageEntry& m_entry;
  UXStyle::CUXStaticText m_heading;
  UXStyle::CUXStaticText m_body;
  UXStyle::CUXButton m_next;
  UXStyle::CUXButton m_cancel;
};

std::unique_ptr<CTemplateDlg> MakeStandInPage(const PageEntry& entry);
