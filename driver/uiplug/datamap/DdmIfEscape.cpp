/*
 * Answers numbered requests from an outside program, each a header followed by a data area, about
 * one printer's default settings. CreateDdmIfContext starts a session on function 1000; after that
 * DispatchDdmIf checks the header, renews the helper and hands the block to Dispatch. Function
 * 1001 has to come before most others: it copies the printer's DEVMODE into the session and loads
 * a device model manager that points into that copy. Class 1 requests tell sizes, class 2 reads
 * and class 3 changes the session's state. The edits reach the printer's defaults when function
 * 1002 commits them, while retrieving installed options and copying out document properties write
 * at once.
 */
#include "DdmIfEscape.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "AdcInfomationControl.h"
#include "DdmAdapters.h"
#include "DdmDataMgr.h"
#include "DevCaps.h"
#include "FontSubstitute.h"
#include "WatermarkLists.h"
#include "features/FeatureHelpers.h"
#include "model/DataMgr.h"
#include "description/DxdSingleton.h"
#include "pal/errors.h"
#include "pal/files.h"
#include "pal/handles.h"
#include "pal/registry.h"
#include "pal/spooler.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "pal/sync.h"
#include "settings/DevmodeHandler.h"
#include "settings/PrivateDevmode.h"
#include "settings/SwbInfo.h"
#include "util/CoreUtil.h"
#include "util/Environment.h"
#include "util/PrinterData.h"

namespace Kvpf {

const WCHAR kDdmIfMutexPostScript[] = u"Local\\Mutex for DDM IF";
const WCHAR kDdmIfMutexUnidrv[] = u"Local\\Mutex for UniDrv DDM IF";

namespace {

// Size of the plug-in's part of a DEVMODE made here because the printer has
// none of the driver's stored, when the model's own size cannot be had.
constexpr DWORD kPrivatePartSize = 1024;

// External item numbers of the stamping settings listed by the list query,
// and the fixed list of type 4.
constexpr WORD kStampItems[] = {297, 299, 300, 301, 302, 303, 304, 455, 456};
// Four WORDs make 8 bytes, and the size query for type 4 in Dispatch answers with a literal 8: a
// change in the number of items must be made there too.
constexpr WORD kFixedItems[] = {545, 546, 547, 548};

// Copies byte by byte because the fields lie at offsets inside a caller's buffer, where nothing
// guarantees the alignment that a cast pointer would need.
template <typename T>
T Load(const BYTE* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}
// T decides how many bytes are written, so callers name it or cast the value wherever the width of
// the field matters.
template <typename T>
void Store(BYTE* p, T value) {
  std::memcpy(p, &value, sizeof value);
}

// The result takes the first four bytes of the answer, which the request header leaves unread; the
// size goes to offset 12, the same place the request carries its own.
void WriteResult(const DdmIfBlock& block, INT result) { Store(block.out, result); }
void WriteSize(const DdmIfBlock& block, DWORD size) { Store(block.out + 12, size); }

// The printer's DEVMODE of a printer information level (2: pDevMode, 8: the
// shared default); empty when there is none.
std::vector<BYTE> PrinterDevmode(HANDLE printer, DWORD level) {
  // Returns a copy of the bytes, since the DEVMODE pointer leads into the buffer of the local info
  // and must not outlive it.
  PrinterInfoBuffer info(printer);
  info.level = static_cast<WORD>(level);
  if (!info.Get() || !info.buffer) return {};
  const DEVMODEW* dm = level == 8 ? reinterpret_cast<const PRINTER_INFO_8W*>(info.buffer)->pGlobalDevMode
                                  : reinterpret_cast<const PRINTER_INFO_2W*>(info.buffer)->pDevMode;
  // A record that ends before dmFormName lacks some of the basic public fields and counts as no
  // DEVMODE at all.
  if (!dm || dm->dmSize < offsetof(DEVMODEW, dmFormName)) return {};
  const BYTE* bytes = reinterpret_cast<const BYTE*>(dm);
  // The driver's private bytes follow directly after the public part, so the whole record is
  // dmSize plus dmDriverExtra bytes long.
  return std::vector<BYTE>(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
}

}  // namespace

// Tries to create the mutex and looks at whether one of that name was there already; the handle is
// closed again at once, so this call does not keep the name alive. If the mutex cannot be created
// or opened, the answer is false.
bool IsDdmIfMutexHeld(bool postscript) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, postscript ? kDdmIfMutexPostScript : kDdmIfMutexUnidrv);
  // An existing mutex still gives a valid handle; the last error alone tells the two cases apart,
  // and it must be read before CloseHandle can change it.
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  if (mutex) CloseHandle(mutex);
  return mutex && existed;
}

// Reads the fixed fields into the caller's header and checks the claimed size against the buffer
// it concerns. kNoHeader means that not even a result can be written back; kOverrun means the
// header was read but its data area does not fit.
DdmIfBlockCheck ReadDdmIfHeader(const DdmIfBlock& block, DdmIfHeader& header) {
  if (!block.in || !block.out || block.in_size < kDdmIfHeaderSize || block.out_size < kDdmIfHeaderSize)
    return DdmIfBlockCheck::kNoHeader;
  header.request_class = Load<SHORT>(block.in + 4);
  header.function = Load<SHORT>(block.in + 6);
  header.parameter = Load<INT>(block.in + 8);
  header.size = Load<DWORD>(block.in + 12);
  // Added in 64 bits: a claimed size of 0xFFFFFFFF would wrap in 32 bits to one less than the
  // header size and pass the tests below.
  const uint64_t end = uint64_t{kDdmIfHeaderSize} + header.size;
  // Class 3 brings data in and class 2 takes data out, so each is measured against its own buffer.
  // The other classes have no data area, and their size field is not checked.
  if (header.request_class == 3 && end > block.in_size) return DdmIfBlockCheck::kOverrun;
  if (header.request_class == 2 && end > block.out_size) return DdmIfBlockCheck::kOverrun;
  return DdmIfBlockCheck::kOk;
}

// ---------------------------------------------------------------- context

DdmIfContext::DdmIfContext(HANDLE printer, IPrintCoreHelper* helper, int kind)
    : helper_(helper), printer_(printer), kind_(kind) {}

// Ends the session without committing: the temporary property file and the session's watermark key
// go away, and edits not committed are lost. The printer handle is borrowed and stays open.
DdmIfContext::~DdmIfContext() {
  if (!ddm_file_.empty()) DeleteFileW(ddm_file_.c_str());
  DropOwnWatermarks();
  // The manager goes first because it was given a raw pointer to the private part, and both lead
  // into devmode_, which is destroyed after this body.
  manager_.reset();
  private_part_.reset();
}

// The helper can differ from one request to the next, so the manager is given the current one
// before each dispatch. Without a manager the helper is just remembered, and SetupManager hands it
// over later.
void DdmIfContext::TakeHelper(IPrintCoreHelper* helper, bool postscript) {
  if (helper == helper_) return;
  helper_ = helper;
  if (!manager_) return;
  if (postscript)
    manager_->SetCoreHelperPS(static_cast<IPrintCoreHelperPS*>(helper));
  else
    manager_->SetCoreHelperUni(static_cast<IPrintCoreHelperUni*>(helper));
  // The manager was initialised with the former helper, so it is initialised again over the same
  // DEVMODE.
  manager_->Reinit(1);
}

// Builds the manager over the session's DEVMODE, which must be filled already; part must point
// into it. A false result can leave manager_ and private_part_ half set up, and DocDataOpen clears
// them.
bool DdmIfContext::SetupManager(BYTE* part, DWORD part_size, bool postscript) {
  CDeviceDescription_PlugIn* description = nullptr;
  try {
    description = CDXDSingleton::GetInstance().GetDescription(printer_);
  } catch (...) {
    return false;
  }
  if (!description) return false;
  auto* dm = devmode();
  manager_.reset(new (std::nothrow) CDeviceModelMgrDdm());
  if (!manager_) return false;
  // The context is handed the part by address, so devmode_ must not be reallocated while it lives.
  private_part_ = std::make_unique<CPrivateDevmodeContext>(part, part_size);
  if (helper_) {
    if (postscript)
      manager_->SetCoreHelperPS(static_cast<IPrintCoreHelperPS*>(helper_));
    else
      manager_->SetCoreHelperUni(static_cast<IPrintCoreHelperUni*>(helper_));
  }
  // Description, both DEVMODE parts and the printer handle have to be in place before Init, which
  // works from them.
  manager_->SetDescription(description);
  manager_->SetPublicDevmode(dm);
  manager_->SetPrivateDevmode(private_part_.get());
  manager_->SetPrinterHandle(printer_);
  return manager_->Init(1) == S_OK;
}

// A DEVMODE of the driver's own for a printer that has none stored: the
// public defaults, an empty private part of the core (it names its own size)
// and the plug-in's part, whose document settings take the model's defaults
// once the manager is loaded.
namespace {

// The part takes the model's size: a fixed size smaller than the model's
// settings would leave them all unreadable.
std::vector<BYTE> FreshDevmode(const std::vector<BYTE>& stored, bool postscript, HANDLE printer) {
  // The record is laid out as public part, core part, plug-in part. With PostScript and a plug-in
  // part of 1024 bytes, dmDriverExtra becomes 120 + 1024 = 1144.
  const DWORD core_size = postscript ? 120 : 16;
  DWORD part_size = CDevmodeHandler(printer, kMergeModeUserInterface).GetPrivateSize();
  // The lower bound leaves room for the PrivateDevmode header copied in at the end; a size outside
  // the range falls back to the fixed one.
  if (part_size < sizeof(PrivateDevmode) || part_size > kStoredDefaultMax) part_size = kPrivatePartSize;
  std::vector<BYTE> made(sizeof(DEVMODEW) + core_size + part_size);
  auto* dm = reinterpret_cast<DEVMODEW*>(made.data());
  if (!stored.empty()) {
    const auto* old = reinterpret_cast<const DEVMODEW*>(stored.data());
    // Public fields of a stored record are kept even when its private part was not usable. The
    // length is the smallest of what the record claims, what this structure holds and what was
    // really stored.
    std::memcpy(dm, old, std::min<size_t>({old->dmSize, sizeof(DEVMODEW), stored.size()}));
  }
  // Set after the copy, which would otherwise bring back the old record's sizes.
  dm->dmSpecVersion = DM_SPECVERSION;
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = static_cast<WORD>(core_size + part_size);
  BYTE* core = made.data() + sizeof(DEVMODEW);
  // The core part states its own size in a WORD, at offset 114 for PostScript and at offset 8 for
  // Unidrv.
  Store<WORD>(core + (postscript ? 114 : 8), static_cast<WORD>(core_size));
  PrivateDevmode header{};
  // Size, signature and version each stand twice in the header, and both copies have to be filled
  // with the same value.
  header.size = header.size_copy = part_size;
  header.signature = header.signature_copy = kPrivateDevmodeSignature;
  header.version = header.version_copy = kDevmodeVersionCurrent;
  std::memcpy(core + core_size, &header, sizeof header);
  return made;
}

}  // namespace

// Where the session's document-security blob is read and written: the
// user's key for the user's defaults, printer data for the global ones.
DWORD SwbSource(int kind) { return kind == 1 ? CSwbInfo::kPrinterData : CSwbInfo::kUserKey; }

// Opens the session once: a second call fails and leaves the open state alone. Kind 1 edits the
// printer's shared default (level 8), other kinds start from the printer's level 2 DEVMODE. After
// a failure devmode_ is empty again, so the open can be repeated.
INT DdmIfContext::DocDataOpen(bool postscript) {
  if (!devmode_.empty()) return kDdmIfFailure;
  devmode_ = PrinterDevmode(printer_, kind_ == 1 ? 8 : 2);
  const DWORD core_kind = postscript ? kCorePScript5 : kCoreUnidrv;
  // A stored DEVMODE without the plug-in's part also counts as fresh; its public fields then carry
  // over into the new record.
  const bool fresh = devmode_.empty() || !FindPrivateDevmode(devmode(), core_kind);
  if (fresh) devmode_ = FreshDevmode(devmode_, postscript, printer_);
  DWORD available = 0;
  // Looked up again because FreshDevmode may have replaced the vector, and because the manager
  // needs the number of bytes available. From here on devmode_ has to keep its storage.
  PrivateDevmode* part = FindPrivateDevmode(devmode(), core_kind, &available);
  if (!part || !SetupManager(reinterpret_cast<BYTE*>(part), available, postscript)) {
    manager_.reset();
    private_part_.reset();
    devmode_.clear();
    return kDdmIfFailure;
  }
  // Settings are loaded before the steps below, which read watermarks, margins, the security blob
  // and fonts through the manager.
  manager_->LoadSettings(printer_, kind_ == 1 ? 1 : 2, 1, 0);
  CopyOwnWatermarks();
  if (manager_->GetOptionKeywords("MarginsEntryList", margins_entries_, 0) != S_OK) margins_entries_.clear();
  // The document-security settings of the defaults the session edits: the
  // user's, or the printer's for its global defaults.
  blob_.clear();
  if (CSwbInfo* swb = manager_->GetSwbInfo(); swb && swb->Load(printer_, SwbSource(kind_))) blob_ = swb->GetData();
  ReadFontSubstitutes();
  // In a fresh record the features whose first *OEMDataType: value is OEMDM_MUST are set to their
  // DefaultOption. This comes after LoadSettings, so for these features the model's default wins
  // over what was loaded.
  if (fresh) {
    std::vector<std::string> features;
    manager_->GetFeatureKeywords(features);
    for (const std::string& feature : features) {
      std::vector<std::string> where, option;
      if (manager_->GetFeatureAttributeValues(feature, "*OEMDataType:", where) != S_OK || where.empty() ||
          where[0] != "OEMDM_MUST")
        continue;
      if (manager_->GetFeatureAttributeValues(feature, "DefaultOption", option) == S_OK && !option.empty())
        manager_->SetValue(feature, option[0]);
    }
  }
  return kDdmIfOk;
}

// Writes the session back: settings and DEVMODE first, then fonts, watermarks, the security blob
// and the kept capability answers. The later steps run only if SetPrinterW succeeded. If one of
// them fails the result is a failure, but what was written before it stays.
INT DdmIfContext::DocDataCommit(INT flags, bool postscript) {
  if (!manager_ || devmode_.empty()) return kDdmIfFailure;
  const bool by_name = (flags & 1) != 0;
  // The shared default belongs to the administrator: it is written only
  // through a printer opened for that.
  if (kind_ == 1 && !by_name) return kDdmIfFailure;
  HANDLE printer = printer_;
  HANDLE opened = nullptr;
  // Bit 0 of the flags asks for a second handle with full access, opened by the printer's name,
  // instead of the one the session was created with.
  if (by_name) {
    PrinterInfoBuffer info(printer_);
    info.level = 2;
    if (!info.Get() || !info.buffer) return kDdmIfFailure;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(reinterpret_cast<PRINTER_INFO_2W*>(info.buffer)->pPrinterName, &opened, &defaults))
      return kDdmIfFailure;
    printer = opened;
  }
  // The user's own defaults say so in themselves.
  if (kind_ != 1) manager_->SetValue("PrinterPreference", "True");
  // The print-time and printer-wide settings first, then the defaults' own.
  manager_->SaveSettings(printer, 0);
  manager_->SaveSettings(printer, 4);
  manager_->SaveSettings(printer, kind_ == 1 ? 1 : 2);
  // SetPrinterW takes the bytes of the session's copy, so it has to follow the saves above. Level
  // 8 sets the default shared by all users, level 9 that of the current user.
  BOOL written = FALSE;
  if (kind_ == 1) {
    PRINTER_INFO_8W info{devmode()};
    written = SetPrinterW(printer, 8, reinterpret_cast<LPBYTE>(&info), 0);
  } else {
    PRINTER_INFO_9W info{devmode()};
    written = SetPrinterW(printer, 9, reinterpret_cast<LPBYTE>(&info), 0);
  }
  if (written) WriteFontSubstitutes();
  if (written && !WriteBackOwnWatermarks()) written = FALSE;
  // An empty blob means there is nothing to write; a stored one is left as it is rather than
  // deleted.
  if (written && !blob_.empty()) {
    CSwbInfo* swb = manager_->GetSwbInfo();
    if (!swb) {
      written = FALSE;
    } else {
      swb->SetData(blob_);
      if (!swb->Save(printer, SwbSource(kind_))) written = FALSE;
    }
  }
  // The capability answers kept for the defaults just written: the
  // printer's for its global defaults, the user's for the user's.
  if (written) {
    // Answers kept from before would still describe the old defaults, so they are worked out again
    // from the settings just written.
    CDevCaps_Handler caps(manager_.get(), postscript, printer, kind_ != 1);
    caps.RefreshList(kSheetRefreshList, static_cast<DWORD>(std::size(kSheetRefreshList)),
                     kind_ == 1 ? kStorePrinter : kStoreUser, true);
  }
  // Closes only the handle opened here; printer_ belongs to the caller.
  if (opened) ClosePrinter(opened);
  return written ? kDdmIfOk : kDdmIfFailure;
}

// ---------------------------------------------------------------- font substitution

// The printer's table as the session's texts: each TrueType font that a
// device font replaces, in the ANSI code page. The table is asked whole
// where the variant keeps it, and font by font for the fonts of the screen.
void DdmIfContext::ReadFontSubstitutes() {
  // Rebuilds texts_ from nothing. A font missing from it means that the font prints as itself, and
  // WriteFontSubstitutes relies on that meaning.
  texts_.clear();
  CDdmDataMgr data(manager_.get());
  const std::unique_ptr<CFontSubstitute> fonts(CFontSubstitute::Create(data.get(), printer_));
  if (!fonts) return;
  fonts->LoadTable();
  const std::u16string none = fonts->DontSubstituteText();
  CFontSubstitute::Table table;
  fonts->GetTable(table);
  // Fonts of the screen that the table does not hold yet are asked for one by one; entries already
  // read are not asked again.
  std::vector<std::u16string> truetype;
  if (fonts->GetTrueTypeFonts(truetype) == S_OK)
    for (const std::u16string& font : truetype)
      if (!table.count(font)) fonts->GetSubstitute(font, table[font]);
  // Left out are fonts with no device font and fonts whose entry is the text for no substitution,
  // so the caller sees real replacements only.
  for (const auto& [font, device] : table)
    if (!device.empty() && device != none) texts_[WideToAnsi(font)] = WideToAnsi(device);
}

// The session's texts become the printer's table: a TrueType font the texts
// leave out prints as itself.
void DdmIfContext::WriteFontSubstitutes() {
  CDdmDataMgr data(manager_.get());
  const std::unique_ptr<CFontSubstitute> fonts(CFontSubstitute::Create(data.get(), printer_));
  if (!fonts) return;
  // The existing table is loaded first, because fonts that were replaced before and have now
  // disappeared from texts_ must be found in order to be reset.
  fonts->LoadTable();
  CFontSubstitute::Table table;
  fonts->GetTable(table);
  std::vector<std::u16string> truetype;
  // The emplace adds fonts the table lacks and leaves present entries unchanged; only the names
  // matter in the loop that follows.
  if (fonts->GetTrueTypeFonts(truetype) == S_OK)
    for (const std::u16string& font : truetype) table.emplace(font, std::u16string());
  // With Arial in the table but not in texts_, Arial is set to the text for no substitution. The
  // session's own pairs are set after that.
  for (const auto& entry : table)
    if (!texts_.count(WideToAnsi(entry.first))) fonts->SetSubstitute(entry.first, fonts->DontSubstituteText());
  for (const auto& [font, device] : texts_) fonts->SetSubstitute(AnsiToWide(font), AnsiToWide(device));
  // The calls above change the loaded table; this one stores it.
  fonts->SaveTable();
}

// ---------------------------------------------------------------- document properties

bool DdmIfContext::IsDocumentPropertyFile(const std::u16string& path) const {
  // Decides whether a path found in a DEVMODE may be used as the property file. The path can come
  // from the outside program, so LoadDocumentProperties asks here before it reads.
  if (path.empty()) return false;
  // The session's own file is recognised by name, without regard to case, because its prefix is
  // not the one tested below.
  if (!ddm_file_.empty() && _wcsicmp(path.c_str(), ddm_file_.c_str()) == 0) return true;
  // Another file has to be one of the driver's temporary files with the prefix kv and has to
  // exist.
  return IsDriverTempFile(path, u"kv") && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Writes the settings of kind 6 and then the security blob, if there is one. Callers see to it
// that DocPropFileName names an accepted file beforehand, and that a manager exists.
void DdmIfContext::SaveDocumentProperties() {
  manager_->SaveSettings(printer_, 6);
  if (CSwbInfo* swb = manager_->GetSwbInfo(); swb && !blob_.empty()) {
    swb->SetData(blob_);
    swb->Save(printer_, CSwbInfo::kDocPropFile);
  }
}

// Takes over the file named by the DEVMODE just received. With no accepted name nothing happens
// and the request still succeeds; blob_ changes only when the file yields one.
void DdmIfContext::LoadDocumentProperties() {
  std::u16string path;
  if (manager_->GetValueW("DocPropFileName", path) != S_OK || !IsDocumentPropertyFile(path)) return;
  manager_->LoadSettings(printer_, 6, 1, 0);
  if (CSwbInfo* swb = manager_->GetSwbInfo(); swb && swb->Load(printer_, CSwbInfo::kDocPropFile))
    blob_ = swb->GetData();
}

// Hands out the DEVMODE together with a property file. Bit 1 of the flags uses a file of the
// session's own, otherwise the DEVMODE must name an accepted file already. The caller has checked
// that out holds devmode_.size() bytes.
INT DdmIfContext::CopyDevmodeWithDocumentProperties(INT flags, BYTE* out) {
  std::u16string named;
  if (manager_->GetValueW("DocPropFileName", named) != S_OK) named.clear();
  if (flags & 2) {
    // One file serves the whole session: it is made on first use, written again on later calls and
    // deleted by the destructor, so a receiver must read it before the session ends.
    if (ddm_file_.empty()) {
      const std::u16string folder = UserTempFolder();
      WCHAR name[MAX_PATH] = {};
      // With 0 as the number GetTempFileNameW picks a free name and also creates the file, which
      // reserves the name.
      if (folder.empty() || GetTempFileNameW(folder.c_str(), u"ddm", 0, name) == 0) return kDdmIfFailure;
      ddm_file_ = name;
    }
    // Named in the copy handed out; the session's DEVMODE keeps its own
    // bytes (its name may be empty, which no setter writes back).
    const std::vector<BYTE> kept = devmode_;
    if (manager_->SetValueW("DocPropFileName", ddm_file_) != S_OK) return kDdmIfFailure;
    SaveDocumentProperties();
    // Copied while the name is still set, then the session's bytes are put back.
    std::memcpy(out, devmode_.data(), devmode_.size());
    // Restored by copying into the same storage; assigning another vector could move the bytes the
    // manager points to.
    std::memcpy(devmode_.data(), kept.data(), kept.size());
    return kDdmIfOk;
  }
  if (!IsDocumentPropertyFile(named)) return kDdmIfFailure;
  SaveDocumentProperties();
  std::memcpy(out, devmode_.data(), devmode_.size());
  return kDdmIfOk;
}

// ---------------------------------------------------------------- all settings

DWORD DdmIfContext::AllSettingsSize() {
  // The block is 8 bytes of head, 12 bytes per item and then the values. Two items with values of
  // 4 and 32 bytes need 8 + 24 + 36 = 68.
  std::vector<WORD> ids;
  manager_->DdmGetFunctionIds(ids);
  uint64_t size = 8 + 12 * uint64_t{ids.size()};
  for (WORD id : ids) size += manager_->DdmGetValueSize(id, nullptr);
  // A size beyond 32 bits is reported as 0, which GetAllSettings refuses because it wants at least
  // 8.
  return size > 0xFFFFFFFFu ? 0 : static_cast<DWORD>(size);
}

// The values come from the manager's current settings, which are this
// context's DEVMODE copy.
INT DdmIfContext::GetAllSettings(BYTE* area, DWORD size) {
  // The area must have exactly the size the size query gives now; if the settings changed that
  // size in between, the program has to ask again.
  if (size != AllSettingsSize() || size < 8) return kDdmIfFailure;
  std::vector<WORD> ids;
  manager_->DdmGetFunctionIds(ids);
  const uint64_t entries_end = 8 + 12 * uint64_t{ids.size()};
  // The head stores the number of items in a WORD.
  if (ids.size() > 0xFFFF || entries_end > size) return kDdmIfFailure;
  const DWORD total = size - static_cast<DWORD>(entries_end);
  BYTE* values = area + entries_end;
  // Cleared first, so unused head bytes, skipped passwords and the rest of short values go out as
  // zeros.
  std::memset(area, 0, size);
  Store<WORD>(area, static_cast<WORD>(ids.size()));
  Store<DWORD>(area + 4, total);
  DWORD offset = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    const WORD id = ids[i];
    INT size_class = 0;
    const DWORD value_size = manager_->DdmGetValueSize(id, &size_class);
    BYTE* entry = area + 8 + 12 * i;
    Store<WORD>(entry, FunctionIdToExternalItem(id));
    // The type in the block is the size class plus one, matching the 1 for integers, 2 for strings
    // and 3 for fonts that SetAllSettings tests.
    Store<WORD>(entry + 2, static_cast<WORD>(size_class + 1));
    Store<DWORD>(entry + 4, value_size);
    // Offsets count from the start of the value area, not of the block: values of 4 and 32 bytes
    // lie at 0 and 4.
    Store<DWORD>(entry + 8, offset);
    // At least as large as a LOGFONTA, so that an integer or a font can be put in whole even when
    // the item states a smaller size; copy then limits what goes out.
    std::vector<BYTE> value(std::max<DWORD>(value_size, sizeof(LOGFONTA)));
    DWORD copy = value_size;
    if (size_class == kDdmSizeInteger) {
      INT v = 0;
      manager_->DdmGetInteger(nullptr, 0, id, &v);
      Store(value.data(), v);
      copy = std::min<DWORD>(value_size, 4);
    } else if (size_class == kDdmSizeString) {
      // Passwords stay in the driver: an outside program may set them but
      // never reads them back, not even in their protected form.
      CDdmAdapter* adapter = manager_->DdmAdapterOf(id);
      if (value_size && !dynamic_cast<CDdmAdpt_Password*>(adapter)) {
        UINT length = value_size;
        manager_->DdmGetStringA(nullptr, 0, id, reinterpret_cast<char*>(value.data()), &length);
      }
    } else if (size_class == kDdmSizeLogfont) {
      LOGFONTA font{};
      manager_->DdmGetLogfontA(id, &font);
      std::memcpy(value.data(), &font, sizeof font);
      copy = std::min<DWORD>(value_size, sizeof font);
    }
    // Sizes are asked for a second time in this loop, so the running total is checked against the
    // room computed from the first time.
    if (uint64_t{offset} + value_size > total) return kDdmIfFailure;
    std::memcpy(values + offset, value.data(), copy);
    offset += value_size;
  }
  return kDdmIfOk;
}

// Checks the block without touching any setting. The entries point into area and are valid only as
// long as it is.
bool ParseAllSettingsBlock(const BYTE* area, DWORD size, std::vector<DdmIfSettingEntry>& entries) {
  entries.clear();
  if (!area || size <= 7) return false;
  const WORD count = Load<WORD>(area);
  const DWORD total = Load<DWORD>(area + 4);
  const uint64_t entries_end = 8 + 12 * uint64_t{count};
  // Head, entries and values must fill the block exactly: 2 items and 36 value bytes need a size
  // of 8 + 24 + 36 = 68, neither more nor less.
  if (entries_end + total != size) return false;
  entries.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const BYTE* e = area + 8 + 12 * i;
    DdmIfSettingEntry& entry = entries[i];
    entry.item = Load<WORD>(e);
    entry.type = Load<WORD>(e + 2);
    entry.size = Load<DWORD>(e + 4);
    entry.offset = Load<DWORD>(e + 8);
    // Every value must lie in the value area before anything is written.
    if (uint64_t{entry.offset} + entry.size > total || (entry.type == 1 && entry.size < 4)) {
      // Emptied so that a caller cannot pick up the entries accepted before the bad one.
      entries.clear();
      return false;
    }
    entry.value = area + entries_end + entry.offset;
  }
  return true;
}

// Applies a block in its own order and then settles paper and colour. The whole block is parsed
// first, so a malformed one changes nothing. Single settings that the manager refuses do not
// change the result.
INT DdmIfContext::SetAllSettings(const BYTE* area, DWORD size, bool postscript) {
  std::vector<DdmIfSettingEntry> entries;
  if (!ParseAllSettingsBlock(area, size, entries)) return kDdmIfFailure;
  // The manager's current settings are the context's DEVMODE copy.
  DEVMODEW* const dm = nullptr;
  const DWORD dm_size = 0;
  INT colour_before = 0, memory = 0, mono_level = 0;
  // Read before the loop, because the loop may overwrite these values and the comparisons need the
  // old ones.
  manager_->DdmGetInteger(dm, dm_size, 270, &colour_before);
  if (!postscript) {
    manager_->DdmGetInteger(dm, dm_size, 4355, &memory);
    manager_->DdmGetInteger(dm, dm_size, 8210, &mono_level);
  }
  bool paper_given = false, colour_given = false;
  INT paper = 0, colour = 0, colour_mode = 0;
  // Tests in this loop use the external item numbers of the block, while the manager's calls take
  // function ids; hence the conversion at each call. Entries of other types are passed over.
  for (const DdmIfSettingEntry& e : entries) {
    const BYTE* value = e.value;
    if (e.type == 1) {
      const INT v = Load<INT>(value);
      // Under Unidrv the installed memory (803) and item 1428 are written
      // only when the block changes them.
      if (!postscript && ((e.item == 803 && v == memory) || (e.item == 1428 && v == mono_level))) continue;
      // A changed colour value from 4 to 9 is remembered here and settled after the loop, because
      // its meaning depends on item 9490, which may stand later in the block.
      if (e.item == 270 && v != colour_before && v >= 4 && v <= 9) colour_given = true, colour = v;
      if (e.item == 9490) colour_mode = v;
      manager_->DdmSetInteger(dm, dm_size, ExternalItemToFunctionId(e.item), v);
      if (e.item == 8) paper_given = true, paper = v;
    } else if (e.type == 2) {
      const WORD id = ExternalItemToFunctionId(e.item);
      // A password is handed out empty (see the get): an empty one coming
      // back is the block as read, not a password to clear.
      if (dynamic_cast<CDdmAdpt_Password*>(manager_->DdmAdapterOf(id)) && (e.size == 0 || value[0] == 0)) continue;
      manager_->DdmSetStringA(dm, dm_size, id, reinterpret_cast<const char*>(value), e.size);
    } else if (e.type == 3) {
      LOGFONTA font{};
      // A shorter value leaves the remaining fields of the font at zero, and a longer one is cut.
      std::memcpy(&font, value, std::min<DWORD>(e.size, sizeof font));
      manager_->DdmSetLogfontA(ExternalItemToFunctionId(e.item), &font);
    }
  }
  // The paper decides what the paper-dependent settings may be: it goes last.
  if (paper_given) manager_->DdmSetInteger(dm, dm_size, 8, paper);
  // With 9490 equal to 1 the value goes to function 29259, counted from 0: a 6 becomes 2.
  // Otherwise 270 gets back the value it had before the block, as the loop has already overwritten
  // it.
  if (colour_given) {
    if (colour_mode != 1)
      manager_->DdmSetInteger(dm, dm_size, 270, colour_before);
    else
      manager_->DdmSetInteger(dm, dm_size, 29259, colour - 4);
  }
  return kDdmIfOk;
}

// Keeps the items for which the manager has an adapter, in the order of kStampItems. The size
// query and the list both call this, so they agree.
std::vector<WORD> DdmIfContext::PresentStampItems() {
  std::vector<WORD> items;
  for (WORD item : kStampItems)
    if (manager_->DdmAdapterOf(ExternalItemToFunctionId(item))) items.push_back(item);
  return items;
}

namespace {

// A data manager over the session's device model, for the watermark lists.
class SessionData {
 public:
  // The manager is borrowed for the life of this object, and the destructor detaches it before
  // data_ itself goes.
  explicit SessionData(IDeviceModelMgr* manager) { data_.SetDeviceModelMgr(manager); }
  ~SessionData() { data_.SetDeviceModelMgr(nullptr); }
  IDataMgr* get() { return &data_; }

 private:
  CDataMgr data_;
};

}  // namespace

namespace {

// Copies the values and subkeys of `from` into `to`.
bool CopyKeyTree(HKEY from, HKEY to) {
  bool ok = true;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD name_chars = 256, type = 0, size = 0;
    // The first call asks for type and size only; the data is fetched by a second call with the
    // same index.
    LSTATUS status = RegEnumValueW(from, i, name, &name_chars, nullptr, &type, nullptr, &size);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) return false;
    std::vector<BYTE> data(size);
    // The first call replaced the buffer length by the length of the name, so it must be reset or
    // the second call would find the buffer too small.
    name_chars = 256;
    status = RegEnumValueW(from, i, name, &name_chars, nullptr, &type, data.data(), &size);
    // After a failed value the enumeration runs on but no further value is written.
    ok = ok && status == ERROR_SUCCESS && RegSetValueExW(to, name, 0, type, data.data(), size) == ERROR_SUCCESS;
  }
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    DWORD name_chars = 256;
    const LSTATUS status = RegEnumKeyExW(from, i, name, &name_chars, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) return false;
    HKEY child_from = nullptr, child_to = nullptr;
    if (RegOpenKeyExW(from, name, 0, KEY_READ, &child_from) != ERROR_SUCCESS) return false;
    if (RegCreateKeyExW(to, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child_to, nullptr) == ERROR_SUCCESS) {
      // The recursive call stands before the test of ok, so a subkey is still copied when an
      // earlier one has failed.
      ok = CopyKeyTree(child_from, child_to) && ok;
      RegCloseKey(child_to);
    } else {
      ok = false;
    }
    RegCloseKey(child_from);
  }
  return ok;
}

// Replaces the user's key `to` by a copy of `from`; a missing `from` leaves
// `to` missing too.
bool ReplaceUserKey(const std::u16string& from, const std::u16string& to) {
  // The old target goes first; otherwise entries deleted from the source would live on in the
  // copy.
  RegDeleteTreeW(HKEY_CURRENT_USER, to.c_str());
  HKEY source = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, from.c_str(), 0, KEY_READ, &source) != ERROR_SUCCESS) return true;
  HKEY target = nullptr;
  bool ok = RegCreateKeyExW(HKEY_CURRENT_USER, to.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target,
                            nullptr) == ERROR_SUCCESS;
  if (ok) {
    ok = CopyKeyTree(source, target);
    RegCloseKey(target);
  }
  RegCloseKey(source);
  return ok;
}

}  // namespace

// Gives the session a working copy of the user's watermark list. Saving and deleting act on the
// copy, and the user's list changes only when a commit calls WriteBackOwnWatermarks.
void DdmIfContext::CopyOwnWatermarks() {
  DropOwnWatermarks();
  SessionData data(manager_.get());
  own_watermarks_key_ = CWaterMarkUserDef(data.get()).list_key();
  // The copy sits beside the list, never inside it, under a name of this
  // session alone.
  const std::string text = ".session." + std::to_string(GetCurrentProcessId()) + "." +
                           std::to_string(reinterpret_cast<uintptr_t>(this));
  // Process id and object address tell apart sessions that are alive at the same time: process
  // 1234 with the context at 4096 appends .session.1234.4096. The text is plain ASCII, so widening
  // it character by character is enough.
  session_watermarks_key_ = own_watermarks_key_ + std::u16string(text.begin(), text.end());
  ReplaceUserKey(own_watermarks_key_, session_watermarks_key_);
  own_watermarks_ = CWaterMarkUserDef::AtKey(session_watermarks_key_);
}

// Without a working copy there is nothing to write back, which counts as success. If the copy's
// key is missing, the user's list is removed, as ReplaceUserKey does for a missing source.
bool DdmIfContext::WriteBackOwnWatermarks() {
  if (!own_watermarks_) return true;
  return ReplaceUserKey(session_watermarks_key_, own_watermarks_key_);
}

void DdmIfContext::DropOwnWatermarks() {
  // The test matters: an empty name would stand for HKEY_CURRENT_USER itself and not for a key of
  // this session.
  if (!session_watermarks_key_.empty()) RegDeleteTreeW(HKEY_CURRENT_USER, session_watermarks_key_.c_str());
  session_watermarks_key_.clear();
  own_watermarks_.reset();
}

// Lists the predefined names first and the user's after them, in the ANSI code page. Without the
// predefined list the result is empty.
std::vector<std::string> DdmIfContext::WatermarkNames() {
  SessionData data(manager_.get());
  const CWaterMarkPreDef* predefined = CWaterMarkPreDef::GetInstance(data.get());
  if (!predefined) return {};
  std::vector<std::u16string> own;
  if (own_watermarks_) own_watermarks_->GetNames(own);
  std::vector<std::string> names;
  for (const std::u16string& name : predefined->GetNames()) names.push_back(WideToAnsi(name));
  // A stored name that equals a predefined one is shown once, as the
  // predefined watermark.
  for (const std::u16string& name : own)
    if (!predefined->IsExist(name)) names.push_back(WideToAnsi(name));
  return names;
}

// The flags are tested from the lowest bit: 1 applies a watermark to the settings, 2 saves the
// settings under the name, 4 deletes it. With flags 3 the watermark is applied and nothing is
// saved.
INT DdmIfContext::DdmIfWatermarkOperation(INT flags, const BYTE* area, DWORD size) {
  if (!manager_ || !area || !own_watermarks_) return kDdmIfFailure;
  const auto* text = reinterpret_cast<const char*>(area);
  // The name ends at the first zero byte or at the end of the area, so it need not be terminated.
  const std::u16string name = AnsiToWide(std::string_view(text, strnlen(text, size)));
  SessionData data(manager_.get());
  CWaterMarkPreDef* predefined = CWaterMarkPreDef::GetInstance(data.get());
  if (!predefined) return kDdmIfFailure;
  CWaterMarkUserDef* own = own_watermarks_.get();
  if (flags & 1) {
    // The predefined watermark of a name comes before the user's.
    if (predefined->IsExist(name))
      return predefined->ApplyToSettings(data.get(), name) == S_OK ? kDdmIfOk : kDdmIfFailure;
    if (own->IsExist(name)) return own->ApplyEntry(data.get(), name) == S_OK ? kDdmIfOk : kDdmIfFailure;
    return kDdmIfUnknownWatermark;
  }
  if (flags & 2) {
    // A predefined name is refused because applying it would pick the predefined watermark and the
    // saved one could not be reached.
    if (predefined->IsExist(name)) return kDdmIfFailure;
    return own->SaveEntry(data.get(), name) == S_OK ? kDdmIfOk : kDdmIfFailure;
  }
  if (flags & 4) return own->Delete(name) == S_OK ? kDdmIfOk : kDdmIfUnknownWatermark;
  return kDdmIfFailure;
}

// ---------------------------------------------------------------- margins

namespace {

constexpr char kOtherSizeEntry[] = "MarginsEntry_OtherSize";
constexpr char kNotDefined[] = "NotDefined";
constexpr const char* kEdges[4] = {"_Left", "_Top", "_Right", "_Bottom"};

// The entry for other sizes keeps its edges under the plain prefix: its left margin is
// Margins_Left, while that of another entry is the entry's name followed by _Left.
std::string EntryBase(const std::string& entry) { return entry == kOtherSizeEntry ? "Margins" : entry; }

}  // namespace

// Zero-terminated paper ids, then the id 0 for other sizes and an empty text as the end. Papers
// with ids 9 and 11 give 2 + 3 + 3 = 8 bytes. Entries without a paper are left out.
std::string DdmIfContext::DdmIfGetMarginsList() {
  std::string list;
  for (const std::string& entry : margins_entries_) {
    std::string paper, id;
    if (entry == kOtherSizeEntry || manager_->GetValue(entry + "_PaperSize", paper) != S_OK || paper == kNotDefined)
      continue;
    list += PaperSizeToId(id, manager_.get(), paper);
    list += '\0';
  }
  // The length is given because the text holds zero bytes; without it the append would stop after
  // the first character.
  list.append("0\0\0", 3);
  return list;
}

// Bit 0 reads the margins of a paper into margins_, bit 1 writes margins_ to a paper's entry, bit
// 2 frees the entry. The lowest bit set decides. The area names the paper by its id.
INT DdmIfContext::DdmIfMarginsOperation(INT flags, const BYTE* area, DWORD size) {
  if (!manager_ || !area || !(flags & 7)) return kDdmIfFailure;
  const auto* text = reinterpret_cast<const char*>(area);
  std::string wanted(text, strnlen(text, size));
  if (wanted == "Margins") wanted = "0";
  // The entry whose paper has the id; the entry of other sizes is "0".
  std::string found;
  for (const std::string& entry : margins_entries_) {
    // The id starts as 0, so the entry of other sizes matches the id 0 without being asked for a
    // paper.
    std::string paper, id = "0";
    if (entry != kOtherSizeEntry) {
      if (manager_->GetValue(entry + "_PaperSize", paper) != S_OK || paper == kNotDefined) continue;
      PaperSizeToId(id, manager_.get(), paper);
    }
    if (id == wanted) {
      found = entry;
      break;
    }
  }
  std::string orientation;
  // An orientation that cannot be read counts as portrait; a readable one other than Portrait uses
  // the turned order.
  const bool portrait = manager_->GetValue("Orientation", orientation) != S_OK || orientation == "Portrait";
  // The record's edge i comes from the entry's edge kFrom[i] (turned a
  // quarter for a landscape page).
  static constexpr int kPortrait[4] = {0, 1, 2, 3};
  // With left 10, top 20, right 30 and bottom 40 in the entry, a turned record reads 40, 10, 20,
  // 30. Reading and writing use the same table, so margins read and written back stay the same.
  static constexpr int kTurned[4] = {3, 0, 1, 2};
  const int* from = portrait ? kPortrait : kTurned;
  if (flags & 1) {
    if (found.empty()) return kDdmIfFailure;
    // Collected apart from margins_, so that a failure halfway leaves the former margins whole.
    SHORT record[4];
    for (int i = 0; i < 4; ++i) {
      LONG value = 0;
      if (manager_->GetIntValue(EntryBase(found) + kEdges[from[i]], &value) != S_OK) return kDdmIfFailure;
      record[i] = static_cast<SHORT>(value);
    }
    std::copy(std::begin(record), std::end(record), margins_);
    return kDdmIfOk;
  }
  if (flags & 2) {
    if (found.empty()) {
      // A paper without an entry takes the first free one.
      std::string option;
      std::vector<std::string> papers;
      // Entries store the paper's option keyword, not its id, so the keyword with the wanted id is
      // searched for among the PaperSize options.
      manager_->GetOptionKeywords("PaperSize", papers, 0);
      for (const std::string& paper : papers) {
        std::string id;
        if (PaperSizeToId(id, manager_.get(), paper) == wanted) {
          option = paper;
          break;
        }
      }
      if (option.empty()) return kDdmIfFailure;
      // An entry is free when its paper is NotDefined. If none is free the program gets a code of
      // its own and can delete an entry first.
      for (const std::string& entry : margins_entries_) {
        std::string paper;
        if (entry != kOtherSizeEntry && manager_->GetValue(entry + "_PaperSize", paper) == S_OK &&
            paper == kNotDefined) {
          found = entry;
          break;
        }
      }
      if (found.empty()) return kDdmIfNoFreeMarginsEntry;
      if (manager_->SetValue(found + "_PaperSize", option) != S_OK) return kDdmIfFailure;
    }
    for (int i = 0; i < 4; ++i)
      if (manager_->SetIntValue(EntryBase(found) + kEdges[from[i]], margins_[i]) != S_OK) return kDdmIfFailure;
    return kDdmIfOk;
  }
  // The entry of other sizes has no paper and cannot be freed. Freeing resets only the paper; the
  // edge values stay until the entry is used again.
  if (found.empty() || found == kOtherSizeEntry) return kDdmIfFailure;
  return manager_->SetValue(found + "_PaperSize", kNotDefined) == S_OK ? kDdmIfOk : kDdmIfFailure;
}

// Each key and value takes its length plus a zero byte, and one more zero ends the map. The single
// pair Arial and Helvetica needs 5 + 9 + 2 + 1 = 17 bytes. Function 3 of class 2 writes exactly
// this many.
DWORD DdmIfContext::TextMapSize() const {
  DWORD size = 1;
  for (const auto& [key, value] : texts_) size += static_cast<DWORD>(key.size() + value.size() + 2);
  return size;
}

// ---------------------------------------------------------------- device configuration

namespace {

// The area holds two texts at fixed places: the address from 0 and the community from 512, read up
// to 256 bytes.
constexpr DWORD kCommunityOffset = 512;
constexpr SettingKind kKindDeviceSettings = 9;

std::string AreaText(const BYTE* area, DWORD size, DWORD offset, DWORD limit) {
  // An area that ends before the text gives an empty one. In an area of 600 bytes, the text at 512
  // is searched for its end in the remaining 88 bytes only.
  if (size <= offset) return {};
  const auto* text = reinterpret_cast<const char*>(area + offset);
  return std::string(text, strnlen(text, std::min(size - offset, limit)));
}

}  // namespace

// Asks the device at the given address for its options and stores them. Unlike the edits of the
// session, this goes to the printer at once and does not wait for a commit.
INT DdmIfContext::DdmIfRetrieveInstalledOptions(const BYTE* area, DWORD size, bool postscript) {
  const std::string address = AreaText(area, size, 0, kCommunityOffset);
  const std::string community = AreaText(area, size, kCommunityOffset, 256);
  AdcResult retrieved = kAdcFailed;
  {
    // The inner block ends the control and its data manager before the printer is opened and
    // written.
    CDdmDataMgr data(manager_.get());
    CADCInfomationControl control(nullptr, data.get());
    retrieved = control.RetrieveForAddress(address, community);
  }
  PrinterInfoBuffer info(printer_);
  info.level = 2;
  const bool named = info.Get() && info.buffer && reinterpret_cast<PRINTER_INFO_2W*>(info.buffer)->pPrinterName;
  std::u16string name = named ? reinterpret_cast<PRINTER_INFO_2W*>(info.buffer)->pPrinterName : u"";
  // Whatever the retrieval gave, the shared default's public part follows
  // the settings it carries.
  HANDLE printer = nullptr;
  // Full access is needed to write the shared default. If the printer cannot be opened here this
  // step is skipped; the second open further down reports the failure.
  PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (named && OpenPrinterW(name.data(), &printer, &admin)) {
    // Read anew from the printer instead of taken from devmode_, so uncommitted edits of the
    // session do not get into the shared default.
    std::vector<BYTE> shared = PrinterDevmode(printer, 8);
    auto* dm = shared.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(shared.data());
    PrivateDevmode* part = dm ? FindPrivateDevmode(dm, postscript ? kCorePScript5 : kCoreUnidrv) : nullptr;
    if (part) {
      CoreHelpers helpers;
      if (postscript)
        helpers.ps = static_cast<IPrintCoreHelperPS*>(helper_);
      else
        helpers.uni = static_cast<IPrintCoreHelperUni*>(helper_);
      CDevmodeHandler handler(printer, 2);
      handler.SyncPublicDevmode(dm, reinterpret_cast<BYTE*>(part), helpers);
      PRINTER_INFO_8W written{dm};
      SetPrinterW(printer, 8, reinterpret_cast<LPBYTE>(&written), 0);
    }
    ClosePrinter(printer);
  }
  // Results 1 to 8 become eight codes counting down from kDdmIfRetrievalFirst: 1 gives that code
  // itself, 3 gives that code minus 2.
  if (retrieved >= 1 && retrieved <= 8) return kDdmIfRetrievalFirst - (retrieved - 1);
  if (retrieved != kAdcOk) return kDdmIfFailure;
  if (!named) return kDdmIfFailure;
  if (!OpenPrinterW(name.data(), &printer, &admin)) return kDdmIfPrinterNotOpened;
  // Reached only after a successful retrieval, so a failed one does not overwrite the stored
  // device settings.
  manager_->SaveSettings(printer, kKindDeviceSettings);
  ClosePrinter(printer);
  return kDdmIfOk;
}

// ---------------------------------------------------------------- dispatch

bool DdmIfContext::Dispatch(const DdmIfHeader& h, const DdmIfBlock& block, bool postscript, INT& result) {
  // Returns whether the request was recognised; its outcome goes into result. The returns below
  // assign result first and then yield true through the comma operator. Both areas begin right
  // after the header, and ReadDdmIfHeader has checked h.size against the one the class uses.
  const BYTE* in_area = block.in + kDdmIfHeaderSize;
  BYTE* out_area = block.out + kDdmIfHeaderSize;
  // False until function 1001 has succeeded. Requests that need the manager answer with a failure
  // in that case.
  const bool has_manager = manager_ != nullptr;
  switch (h.request_class) {
    case 0:
      if (h.function == 1001) return result = DocDataOpen(postscript), true;
      if (h.function == 1002) return result = DocDataCommit(h.parameter & 0xFF, postscript), true;
      return false;
    // A function number here tells the size for the function of the same number in class 2. The
    // size is written to the header, so no data area is needed.
    case 1:
      switch (h.function) {
        case 1:
          if (!has_manager) return result = kDdmIfFailure, true;
          WriteSize(block, AllSettingsSize());
          return result = kDdmIfOk, true;
        case 2:
          WriteSize(block, devmode_size());
          return result = kDdmIfOk, true;
        case 3:
          WriteSize(block, TextMapSize());
          return result = kDdmIfOk, true;
        case 4:
          WriteSize(block, static_cast<DWORD>(blob_.size()));
          return result = kDdmIfOk, true;
        case 5: {
          if (!has_manager) return result = kDdmIfFailure, true;
          // Starts at 1 for the zero that ends the list; the same sum is made again when the names
          // are copied out.
          DWORD size = 1;
          for (const std::string& name : WatermarkNames()) size += static_cast<DWORD>(name.size() + 1);
          WriteSize(block, size);
          return result = kDdmIfOk, true;
        }
        case 9:
          if (!has_manager) return result = kDdmIfFailure, true;
          WriteSize(block, static_cast<DWORD>(DdmIfGetMarginsList().size()));
          return result = kDdmIfOk, true;
        case 14:
          if (h.parameter == 2 && has_manager) {
            WriteSize(block, static_cast<DWORD>(2 * PresentStampItems().size()));
            return result = kDdmIfOk, true;
          }
          if (h.parameter == 4) return WriteSize(block, 8), result = kDdmIfOk, true;
          return result = kDdmIfFailure, true;
        default:
          return false;
      }
    case 2:
      switch (h.function) {
        case 1:
          return result = has_manager ? GetAllSettings(out_area, h.size) : kDdmIfFailure, true;
        case 2:
          if (devmode_.empty()) return result = kDdmIfFailure, true;
          // A larger area than needed is accepted, unlike for all settings, where the size must
          // match exactly.
          if (h.size < devmode_.size()) return result = kDdmIfAreaTooSmall, true;
          if (h.parameter & 3)
            return result = has_manager ? CopyDevmodeWithDocumentProperties(h.parameter, out_area) : kDdmIfFailure,
                   true;
          std::memcpy(out_area, devmode_.data(), devmode_.size());
          return result = kDdmIfOk, true;
        case 3: {
          // This test covers the whole loop below, which writes without looking at the remaining
          // room.
          if (h.size < TextMapSize()) return result = kDdmIfAreaTooSmall, true;
          BYTE* p = out_area;
          for (const auto& [key, value] : texts_) {
            p = std::copy(key.begin(), key.end(), p);
            *p++ = 0;
            p = std::copy(value.begin(), value.end(), p);
            *p++ = 0;
          }
          *p = 0;
          return result = kDdmIfOk, true;
        }
        case 4:
          if (h.size < blob_.size()) return result = kDdmIfAreaTooSmall, true;
          std::copy(blob_.begin(), blob_.end(), out_area);
          return result = kDdmIfOk, true;
        case 5: {
          if (!has_manager) return result = kDdmIfFailure, true;
          const std::vector<std::string> names = WatermarkNames();
          DWORD size = 1;
          for (const std::string& name : names) size += static_cast<DWORD>(name.size() + 1);
          if (h.size < size) return result = kDdmIfAreaTooSmall, true;
          BYTE* p = out_area;
          for (const std::string& name : names) {
            p = std::copy(name.begin(), name.end(), p);
            *p++ = 0;
          }
          *p = 0;
          return result = kDdmIfOk, true;
        }
        case 9: {
          if (!has_manager) return result = kDdmIfFailure, true;
          const std::string list = DdmIfGetMarginsList();
          if (h.size < list.size()) return result = kDdmIfAreaTooSmall, true;
          std::copy(list.begin(), list.end(), out_area);
          return result = kDdmIfOk, true;
        }
        case 11:
          if (h.size < 8) return result = kDdmIfAreaTooSmall, true;
          // Eight bytes that function 11 of class 3 stores; they are passed through here without
          // being interpreted.
          std::memcpy(out_area, kept_value_, 8);
          return result = kDdmIfOk, true;
        case 13: {
          if (h.parameter != 1) return result = kDdmIfUnsupportedParameter, true;
          std::string value;
          // The answer lies in the result code alone, and nothing is written to the data area.
          const bool on = has_manager && manager_->GetValue("SWSupportInfo_PUFC", value) == S_OK && value == "True";
          return result = on ? kDdmIfOk : kDdmIfCapabilityOff, true;
        }
        case 14: {
          if (h.parameter != 2 && h.parameter != 4) return result = kDdmIfUnsupportedType, true;
          if (h.size == 0) return result = kDdmIfFailure, true;
          std::vector<WORD> items;
          if (h.parameter == 2) {
            if (!has_manager) return result = kDdmIfFailure, true;
            items = PresentStampItems();
          } else {
            items.assign(std::begin(kFixedItems), std::end(kFixedItems));
          }
          if (h.size < 2 * items.size()) return result = kDdmIfAreaTooSmall, true;
          for (size_t i = 0; i < items.size(); ++i) Store<WORD>(out_area + 2 * i, items[i]);
          return result = kDdmIfOk, true;
        }
        default:
          return false;
      }
    case 3:
      switch (h.function) {
        case 1:
          return result = has_manager ? SetAllSettings(in_area, h.size, postscript) : kDdmIfFailure, true;
        case 2: {
          if (!has_manager) return result = kDdmIfFailure, true;
          // The new DEVMODE is copied over the old one in place, so it must have the same size to
          // the byte.
          if (h.size != devmode_.size()) return result = kDdmIfSizeDiffers, true;
          // The new DEVMODE must keep the layout of the one it replaces.
          const WORD given_size = Load<WORD>(in_area + offsetof(DEVMODEW, dmSize));
          const WORD given_extra = Load<WORD>(in_area + offsetof(DEVMODEW, dmDriverExtra));
          if (given_size != devmode()->dmSize || given_extra != devmode()->dmDriverExtra)
            return result = kDdmIfFailure, true;
          // Overwritten in the same storage, so the private part's pointer stays valid; the
          // manager is then given both parts again and initialised anew to drop what it held of
          // the old record.
          std::memcpy(devmode_.data(), in_area, devmode_.size());
          manager_->SetPublicDevmode(devmode());
          manager_->SetPrivateDevmode(private_part_.get());
          if (manager_->Reinit(1) != S_OK) return result = kDdmIfFailure, true;
          // Comes after Reinit because the name of the property file is read from the new DEVMODE.
          if (h.parameter & 1) LoadDocumentProperties();
          return result = kDdmIfOk, true;
        }
        case 3: {
          // Parsed into a map of its own, so a malformed area leaves texts_ as it was. A key given
          // twice keeps its last value.
          std::map<std::string, std::string> texts;
          const char* p = reinterpret_cast<const char*>(in_area);
          const char* end = p + h.size;
          const auto next = [&](std::string& out) {
            // With no bytes left the search finds nothing and the text is refused, so an area
            // without the closing empty key fails. The smallest valid area is a single zero byte,
            // which empties the map.
            const char* z = static_cast<const char*>(std::memchr(p, 0, end - p));
            if (!z) return false;
            out.assign(p, z);
            p = z + 1;
            return true;
          };
          for (;;) {
            std::string key, value;
            if (!next(key)) return result = kDdmIfFailure, true;
            if (key.empty()) break;
            if (!next(value)) return result = kDdmIfFailure, true;
            texts[key] = value;
          }
          texts_ = std::move(texts);
          return result = kDdmIfOk, true;
        }
        case 4:
          // An empty blob is refused: a program can replace the session's blob but not clear it.
          if (h.size == 0) return result = kDdmIfFailure, true;
          blob_.assign(in_area, in_area + h.size);
          return result = kDdmIfOk, true;
        case 6:
          if (h.size == 0) return result = kDdmIfFailure, true;
          return result = DdmIfWatermarkOperation(h.parameter & 0xFF, in_area, h.size), true;
        case 10:
          if (h.size == 0) return result = kDdmIfFailure, true;
          return result = DdmIfMarginsOperation(h.parameter & 0xFF, in_area, h.size), true;
        case 11:
          if (h.size < 8) return result = kDdmIfAreaTooSmall, true;
          std::memcpy(kept_value_, in_area, 8);
          return result = kDdmIfOk, true;
        case 12:
          if (h.size == 0) return result = kDdmIfNoDeviceData, true;
          if (!has_manager) return result = kDdmIfFailure, true;
          return result = DdmIfRetrieveInstalledOptions(in_area, h.size, postscript), true;
        default:
          return false;
      }
    default:
      return false;
  }
}

// Starts a conversation for function 1000 of class 0 and returns null for whatever it does not
// accept. The caller owns the context. The low bit of the parameter chooses the defaults: 1 the
// printer's shared ones, 0 the user's. No settings are read until function 1001.
DdmIfContext* CreateDdmIfContext(HANDLE printer, IPrintCoreHelper* helper, int escape, const DdmIfBlock& block,
                                 bool postscript) {
  try {
    DdmIfHeader h;
    if (escape != kDdmIfEscape || ReadDdmIfHeader(block, h) != DdmIfBlockCheck::kOk) return nullptr;
    if (h.request_class != 0 || h.function != 1000) return nullptr;
    // Only a program that holds the conversation's mutex is answered.
    if (!IsDdmIfMutexHeld(postscript)) return nullptr;
    auto* context = new (std::nothrow) DdmIfContext(printer, helper, h.parameter & 1);
    // Written only when the context exists; a refused request leaves the block untouched.
    if (context) WriteResult(block, kDdmIfOk);
    return context;
  } catch (...) {
    return nullptr;
  }
}

// Handles one request of a running conversation. False means the request was not handled and no
// result was written for it; an exception ends here the same way instead of reaching the caller.
bool DispatchDdmIf(DdmIfContext* context, IPrintCoreHelper* helper, int escape, const DdmIfBlock& block,
                   bool postscript) {
  try {
    if (!context || escape != kDdmIfEscape) return false;
    DdmIfHeader h;
    const DdmIfBlockCheck check = ReadDdmIfHeader(block, h);
    // Without room for a header there is no place for a result either.
    if (check == DdmIfBlockCheck::kNoHeader) return false;
    // Must precede Dispatch, whose handlers use the helper directly or through the manager.
    context->TakeHelper(helper, postscript);
    // The header itself was readable, so the program gets a proper failure, and the data area is
    // not touched.
    if (check == DdmIfBlockCheck::kOverrun) {
      WriteResult(block, kDdmIfFailure);
      return true;
    }
    INT result = 0;
    if (!context->Dispatch(h, block, postscript, result)) return false;
    WriteResult(block, result);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace Kvpf
