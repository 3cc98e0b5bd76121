// Stand-in for the outside address library of the media: it answers 32 (the
// device answered) for a link-local IPv4 address asked with "public", 1 for
// anything else.
#include <cstring>

extern "C" __attribute__((visibility("default"))) int IpQuery_GetIPInfo(const char* address, const char* community) {
  if (!address || !community) return 1;
  return std::strncmp(address, "169.254.", 8) == 0 && std::strcmp(community, "public") == 0 ? 32 : 1;
}
