// Kvpf::CMenuItems_PaperInDevice: the menu entry that lists the papers the
// printer reports loaded in its trays (through bidirectional
// communication) and, when one is picked, sets paper size, type and colour
// to what that tray holds. Each item reads "size, colour, type"; the
// current paper is checked and papers the rules dim are disabled.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "Menu.h"

namespace Kvpf {

// One paper loaded in a tray.
struct TrayPaperInfo {
  std::string size;    // a paper-size option, or "SpecifySize" for a custom size
  std::string colour;
  std::string type;
  std::u16string text;  // the menu text
  LONG width = 0;       // custom size, thousandths of a millimetre
  LONG length = 0;
};

class CMenuItems_PaperInDevice : public CMenuItems {
 public:
  using CMenuItems::CMenuItems;

  void Populate() override;
  bool OnMenuCommand(WORD id) override;
  void Refresh() override;

  virtual void InitFeatureNames();
  virtual void BuildTrayPapers();
  // The options of the feature the rules put at `level` (9 dimmed, 10 hidden).
  virtual void GetOptionsAtLevel(const std::string& feature, std::vector<std::string>& out, ConstraintLevel level);
  virtual bool IsPaperInLists(const TrayPaperInfo& record, const std::vector<std::string>& sizes,
                              const std::vector<std::string>& types, const std::vector<std::string>& colours);
  virtual bool IsInList(const std::string& text, const std::vector<std::string>& list);
  virtual bool IsCurrentPaper(const TrayPaperInfo& record);
  virtual bool SelectTrayPaper(const TrayPaperInfo& record);
  virtual bool SelectSilently(const std::string& feature, const std::string& option);
  virtual bool GetTrayPaper(DWORD tray, TrayPaperInfo& record);
  virtual std::string MakeTrayKeyword(const std::string& base, DWORD tray);
  virtual bool GetSizeText(const TrayPaperInfo& record, std::u16string& text);
  virtual bool GetTypeText(const std::string& type, std::u16string& text);
  virtual bool GetColorText(const std::string& colour, std::u16string& text);
  virtual bool IsDefined(const TrayPaperInfo& record);

  const std::vector<TrayPaperInfo>& GetTrayPapers() const { return papers_; }

 protected:
  std::string sizeFeature_;
  std::string colourFeature_;
  std::string typeFeature_;
  // The custom width and length a tray's custom size goes to.
  std::string customWidthFeature_ = "CustomPageWidth";
  std::string customLengthFeature_ = "CustomPageLength";

 private:
  std::vector<TrayPaperInfo> papers_;
  std::u16string ambiguousNames_;
};

}  // namespace Kvpf
