// The device query tests' network namespaces are the test layer's.
#pragma once

#include "net_namespaces.h"

namespace dqtest {
using pal::test::NetNamespaces;
}  // namespace dqtest
