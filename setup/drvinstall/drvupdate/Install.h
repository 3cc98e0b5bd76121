// The driver registration and update library's one object: whether a model's
// printer driver is installed and older than the one shipped, per 32- and
// 64-bit driver environment, and the update of such drivers from the shipped
// packages, read from the same driver set-up INI as the driver-setup library.
#pragma once

#include <string>

#include "InstallUtils.h"

// Environment bits.
constexpr DWORD ENV_BIT_X86 = 4;
constexpr DWORD ENV_BIT_X64 = 8;

// Install results of one environment.
constexpr INT UPDATE_INSTALLED = 0;
constexpr INT UPDATE_RESTART_NEEDED = 0x10000000;
constexpr INT UPDATE_NO_STORE_COPY = -1;        // also: kernel32.dll not loaded; arguments or settings missing
constexpr INT UPDATE_NO_SPOOLER_LIBRARY = -2;   // also: no redirection switch; a system older than Windows XP
constexpr INT UPDATE_STORE_INSTALL_FAILED = -3;
constexpr INT UPDATE_UPLOADED_INSTALL_FAILED = -4;
constexpr INT UPDATE_UPLOAD_FAILED = -5;
constexpr INT UPDATE_NO_PACKAGE_CALLS = -6;
constexpr INT UPDATE_COMMAND_NOT_STARTED = -7;  // the command did not start or was refused
constexpr INT UPDATE_COMMAND_FAILED = -8;       // the command ended with a non-zero exit code
constexpr INT UPDATE_NO_ENVIRONMENT = -9;

// Operating-system codes of this library: no codes for Windows 7 and 8.
int UpdateOsCode();

// One install of a model's kind.
class CDriverPackage {
 public:
  CDriverPackage(int os_code, int platform, std::u16string ini_path, std::u16string section,
                 std::u16string kind_key, std::u16string driver_name);
  // The install of the environment ("Windows NT x86" or "Windows x64") from
  // the INF given (empty when the model names none): through the
  // printer-settings command before Windows Vista, else through the driver
  // store; `cross` when the environment is not the system's own.
  INT Install(LPCWSTR environment, const std::u16string& inf_path, bool cross);
  INT InstallWithCommand(LPCWSTR environment);
  INT InstallFromPackage(LPCWSTR environment);

 private:

  int m_nOsCode;
  int m_nPlatform;
  std::u16string m_strIniPath;
  std::u16string m_strSection;
  std::u16string m_strKindKey;
  std::u16string m_strDriverName;
  WCHAR m_szInfPath[MAX_PATH] = {};
  bool m_bCross = false;
};

class CInstall {
 public:
  CInstall();
  virtual ~CInstall();
  CInstall(const CInstall&) = delete;
  CInstall& operator=(const CInstall&) = delete;

  BOOL RegisterINFFile(LPCWSTR ini_path, LPCWSTR section, LPCWSTR kind_key);
  BOOL RegisterPrinterDriver(LPCWSTR ini_path, LPCWSTR section, DWORD unused);
  BOOL IsExistPrinterDriver(LPCWSTR ini_path, LPCWSTR section, LPCWSTR kind_key, DWORD* older);
  INT UpdatePrinterDriver(LPCWSTR ini_path, LPCWSTR section, LPCWSTR kind_key, DWORD environments, DWORD* installed);

  int OsCode() const { return m_nOsCode; }
  int Platform() const { return m_nPlatform; }

 private:
  // The common start: the INI path and folder stored, the model section
  // chosen; false when the section or kind key is missing.
  bool Start(LPCWSTR ini_path, LPCWSTR section, LPCWSTR kind_key, bool needs_kind_key, std::u16string& model);
  std::u16string ReadIni(const std::u16string& section, const std::u16string& key) const;
  // The INF of the kind for the environment's key suffix; empty when the
  // model names no folder for it.
  std::u16string InfPath(const std::u16string& section, LPCWSTR arch);
  // The shipped version of the kind for the installed driver's environment
  // and the name of its compare file.
  void ShippedVersion(const std::u16string& section, LPCWSTR arch, std::u16string& version,
                      std::u16string& compare_file);
  INT InstallEnvironment(const std::u16string& section, LPCWSTR environment, bool cross);

  int m_nOsCode;
  int m_nPlatform;
  bool m_b64Bit;
  std::u16string m_strDefaultModel;
  std::u16string m_strKindKey;
  WCHAR m_szIniPath[MAX_PATH] = {};
  WCHAR m_szIniFolder[MAX_PATH] = {};
  WCHAR m_szDriverFolder[MAX_PATH] = {};
  WCHAR m_szStoreBuffer[MAX_PATH] = {};
};
