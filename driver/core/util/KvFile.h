// CKvFile: the driver core's file wrapper over one Windows file handle, with
// a read buffer so that the description reader's byte-at-a-time reads do not
// each cost a system call. Also the two directory-entry helpers.
#pragma once

#include <string>
#include <vector>

#include "pal/files.h"
#include "pal/types.h"

namespace Kvpf {

class CKvFile {
 public:
  CKvFile() = default;
  virtual ~CKvFile();
  CKvFile(const CKvFile&) = delete;
  CKvFile& operator=(const CKvFile&) = delete;

  // Mode 1 creates or truncates for writing; any other mode opens an existing
  // file for reading. Others may read the file meanwhile.
  virtual bool Open(const std::u16string& path, int mode);
  virtual void Close();
  virtual int ReadByte();
  virtual DWORD Read(void* buffer, DWORD count);
  virtual DWORD Write(const void* buffer, DWORD count);
  virtual bool IsEnd();
  virtual DWORD GetSize();
  // The size whole, where GetSize cannot hold it; false without a file.
  virtual bool GetLargeSize(ULONGLONG& size);
  // Moves to a byte from the start; what was buffered is dropped.
  virtual bool Seek(DWORD offset);

 private:
  bool Fill();

  HANDLE handle_ = nullptr;
  std::vector<BYTE> buffer_;
  size_t next_ = 0;   // next unread byte of buffer_
  size_t count_ = 0;  // bytes held in buffer_
  bool at_end_ = false;
};

DWORD GetFileSizeByName(const std::u16string& path);
bool FindFileData(const std::u16string& path, WIN32_FIND_DATAW* data);

}  // namespace Kvpf
