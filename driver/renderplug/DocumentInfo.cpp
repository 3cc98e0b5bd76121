// The receiving side of the document events: the render-send block, the
// private escapes and the job-information file.
#include "DocumentInfo.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "OemPDEV.h"
#include "QdvEscape.h"
#include "QdvPage.h"
#include "Vpif.h"
#include "features/FeatureHelpers.h"
#include "job/JobAttrMaker.h"
#include "job/JobInfoFile.h"
#include "job/JobInfoFill.h"
#include "model/DeviceModelMgr.h"
#include "pal/files.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "util/PrinterData.h"

namespace Kvpf {
namespace {

// Kept apart from 0, which Dispatch uses for "not handled here" and which sends an escape on to
// the engine.
constexpr ULONG kFail = static_cast<ULONG>(-1);
constexpr DWORD kBlockTag = 0xFFFFFFFE;
constexpr DWORD kEndItem = 0xFFFFFFFF;
constexpr DWORD kMinVersion = 0x10000;

// Copies rather than casts because the words sit at arbitrary offsets in byte buffers and need not
// be aligned. The caller must already have checked that four bytes are there.
DWORD Word(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

COemPDEVUni* PdevOf(SURFOBJ* surface) {
  if (!surface || !surface->dhpdev) return nullptr;
  return static_cast<COemPDEVUni*>(reinterpret_cast<DEVOBJ*>(surface->dhpdev)->pdevOEM);
}

DEVOBJ* DevobjOf(SURFOBJ* surface) {
  return surface && surface->dhpdev ? reinterpret_cast<DEVOBJ*>(surface->dhpdev) : nullptr;
}

ULONG EngineEscape(SURFOBJ* surface, ULONG code, DWORD size, const BYTE* data, ULONG out_size, void* out) {
  return QdvDrvEscape(surface, code, size, const_cast<BYTE*>(data), out_size, out);
}

}  // namespace

// ---- document information ----

bool DocumentInfoBase::ApplySettings(IDeviceModelMgr* manager, DWORD size, const BYTE* data) {
  // A null manager only skips the settings themselves. The raw bytes are kept either way, because
  // query 5 of OnQuery hands them back unchanged.
  if (manager) SetFeatureValuesFromPairs(manager, size, data);
  settings_block.assign(data, data + size);
  return true;
}

// Takes a tagged block apart and returns its full size on success, which OnDataBlock compares with
// what it was given. The words at 0, 4, 8 and 12 are tag, header length, version and count, hence
// the minimum of 16 bytes. An item that is refused makes the result a failure, but the items after
// it are still handled; a broken item length ends the walk, and what was stored before it stays.
DWORD DocumentInfoBase::ReceiveBlock(IDeviceModelMgr* manager, DWORD size, const BYTE* data, SURFOBJ* surface) {
  if (size <= 15 || !data) return kReceiveFailed;
  // Lengths are checked and items read from this one copy, so both see the same bytes whatever
  // happens to the caller's buffer meanwhile.
  const std::vector<BYTE> copy(data, data + size);
  const BYTE* p = copy.data();
  const DWORD head = Word(p + 4);
  if (Word(p) != kBlockTag || head < 12 || head > size - 8) return kReceiveFailed;
  const DWORD version = Word(p + 8);
  const LONG count = static_cast<LONG>(Word(p + 12));
  if (version < kMinVersion || count < 0) return kReceiveFailed;
  bool ok = true;
  // The header length leaves out the first two words: with a length of 12 the items start at
  // offset 20. The walk ends at the end id or when fewer than four bytes remain.
  size_t at = head + 8;
  while (at + 4 <= size) {
    const DWORD id = Word(p + at);
    if (id == kEndItem) break;
    if (at + 8 > size) {
      ok = false;
      break;
    }
    const DWORD item_size = Word(p + at + 4);
    // Items are padded to four bytes: a size of 5 takes 8, so the next item starts 16 bytes after
    // this one. The separate test of item_size against size also catches values near the top of
    // the range, where adding 3 could wrap in a 32-bit size_t and make the padded size tiny.
    const size_t padded = (static_cast<size_t>(item_size) + 3) & ~size_t{3};
    if (item_size > size || at + 8 + padded > size) {
      ok = false;
      break;
    }
    const BYTE* item = p + at + 8;
    bool taken = true;
    switch (id) {
      case kRenderItemJobInfo:
        taken = record.Deserialize(item, item_size);
        if (taken) record_loaded = true;
        break;
      case 0x2001: taken = ApplySettings(manager, item_size, item); break;
      case 0x2003: data_blocks[0].assign(item, item + item_size); break;
      case 0x2005: data_blocks[1].assign(item, item + item_size); break;
      case 0x2006: data_blocks[2].assign(item, item + item_size); break;
      case 0x2004: taken = ForwardEngineData(surface, item_size, item); break;
      case 0x2007:
        // A shorter item leaves the pair as it was and still counts as taken.
        if (item_size >= 8) {
          pair[0] = Word(item);
          pair[1] = Word(item + 4);
        }
        break;
      case 0x2008:
        // Only stored here; OnDataBlock sends it once the whole block has been accepted. A second
        // such item in the block replaces the first.
        escape_pending = 1;
        escape_code = 0x5029;
        escape_data.assign(item, item + item_size);
        break;
      case 0x2009: taken = EngineEscape(surface, 0x5033, item_size, item, 0, nullptr) != kFail; break;
      // Unknown ids are stepped over without failing the block.
      default: break;
    }
    if (!taken) ok = false;
    at += 8 + padded;
  }
  return ok ? size : kReceiveFailed;
}

bool DocumentInfoUni::ForwardEngineData(SURFOBJ* surface, DWORD size, const BYTE* data) {
  // Stricter than item 0x2009: here only an answer of 1 counts as taken, while there everything
  // but kFail does.
  return EngineEscape(surface, 0x5007, size, data, 0, nullptr) == 1;
}

// ---- escapes ----

bool CEscapeBase::IsInList(ULONG code, const ULONG* list) {
  // The list ends at its first 0, so 0 itself can never be found in it.
  for (; *list; ++list)
    if (*list == code) return true;
  return false;
}

ULONG CEscapeBase::QuerySupport(const void* in, ULONG in_size) {
  static constexpr ULONG kSupported[] = {kEscJobInfoBlock, kEscDataBlock, kEscDocQuery, kEscAnnounceSideJob,
                                         kEscSideJobName, 0};
  // Code 8 is QUERYESCSUPPORT, with the escape asked about in the first word. A 0 from here is not
  // final: DrvEscape then puts the same question to the engine.
  if (!in || in_size < 4) return 0;
  return IsInList(Word(static_cast<const BYTE*>(in)), kSupported) ? 1 : 0;
}

ULONG CEscapeBase::OnJobInfoBlock(COemPDEVUni* pdev, ULONG in_size, const void* in) {
  const auto* p = static_cast<const BYTE*>(in);
  // A record that arrives here sets record_loaded, which keeps OemMakeJobControl from filling the
  // record itself. A block with another mark, or one that comes while no document is open, is
  // dropped and still answered with 1.
  if (p && in_size >= 4 && Word(p) == kJobInfoBlockMark && pdev->document_info) {
    if (pdev->document_info->record.Deserialize(p + 4, in_size - 4)) pdev->document_info->record_loaded = true;
  }
  return 1;
}

ULONG CEscapeBase::OnDataBlock(SURFOBJ* surface, COemPDEVUni* pdev, ULONG in_size, const void* in, ULONG out_size,
                               void* out) {
  // While a side job's file is open, the data is that file's content, not a render block. One
  // complete write uses the file up: it is released, and the next block takes the path below. A
  // short write fails the call and keeps the file.
  if (pdev->create_job && pdev->side_job_file) {
    const DWORD written = pdev->side_job_file->Write(in, in ? in_size : 0);
    if (written < in_size) return kFail;
    pdev->side_job_file.reset();
    return 1;
  }
  DocumentInfoBase* info = pdev->document_info.get();
  if (!info) return 1;
  if (info->ReceiveBlock(pdev->Manager(), in_size, static_cast<const BYTE*>(in), surface) != in_size) return kFail;
  // This must follow ReceiveBlock, which is what stores the escape. The caller's output buffer
  // goes along, so the engine's answer reaches the caller directly.
  if (info->escape_pending &&
      EngineEscape(surface, info->escape_code, static_cast<DWORD>(info->escape_data.size()), info->escape_data.data(),
                   out_size, out) == kFail)
    return kFail;
  return 1;
}

ULONG CEscapeBase::OnQuery(DEVOBJ* devobj, COemPDEVUni* pdev, ULONG in_size, const void* in, ULONG out_size,
                           void* out) {
  // The query number is the first of the two input words. Queries 3, 4 and 5 return the size they
  // need and copy only into a buffer that is large enough, so a caller can ask for the size with a
  // null buffer first.
  if (in_size != 8 || !in) return kFail;
  auto* o = static_cast<BYTE*>(out);
  switch (Word(static_cast<const BYTE*>(in))) {
    case 2:
    case 6: {
      if (out_size != 8 || !out) return kFail;
      const DWORD query = Word(static_cast<const BYTE*>(in));
      // Query 2 answers 2 while a side job is announced but its document has not started (state
      // 1). Query 6 answers 1 once StartDocumentInfo has run (state 2 or 3).
      const DWORD answer = query == 2 ? (pdev->job_state == 1 ? 2 : 0)
                                      : (pdev->job_state == 2 || pdev->job_state == 3 ? 1 : 0);
      std::memcpy(o, &answer, 4);
      return 8;
    }
    case 3:
    case 4: {
      const DEVMODEW* d = devobj ? devobj->pPublicDM : nullptr;
      if (!d) return kFail;
      const DWORD query = Word(static_cast<const BYTE*>(in));
      const auto* base = reinterpret_cast<const BYTE*>(d);
      const DWORD public_size = d->dmSize;
      const DWORD extra = d->dmDriverExtra;
      DWORD core = 0;
      WORD stated = 0;
      // The two queries read the stated size at different offsets of the driver's extra bytes.
      // Extra data too short to hold the word leaves it 0, and the core part is then left out.
      if (query == 3 && extra >= 11) std::memcpy(&stated, base + public_size + 8, 2);
      if (query == 4 && extra >= 117) std::memcpy(&stated, base + public_size + 114, 2);
      // The size the core's part states is believed only as far as the
      // DEVMODE really reaches.
      core = std::min<DWORD>(stated, extra);
      const BYTE* plugin = nullptr;
      DWORD plugin_size = 0;
      // The PDEV's own copy is preferred to the part inside the DEVMODE. Its first word states its
      // size, which is cut to the bytes the copy really has.
      if (!pdev->PrivateCopy().empty()) {
        plugin = pdev->PrivateCopy().data();
        plugin_size = std::min<DWORD>(Word(plugin), static_cast<DWORD>(pdev->PrivateCopy().size()));
      } else if (devobj->pOEMDM) {
        // The core's private part lies inside the DEVMODE: its stated size
        // counts only as far as the DEVMODE reaches.
        plugin = static_cast<const BYTE*>(devobj->pOEMDM);
        const BYTE* end = base + public_size + extra;
        // The size word itself must lie inside the DEVMODE before it is read; a pointer outside
        // gives 0 and drops the part. With 100 bytes left and 400 stated, 100 are taken.
        plugin_size = plugin >= base + public_size && plugin + 4 <= end
                          ? std::min<DWORD>(Word(plugin), static_cast<DWORD>(end - plugin))
                          : 0;
      }
      // With dmSize 220, a core part of 600 and a plug-in part of 100 the answer is 920; a buffer
      // of 900 bytes is left untouched and 920 is still returned.
      const DWORD total = public_size + core + plugin_size;
      if (out && out_size >= total) {
        std::memcpy(o, base, public_size + core);
        if (plugin_size) std::memcpy(o + public_size + core, plugin, plugin_size);
      }
      return total;
    }
    case 5: {
      DocumentInfoBase* info = pdev->document_info.get();
      if (!info) return kFail;
      const DWORD size = static_cast<DWORD>(info->settings_block.size());
      if (out && out_size >= size && size) std::memcpy(o, info->settings_block.data(), size);
      return size;
    }
    default: return kFail;
  }
}

ULONG CEscapeBase::OnAnnounceSideJob(COemPDEVUni* pdev, ULONG in_size, const void* in) {
  // State 1 has to be set before the document starts: StartDocumentInfo turns it into 2 and then
  // does not look for a job-information file.
  if (in_size < 8 || !in || Word(static_cast<const BYTE*>(in)) != 1) return kFail;
  pdev->job_state = 1;
  return 1;
}

// Callers append the name to a folder by plain concatenation, so separators, colons and ".." are
// refused to keep the result inside that folder. A name such as "a..b" is refused too.
bool IsPlainFileName(const std::u16string& name) {
  return !name.empty() && name.find_first_of(u"\\/:") == std::u16string::npos && name.find(u"..") == std::u16string::npos;
}

ULONG CEscapeBase::OnSideJobName(COemPDEVUni* pdev, ULONG in_size, const void* in) {
  if (!pdev->create_job || in_size == 0 || !in) return 1;
  const auto* text = static_cast<const char16_t*>(in);
  // The text need not be terminated: the search stops at the buffer's end, and an odd last byte is
  // left out by the division.
  const size_t limit = in_size / sizeof(char16_t);
  std::u16string name(text, std::find(text, text + limit, u'\0'));
  // An earlier file is let go before the new name is judged, so a refused name or a failed open
  // leaves no file. The answer is 1 in those cases as well.
  pdev->side_job_file.reset();
  if (!IsPlainFileName(name)) return 1;
  const std::u16string folder = JobInfoFolder();
  if (folder.empty()) return 1;
  auto file = std::make_unique<CKvFile>();
  if (file->Open(folder + name, 1)) pdev->side_job_file = std::move(file);
  return 1;
}

ULONG CEscapeBase::Dispatch(SURFOBJ* surface, ULONG code, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  COemPDEVUni* pdev = PdevOf(surface);
  // Without a PDEV none of the private escapes can be served, and 0 lets the engine have the call.
  if (!pdev) return 0;
  switch (code) {
    case 8: return QuerySupport(in, in_size);
    case kEscJobInfoBlock: return OnJobInfoBlock(pdev, in_size, in);
    case kEscDataBlock: return OnDataBlock(surface, pdev, in_size, in, out_size, out);
    case kEscDocQuery: return OnQuery(DevobjOf(surface), pdev, in_size, in, out_size, out);
    case kEscAnnounceSideJob: return OnAnnounceSideJob(pdev, in_size, in);
    case kEscSideJobName: return OnSideJobName(pdev, in_size, in);
    case kEscPostScriptText: return OnPostScriptText();
    default: return 0;
  }
}

// ---- the job-information file ----

bool CEscapeStreamData::GetFileName(HANDLE printer, DWORD job_id, std::u16string& path) {
  JobInfoBuffer job(printer, job_id, 1);
  if (!job.Get() || !job.buffer) return false;
  const auto* info = reinterpret_cast<const JOB_INFO_1W*>(job.buffer);
  // The file is read for the job's own user only: the renderer runs as the
  // user whose job it renders, and the file must be that user's alone.
  WCHAR user[257] = {};
  // GetUserNameW counts in characters including the terminator, and Windows user names have at
  // most 256 characters.
  DWORD length = 257;
  if (!info->pUserName || !GetUserNameW(user, &length) || std::u16string(user) != std::u16string(info->pUserName))
    return false;
  CJobInfoFileName name;
  std::u16string file;
  if (name.SetKey(*info) != 0 || name.GetFileName(file) != S_OK || !IsPlainFileName(file)) return false;
  const std::u16string folder = JobInfoFolder();
  if (folder.empty()) return false;
  // Set only after every check has passed, so the caller's string is unchanged on failure.
  path = folder + file;
  return true;
}

int CEscapeStreamData::ReadAndDelete(IDeviceModelMgr* manager, DocumentInfoBase* info, const std::u16string& path,
                                     SURFOBJ* surface) {
  // The result is 0 when there is no file, -1 when it could not be read, and otherwise the block's
  // size. Load counts 0 as success, since a job need not have a file.
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return 0;
  CRenderSendData data;
  // Reads the block only from a file that the user alone can reach, and
  // deletes the file whatever its content.
  if (!ReadJobInfoFile(path, data)) return -1;
  const RenderSendBlock block = SerializedBlock(data);
  // What ReceiveBlock makes of the block does not alter the result. Without a document the file
  // has still been read, and so deleted.
  if (info && !block.empty()) info->ReceiveBlock(manager, static_cast<DWORD>(block.size()), block.data(), surface);
  return static_cast<int>(block.size());
}

bool CEscapeStreamData::Load(DEVOBJ* devobj, DWORD job_id, SURFOBJ* surface) {
  if (!devobj) return false;
  auto* pdev = static_cast<COemPDEVUni*>(devobj->pdevOEM);
  std::u16string path;
  if (!pdev || !GetFileName(devobj->hPrinter, job_id, path)) return false;
  return ReadAndDelete(pdev->Manager(), pdev->document_info.get(), path, surface) >= 0;
}

// ---- document hooks ----

void StartDocumentInfo(SURFOBJ* surface, DWORD job_id) {
  COemPDEVUni* pdev = PdevOf(surface);
  if (!pdev || !job_id) return;
  // Made before anything else, because the job id goes into its record and Load passes it to
  // ReceiveBlock. It replaces whatever an earlier document left. With a job id of 0 none is made,
  // and later data blocks find no document.
  pdev->document_info = std::make_unique<DocumentInfoUni>();
  LONG create_job = 0;
  if (pdev->Manager() && pdev->Manager()->GetIntValue("DocEventCreateJobType", &create_job) == S_OK && create_job == 1)
    pdev->create_job = 1;
  JobInfoRecord& record = pdev->document_info->record;
  if (record.TypeOf(1) == kJobInfoDword) record.SetDword(1, job_id);
  // An announced job goes from state 1 to 2 and skips the file, as its data comes through the
  // escapes. Any other document gets state 3 and reads the file, unless it only makes a side job.
  // create_job must therefore be settled above.
  if (pdev->job_state == 1) {
    pdev->job_state = 2;
  } else {
    pdev->job_state = 3;
    if (!pdev->create_job) {
      CEscapeStreamData stream;
      stream.Load(DevobjOf(surface), job_id, surface);
    }
  }
}

void EndDocumentInfo(SURFOBJ* surface) {
  // Frees the record, the data blocks and a stored escape together; OemGetDocumentInfoStrings
  // returns 0 from here on.
  if (COemPDEVUni* pdev = PdevOf(surface)) pdev->document_info.reset();
}

ULONG DrvEscape(SURFOBJ* surface, ULONG escape, ULONG in_size, PVOID in, ULONG out_size, PVOID out) {
  // Building blocks and strings can throw, and the caller is the graphics engine, so exceptions
  // end here as kFail. The private escapes are tried first, and only those answered with 0 are
  // passed on and traced.
  try {
    CEscapeBase escapes;
    const ULONG own = escapes.Dispatch(surface, escape, in_size, in, out_size, out);
    if (own != 0) return own;
    QdvTraceIn("DrvEscape");
    const ULONG result = QdvDrvEscape(surface, escape, in_size, in, out_size, out);
    QdvTraceOut("DrvEscape RetValue = %ld", static_cast<long>(static_cast<LONG>(result)));
    QdvTraceElapsed("DrvEscape");
    return result;
  } catch (...) {
    return kFail;
  }
}

}  // namespace Kvpf

// ---- the engine's bridge ----

int OemGetDocumentInfoStrings(Kvpf::COemPDEVUni* pdev, QdvDocumentInfoStrings* record) {
  if (!pdev || !record || !pdev->document_info) return 0;
  const Kvpf::JobInfoRecord& j = pdev->document_info->record;
  // Copies one text item with its terminator. An unset item gives an empty string; one that is not
  // text, cannot be read or is too long leaves the field as the caller had it. A field of 16 takes
  // at most 15 characters, never a truncated text.
  auto copy = [&](int item, WCHAR* field, size_t chars) {
    if (j.TypeOf(item) != Kvpf::kJobInfoText) return;
    std::u16string text;
    if (j.IsSet(item) && !j.GetStringW(item, text)) return;
    if (text.size() >= chars) return;
    std::memcpy(field, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  };
  copy(5, record->item5, 261);
  copy(2, record->item2, 261);
  copy(6, record->item6, 16);
  copy(3, record->item3, 257);
  copy(4, record->item4, 261);
  return 1;
}

int OemPrepareJobSettings(Kvpf::CDeviceModelMgr* manager, Kvpf::JobInfoRecord* record) {
  if (!manager || !record) return 0;
  std::string pdl;
  // PostScript output, or a PDL that cannot be read, leaves the settings alone.
  if (manager->GetValue("PDLKind", pdl) != S_OK || pdl == "PS") return 0;
  int result = 0;
  // The bin is applied and the print-start rules run again before OutputMethod is read below, so
  // that test sees the final value. The result reports only whether a bin was applied, not the
  // change to OffsetStacking.
  if (Kvpf::ApplySystemMailboxBin(manager, record->GetString(Kvpf::kJobItemOutputMethod))) {
    manager->ReapplyPrintSettings();
    result = 1;
  }
  std::string method;
  if (manager->GetValue("OutputMethod", method) == S_OK && method.find("MailBin") != std::string::npos)
    manager->SetValue("OffsetStacking", "None");
  return result;
}

int OemMakeJobControl(Kvpf::COemPDEVUni* pdev, std::string* text, int start, INT* extra) {
  if (!pdev || !text || !pdev->Manager()) return 0;
  Kvpf::CDeviceModelMgr* manager = pdev->Manager();
  // The document's record: the application side's when its document events
  // sent one. Without it the record is filled here, as the document events
  // fill theirs: from the printer, the spooler's job (its id is in the
  // record since the document started), the system and the settings. The
  // user details the escapes gave the document stay.
  Kvpf::JobInfoRecord unstarted;
  // With no document open a temporary record stands in; it lives until this call returns, which
  // covers both makers that point to it.
  Kvpf::JobInfoRecord* record = pdev->document_info ? &pdev->document_info->record : &unstarted;
  if (!pdev->document_info || !pdev->document_info->record_loaded) {
    record->SetUtf8(Kvpf::IsPjlUtf8Enabled(manager));
    record->SetManager(manager);
    record->FillFromPrinter(pdev->Printer());
  }
  // Has to run before the makers are built, since they work from the manager whose settings it may
  // change.
  OemPrepareJobSettings(manager, record);
  std::string made;
  // The special-pages ticket goes first, straight ahead of the UEL.
  if (start) {
    Kvpf::CVPIFMaker vpif(manager, record);
    if (vpif.IsEnabled()) vpif.Make(made);
  }
  Kvpf::JobAttrMaker maker(manager, record, extra);
  // The caller's text is replaced only when something was made. If the job attributes fail, a
  // ticket already in made is discarded with them.
  if (!(start ? maker.Make(made) : maker.MakeTrailer(made)) || made.empty()) return 0;
  *text = std::move(made);
  return 1;
}
