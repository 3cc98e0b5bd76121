// The test's clock as the waits of the sync area see it.
#pragma once

namespace pal::time {
// True while a test holds the tick counts frozen (pal::testing::FreezeTickCount).
bool TicksFrozen();
}  // namespace pal::time
