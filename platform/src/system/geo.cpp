// The user's geographical location, kept in the layer's settings.
#include <cstdlib>
#include <string>

#include "pal/root.h"
#include "pal/system.h"

GEOID GetUserGeoID(GEOCLASS geoClass) {
  if (geoClass != GEOCLASS_NATION) return GEOID_NOT_AVAILABLE;
  auto value = pal::Setting("geo.nation");
  if (!value) return 244;
  char* end = nullptr;
  long id = std::strtol(value->c_str(), &end, 10);
  if (value->empty() || *end != '\0' || id <= 0) return GEOID_NOT_AVAILABLE;
  return static_cast<GEOID>(id);
}
