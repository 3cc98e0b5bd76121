#include "lang/TextKeys.h"

TextKeyTable BuildTextKeyTable() {
  TextKeyTable table;
#define TEXT_KEY(name) table.emplace(name, u## #name);
#include "lang/TextKeyList.h"
#undef TEXT_KEY
  // The licence title is listed a second time under its own id: one entry.
  table.emplace(IDS_STATIC_LICENSE_AGREEMENT, u"IDS_STATIC_LICENSE_AGREEMENT");
  return table;
}
