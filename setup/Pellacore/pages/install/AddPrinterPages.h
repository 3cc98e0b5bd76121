// The add-printer pages beside the page base's page 41: page 55 chooses the
// model in two steps, a series and then a model of it, from the series list
// of the common INI; pages 56 (one model box) and 57 (series and model) take
// a port this computer already has and go straight on to the driver
// choice, or to the printer names when the model offers no choice.
#pragma once

#include <string>
#include <vector>

#include "pages/install/AddPrinterTemplateDlg.h"

// The printer model named by a series and a model text: the other-model
// series gives the model text alone, the no-model text the series alone,
// else the series joined to the trimmed model text; behind the
// manufacturer and one blank.
std::u16string SeriesModelName(const std::u16string& series, const std::u16string& model);
// An empty entry, then every series of the common INI.
void FillSeriesList(CComboBox& series);
// An empty entry, then the models of the series at `seriesIndex` (0 is the
// empty entry); the empty entry selected.
void FillSeriesModels(CComboBox& models, int seriesIndex);
// The index the port box preselects: the last "LPT1:" (case ignored), else 0.
int PreselectedPortIndex(const std::vector<std::u16string>& ports);

class CAddPrinterMMDlg : public CAddPrinterTemplateDlg {
 public:
  static constexpr UINT kTemplateId = 1830;
  static constexpr int kSeriesId = kModelId;
  static constexpr int kSeriesModelId = 1831;

  CAddPrinterMMDlg();

  void InitControlTexts() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  const ModelSettings* PortTypeModel() const override;
  std::u16string RecordModelName() const override;
  void LayoutRows(int portType) override;
  void OnPageShown() override;
  void OnModelChanged() override;

  afx_msg void OnSeriesModelSelChange();
  afx_msg void OnNextMM();
  DECLARE_MESSAGE_MAP()

  UXStyle::CUXComboBox m_seriesModel;
};

class CAddPrinterExpDlg : public CInstallPage {
 public:
  static constexpr UINT kTemplateId = 1860;
  static constexpr int kTitleId = 1095;
  static constexpr int kModelLabelId = 1245;
  static constexpr int kModelId = 1787;
  static constexpr int kPortLabelId = 1256;
  static constexpr int kPortId = 1249;
  static constexpr int kNextId = 1027;

  CAddPrinterExpDlg() : CAddPrinterExpDlg(kTemplateId) {}

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void InitControlTexts() override;
  void LayoutControls() override;

  const std::vector<std::u16string>& Ports() const { return m_vecPorts; }

 protected:
  explicit CAddPrinterExpDlg(UINT templateId);

  virtual bool ChoosesSeries() const { return false; }
  // The model field of the records; empty (and the page kept) when the
  // page cannot name one.
  virtual bool ModelName(std::u16string& name);
  void FillExistingPortList();
  std::u16string BoxText(int id) const;

  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnSeriesSelChange();
  afx_msg void OnNext();
  afx_msg void OnBack();
  DECLARE_MESSAGE_MAP()

  std::vector<std::u16string> m_vecPorts;
  UXStyle::CUXStaticText m_title, m_modelLabel, m_portLabel;
  UXStyle::CUXComboBox m_model, m_seriesModel, m_port;
  UXStyle::CUXButton m_next;
  UXStyle::CUXButtonImage m_back;
};

class CAddPrinterExpMMDlg : public CAddPrinterExpDlg {
 public:
  static constexpr UINT kTemplateId = 1859;
  static constexpr int kSeriesId = kModelId;
  static constexpr int kSeriesModelId = 1831;

  CAddPrinterExpMMDlg() : CAddPrinterExpDlg(kTemplateId) {}

 protected:
  bool ChoosesSeries() const override { return true; }
  bool ModelName(std::u16string& name) override;
};
