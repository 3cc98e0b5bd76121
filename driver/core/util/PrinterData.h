// Typed access to the printer's data under "PrinterDriverData", the
// per-printer identifier PRNID and the driver-information holders with the
// look-ups built on them (driver name, dependent files by extension, help
// files). Reads ask the size first and then read; nothing throws.
#pragma once

#include <string>
#include <vector>

#include "pal/types.h"

namespace Kvpf {

// What a document reads of its printer through the spooler, read once. While
// a document is open on a printer handle (the rendering plug-in's PDEV holds
// one of these for its life), the printer-data values and the driver's name
// and dependent files read through the calls below are kept for that handle:
// each is asked of the spooler once. A write or deletion of printer data
// through these calls drops the value from every open document, so the next
// read sees it; `Forget` drops all a document kept, where settings are to be
// read again from the spooler.
class PrinterDocumentReads {
 public:
  explicit PrinterDocumentReads(HANDLE printer);
  ~PrinterDocumentReads();
  PrinterDocumentReads(const PrinterDocumentReads&) = delete;
  PrinterDocumentReads& operator=(const PrinterDocumentReads&) = delete;
  static void Forget(HANDLE printer);

 private:
  HANDLE printer_;
};

// GetPrinterDataExW, SetPrinterDataExW and DeletePrinterDataExW (same
// arguments and answers) through an open document's reads.
DWORD ReadPrinterData(HANDLE printer, const WCHAR* key, const WCHAR* name, DWORD* type, BYTE* data, DWORD size,
                      DWORD* needed);
DWORD WritePrinterData(HANDLE printer, const WCHAR* key, const WCHAR* name, DWORD type, const BYTE* data, DWORD size);
DWORD DeletePrinterData(HANDLE printer, const WCHAR* key, const WCHAR* name);

bool GetPrinterDataString(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                          std::u16string& out);
bool GetPrinterDataMultiSz(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                           std::vector<std::u16string>& list);
bool GetPrinterDataDword(HANDLE printer, const std::u16string& subkey, const std::u16string& name, DWORD* out);
bool GetPrinterDataBinary(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                          std::vector<BYTE>& bytes);
bool GetPrinterDataRaw(HANDLE printer, const std::u16string& subkey, const std::u16string& name, DWORD* size,
                       BYTE* buffer);
BYTE* GetPrinterDataAlloc(HANDLE printer, const std::u16string& name, DWORD* size);
bool SetPrinterDataString(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                          const std::u16string& text);
bool SetPrinterDataMultiSz(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                           const std::vector<std::u16string>& list);
bool SetPrinterDataDword(HANDLE printer, const std::u16string& subkey, const std::u16string& name, DWORD value);
bool SetPrinterDataBinary(HANDLE printer, const std::u16string& subkey, const std::u16string& name,
                          std::vector<BYTE>& bytes);
bool SetPrinterDataRaw(HANDLE printer, const std::u16string& subkey, const std::u16string& name, const BYTE* data,
                       DWORD size);
bool SetPrinterDataRawPlain(HANDLE printer, const std::u16string& name, const BYTE* data, DWORD size);
bool DeletePrinterDataValue(HANDLE printer, const std::u16string& subkey, const std::u16string& name);

bool GetPrinterID(HANDLE printer, std::u16string& out);
bool SetPrinterID(HANDLE printer, const std::u16string& text);

// The spooler's driver information of a printer at one level.
class CDriverInfo {
 public:
  CDriverInfo() = default;
  virtual ~CDriverInfo();
  CDriverInfo(const CDriverInfo&) = delete;
  CDriverInfo& operator=(const CDriverInfo&) = delete;
  bool Query(HANDLE printer, DWORD level);

 protected:
  BYTE* buffer_ = nullptr;
};

class CDriverInfo1 : public CDriverInfo {
 public:
  virtual const BYTE* GetBuffer() const { return buffer_; }
};

class CDriverInfo3 : public CDriverInfo {
 public:
  virtual const BYTE* GetBuffer() const { return buffer_; }
};

std::u16string GetDriverName(HANDLE printer);
std::u16string GetDependentFileByExt(HANDLE printer, const std::u16string& extension);
bool GetHelpFilePaths(HANDLE printer, std::vector<std::u16string>& list);
// The dependent files of the printer's driver in list order; false when the
// driver information cannot be read.
bool GetDependentFiles(HANDLE printer, std::vector<std::u16string>& list);

struct PrinterInfoBuffer {
  explicit PrinterInfoBuffer(HANDLE h) : printer(h) {}
  ~PrinterInfoBuffer();
  PrinterInfoBuffer(const PrinterInfoBuffer&) = delete;
  PrinterInfoBuffer& operator=(const PrinterInfoBuffer&) = delete;
  bool Get();

  BYTE* buffer = nullptr;
  HANDLE printer;
  WORD level = 4;
};

struct JobInfoBuffer {
  JobInfoBuffer(HANDLE h, DWORD job, DWORD lvl) : printer(h), job_id(job), level(lvl) {}
  ~JobInfoBuffer();
  JobInfoBuffer(const JobInfoBuffer&) = delete;
  JobInfoBuffer& operator=(const JobInfoBuffer&) = delete;
  bool Get();

  BYTE* buffer = nullptr;
  HANDLE printer;
  DWORD job_id;
  DWORD level;
};

}  // namespace Kvpf
