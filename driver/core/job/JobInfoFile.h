// The job-information file: how the user-interface plug-in hands a job's
// render-send block to the rendering plug-in when no escape can carry it.
// Both sides see the same spooler job; each builds the file's name from the
// job's submission time, user and machine, so they meet on one file in the
// temporary folder. The UI side writes it, the renderer reads and deletes it.
#pragma once

#include <string>
#include <vector>

#include "pal/spooler.h"
#include "pal/types.h"

namespace Kvpf {

// The render-send block, the one block of a job's data for the rendering
// plug-in: -2, 12, version 0x10000, item count, item bytes, the items (id,
// size, data padded to 4), then -1 and 0.
using RenderSendBlock = std::vector<BYTE>;

class CRenderSendData {
 public:
  struct Item {
    DWORD kind;
    std::vector<BYTE> data;
  };
  virtual ~CRenderSendData() = default;
  // Copies the data and appends an item: the size, or 0 (nothing added) for
  // a size of 0 or no data.
  virtual DWORD Add(INT id, DWORD size, const void* data);
  // The block and its length; the block stays the object's and is built
  // again only after an Add. 0 without items or without an output.
  virtual DWORD Serialize(DWORD* size, const void** block);
  const std::vector<Item>& Items() const { return items_; }
  // Reads a block received by escape or from a file; false for a block whose
  // marks, counts or sizes do not agree with its length.
  bool Parse(const BYTE* data, size_t size);

 private:
  DWORD padded_ = 0;  // the items' padded sizes together
  RenderSendBlock block_;
  std::vector<Item> items_;
  bool changed_ = false;
};

// The serialised block as bytes of its own (empty without items).
RenderSendBlock SerializedBlock(CRenderSendData& data);

// What names a job's file, 83 bytes: the submission time (year as 16 bits,
// month, day, hour, minute, second, milliseconds as 16 bits, little-endian),
// the last 20 characters of the user name (42 bytes of UTF-16 with its zero)
// and the first 15 of the machine name (32 bytes).
struct JobInfoFileKey {
  static constexpr size_t kSize = 83;
  static constexpr size_t kUserName = 9;
  static constexpr size_t kMachineName = 51;
  BYTE bytes[kSize] = {};
};

// The key written as 166 hexadecimal digits + ".fif".
class CJobInfoFileName {
 public:
  static constexpr size_t kKeySize = JobInfoFileKey::kSize;
  virtual ~CJobInfoFileName() = default;
  virtual HRESULT GetFileName(std::u16string& out) const;
  virtual int SetKey(const JOB_INFO_1W& job);

 private:
  JobInfoFileKey key_;
  bool key_set_ = false;
};

// The folder of the file, ending with a backslash: the first of %TMP%,
// %TEMP% and %windir% that the system environment expands; empty when none.
std::u16string JobInfoFolder();

// Writes the block as a new file that only the current user may read, write
// or delete, shared with no one while it is written: a file of that name that
// is already there (left by anyone) makes the write fail rather than be
// reused or replaced. False unless every byte was written; a partial file is
// removed.
bool WriteJobInfoFile(const std::u16string& path, const RenderSendBlock& block);
// Reads the block and deletes the file; false (and the file deleted) when it
// is missing, larger than any block can be, or not a well-formed block. A file
// that another user owns, or that anyone but its owner may read or write, is
// not read at all: false with ERROR_ACCESS_DENIED (and the file deleted).
bool ReadJobInfoFile(const std::u16string& path, CRenderSendData& out);

}  // namespace Kvpf
