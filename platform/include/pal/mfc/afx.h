// The class library's core: its exception base and the file class with its
// file exception. The library reports failures by throwing a pointer to a
// heap-made exception object (`throw new CFileException(...)`); the catcher
// ends it with Delete().
#pragma once

#include "pal/export.h"
#include "pal/files.h"
#include "pal/mfc/afxstr.h"
#include "pal/mfc/afxwin.h"  // CException
#include "pal/types.h"


class PAL_API CFileException : public CException {
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };

  explicit CFileException(int cause = none, LONG os_error = -1, LPCWSTR file_name = nullptr)
      : m_cause(cause), m_lOsError(os_error), m_strFileName(file_name) {}

  // The cause of a system error code (genericException for one it does not know).
  static int OsErrorToException(LONG os_error);
  BOOL GetErrorMessage(LPWSTR text, UINT size, UINT* help_context = nullptr) const override;

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

// Throws a new CFileException.
[[noreturn]] PAL_API void AfxThrowFileException(int cause, LONG os_error = -1, LPCWSTR file_name = nullptr);

class PAL_API CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0,
    modeWrite = 0x1,
    modeReadWrite = 0x2,
    shareCompat = 0x0,
    shareExclusive = 0x10,
    shareDenyWrite = 0x20,
    shareDenyRead = 0x30,
    shareDenyNone = 0x40,
    modeNoInherit = 0x80,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  // Opens the file or throws a CFileException.
  CFile(LPCWSTR file_name, UINT open_flags);
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // FALSE when the file cannot be opened, with the cause in `error` when given.
  virtual BOOL Open(LPCWSTR file_name, UINT open_flags, CFileException* error = nullptr);
  // What was read, up to `count` bytes (0 at the end); throws on a read error.
  virtual UINT Read(void* buffer, UINT count);
  // Throws when not all was written.
  virtual void Write(const void* buffer, UINT count);
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetLength() const;
  virtual ULONGLONG GetPosition() const;
  virtual void Flush();
  // Closes the file; throws when closing fails.
  virtual void Close();
  // Closes the file, ignoring failures.
  virtual void Abort();
  CString GetFilePath() const { return m_strFileName; }

  HANDLE m_hFile = nullptr;  // null while no file is open

 private:
  [[noreturn]] void ThrowLastError() const;
  CString m_strFileName;
};

// A folder's listing through FindFirstFileW and FindNextFileW. FindFile
// starts the search; each FindNextFile then steps to the next entry and
// answers FALSE once the entry it stepped to is the last one (whose details
// are still there to read).
class PAL_API CFileFind : public CObject {
 public:
  CFileFind() = default;
  ~CFileFind() override;

  // A pattern ("C:\Data\*.*"); null is "*.*" in the current folder.
  virtual BOOL FindFile(LPCWSTR pstrName = nullptr, DWORD dwUnused = 0);
  virtual BOOL FindNextFile();
  void Close();

  CString GetFileName() const;
  CString GetFilePath() const;
  CString GetRoot() const { return m_strRoot; }
  ULONGLONG GetLength() const;
  BOOL IsDots() const;
  BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
  BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
  BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
  virtual BOOL MatchesMask(DWORD dwMask) const;

 private:
  HANDLE m_hContext = nullptr;
  BOOL m_found = FALSE;  // an entry has been stepped to
  BOOL m_more = FALSE;   // the search holds one more entry in m_next
  WIN32_FIND_DATAW m_current{};
  WIN32_FIND_DATAW m_next{};
  CString m_strRoot;  // the pattern's folder, with its backslash
};
