// Kvpf::CCstPosterChecker: the poster check of the QDV page layout. With
// the application's zoom, a poster must hold the zoomed document and not
// be so large that fewer sheets would do; the check tells the user when
// either fails. Other page-description languages are not checked.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/DataMgr.h"

namespace Kvpf {

class CCstPosterChecker {
 public:
  // Results of Evaluate.
  static constexpr int kFits = 1;
  static constexpr int kCannotJudge = 2;
  static constexpr int kTooLarge = 3;
  static constexpr int kTooSmall = 4;

  CCstPosterChecker(IDataMgr& dataMgr, HWND owner) : dataMgr_(dataMgr), owner_(owner) {}
  virtual ~CCstPosterChecker() = default;

  // Collects the watched settings with the change of feature to option
  // ("DocProp" and "OPEN" when the sheet opens); false when one cannot be
  // read.
  virtual bool Check(const std::string& feature, const std::string& option);
  virtual int Evaluate();
  // Shows the message the result of Evaluate asks for; the settings stay.
  virtual void Apply(const std::string& feature, const std::string& option);
  std::string GetCollectedValue(const std::string& feature) const;
  bool GetPaperDimensions(const std::string& paper, LONG& width, LONG& length);

 private:
  IDataMgr& dataMgr_;
  bool opening_ = false;
  std::vector<std::pair<std::string, std::string>> values_;
  HWND owner_;
};

}  // namespace Kvpf
