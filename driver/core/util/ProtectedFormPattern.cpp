// Reads the scramble pattern of the protected form from its machine setting.
#include "util/ProtectedFormPattern.h"

#include "pal/errors.h"
#include "pal/registry.h"

namespace Kvpf {

ScramblePattern GetScramblePattern() {
  pal::RegKey key;
  if (pal::RegKey::Open(HKEY_LOCAL_MACHINE, kProtectedFormKey, KEY_READ, key) == ERROR_SUCCESS) {
    auto value = key.Get(kProtectedFormValue);
    // Anything but four binary bytes is a damaged setting: keep the default
    // so that values stored earlier stay readable.
    if (value && value->type == REG_BINARY && value->bytes.size() == 4)
      return {value->bytes[0], value->bytes[1], value->bytes[2], value->bytes[3]};
  }
  return kDefaultScramblePattern;
}

}  // namespace Kvpf
