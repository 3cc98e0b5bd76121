// A device query library that lacks ZPHCommandString, for the binder's
// per-function fallback: its other functions answer fixed values.
#include <cstdint>

#define TSN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int g_context;
}

TSN_EXPORT std::int32_t ZPHInit(void** ctx) {
  if (ctx) *ctx = &g_context;
  return 0;
}
TSN_EXPORT void ZPHUnInit(void*) {}
TSN_EXPORT std::int32_t ZPHRefreshOptions(void* ctx) { return ctx == &g_context ? 0 : -2; }
