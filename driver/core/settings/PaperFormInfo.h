// PaperFormInfo: one paper form as the paper-size features and the custom
// forms database hand it around. Sizes in thousandths of a millimetre; the
// imageable area as left, top, right, bottom measured from the bottom-left
// corner of the sheet.
#pragma once

#include <string>

#include "pal/types.h"

namespace Kvpf {

enum PaperFormType : LONG {
  kFormFixed = 0,
  kFormCommon = 1,
  kFormLocal = 2,
  kFormCustom = 3,
};

struct PaperFormInfo {
  LONG FormId = 0;
  LONG Width = 0;
  LONG Length = 0;
  LONG ImageableArea[4] = {0, 0, 0, 0};
  LONG FormType = 0;
  std::string Keyword;
  std::u16string Name;
  DWORD SpoolerFlags = 0;
  std::u16string SizedName;
  LONG PaperType = 0;
  LANGID Language = 0;

  // The display text and the language do not take part.
  bool operator==(const PaperFormInfo& o) const {
    return FormId == o.FormId && Width == o.Width && Length == o.Length &&
           ImageableArea[0] == o.ImageableArea[0] && ImageableArea[1] == o.ImageableArea[1] &&
           ImageableArea[2] == o.ImageableArea[2] && ImageableArea[3] == o.ImageableArea[3] &&
           FormType == o.FormType && Keyword == o.Keyword && Name == o.Name && SpoolerFlags == o.SpoolerFlags &&
           PaperType == o.PaperType;
  }
};

}  // namespace Kvpf
