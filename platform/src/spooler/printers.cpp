// Printers: handles, the printer records in the registry, and the calls
// that open, add, read, change and list them.
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>

#include "pal/printdriver.h"
#include "pal/strings.h"
#include "pal/system.h"
#include "../registry/api.h"
#include "plug_and_play.h"
#include "spooler_internal.h"

namespace pal::spooler {

namespace {

// Keeps printers as registry records and serves the calls that open, add, change, list and delete
// them. A handle holds a printer's name and not its data, so calls look the record up again
// through `PrinterOf` and `ReadPrinter` and see what others have changed. Changes go the other
// way: a `PrinterRecord` is read or built, altered and written back by `WritePrinterRecord`. The
// set of open handles and the list kept by `ReadAllPrinters` are the state held in memory. Driver
// events are sent outside the locked part of adding and deleting, so the driver can call back.
constexpr std::uint32_t kHandleMagic = 0x4C525450;  // "PTRL"

// The set is made on first use and never destroyed, so calls that come while the process is ending
// still find it. It has no lock of its own: code that touches it needs the spooler's.
std::unordered_set<PrinterHandle*>& Handles() {
  static auto* handles = new std::unordered_set<PrinterHandle*>;
  return *handles;
}

// "\\MACHINE\Printer" names a printer of this machine by its plain name.
std::u16string LocalName(std::u16string_view name) {
  std::u16string machine = MachineName();
  // There must be at least one character after the separating backslash. With the machine "\\PC",
  // "\\PC\Office" becomes "Office", while "\\PC\" and "\\PC2\Office" stay as they are: the first
  // is too short, the second has no backslash at index 4.
  if (name.size() > machine.size() + 1 && SameName(name.substr(0, machine.size()), machine) &&
      name[machine.size()] == u'\\')
    return std::u16string(name.substr(machine.size() + 1));
  return std::u16string(name);
}

std::u16string PrinterKey(std::u16string_view name) { return std::u16string(kPrintersKey) + u"\\" + std::u16string(name); }

std::vector<BYTE> DefaultDevmode(std::u16string_view name) {
  std::vector<BYTE> bytes(sizeof(DEVMODEW), 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  // The device name field is cut to leave room for its terminator, which the zeroed buffer
  // supplies. Longer printer names are thus shortened here, though not in the record.
  size_t n = std::min<size_t>(name.size(), CCHDEVICENAME - 1);
  std::memcpy(dm->dmDeviceName, name.data(), n * 2);
  dm->dmSpecVersion = DM_SPECVERSION;
  // The extra driver size stays 0, so the buffer's length equals the two sizes added, as
  // `CheckedDevmode` demands when the record is read back.
  dm->dmSize = sizeof(DEVMODEW);
  // `dmFields` names the members that count; a field set below without its flag would be ignored
  // by readers.
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  // US English users get Letter, everyone else A4, as the cores choose.
  dm->dmPaperSize = GetUserDefaultLangID() == 0x0409 ? DMPAPER_LETTER : DMPAPER_A4;
  dm->dmCopies = 1;
  dm->dmCollate = DMCOLLATE_FALSE;
  return bytes;
}

// Writes the whole record as one update: a kill meanwhile leaves the old
// record or the new one, never a mix of the two.
void WritePrinterRecord(RegKey& key, const PrinterRecord& r) {
  pal::RegTransaction update;
  key.SetString(u"Name", r.name);
  key.SetString(u"Share Name", r.share);
  key.SetString(u"Port", r.port);
  key.SetString(u"Printer Driver", r.driver);
  key.SetString(u"Description", r.comment);
  key.SetString(u"Location", r.location);
  key.SetString(u"Separator File", r.sepfile);
  key.SetString(u"Print Processor", r.processor);
  key.SetString(u"Datatype", r.datatype);
  key.SetString(u"Parameters", r.parameters);
  key.SetDword(u"Attributes", r.attributes);
  key.SetDword(u"Priority", r.priority);
  key.SetDword(u"Default Priority", r.default_priority);
  key.SetDword(u"StartTime", r.start);
  key.SetDword(u"UntilTime", r.until);
  key.SetDword(u"Status", r.status);
  key.Set(u"Default DevMode", REG_BINARY, r.devmode);
  update.Commit();
}

std::u16string Text(LPCWSTR s) { return std::u16string(pal::WideView(s)); }

std::vector<BYTE> PerUserDevmode(std::u16string_view printer) {
  RegKey key;
  if (RegKey::Open(HKEY_CURRENT_USER, kPerUserDevmodeKey, KEY_READ, key) != ERROR_SUCCESS) return {};
  auto v = key.Get(printer);
  // A value of another type, or one whose sizes do not add up, counts as no default of the user's
  // own, and the callers then see an empty list of bytes.
  if (!v || v->type != REG_BINARY) return {};
  return CheckedDevmode(std::move(v->bytes));
}

bool DriverExists(std::u16string_view driver) {
  RegKey key;
  return RegKey::Open(HKEY_LOCAL_MACHINE, DriverKey(driver), KEY_READ, key) == ERROR_SUCCESS;
}

}  // namespace

// The lock is recursive because locked calls make others: `AddPrinterW` opens the new printer
// through `OpenPrinterW` from within its own call. Like the handle set it is never destroyed.
std::recursive_mutex& Lock() {
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

PrinterHandle* HandleOf(HANDLE h) {
  auto* p = static_cast<PrinterHandle*>(h);
  // The pointer is looked up in the set before it is followed, so a closed handle or a made-up
  // value is refused without reading its memory. This order must stay.
  if (!p || !Handles().count(p) || p->magic != kHandleMagic) return Fail<PrinterHandle*>(ERROR_INVALID_HANDLE);
  return p;
}

PrinterHandle* PrinterOf(HANDLE h) {
  PrinterHandle* p = HandleOf(h);
  if (!p) return nullptr;
  RegKey key;
  // A handle can outlive its printer. The key is looked up each time, so a handle on a deleted
  // printer is refused, as is one on the server, which has no printer name.
  if (p->printer.empty() || RegKey::Open(HKEY_LOCAL_MACHINE, PrinterKey(p->printer), KEY_READ, key) != ERROR_SUCCESS)
    return Fail<PrinterHandle*>(ERROR_INVALID_HANDLE);
  return p;
}

bool IsRefused(std::u16string_view printer) {
  RegKey key;
  // Without the key no printer is refused; a value other than 0 refuses that printer.
  if (RegKey::Open(HKEY_LOCAL_MACHINE, kRefusedKey, KEY_READ, key) != ERROR_SUCCESS) return false;
  return key.GetDword(printer).value_or(0) != 0;
}

void SetAccessRefused(std::u16string_view printer_name, bool refused) {
  std::lock_guard lock(Lock());
  RegKey key;
  if (RegKey::Create(HKEY_LOCAL_MACHINE, kRefusedKey, KEY_ALL_ACCESS, key) != ERROR_SUCCESS) return;
  // Lifting the refusal deletes the value, and `IsRefused` reads a missing value as 0.
  if (refused)
    key.SetDword(printer_name, 1);
  else
    key.DeleteValue(printer_name);
}

void SetPrinterConnection(std::u16string_view printer_name, bool connection) {
  const auto record = ReadPrinter(printer_name);
  if (!record) return;
  std::lock_guard lock(Lock());
  RegKey key;
  if (RegKey::Open(HKEY_LOCAL_MACHINE, PrinterKey(record->name), KEY_ALL_ACCESS, key) != ERROR_SUCCESS) return;
  // Both flags are cleared before one is set, so a printer is either local or a connection and not
  // both. The other attributes stay as they were.
  DWORD attributes = record->attributes & ~(PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK);
  attributes |= connection ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL;
  key.SetDword(u"Attributes", attributes);
}

std::u16string MachineName() {
  // The size goes in as the buffer's room and comes back as the name's length without the
  // terminator, which is why the text is built from `n`.
  WCHAR buf[64];
  DWORD n = 64;
  if (!GetComputerNameW(buf, &n)) return u"\\\\LOCALHOST";
  return u"\\\\" + std::u16string(buf, n);
}

std::u16string UserName() {
  WCHAR buf[257];
  DWORD n = 257;
  if (!GetUserNameW(buf, &n)) return u"user";
  return std::u16string(pal::WideView(buf));
}

std::vector<BYTE> CopyDevmode(const DEVMODEW* dm) {
  // The size must reach at least to the end of `dmFields`, the last member needed to tell which
  // others are valid, and may be 4096 at most. A null or refused structure gives an empty result,
  // which callers take as missing or invalid.
  if (!dm || dm->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) || dm->dmSize > 4096) return {};
  const BYTE* p = reinterpret_cast<const BYTE*>(dm);
  // The driver's private bytes follow the public part directly, so both are copied as one block:
  // 220 public and 100 extra bytes give 320.
  return std::vector<BYTE>(p, p + dm->dmSize + dm->dmDriverExtra);
}

std::vector<BYTE> CheckedDevmode(std::vector<BYTE> bytes) {
  if (bytes.size() < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) return {};
  WORD size, extra;
  // The sizes are copied out of the bytes, as a byte vector is not a structure to be read in
  // place.
  std::memcpy(&size, bytes.data() + offsetof(DEVMODEW, dmSize), 2);
  std::memcpy(&extra, bytes.data() + offsetof(DEVMODEW, dmDriverExtra), 2);
  // The two sizes must add up to the stored length exactly. With a size of 220 and 100 extra
  // bytes, 320 bytes pass and 319 do not. The sum is made as `size_t`, so it cannot wrap.
  if (size < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) || static_cast<size_t>(size) + extra != bytes.size()) return {};
  // Callers read a whole public part: a short one is given its missing fields as zeros.
  return bytes;
}

namespace {

// A printer's record from its key's values; `get` answers a value by name
// (null when there is none).
template <class Get>
PrinterRecord MakePrinter(std::u16string_view name, Get get) {
  // A value that is missing or not readable as text gives the fallback, so an incomplete key still
  // makes a usable record.
  auto text = [&](const char16_t* value, std::u16string_view fallback) {
    return RegKey::StringOf(get(value)).value_or(std::u16string(fallback));
  };
  auto number = [&](const char16_t* value, DWORD fallback) { return RegKey::DwordOf(get(value)).value_or(fallback); };
  PrinterRecord r;
  // The key's own name stands in when the record has none.
  r.name = text(u"Name", name);
  r.share = text(u"Share Name", u"");
  r.port = text(u"Port", u"");
  r.driver = text(u"Printer Driver", u"");
  r.comment = text(u"Description", u"");
  r.location = text(u"Location", u"");
  r.sepfile = text(u"Separator File", u"");
  r.processor = text(u"Print Processor", u"winprint");
  r.datatype = text(u"Datatype", u"RAW");
  r.parameters = text(u"Parameters", u"");
  r.attributes = number(u"Attributes", PRINTER_ATTRIBUTE_LOCAL);
  r.priority = number(u"Priority", 1);
  r.default_priority = number(u"Default Priority", 0);
  r.start = number(u"StartTime", 0);
  r.until = number(u"UntilTime", 0);
  r.status = number(u"Status", 0);
  // A damaged default is dropped and leaves `devmode` empty; the rest of the record is still used.
  if (const RegKey::Value* dm = get(u"Default DevMode"); dm && dm->type == REG_BINARY) r.devmode = CheckedDevmode(dm->bytes);
  return r;
}

}  // namespace

std::optional<PrinterRecord> ReadPrinter(std::u16string_view name) {
  RegKey key;
  if (RegKey::Open(HKEY_LOCAL_MACHINE, PrinterKey(name), KEY_READ, key) != ERROR_SUCCESS) return std::nullopt;
  // One reading of all the printer's values rather than one per field.
  const RegKey::SubKeyValues values = key.AllValues();
  // The lookup gives pointers into `values`, which has to live until the record is built.
  return MakePrinter(name, [&](const char16_t* value) { return values.Find(value); });
}

std::shared_ptr<const std::vector<PrinterRecord>> ReadAllPrinters() {
  // The spooler keeps its printers at hand: the list read last serves again
  // while the registry has not changed since (a size query and the read
  // that follows it cost one reading).
  static std::mutex lock;
  static std::optional<pal::reg::ChangeStamp> stamp;
  static std::shared_ptr<const std::vector<PrinterRecord>> kept;
  pal::reg::ChangeStamp now;
  // The stamp is taken before the printers are read. A change during the reading leaves the older
  // stamp with the list, so the next call sees a difference and reads again; a stamp taken
  // afterwards could hide that change.
  const bool stamped = pal::reg::ReadChangeStamp(now) == ERROR_SUCCESS;
  if (stamped) {
    std::lock_guard guard(lock);
    if (stamp && *stamp == now && kept) return kept;
  }
  // Each reading makes a new list and leaves the old one alone, so callers that still hold the
  // earlier list can go on using it. The lock is not held during the reading, so two calls may
  // both read.
  auto records = std::make_shared<std::vector<PrinterRecord>>();
  RegKey key;
  if (RegKey::Open(HKEY_LOCAL_MACHINE, kPrintersKey, KEY_READ, key) == ERROR_SUCCESS)
    for (const RegKey::SubKeyValues& printer : key.SubKeysWithValues())
      records->push_back(MakePrinter(printer.name, [&](const char16_t* value) { return printer.Find(value); }));
  std::lock_guard guard(lock);
  // Without a stamp the list cannot be checked later, so no stamp is kept and the next call reads
  // anew.
  stamp = stamped ? std::optional(now) : std::nullopt;
  kept = records;
  return records;
}

std::vector<std::u16string> PrinterNames() {
  RegKey key;
  // No key means no printers: the result is empty and not an error.
  if (RegKey::Open(HKEY_LOCAL_MACHINE, kPrintersKey, KEY_READ, key) != ERROR_SUCCESS) return {};
  return key.SubKeyNames();
}

}  // namespace pal::spooler

using namespace pal::spooler;
using pal::RegKey;

namespace {

// Stored DEVMODEs shorter than the public record get zeros for the missing
// fields, so callers may read every field of a DEVMODEW.
void PutDevmode(Packer& p, LPDEVMODEW* field, const std::vector<BYTE>& dm) {
  // An empty default leaves the field as it was, which is null because the callers start from a
  // zeroed structure.
  if (dm.empty()) return;
  *field = reinterpret_cast<LPDEVMODEW>(p.Bytes(dm.data(), dm.size(), 8));
}

// `user_dm` matters at levels 2 and 9. Level 2 falls back to the printer's own default when it is
// empty, level 9 answers null then, and level 8 gives the printer's default whatever the user has.
void FillPrinter(Packer& p, BYTE* slot, DWORD level, const PrinterRecord& r, const std::vector<BYTE>& user_dm) {
  std::u16string server;  // local printers answer no server name
  switch (level) {
    case 1: {
      PRINTER_INFO_1W i{};
      i.Flags = PRINTER_ENUM_ICON8;
      // The description joins name, driver and location with commas, so an empty location leaves a
      // trailing comma.
      i.pDescription = p.String(r.name + u"," + r.driver + u"," + r.location);
      i.pName = p.String(r.name);
      i.pComment = p.String(r.comment);
      Store(slot, i);
      break;
    }
    case 2: {
      PRINTER_INFO_2W i{};
      i.pServerName = nullptr;
      i.pPrinterName = p.String(r.name);
      i.pShareName = p.String(r.share);
      i.pPortName = p.String(r.port);
      i.pDriverName = p.String(r.driver);
      i.pComment = p.String(r.comment);
      i.pLocation = p.String(r.location);
      // The user's own default where the user has one, as Windows answers.
      PutDevmode(p, &i.pDevMode, user_dm.empty() ? r.devmode : user_dm);
      i.pSepFile = p.String(r.sepfile);
      i.pPrintProcessor = p.String(r.processor);
      i.pDatatype = p.String(r.datatype);
      i.pParameters = p.String(r.parameters);
      i.Attributes = r.attributes;
      i.Priority = r.priority;
      i.DefaultPriority = r.default_priority;
      i.StartTime = r.start;
      i.UntilTime = r.until;
      i.Status = r.status;
      Store(slot, i);
      break;
    }
    case 4: {
      PRINTER_INFO_4W i{};
      i.pPrinterName = p.String(r.name);
      i.pServerName = nullptr;
      i.Attributes = r.attributes;
      Store(slot, i);
      break;
    }
    case 5: {
      PRINTER_INFO_5W i{};
      i.pPrinterName = p.String(r.name);
      i.pPortName = p.String(r.port);
      i.Attributes = r.attributes;
      // These two timeouts are fixed answers and are not kept in the record.
      i.DeviceNotSelectedTimeout = 15000;
      i.TransmissionRetryTimeout = 45000;
      Store(slot, i);
      break;
    }
    case 8: {
      PRINTER_INFO_8W i{};
      PutDevmode(p, &i.pGlobalDevMode, r.devmode);
      Store(slot, i);
      break;
    }
    case 9: {
      PRINTER_INFO_9W i{};
      PutDevmode(p, &i.pDevMode, user_dm);
      Store(slot, i);
      break;
    }
  }
}

// A size of 0 marks a level that is not supported. The levels here and in `FillPrinter` have to
// match, as the size sets the slot that the other one fills.
size_t PrinterInfoSize(DWORD level) {
  switch (level) {
    case 1: return sizeof(PRINTER_INFO_1W);
    case 2: return sizeof(PRINTER_INFO_2W);
    case 4: return sizeof(PRINTER_INFO_4W);
    case 5: return sizeof(PRINTER_INFO_5W);
    case 8: return sizeof(PRINTER_INFO_8W);
    case 9: return sizeof(PRINTER_INFO_9W);
    default: return 0;
  }
}

bool ValidPrinterName(std::u16string_view name) {
  // The name becomes a registry key, so a backslash would nest it. Names of 1 to 220 characters
  // pass; the comma and the exclamation mark are refused too.
  return !name.empty() && name.size() < 221 && name.find_first_of(u"\\,!") == std::u16string_view::npos;
}

// Copies every value and subkey of `from` below `to`.
bool CopyKeyTree(const RegKey& from, RegKey& to) {
  // Values are copied with their types, then each subkey is made in the target and copied by the
  // same function. The first failure stops everything and leaves a partial copy for the caller to
  // remove.
  for (const std::u16string& name : from.ValueNames()) {
    std::optional<RegKey::Value> v = from.Get(name);
    if (!v || to.Set(name, v->type, v->bytes) != ERROR_SUCCESS) return false;
  }
  for (const std::u16string& name : from.SubKeyNames()) {
    RegKey source, target;
    if (RegKey::Open(from.get(), name, KEY_READ, source) != ERROR_SUCCESS ||
        RegKey::Create(to.get(), name, KEY_ALL_ACCESS, target) != ERROR_SUCCESS || !CopyKeyTree(source, target))
      return false;
  }
  return true;
}

// Moves a printer's whole tree (its record, driver data and printer data)
// to the new name.
DWORD MovePrinterTree(const std::u16string& from, const std::u16string& to) {
  RegKey source, target;
  if (RegKey::Open(HKEY_LOCAL_MACHINE, PrinterKey(from), KEY_READ, source) != ERROR_SUCCESS) return ERROR_INVALID_HANDLE;
  // The caller has to make sure that no printer has the new name: an existing key would be opened
  // and mixed with the copy.
  if (RegKey::Create(HKEY_LOCAL_MACHINE, PrinterKey(to), KEY_ALL_ACCESS, target) != ERROR_SUCCESS)
    return ERROR_CANTWRITE;
  // The old tree is deleted only after the copy is complete. When the copy fails, the new tree is
  // removed instead and the printer keeps its old name.
  if (!CopyKeyTree(source, target)) {
    target.Close();
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, PrinterKey(to).c_str());
    return ERROR_CANTWRITE;
  }
  source.Close();
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, PrinterKey(from).c_str());
  return ERROR_SUCCESS;
}

}  // namespace

PAL_EXPORT BOOL OpenPrinterW(LPWSTR printer_name, HANDLE* printer, LPPRINTER_DEFAULTSW defaults) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    if (!printer) return Fail(ERROR_INVALID_PARAMETER);
    *printer = nullptr;
    // Without defaults, or with a wanted access of 0, the handle gets the right to use the printer
    // and no more. The access is kept in the handle for later calls to check.
    ACCESS_MASK access = defaults && defaults->DesiredAccess ? defaults->DesiredAccess : PRINTER_ACCESS_USE;
    // The handle is owned here until all checks are done, so each early return frees it.
    auto h = std::make_unique<PrinterHandle>();
    h->magic = kHandleMagic;
    std::u16string name = LocalName(pal::WideView(printer_name));
    // Transceiver names are tried before printers. No answer means an ordinary name, and false has
    // already set the last error.
    std::optional<bool> transceiver = OpenTransceiver(name, h.get());
    if (transceiver && !*transceiver) return FALSE;
    // No name, or this machine's name, opens the server.
    if (!transceiver && !name.empty() && !SameName(name, MachineName())) {
      std::optional<PrinterRecord> r = ReadPrinter(name);
      if (!r) return Fail(ERROR_INVALID_PRINTER_NAME);
      // A refused printer can still be opened for use; it is the right to administer it that is
      // denied.
      if ((access & PRINTER_ACCESS_ADMINISTER) && IsRefused(r->name)) return Fail(ERROR_ACCESS_DENIED);
      // The record's spelling of the name is kept, not the caller's, as later calls build registry
      // paths from it.
      h->printer = r->name;
      if (defaults && defaults->pDevMode) h->devmode = CopyDevmode(defaults->pDevMode);
    }
    h->access = access;
    PrinterHandle* raw = h.release();
    // From here on `HandleOf` accepts the pointer, and `ClosePrinter` is what frees it.
    Handles().insert(raw);
    *printer = raw;
    return TRUE;
  });
}

namespace pal::spooler {
void EndJobOfHandle(PrinterHandle* h);  // jobs.cpp
}

PAL_EXPORT BOOL ClosePrinter(HANDLE printer) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    // A refused close keeps the handle, which stays usable and must be
    // closed again.
    if (DWORD fault = CallFault("ClosePrinter")) return Fail(fault);
    PrinterHandle* h = HandleOf(printer);
    if (!h) return FALSE;
    // A failure while ending the job must not keep the handle open, so it is swallowed and the
    // cleanup goes on.
    try {
      EndJobOfHandle(h);
    } catch (...) {
    }
    // The notifications end while the handle is still valid. It then leaves the set before its
    // memory is freed, so no lookup can find a freed handle.
    EndNotificationsOf(h);
    Handles().erase(h);
    h->magic = 0;
    delete h;
    return TRUE;
  });
}

PAL_EXPORT HANDLE AddPrinterW(LPWSTR, DWORD level, LPBYTE info) {
  // The driver's printer event runs outside the spooler's lock, as the
  // driver calls back into the spooler from other threads too.
  HANDLE added = Call<HANDLE>(nullptr, [&]() -> HANDLE {
    if (level != 2) return Fail<HANDLE>(ERROR_INVALID_LEVEL);
    if (!info) return Fail<HANDLE>(ERROR_INVALID_PARAMETER);
    const auto* in = reinterpret_cast<const PRINTER_INFO_2W*>(info);
    std::u16string name = Text(in->pPrinterName);
    // The checks run before anything is written, so a refused printer leaves no trace in the
    // registry. The driver must be installed, while the port just has to be named.
    if (!ValidPrinterName(name)) return Fail<HANDLE>(ERROR_INVALID_PRINTER_NAME);
    for (auto& existing : PrinterNames())
      if (SameName(existing, name)) return Fail<HANDLE>(ERROR_PRINTER_ALREADY_EXISTS);
    if (!in->pDriverName || !DriverExists(Text(in->pDriverName))) return Fail<HANDLE>(ERROR_UNKNOWN_PRINTER_DRIVER);
    if (!in->pPortName || !*in->pPortName) return Fail<HANDLE>(ERROR_UNKNOWN_PORT);
    PrinterRecord r;
    r.name = name;
    r.share = Text(in->pShareName);
    r.port = Text(in->pPortName);
    r.driver = Text(in->pDriverName);
    r.comment = Text(in->pComment);
    r.location = Text(in->pLocation);
    r.sepfile = Text(in->pSepFile);
    // Null takes the usual processor and data type, but an empty text is stored as given.
    r.processor = in->pPrintProcessor ? Text(in->pPrintProcessor) : u"winprint";
    r.datatype = in->pDatatype ? Text(in->pDatatype) : u"RAW";
    r.parameters = Text(in->pParameters);
    // A printer added here is always local: the network flag is taken out even if the caller set
    // it. `SetPrinterConnection` is the way to turn it into a connection.
    r.attributes = (in->Attributes & ~PRINTER_ATTRIBUTE_NETWORK) | PRINTER_ATTRIBUTE_LOCAL;
    // A priority of 0 means that none was given, and 1 is stored for it.
    r.priority = in->Priority ? in->Priority : 1;
    r.default_priority = in->DefaultPriority;
    r.start = in->StartTime;
    r.until = in->UntilTime;
    // A caller's DEVMODE that `CopyDevmode` refuses does not fail the call; the printer then has
    // no default. Only a null one is replaced by the built default.
    r.devmode = in->pDevMode ? CopyDevmode(in->pDevMode) : DefaultDevmode(name);
    RegKey key;
    {
      // The printer's key comes with its record and its data key, or not at all.
      pal::RegTransaction update;
      if (LSTATUS st = RegKey::Create(HKEY_LOCAL_MACHINE, PrinterKey(name), KEY_ALL_ACCESS, key); st != ERROR_SUCCESS)
        return Fail<HANDLE>(static_cast<DWORD>(st));
      WritePrinterRecord(key, r);
      RegKey data;
      // The data key is made relative to the printer's new key, within the same update.
      RegKey::Create(key.get(), u"PrinterDriverData", KEY_ALL_ACCESS, data);
      if (LSTATUS st = update.Commit(); st != ERROR_SUCCESS) return Fail<HANDLE>(static_cast<DWORD>(st));
    }
    EnsureFormsKey();
    HANDLE h = nullptr;
    // The creator gets a handle with full access, so it can go on setting up the printer without
    // opening it again.
    PRINTER_DEFAULTSW d{nullptr, nullptr, PRINTER_ALL_ACCESS};
    std::u16string n = name;
    if (!OpenPrinterW(n.data(), &h, &d)) return nullptr;
    return h;
  });
  if (added) {
    // The driver's event may change the last error, so the value is saved and put back. Exceptions
    // from the event are swallowed, as the printer exists by now and its handle must reach the
    // caller.
    const DWORD error = GetLastError();
    try {
      SendDriverPrinterEvent(reinterpret_cast<const PRINTER_INFO_2W*>(info)->pPrinterName, PRINTER_EVENT_INITIALIZE);
    } catch (...) {
    }
    SetLastError(error);
  }
  return added;
}

PAL_EXPORT BOOL DeletePrinter(HANDLE printer) {
  std::u16string deleted;
  {
    std::lock_guard lock(Lock());
    // The name is copied under the lock and the lock is released before the driver is told.
    // Callers without the right to administer leave it empty, so no event is sent for a deletion
    // that will be refused.
    if (PrinterHandle* h = HandleOf(printer); h && h->magic && HasAdmin(h)) deleted = h->printer;
  }
  if (!deleted.empty()) {
    try {
      // The driver hears of the deletion while the printer still exists, so it can still read the
      // printer's settings.
      SendDriverPrinterEvent(deleted, PRINTER_EVENT_DELETE);
    } catch (...) {
    }
  }
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    // The handle is checked again, as the lock was free during the event and the printer or the
    // handle may be gone by now.
    PrinterHandle* h = PrinterOf(printer);
    if (!h) return FALSE;
    if (!HasAdmin(h)) return Fail(ERROR_ACCESS_DENIED);
    RegKey printers;
    // The whole tree goes, printer data included. The handle stays open and still has to be
    // closed, but `PrinterOf` refuses it from now on.
    if (RegKey::Open(HKEY_LOCAL_MACHINE, kPrintersKey, KEY_ALL_ACCESS, printers) != ERROR_SUCCESS ||
        printers.DeleteTree(h->printer) != ERROR_SUCCESS)
      return Fail(ERROR_INVALID_PRINTER_NAME);
    NotifyPrinterChange(h->printer, PRINTER_CHANGE_DELETE_PRINTER);
    return TRUE;
  });
}

PAL_EXPORT BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    PrinterHandle* h = PrinterOf(printer);
    if (!h) return FALSE;
    if (!needed) return Fail(ERROR_INVALID_PARAMETER);
    size_t record = PrinterInfoSize(level);
    if (!record) return Fail(ERROR_INVALID_LEVEL);
    std::optional<PrinterRecord> r = ReadPrinter(h->printer);
    if (!r) return Fail(ERROR_INVALID_HANDLE);
    // The user's default is read just for the two levels that show it.
    std::vector<BYTE> user_dm = level == 9 || level == 2 ? PerUserDevmode(h->printer) : std::vector<BYTE>();
    return FillBuffer(record, 1, buffer, size, needed, nullptr,
                      [&](Packer& p, BYTE* slot, size_t) { FillPrinter(p, slot, level, *r, user_dm); });
  });
}

PAL_EXPORT BOOL SetPrinterW(HANDLE printer, DWORD level, LPBYTE info, DWORD command) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    PrinterHandle* h = PrinterOf(printer);
    if (!h) return FALSE;
    // Level 0 with a command would control the printer, which is answered as not supported; other
    // levels, and level 0 without a command, are invalid.
    if (level != 2 && level != 8 && level != 9)
      return Fail(level == 0 && command ? ERROR_NOT_SUPPORTED : ERROR_INVALID_LEVEL);
    if (!info) return Fail(ERROR_INVALID_PARAMETER);
    // The per-user default is the user's own; the rest needs the right to
    // administer the printer.
    if (level != 9 && !HasAdmin(h)) return Fail(ERROR_ACCESS_DENIED);
    RegKey key;
    if (level == 9) {
      const auto* in = reinterpret_cast<const PRINTER_INFO_9W*>(info);
      if (RegKey::Create(HKEY_CURRENT_USER, kPerUserDevmodeKey, KEY_ALL_ACCESS, key) != ERROR_SUCCESS)
        return Fail(ERROR_CANTWRITE);
      // A null DEVMODE removes the user's own default, and level 2 then shows the printer's again.
      if (!in->pDevMode) {
        key.DeleteValue(h->printer);
        return TRUE;
      }
      std::vector<BYTE> dm = CopyDevmode(in->pDevMode);
      if (dm.empty()) return Fail(ERROR_INVALID_PARAMETER);
      return key.Set(h->printer, REG_BINARY, dm) == ERROR_SUCCESS;
    }
    // The stored record is the starting point, so what the caller leaves out keeps its value when
    // the whole record is written back.
    std::optional<PrinterRecord> r = ReadPrinter(h->printer);
    if (!r || RegKey::Open(HKEY_LOCAL_MACHINE, PrinterKey(h->printer), KEY_ALL_ACCESS, key) != ERROR_SUCCESS)
      return Fail(ERROR_INVALID_HANDLE);
    const DEVMODEW* dm_in = nullptr;
    if (level == 8) {
      dm_in = reinterpret_cast<const PRINTER_INFO_8W*>(info)->pGlobalDevMode;
      // Level 8 carries nothing else, so a null DEVMODE is an error here, while at level 2 it
      // leaves the default as it is.
      if (!dm_in) return Fail(ERROR_INVALID_PARAMETER);
    } else {
      const auto* in = reinterpret_cast<const PRINTER_INFO_2W*>(info);
      // Another name renames the printer: its whole tree moves, and this
      // handle goes on with the new name.
      if (in->pPrinterName && !SameName(Text(in->pPrinterName), h->printer)) {
        std::u16string name = Text(in->pPrinterName);
        if (!ValidPrinterName(name)) return Fail(ERROR_INVALID_PRINTER_NAME);
        for (auto& existing : PrinterNames())
          if (SameName(existing, name)) return Fail(ERROR_PRINTER_ALREADY_EXISTS);
        // The key is closed before the move, because its tree is about to be deleted, and is then
        // opened again under the new name for the final write.
        key.Close();
        if (DWORD error = MovePrinterTree(h->printer, name); error != ERROR_SUCCESS) return Fail(error);
        if (RegKey::Open(HKEY_LOCAL_MACHINE, PrinterKey(name), KEY_ALL_ACCESS, key) != ERROR_SUCCESS)
          return Fail(ERROR_INVALID_HANDLE);
        // The record has to take the new name too: the copied tree still holds the old one until
        // the record is written.
        h->printer = name;
        r->name = name;
      }
      // The other texts are replaced by what is given.
      if (in->pShareName) r->share = Text(in->pShareName);
      // A null text means unchanged and an empty one clears the field.
      if (in->pPortName) r->port = Text(in->pPortName);
      if (in->pDriverName) {
        if (!DriverExists(Text(in->pDriverName))) return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
        r->driver = Text(in->pDriverName);
      }
      if (in->pComment) r->comment = Text(in->pComment);
      if (in->pLocation) r->location = Text(in->pLocation);
      if (in->pSepFile) r->sepfile = Text(in->pSepFile);
      if (in->pPrintProcessor) r->processor = Text(in->pPrintProcessor);
      if (in->pDatatype) r->datatype = Text(in->pDatatype);
      if (in->pParameters) r->parameters = Text(in->pParameters);
      // Attributes and times have no such mark for "not given", so they are replaced even by 0.
      // Only a priority of 0 keeps the stored one.
      r->attributes = (in->Attributes & ~PRINTER_ATTRIBUTE_NETWORK) | PRINTER_ATTRIBUTE_LOCAL;
      r->priority = in->Priority ? in->Priority : r->priority;
      r->default_priority = in->DefaultPriority;
      r->start = in->StartTime;
      r->until = in->UntilTime;
      dm_in = in->pDevMode;
    }
    if (dm_in) {
      std::vector<BYTE> dm = CopyDevmode(dm_in);
      if (dm.empty()) return Fail(ERROR_INVALID_PARAMETER);
      r->devmode = std::move(dm);
    }
    // The notification follows the write, so whoever is woken reads the new record.
    WritePrinterRecord(key, *r);
    NotifyPrinterChange(h->printer, PRINTER_CHANGE_SET_PRINTER);
    return TRUE;
  });
}

namespace {
std::atomic<void (*)(void*)> enum_printers_hook{nullptr};
std::atomic<void*> enum_printers_context{nullptr};
}  // namespace

namespace pal::testing {
void SetEnumPrintersHook(void (*hook)(void* context), void* context) {
  // The context is stored before the hook. A listing loads the hook first, so one that sees the
  // new hook also finds its context.
  enum_printers_context = context;
  enum_printers_hook = hook;
}
}  // namespace pal::testing

PAL_EXPORT BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                              LPDWORD returned) {
  return Call<BOOL>(FALSE, [&]() -> BOOL {
    if (auto hook = enum_printers_hook.load()) hook(enum_printers_context.load());
    // The waiting devices get their printers before the list is read, so printers made by this
    // pass are already in its answer.
    RunScheduledPlugAndPlay();
    if (!needed || !returned) return Fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    *returned = 0;
    if (level != 1 && level != 2 && level != 4) return Fail(ERROR_INVALID_LEVEL);
    // Local printers, asked for as such or by the name of this machine.
    bool local = (flags & PRINTER_ENUM_LOCAL) != 0;
    // Asking by name overrides the local flag. With both flags and another machine's name `local`
    // becomes false, and the call succeeds with no printers.
    if (flags & PRINTER_ENUM_NAME) {
      std::u16string_view n = pal::WideView(name);
      local = n.empty() || SameName(n, MachineName());
    }
    static const std::vector<PrinterRecord> none;
    // The shared pointer keeps the list alive while the buffer is filled, even if another call
    // replaces the kept one meanwhile.
    std::shared_ptr<const std::vector<PrinterRecord>> all = local ? ReadAllPrinters() : nullptr;
    const std::vector<PrinterRecord>& records = all ? *all : none;
    // No user default is passed, so level 2 lists each printer with its own default, unlike
    // `GetPrinterW`, which prefers the user's.
    return FillBuffer(PrinterInfoSize(level), records.size(), buffer, size, needed, returned,
                      [&](Packer& p, BYTE* slot, size_t i) { FillPrinter(p, slot, level, records[i], {}); });
  });
}
