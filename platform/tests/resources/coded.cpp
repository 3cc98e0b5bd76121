// A library with code and its own resources: the resource calls on its
// handle find its table, not one of the libraries it links.
#include "pal/export.h"

PAL_EXPORT int CodedAnswer() { return 42; }
