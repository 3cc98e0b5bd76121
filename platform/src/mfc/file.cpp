// The class library's file class over the layer's file handles, and the
// exceptions it throws.
#include <algorithm>
#include <string>
#include <string_view>

#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/mfc/afx.h"
#include "pal/resources.h"
#include "pal/user.h"
#include "pal/strings.h"
#include "../user/system_texts.h"

// Turns failed file operations into exceptions with readable messages, and lists folders. CFile
// keeps one handle, null while closed; Open reports failure through its return value and an
// optional error object, while the constructor and the transfer methods throw a CFileException
// built from the Win32 error. ReportError asks the exception for its text first, and this base
// version yields none, which leads it to its fallbacks. CFileFind stands apart and reads one entry
// ahead, so a caller can tell when the current match is the last.
BOOL CException::GetErrorMessage(LPWSTR text, UINT size, UINT* help_context) const {
  if (help_context) *help_context = 0;
  if (text && size) text[0] = 0;
  return FALSE;
}

// Picks the text in three steps: the exception's own message, then the string resource message_id,
// then the system's general text. Returns the button the user pressed.
int CException::ReportError(UINT type, UINT message_id) const {
  WCHAR text[512] = {};
  if (!GetErrorMessage(text, 512) || !text[0]) {
    if (!message_id || LoadStringW(AfxGetInstanceHandle(), message_id, text, 512) <= 0) {
      const std::u16string none = pal::user::LoadSystemText(pal::user::SystemText::kNoErrorMessage);
      // The buffer holds 512 units, so at most 511 are copied and the last place is kept for the
      // terminator.
      const size_t n = std::min<size_t>(none.size(), 511);
      std::copy_n(none.begin(), n, text);
      text[n] = 0;
    }
  }
  const CWinApp* app = AfxGetApp();
  const std::u16string caption = app ? app->m_strAppName : std::u16string();
  return MessageBoxW(GetActiveWindow(), text, caption.c_str(), type);
}

// Several system errors can share a cause, and unlisted ones become genericException; the callers
// here therefore store the original code beside the cause.
int CFileException::OsErrorToException(LONG os_error) {
  switch (static_cast<DWORD>(os_error)) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
  }
}

BOOL CFileException::GetErrorMessage(LPWSTR text, UINT size, UINT* help_context) const {
  if (help_context) *help_context = 0;
  if (!text || size == 0) return FALSE;
  // The causes' texts are the system's, in the user's interface language,
  // in the order of the causes' numbers.
  using pal::user::SystemText;
  // The cause is used as an offset into the system texts, so a number outside 0 to endOfFile must
  // be replaced before it selects an unrelated text.
  const int cause = m_cause >= 0 && m_cause <= endOfFile ? m_cause : genericException;
  const std::u16string file = m_strFileName.IsEmpty() ? pal::user::LoadSystemText(SystemText::kUnnamedFile)
                                                      : std::u16string(m_strFileName.GetString());
  const std::u16string message = pal::user::FormatSystemText(
      static_cast<SystemText>(static_cast<UINT>(SystemText::kFileCauseNone) + static_cast<UINT>(cause)), {file});
  // size counts the terminator: with size 10, at most 9 units are copied. The earlier test for 0
  // keeps size - 1 from wrapping round.
  const size_t n = std::min<size_t>(message.size(), size - 1);
  std::copy_n(message.data(), n, text);
  text[n] = 0;
  return TRUE;
}

// Throws a pointer to a heap object, as is the custom in MFC, so handlers catch CFileException*
// and dispose of it with Delete.
void AfxThrowFileException(int cause, LONG os_error, LPCWSTR file_name) {
  throw new CFileException(cause, os_error, file_name);
}

CFile::CFile(LPCWSTR file_name, UINT open_flags) {
  // Open fills this local object, and its fields are then passed on to the heap exception that is
  // thrown.
  CFileException error;
  if (!Open(file_name, open_flags, &error))
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile() {
  // Abort is used because Close can throw, and an exception leaving a destructor would end the
  // program.
  if (m_hFile) Abort();
}

BOOL CFile::Open(LPCWSTR file_name, UINT open_flags, CFileException* error) {
  if (m_hFile) Abort();
  // Kept for the exceptions that later operations throw.
  m_strFileName = file_name;
  DWORD access = GENERIC_READ;
  switch (open_flags & 0x3) {
    case modeWrite: access = GENERIC_WRITE; break;
    case modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default: break;
  }
  // Without a recognised share flag, other openers may both read and write.
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  switch (open_flags & 0x70) {
    case shareExclusive: share = 0; break;
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    default: break;
  }
  DWORD disposition = OPEN_EXISTING;
  // modeCreate alone empties an existing file; with modeNoTruncate its contents are kept. Without
  // modeCreate the file must already exist.
  if (open_flags & modeCreate) disposition = (open_flags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
  HANDLE file = file_name ? CreateFileW(file_name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr)
                          : INVALID_HANDLE_VALUE;
  if (file == INVALID_HANDLE_VALUE) {
    // The error is read before any other call can replace it. A null name never reached the
    // system, so it gets ERROR_INVALID_NAME, which maps to badPath.
    const LONG os_error = file_name ? static_cast<LONG>(GetLastError()) : static_cast<LONG>(ERROR_INVALID_NAME);
    if (error) {
      error->m_cause = CFileException::OsErrorToException(os_error);
      error->m_lOsError = os_error;
      error->m_strFileName = file_name;
    }
    return FALSE;
  }
  m_hFile = file;
  return TRUE;
}

// Call this directly after the failed system call, since any call in between may change the last
// error.
void CFile::ThrowLastError() const {
  const LONG os_error = static_cast<LONG>(GetLastError());
  AfxThrowFileException(CFileException::OsErrorToException(os_error), os_error, m_strFileName);
}

// Returns fewer bytes than asked at the end of the file: with 100 left, a request for 256 gives
// 100 and the next one 0. A count of 0 succeeds even on a closed file.
UINT CFile::Read(void* buffer, UINT count) {
  if (count == 0) return 0;
  if (!m_hFile || !buffer) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  DWORD read = 0;
  if (!ReadFile(m_hFile, buffer, count, &read, nullptr)) ThrowLastError();
  return read;
}

void CFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  if (!m_hFile || !buffer) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  DWORD written = 0;
  if (!WriteFile(m_hFile, buffer, count, &written, nullptr)) ThrowLastError();
  // A write that succeeds but falls short is reported as a full disk; part of the data may already
  // be in the file.
  if (written != count) AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

// from goes to Windows unchanged, so it takes the FILE_BEGIN, FILE_CURRENT and FILE_END values. In
// a 100-byte file, an offset of -10 from the end returns 90.
ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (!m_hFile) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  LARGE_INTEGER at{};
  if (!SetFilePointerEx(m_hFile, distance, &at, from)) ThrowLastError();
  return static_cast<ULONGLONG>(at.QuadPart);
}

ULONGLONG CFile::GetLength() const {
  if (!m_hFile) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(m_hFile, &size)) ThrowLastError();
  return static_cast<ULONGLONG>(size.QuadPart);
}

ULONGLONG CFile::GetPosition() const {
  if (!m_hFile) AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
  LARGE_INTEGER zero{};
  LARGE_INTEGER at{};
  // A move by zero from the current place reports the position without changing it.
  if (!SetFilePointerEx(m_hFile, zero, &at, FILE_CURRENT)) ThrowLastError();
  return static_cast<ULONGLONG>(at.QuadPart);
}

void CFile::Flush() {
  // A closed file is silently accepted here, unlike in Read or Write.
  if (m_hFile && !FlushFileBuffers(m_hFile)) ThrowLastError();
}

void CFile::Close() {
  if (!m_hFile) return;
  HANDLE file = m_hFile;
  // Cleared before the handle is closed, so that if ThrowLastError throws, the destructor does not
  // close the same handle again.
  m_hFile = nullptr;
  if (!CloseHandle(file)) ThrowLastError();
}

// Ignores the result of CloseHandle and so never throws for it, which suits the destructor and
// reopening.
void CFile::Abort() {
  if (!m_hFile) return;
  CloseHandle(m_hFile);
  m_hFile = nullptr;
}

// The folder listing.
CFileFind::~CFileFind() { Close(); }

void CFileFind::Close() {
  if (m_hContext && m_hContext != INVALID_HANDLE_VALUE) FindClose(m_hContext);
  m_hContext = nullptr;
  m_found = FALSE;
  m_more = FALSE;
}

// Fetches the first match into m_next only. Nothing is current until FindNextFile is called, so
// the getters still return empty values.
BOOL CFileFind::FindFile(LPCWSTR pstrName, DWORD) {
  Close();
  std::u16string pattern = pstrName && *pstrName ? std::u16string(pstrName) : std::u16string(u"*.*");
  const size_t slash = pattern.find_last_of(u"\\/:");
  // The root keeps its separator: "C:\docs\*.txt" gives "C:\docs\", "C:*.txt" gives "C:", and
  // "*.txt" gives an empty root.
  m_strRoot = slash == std::u16string::npos ? CString() : CString(pattern.substr(0, slash + 1).c_str());
  HANDLE find = FindFirstFileW(pattern.c_str(), &m_next);
  if (find == INVALID_HANDLE_VALUE) return FALSE;
  m_hContext = find;
  m_more = TRUE;
  return TRUE;
}

// Makes the entry read ahead current, then fetches another. With matches a and b, the first call
// makes a current and returns TRUE; the second makes b current and returns FALSE. Callers must
// therefore still handle the current entry after that FALSE.
BOOL CFileFind::FindNextFile() {
  if (!m_hContext || !m_more) return FALSE;
  m_current = m_next;
  m_found = TRUE;
  m_more = FindNextFileW(m_hContext, &m_next);
  return m_more;
}

CString CFileFind::GetFileName() const { return m_found ? CString(m_current.cFileName) : CString(); }
CString CFileFind::GetFilePath() const {
  if (!m_found) return CString();
  CString path = m_strRoot;
  path += m_current.cFileName;
  return path;
}
ULONGLONG CFileFind::GetLength() const {
  // The high half is widened before the shift; a high part of 1 and a low part of 0 give
  // 4294967296 bytes.
  return m_found ? (static_cast<ULONGLONG>(m_current.nFileSizeHigh) << 32) | m_current.nFileSizeLow : 0;
}
BOOL CFileFind::IsDots() const {
  if (!m_found || !IsDirectory()) return FALSE;
  const std::u16string_view name(m_current.cFileName);
  return name == u"." || name == u"..";
}
// One shared attribute bit is enough; the entry need not have all the bits of dwMask.
BOOL CFileFind::MatchesMask(DWORD dwMask) const { return m_found && (m_current.dwFileAttributes & dwMask) != 0; }
