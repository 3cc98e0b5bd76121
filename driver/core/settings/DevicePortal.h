// CDevicePortal: the accounting settings of the printer-data store (account
// mode, five flag settings, five account values), kept in two printer-data
// values of their own, "OEMJobAccountMode" and "OEMJobAccountInfo", which
// both plug-ins read. Values arrive in the form the store hands over, so the
// passwords among them are already in protected form.
#pragma once

#include <map>
#include <string>

#include "pal/types.h"

namespace Kvpf {

class CDevicePortal {
 public:
  CDevicePortal() = default;
  virtual ~CDevicePortal() = default;

  static bool IsPortalKeyword(const std::u16string& keyword);

  virtual bool GetValue(std::u16string keyword, std::u16string& value) const;
  virtual bool SetValue(std::u16string keyword, std::u16string value);
  virtual bool Save(HANDLE printer);
  virtual bool Load(HANDLE printer);

 private:
  std::map<std::u16string, std::u16string> values_;
};

}  // namespace Kvpf
