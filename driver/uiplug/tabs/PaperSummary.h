// Kvpf::CEditBox_PaperSummary: the paper settings as one line each (size,
// mixed sizes, colour, type, tray with the paper the printer reports in it,
// covers, separators, transparency separators). On the Paper/Output tab a
// click opens the paper menu; the text is rebuilt at every update. Other
// dialogs (the mixed-size and separator dialogs) show the same box.
#pragma once

#include <memory>
#include <string>

#include "SummaryTexts.h"

namespace Kvpf {

// The driver strings of the summary's labels.
inline constexpr UINT kMixedSizeLabel = 3038;
inline constexpr UINT kTrayLabel = 3039;
inline constexpr UINT kFrontCoverLabel = 3040;
inline constexpr UINT kBackCoverLabel = 3041;
inline constexpr UINT kSeparatorsLabel = 3042;
inline constexpr UINT kTransparencySeparatorsLabel = 3043;
inline constexpr UINT kTransparencyFromAutoText = 3044;

// The other size of a mixed-size pair (A3 and A4, B4 and B5, Tabloid and
// Letter, 8KAI and 16KAI, 8KAI_GCO and 16KAI_GCO, both ways); false and an
// empty partner for any other size. `size` and `partner` may be one text.
bool GetMixedSizePartner(const std::string& size, std::string& partner);

class CEditBox_PaperSummary : public CEditBox_SummaryText {
 public:
  CEditBox_PaperSummary(CSystemUIInfo& uiInfo, IDataMgr& dataMgr, HWND dialog, const std::string& name);
  ~CEditBox_PaperSummary() override;

  void BuildText(std::u16string& out) override;
  void GetMenuName(std::string& out) override;

  bool GetSummaryFeatureLine(const std::string& feature, std::u16string& out);
  bool GetMixedSizeLine(std::u16string& out);
  bool GetTrayLine(std::u16string& out);
  bool GetCoverLine(const std::string& onOff, const std::string& trayFeature, UINT label, std::u16string& out);
  bool GetTransparencySeparatorLine(std::u16string& out);
  bool GetTrayPaperInfo(const std::string& tray, std::u16string& out);
  bool GetSummaryPaperSizeName(const std::string& feature, std::u16string& out);
  bool GetSummaryPaperTypeName(const std::string& feature, std::u16string& out);
  bool GetSummaryPaperColorName(const std::string& feature, std::u16string& out);
  // The number in sequence in parenthesis names after a tab paper type.
  void AppendTabNumber(const std::string& option, std::u16string& text);

  const std::u16string& GetAmbiguousNames() const { return ambiguous_; }
  // The box's own display information of the trays.
  CDspInfo* GetInputBinInfo() { return trayInfo_.get(); }

 private:
  // The tray's name and, when the printer reports its paper, that paper
  // in parenthesis names.
  void AppendTrayWithPaper(const std::string& tray, const std::u16string& trayName, std::u16string& text);
  std::u16string Parenthesised(const std::u16string& text);
  std::u16string String(UINT id);

  std::unique_ptr<CDspInfo> trayInfo_;
  std::u16string ambiguous_;
};

}  // namespace Kvpf
