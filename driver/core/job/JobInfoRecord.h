// The job-information record: the facts of one print job that do not live in
// the settings (who prints, from where, which document, the job-owner and
// accounting values, the job type, the secure-print values, the direct-fax
// data, the job client identifier). The user-interface plug-in fills it in
// its document events and hands it to the rendering plug-in serialised inside
// the render-send block, by escape or in the job-information file; the
// job-attribute maker reads it. Both plug-ins include this header: it is the
// one definition of the record, its item table and its serialised form.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "pal/types.h"

namespace Kvpf {

class IDeviceModelMgr;

enum JobInfoItemType : DWORD {
  kJobInfoWord = 1,    // 16-bit number
  kJobInfoDword = 2,   // 32-bit number
  kJobInfoBytes = 3,   // byte block
  kJobInfoText = 4,    // narrow text with its terminating zero
};

// Item ids.
enum JobInfoItem : int {
  kJobItemJobId = 1,
  kJobItemDocumentName = 2,
  kJobItemUserName = 3,
  kJobItemPrinterName = 4,
  kJobItemHostName = 5,
  kJobItemHostAddress = 6,
  kJobItemPortName = 7,
  kJobItemPagesPerSheet = 8,
  kJobItemReserved9 = 9,
  kJobItemJobClientId = 10,
  kJobItemDestination = 11,
  kJobItemJobOwnerName = 12,
  kJobItemJobOwnerPassword = 13,
  kJobItemJobOwnerString = 14,
  kJobItemHostAddressAttribute = 15,
  kJobItemAccounting = 16,
  kJobItemJobType = 17,
  kJobItemSecureUserId = 18,
  kJobItemSecurePasscode = 19,
  kJobItemReserved20 = 20,
  kJobItemMailAddress = 21,
  kJobItemFaxData = 22,
  kJobItemFaxResult1 = 23,
  kJobItemFaxResult2 = 24,
  kJobItemOutputMethod = 25,
  kJobItemUserDetailFlags = 26,
  kJobItemUserDetail1 = 27,
  kJobItemUserDetail7 = 33,
};
constexpr int kJobInfoItemCount = 33;

struct JobInfoItemSpec {
  JobInfoItemType type;
  DWORD max_size;
};
// Indexed by id - 1.
const JobInfoItemSpec& JobInfoItemSpecOf(int id);

// Item 16, the accounting block: 2092 bytes, UTF-16 texts with their zero,
// passwords in their protected form. The prompt set follows the stored set,
// with the domain id before the account id.
namespace AccountingBlock {
constexpr size_t kSize = 2092;
constexpr size_t kFlags = 0;
constexpr size_t kJobOwnerName = 4;        // 33 characters
constexpr size_t kAccountId = 70;          // 33
constexpr size_t kDomainId = 136;          // 65
constexpr size_t kJobOwnerPassword = 266;  // 179
constexpr size_t kBillingId = 624;         // 33
constexpr size_t kBillingPassword = 690;   // 179
constexpr size_t kPopupJobOwnerName = 1048;
constexpr size_t kPopupDomainId = 1114;
constexpr size_t kPopupAccountId = 1244;
constexpr size_t kPopupJobOwnerPassword = 1310;
constexpr size_t kPopupBillingId = 1668;
constexpr size_t kPopupBillingPassword = 1734;
constexpr DWORD kFlagEnteredOwnerName = 0x1;
constexpr DWORD kFlagPopupValues = 0x2;
constexpr DWORD kFlagUserDetails = 0x80000000;
// The wide text of a field of `chars` characters (its zero included).
std::u16string ReadText(const BYTE* block, size_t offset, size_t chars);
// Writes the text cut to chars - 1 characters, zero-filled.
void WriteText(BYTE* block, size_t offset, size_t chars, std::u16string_view text);
}  // namespace AccountingBlock

// Serialised record: magic "IJvK", version 2, item count, bytes after the
// header; then per item id, type, size and data, all little-endian.
constexpr DWORD kJobInfoMagic = 0x4B764A49;
constexpr DWORD kJobInfoVersion = 2;
// The render-send item kind that carries the serialised record.
constexpr DWORD kRenderItemJobInfo = 0x1002;

class JobInfoRecord {
 public:
  JobInfoRecord();
  virtual ~JobInfoRecord() = default;
  JobInfoRecord(const JobInfoRecord&) = delete;
  JobInfoRecord& operator=(const JobInfoRecord&) = delete;

  // Texts are held in UTF-8 when set, in the ANSI code page otherwise.
  void SetUtf8(bool utf8) { utf8_ = utf8; }
  bool IsUtf8() const { return utf8_; }
  // The settings the fillers read (not owned).
  void SetManager(IDeviceModelMgr* manager) { manager_ = manager; }
  IDeviceModelMgr* manager() const { return manager_; }

  // Filling at the start of a job. The whole filling from the printer, the
  // spooler's job, the system and the settings; item 1 (the job id) is set
  // by the caller first.
  bool FillFromPrinter(HANDLE printer);
  // Items 2, 3 and 5 from the spooler's level-2 record; false when it cannot
  // be read.
  bool FillFromJob(HANDLE printer, DWORD job_id);
  // Items 12, 13, 16 (accounting), 17, 18, 19 and 21.
  void FillFromSettings();
  void FillAccounting(bool administrator);
  // Items 14 and 15 through the job-owner module.
  void FillJobOwner();

  void InitDefaults();
  bool SetItem(int id, const void* bytes, DWORD length);
  bool SetText(int id, const char* ansi_text);
  bool SetStringW(int id, std::u16string_view text);
  bool SetWord(int id, WORD value) { return SetItem(id, &value, sizeof value); }
  bool SetDword(int id, DWORD value) { return SetItem(id, &value, sizeof value); }
  // Never null; empty for an unset or non-text item.
  const char* GetString(int id) const;
  // The text as wide text; false when unset, not a text, or longer than
  // `max_chars` characters (its zero not counted) when a limit is given.
  bool GetStringW(int id, std::u16string& out, size_t max_chars = 0) const;
  DWORD GetItemSize(int id) const;
  bool IsSet(int id) const;
  JobInfoItemType TypeOf(int id) const;
  // Item 16, or 2092 zero bytes.
  void GetAccountingBlock(BYTE* buffer) const;
  // 0 when the item is not a 16-bit item or unset.
  WORD GetWord(int id) const;
  // 0 when the item is not a 32-bit item or unset.
  DWORD GetNumber(int id) const;
  bool GetUserDetail(int id, std::u16string& out) const;

  // The serialised size, and the serialisation (0 when it does not fit). The
  // passwords of items 13 and 19 travel in their protected form, so that the
  // job-information file never holds them in clear; Deserialize restores them.
  DWORD SerializedSize() const;
  DWORD Serialize(BYTE* buffer, DWORD capacity) const;
  // Accepts only a record with the magic and version, whose item headers and
  // sizes lie inside `size`; an item over its maximum or of the wrong type is
  // dropped. False (record unchanged) for a damaged record.
  bool Deserialize(const BYTE* data, DWORD size);

 private:
  struct Slot {
    DWORD offset = 0;
    DWORD size = 0;  // bytes stored
    bool set = false;
  };
  const BYTE* Data(int id) const { return data_.data() + slots_[id - 1].offset; }
  bool Valid(int id) const { return id >= 1 && id <= kJobInfoItemCount; }

  bool utf8_ = false;
  IDeviceModelMgr* manager_ = nullptr;
  std::array<Slot, kJobInfoItemCount> slots_{};
  std::vector<BYTE> data_;
};

}  // namespace Kvpf
