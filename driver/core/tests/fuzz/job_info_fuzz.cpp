// Fuzz entry for the readers of a job-information file: the input is the
// file's bytes, a render-send block. Every item of the job-information kind
// is read as a serialised record; the record's texts, user details and its
// serialisation must stay within its slots, and a record written again must
// read back to the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzRoot.h"
#include "job/JobInfoFile.h"
#include "job/JobInfoRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core_fuzz::FuzzRoot("job_info_fuzz");
  Kvpf::CRenderSendData block;
  if (!block.Parse(data, size)) return 0;
  for (const auto& item : block.Items()) {
    if (item.kind != Kvpf::kRenderItemJobInfo) continue;
    Kvpf::JobInfoRecord record;
    if (!record.Deserialize(item.data.data(), static_cast<DWORD>(item.data.size()))) continue;
    std::u16string text;
    for (int id = 1; id <= Kvpf::kJobInfoItemCount; ++id) {
      record.GetStringW(id, text);
      record.GetUserDetail(id, text);
      if (std::string(record.GetString(id)).size() >= Kvpf::JobInfoItemSpecOf(id).max_size) __builtin_trap();
    }
    std::vector<BYTE> once(record.SerializedSize());
    if (record.Serialize(once.data(), static_cast<DWORD>(once.size())) != once.size()) __builtin_trap();
    Kvpf::JobInfoRecord again;
    if (!again.Deserialize(once.data(), static_cast<DWORD>(once.size()))) __builtin_trap();
    std::vector<BYTE> twice(again.SerializedSize());
    again.Serialize(twice.data(), static_cast<DWORD>(twice.size()));
    if (once != twice) __builtin_trap();
  }
  return 0;
}
