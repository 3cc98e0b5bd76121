// The booklet limit: a folded-and-stapled booklet divided into custom
// subsets holds no more sheets per subset than the model folds
// ("MaxBookletNumber"). The booklet creation dialog keeps it with its
// handlers and subset box; the poster controls check it too.
#pragma once

#include "model/DataMgr.h"

namespace Kvpf {

// The model's most sheets per folded-and-stapled subset: the number after
// the last underscore of "MaxBookletNumber" ("MaxBookletNum_15" gives 15, a
// keyword without one is read whole); 0 when it cannot be read or is no
// number. A number beyond the int range is held at its end, never wrapped.
int GetMaxBookletNumber(IDataMgr& data);

// More sheets per subset than the limit (an unreadable count is 0).
bool SheetsOverBookletLimit(IDataMgr& data);

// Booklet layout divided into custom subsets, folded and stapled, with more
// sheets per subset than the limit.
bool IsSubsetOverBookletLimit(IDataMgr& data);

}  // namespace Kvpf
