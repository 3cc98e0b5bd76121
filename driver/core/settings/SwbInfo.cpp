// The document-security settings block in printer data, the user's printer
// key and the document-property file.
#include "settings/SwbInfo.h"

#include <string>

#include "pal/files.h"
#include "pal/profile.h"
#include "settings/PrinterUserKey.h"
#include "util/CoreUtil.h"
#include "util/PrinterData.h"

namespace Kvpf {

namespace {

// A missing file counts as empty.
uint64_t FileSize(const std::u16string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Searching backwards from position 0 tests the start of the path only.
bool IsPipeName(const std::u16string& path) { return path.rfind(u"\\\\.\\pipe\\", 0) == 0; }

}  // namespace

CSwbInfo::CSwbInfo(DocPropFileName doc_prop_file_name) : doc_prop_file_name_(std::move(doc_prop_file_name)) {}

// Marks the block as set, which Save requires; an empty vector counts as set too.
DWORD CSwbInfo::SetData(const std::vector<BYTE>& bytes) {
  blob_ = bytes;
  size_ = static_cast<DWORD>(blob_.size());
  data_set_ = true;
  return size_;
}

// Does not touch data_set_, so a block that was only loaded is not written by Save. An unknown
// source leaves the block empty and still returns true.
bool CSwbInfo::Load(HANDLE printer, DWORD source) {
  printer_ = printer;
  blob_.clear();
  switch (source) {
    case kPrinterData:
      return LoadFromPrinterData();
    case kUserKey:
      return LoadFromUserKey();
    case kDocPropFile:
    case kDocPropFileLoadOnly:
      return LoadFromFile();
    default:
      return true;
  }
}

bool CSwbInfo::Save(HANDLE printer, DWORD target) {
  // Having nothing to write counts as success.
  if (!data_set_) return true;
  printer_ = printer;
  switch (target) {
    case kPrinterData:
      return SaveToPrinterData();
    case kUserKey:
      return SaveToUserKey();
    // kDocPropFileLoadOnly has no case here: it ends in the default, which writes nothing and
    // returns true.
    case kDocPropFile:
      return SaveToFile();
    default:
      return true;
  }
}

bool CSwbInfo::LoadFromPrinterData() {
  blob_.clear();
  // Both values are read before either result is tested, so the block may be filled even when the
  // size is missing and the load fails.
  bool size_read = GetPrinterDataDword(printer_, section_, size_name_, &size_);
  bool blob_read = GetPrinterDataBinary(printer_, section_, blob_name_, blob_);
  return size_read && blob_read;
}

bool CSwbInfo::LoadFromUserKey() {
  blob_.clear();
  DWORD size = 0;
  // The user key counts only when both size and block can be read; otherwise both are taken from
  // printer data, so the two places are never mixed.
  if (ReadPrinterUserDword(printer_, section_, size_name_, &size)) {
    size_ = size;
    if (ReadPrinterUserBinary(printer_, section_, blob_name_, blob_)) return true;
  }
  return LoadFromPrinterData();
}

bool CSwbInfo::LoadFromFile() {
  std::u16string file = doc_prop_file_name_ ? doc_prop_file_name_() : std::u16string();
  // An empty name or a pipe gets size 0 without a file query, which sends the load on to the user
  // key.
  uint64_t file_size = file.empty() || IsPipeName(file) ? 0 : FileSize(file);
  if (file_size == 0) return LoadFromUserKey();
  // The size text is short; a buffer of the file's length (as the writer
  // sized it) is never needed beyond a few characters, but is bounded by it.
  std::u16string buffer(static_cast<size_t>(std::min<uint64_t>(file_size, 4096)) + 1, u'\0');
  // Value names are stored as hex text, as SaveToFile writes them. The default "NoData" marks a
  // missing entry, and the returned count leaves out the terminator.
  DWORD read = GetPrivateProfileStringW(section_.c_str(), WideToHexString(size_name_).c_str(), u"NoData",
                                        buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
  std::u16string text = buffer.substr(0, read);
  DWORD size = 0;
  // The size was written as decimal digits and then as hex text, so it is decoded in the reverse
  // order.
  if (text != u"NoData" && ParseUInt(WideToUtf8(HexStringToWide(text)).c_str(), &size)) {
    // A stored block takes two characters a byte in the file: a size beyond
    // that is damage and is not allocated.
    if (size <= file_size / 2) {
      // Read into a separate buffer, so a failed read leaves blob_ and size_ alone for the
      // fallback. A 100-byte file allows at most 50 bytes here.
      std::vector<BYTE> bytes(size);
      if (GetPrivateProfileStructW(section_.c_str(), WideToHexString(blob_name_).c_str(), bytes.data(), size,
                                   file.c_str())) {
        size_ = size;
        blob_.insert(blob_.end(), bytes.begin(), bytes.end());
        return true;
      }
    }
  }
  return LoadFromUserKey();
}

bool CSwbInfo::SaveToPrinterData() {
  std::vector<BYTE> copy = blob_;
  bool size_written = SetPrinterDataDword(printer_, section_, size_name_, size_);
  bool blob_written = SetPrinterDataBinary(printer_, section_, blob_name_, copy);
  return size_written && blob_written;
}

bool CSwbInfo::SaveToUserKey() {
  // The block is written even when writing the size failed; success needs both.
  bool size_written = WritePrinterUserDword(printer_, section_, size_name_, size_);
  bool blob_written = WritePrinterUserBinaryVector(printer_, section_, blob_name_, blob_);
  return size_written && blob_written;
}

bool CSwbInfo::SaveToFile() {
  std::u16string file = doc_prop_file_name_ ? doc_prop_file_name_() : std::u16string();
  if (file.empty()) return false;
  std::u16string size_text = WideToHexString(Utf8ToWide(std::to_string(size_)));
  // The size goes first, and when it cannot be written the block is not attempted.
  if (!WritePrivateProfileStringW(section_.c_str(), WideToHexString(size_name_).c_str(), size_text.c_str(),
                                  file.c_str()))
    return false;
  // An empty vector may return a null data pointer, so an empty block passes the address of this
  // byte with length 0.
  static const BYTE kNothing = 0;
  return WritePrivateProfileStructW(section_.c_str(), WideToHexString(blob_name_).c_str(),
                                    blob_.empty() ? &kNothing : blob_.data(), static_cast<UINT>(blob_.size()),
                                    file.c_str()) != FALSE;
}

}  // namespace Kvpf
