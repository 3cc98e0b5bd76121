// The query context.
#include "interface/ZPHContext.h"

ZPHContext::~ZPHContext() {
  if (option) option->destroy();
  delete finder;
  delete collector;
  if (usm) usm->release();
}

void ZPHContext::unbind() {
  if (option) option->destroy();
  option = nullptr;
  delete collector;
  collector = nullptr;
}

std::int32_t ZPHMapTransport(int transport) {
  switch (transport) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 3:
      return 3;
    case 5:
      return 4;
    default:
      return -1;
  }
}
