// The installation utilities that drvsetup and drvupdate share: which Windows
// and which platform they run on, the print spooler and the services that
// depend on it, files, folders and paths, unpacking of compressed driver
// files, file versions, registry writes and spooler look-ups.
//
// Texts are UTF-16; path buffers hold MAX_PATH (260) characters. Nothing here
// keeps state between calls except the buffer of CompressedFileName; the
// platform codes and printer folders the libraries hold are passed in as an
// InstallContext. Every function reports failure by its result and closes
// every handle it opened on every way out.
#pragma once

#include <string>
#include <vector>

#include "pal/registry.h"
#include "pal/services.h"
#include "pal/types.h"

// Operating-system codes (GetOsCode).
constexpr int OS_CODE_WIN10 = 100;
constexpr int OS_CODE_WIN8 = 62;
constexpr int OS_CODE_WIN7 = 61;
constexpr int OS_CODE_VISTA = 60;
constexpr int OS_CODE_XP = 51;
constexpr int OS_CODE_OLDER = 0;

// Platform codes (GetDrvOSVersion): the 32-bit driver environment, the 64-bit
// one, and a system older than Windows XP.
constexpr int DRV_PLATFORM_X86 = 3;
constexpr int DRV_PLATFORM_X64 = 6;
constexpr int DRV_PLATFORM_LEGACY = 128;

// What the library object holds of the system: its codes, the platform code
// saved while a 32-bit client driver is installed, and the printer folders.
struct InstallContext {
  int m_nOsCode = 0;
  int m_nDrvOSVersion = 0;
  int m_nSavedPlatform = 0;
  std::u16string m_pszDriverDirectory;
  std::u16string m_pszColorDirectory;

  // Codes of the running system; folders still empty (InitSystemFolders).
  static InstallContext ForThisSystem();
};

// Operating system.
int GetOsCode();
int GetDrvOSVersion();
bool IsVersionAtLeast(DWORD major, DWORD minor);
bool IsWow64();
bool IsServerSystem();

// Services. The waits sleep and read the tick count through these, so that a
// test can run them on a clock of its own.
using ServiceSleepFn = void (*)(DWORD milliseconds);
using ServiceTickFn = DWORD (*)();
void SetServiceWaitClock(ServiceSleepFn sleep, ServiceTickFn tick);  // null: the system's
void InstallPause(DWORD milliseconds);  // a wait on the same clock

bool CollectDependentServices(SC_HANDLE manager, LPCWSTR service_name, std::vector<std::u16string>& list);
bool StopServiceAndWait(SC_HANDLE manager, LPCWSTR service_name);
bool StartServiceAndWait(SC_HANDLE manager, LPCWSTR service_name);
bool StopSpoolerServices(std::vector<std::u16string>& list);
bool StartServicesInReverse(const std::vector<std::u16string>& list);
bool RestartSpooler();
bool IsFileRenamePending();

// Files, folders and paths.
bool FileExists(LPCWSTR path);
bool DirectoryExists(LPCWSTR path);
bool IsValidPath(LPCWSTR path);
bool CreateDirectoryTree(LPCWSTR path);
bool DeleteFileIfExists(LPCWSTR path);
bool CanOpenForWrite(LPCWSTR path);
std::u16string MakeTempFileName();
LPCWSTR CompressedFileName(LPCWSTR path);
bool SplitPath(LPCWSTR path, LPWSTR folder, LPWSTR name);
bool JoinPath(LPCWSTR folder, LPCWSTR name, LPWSTR result);
bool CombinePath(LPWSTR base, LPCWSTR relative);
int FindLastChar(LPCWSTR text, WCHAR c);  // -1 when absent
bool GetProgramFolder(LPWSTR result);
bool GetFileWriteTime(const InstallContext& context, LPCWSTR path, FILETIME* time);
bool CheckFileForCopy(const InstallContext& context, LPCWSTR folder, LPCWSTR name);
bool RefreshFileThroughTemp(LPCWSTR folder, LPCWSTR name);
bool ReplaceFileAtRestart(const InstallContext& context, LPCWSTR source_folder, LPCWSTR target_folder, LPCWSTR name);
bool HasVersionResource(const InstallContext& context, LPCWSTR path, DWORD* flag);
void DriverSubfolder(const InstallContext& context, LPCWSTR folder, LPWSTR result);
std::u16string NumberedName(LPCWSTR name, int number);
// The INF path of a kind for one architecture from the INI at `ini`: the
// value of key+arch (the kind's folder) against the INI's folder, joined with
// the name in key+arch+"INF" (the text before its first comma). `work_path`
// receives the folder. False when the model names no folder or no INF.
bool InfPathFromKeys(LPCWSTR section, LPCWSTR key, const std::u16string& arch, LPCWSTR ini, LPCWSTR ini_folder,
                     LPWSTR work_path, std::u16string& result);

// Programs. The command line starts the program named by `application`,
// its full path, without a console window, asking it to show its window as
// it is (SW_SHOW); the call waits for its end without a time limit. False
// when it does not start; else its exit code.
bool RunAndWait(LPCWSTR application, std::u16string command_line, DWORD& exit_code);
// A program of the system folder by its full path; empty when the folder is unknown.
std::u16string SystemProgramPath(LPCWSTR name);

// Printer folders.
bool InitSystemFolders(InstallContext& context);
bool CreateDriverFolder(const InstallContext& context, DWORD version);
bool Get32BitDriverDirectory(LPWSTR buffer, DWORD size);

// Unpacking of compressed files.
std::u16string ExpandToFile(const InstallContext& context, LPCWSTR source_folder, LPCWSTR target_folder, LPCWSTR name);
bool ExpandFile(const InstallContext& context, LPCWSTR source, LPCWSTR target);

// Versions.
// The FileVersion text of the file's version resource (first language and
// code page of its translation list): of an unpacked copy, or of the file as
// it is.
bool GetFileVersionText(const InstallContext& context, LPCWSTR path, LPWSTR text);
bool ReadFileVersionText(LPCWSTR path, LPWSTR text);
int CompareVersionTexts(LPCWSTR a, LPCWSTR b);
void DwordToVersionText(DWORD value, LPWSTR buffer);

// Registry, texts and spooler queries.
bool WriteRegistryDword(HKEY root, LPCWSTR sub_key, LPCWSTR value_name, DWORD value);
bool WriteRegistryText(HKEY root, LPCWSTR sub_key, LPCWSTR value_name, LPCWSTR text);
bool ToAnsi(LPCWSTR text, char** buffer);  // the caller frees *buffer with delete[]
bool PortExists(LPCWSTR port_name);
bool MonitorExists(LPCWSTR monitor_name);
bool PrinterExists(LPCWSTR printer_name);
bool ListPrintersOfDriver(LPCWSTR driver_name, std::vector<std::u16string>& list);
