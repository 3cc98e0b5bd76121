// What the user-interface side hands the renderer for one document: the
// render-send block (by escape, or by the job-information file when no
// escape can carry it), the private escapes of the document events, and the
// per-document object that keeps the job's information until EndDoc.
#pragma once

#include <string>
#include <vector>

#include "job/JobInfoRecord.h"
#include "pal/ddi.h"
#include "pal/types.h"

namespace Kvpf {

class IDeviceModelMgr;
class CDeviceModelMgr;
class COemPDEVUni;

inline constexpr ULONG kEscJobInfoBlock = 0x4B565056;  // "KVPV"
inline constexpr DWORD kJobInfoBlockMark = 0x4B565053;  // "KVPS"
inline constexpr ULONG kEscDataBlock = 0x4650446A;
inline constexpr ULONG kEscAnnounceSideJob = 0x4650446C;
inline constexpr ULONG kEscDocQuery = 0x4650446D;
inline constexpr ULONG kEscSideJobName = 0x4650446E;
inline constexpr ULONG kEscPostScriptText = 0x4650446F;
inline constexpr DWORD kReceiveFailed = 0xFFFFFFFF;

class DocumentInfoBase {
 public:
  DocumentInfoBase() = default;
  virtual ~DocumentInfoBase() = default;
  DocumentInfoBase(const DocumentInfoBase&) = delete;
  DocumentInfoBase& operator=(const DocumentInfoBase&) = delete;

  // `size` when every item was taken, kReceiveFailed otherwise (the items
  // that could be taken are kept).
  virtual DWORD ReceiveBlock(IDeviceModelMgr* manager, DWORD size, const BYTE* data, SURFOBJ* surface);
  virtual bool ApplySettings(IDeviceModelMgr* manager, DWORD size, const BYTE* data);
  virtual bool ForwardEngineData(SURFOBJ*, DWORD, const BYTE*) { return true; }

  bool record_loaded = false;
  bool page_started = false;
  DWORD escape_pending = 0;
  std::vector<BYTE> escape_data;
  DWORD escape_code = 0;
  JobInfoRecord record;
  std::vector<BYTE> settings_block;
  // The record's first, third and fourth data blocks (items 0x2003, 0x2005
  // and 0x2006).
  std::vector<BYTE> data_blocks[3];
  DWORD pair[2] = {};
};

// Sends the engine's data on as the header/footer escape.
class DocumentInfoUni : public DocumentInfoBase {
 public:
  bool ForwardEngineData(SURFOBJ* surface, DWORD size, const BYTE* data) override;
};

// The plug-in's own escapes, asked before the engine's. 0 leaves the escape
// to the engine.
class CEscapeBase {
 public:
  virtual ~CEscapeBase() = default;
  virtual ULONG Dispatch(SURFOBJ* surface, ULONG code, ULONG in_size, PVOID in, ULONG out_size, PVOID out);
  virtual ULONG QuerySupport(const void* in, ULONG in_size);
  virtual ULONG OnJobInfoBlock(COemPDEVUni* pdev, ULONG in_size, const void* in);
  virtual ULONG OnDataBlock(SURFOBJ* surface, COemPDEVUni* pdev, ULONG in_size, const void* in, ULONG out_size,
                            void* out);
  virtual ULONG OnQuery(DEVOBJ* devobj, COemPDEVUni* pdev, ULONG in_size, const void* in, ULONG out_size, void* out);
  virtual ULONG OnAnnounceSideJob(COemPDEVUni* pdev, ULONG in_size, const void* in);
  virtual ULONG OnSideJobName(COemPDEVUni* pdev, ULONG in_size, const void* in);
  virtual ULONG OnPostScriptText() { return 0; }
  virtual bool IsInList(ULONG code, const ULONG* list);
};

// The job-information file of a job: found by the job's key, read, and
// deleted.
class CEscapeStreamData {
 public:
  virtual ~CEscapeStreamData() = default;
  virtual bool Load(DEVOBJ* devobj, DWORD job_id, SURFOBJ* surface);
  virtual bool GetFileName(HANDLE printer, DWORD job_id, std::u16string& path);
  // 0 when there is no file, the size read, or -1.
  virtual int ReadAndDelete(IDeviceModelMgr* manager, DocumentInfoBase* info, const std::u16string& path,
                            SURFOBJ* surface);
};

// The document hooks' part: the document information made at StartDoc
// (with the job-information file read when no escape brought the block),
// and the plug-in's escapes in front of the engine's.
void StartDocumentInfo(SURFOBJ* surface, DWORD job_id);
void EndDocumentInfo(SURFOBJ* surface);
ULONG DrvEscape(SURFOBJ* surface, ULONG escape, ULONG in_size, PVOID in, ULONG out_size, PVOID out);

// A plain file name for a side job: no separators, no drive, no "..".
bool IsPlainFileName(const std::u16string& name);

}  // namespace Kvpf

// The engine's document-information record: five wide texts, named by
// the job-information items they hold.
struct QdvDocumentInfoStrings {
  WCHAR item5[261];
  WCHAR item2[261];
  WCHAR item6[16];
  WCHAR item3[257];
  WCHAR item4[261];
};
int OemGetDocumentInfoStrings(Kvpf::COemPDEVUni* pdev, QdvDocumentInfoStrings* record);
// The job's own changes to the settings (the application's mailbox bin);
// 1 when they changed and the print settings were applied again.
int OemPrepareJobSettings(Kvpf::CDeviceModelMgr* manager, Kvpf::JobInfoRecord* record);
// The job-control text of the job's start (or end): the PJL job header made
// from the document's job information; 0 when nothing was made.
int OemMakeJobControl(Kvpf::COemPDEVUni* pdev, std::string* text, int start, INT* extra);
