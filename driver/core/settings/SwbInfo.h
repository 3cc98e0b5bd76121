// The settings block of the document-security stamping tool: opaque bytes
// that the driver keeps beside its own settings and hands back unchanged.
// CSwbInfo moves one block between memory and printer data, the user's
// printer key or the document-property file of the current document; a
// failed load falls back from the file to the user key to printer data.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pal/types.h"

namespace Kvpf {

class CSwbInfo {
 public:
  enum Place : DWORD {
    kPrinterData = 1,
    kUserKey = 2,
    kDocPropFile = 3,
    kDocPropFileLoadOnly = 4,
  };

  // The device model manager's "DocPropFileName" setting, read when a
  // document-property file is the place.
  using DocPropFileName = std::function<std::u16string()>;

  explicit CSwbInfo(DocPropFileName doc_prop_file_name);
  virtual ~CSwbInfo() = default;

  virtual bool Load(HANDLE printer, DWORD source);
  // Writes only a block that was set; a failed save does not fall back.
  virtual bool Save(HANDLE printer, DWORD target);
  virtual const std::vector<BYTE>& GetData() const { return blob_; }
  virtual DWORD SetData(const std::vector<BYTE>& bytes);

 private:
  bool LoadFromPrinterData();
  bool LoadFromUserKey();
  bool LoadFromFile();
  bool SaveToPrinterData();
  bool SaveToUserKey();
  bool SaveToFile();

  HANDLE printer_ = nullptr;
  DocPropFileName doc_prop_file_name_;
  std::vector<BYTE> blob_;
  DWORD size_ = 0;
  bool data_set_ = false;
  const std::u16string section_ = u"SWBInfo";
  const std::u16string blob_name_ = u"SWBInfo";
  const std::u16string size_name_ = u"SWBInfoSize";
};

}  // namespace Kvpf
