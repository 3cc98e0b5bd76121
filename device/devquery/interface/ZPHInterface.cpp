// The exported device query interface: the 38 ZPH functions over a query
// context. Every function checks its pointers first; no exception leaves it.
#include <cstring>
#include <new>

#include "devquery/ZPH.h"
#include "interface/ZPHContext.h"
#include "interface/ZPHText.h"
#include "net/PmcAddressService.h"
#include "snmp/v3RequestSession.h"

namespace {

// Runs `body`, answering `failure` for an exception it lets out.
template <typename R, typename F>
R Guard(R failure, F&& body) {
  // The callers name R explicitly, because a literal failure such as 0 would otherwise be deduced
  // as int and clash with the int16_t answers.
  try {
    return body();
  } catch (...) {
    // The exception itself is dropped here, so the caller sees only the failure value chosen at
    // the call site. Exported functions are C functions, and an exception must not cross into a C
    // caller.
    return failure;
  }
}

// The cast cannot check what it is given: the handle has to be the pointer ZPHInit stored. A null
// handle stays null, which is why callers test the result and not the handle.
ZPHContext* Ctx(void* handle) {
  return static_cast<ZPHContext*>(handle);
}

// Both parts are needed: the query has to succeed and also report the transport as present. A
// failed query therefore counts as not available.
bool TransportUsable(std::int32_t protocol) {
  bool available = false;
  return pmc_is_transport_available(protocol, &available) == PMC_OK && available;
}

// Binds a printer by building an option object and a collector as locals and storing both in the
// context only once both have initialised. A null argument or an unmapped transport is refused
// before unbind(), so those two errors leave the earlier binding alone; later failures come after
// it is gone.
std::int32_t InitDevice(ZPHContext* ctx, const char* address, int transport, int version,
                        const ZPHSecurityInfo& security, std::uint32_t timeout_ms, std::uint32_t retries) {
  if (!ctx || !address) return ZPH_E_ARG;
  std::int32_t protocol = ZPHMapTransport(transport);
  if (protocol < 0) return ZPH_E_ARG;
  // The function receives a const reference, so set_security_info gets the address of this copy
  // and cannot alter the caller's record.
  ZPHSecurityInfo info = security;

  // The earlier printer goes first, whatever becomes of this one: a failed
  // initialisation must leave no earlier data answering for the new printer.
  ctx->unbind();
  auto* option = new (std::nothrow) CZPHQuillonPOrbelOption;
  if (!option) return ZPH_E_MEMORY;
  // The security values go into the context's shared USM object first, since both Init calls below
  // receive that object.
  ctx->usm->set_security_info(version, &info);
  // An empty community is not passed on, so the option object then keeps whatever community it
  // started with.
  if (ctx->get_option_community[0]) option->SetCommunityStr(ctx->get_option_community);
  std::int32_t status = option->Init(protocol, address, ctx->usm, timeout_ms, retries, 0);
  if (status != ZPH_OK) {
    // Until the two are stored in the context, nothing else refers to them, so each failure path
    // has to release them itself: the option object through destroy(), the collector through
    // delete.
    option->destroy();
    return status;
  }
  auto* collector = new (std::nothrow) ZPHInfoCollector;
  if (!collector) {
    option->destroy();
    return ZPH_E_MEMORY;
  }
  // The communities are handed over before init and only at binding. A later ZPHCommandString
  // changes the context's text, not what was passed here.
  collector->set_read_community(ctx->get_option_community);
  collector->set_write_community(ctx->write_community);
  status = collector->init(address, protocol, timeout_ms, retries, ctx->usm);
  if (status != ZPH_OK) {
    option->destroy();
    delete collector;
    return status;
  }
  // Both pointers are set together, after the last step that can fail. Other functions test just
  // the one they use and answer ZPH_E_NODEVICE when it is null.
  ctx->option = option;
  ctx->collector = collector;
  return ZPH_OK;
}

// Runs a search through the context's finder. The bound option object and collector are not
// touched, but the USM object is the same one InitDevice fills.
std::int32_t FindDevices(ZPHContext* ctx, const char* target, int transport, int version,
                         const ZPHSecurityInfo& security, std::uint32_t timeout_ms, std::uint32_t retries,
                         std::int32_t* count) {
  if (!ctx || !count) return ZPH_E_ARG;
  std::int32_t protocol = ZPHMapTransport(transport);
  if (protocol < 0) return ZPH_E_ARG;
  // Protocol 3 maps successfully yet cannot be searched, so it gets its own status instead of the
  // argument error. ZPHTransportAvailable likewise answers 0 for it.
  if (protocol == 3) return ZPH_E_UNSUPPORTED;
  ZPHSecurityInfo info = security;
  ctx->usm->set_security_info(version, &info);
  // The community is applied again before each search, so a change made by ZPHCommandString takes
  // effect at the next one.
  ctx->finder->set_community(ctx->find_community);
  // Without a target the search addresses the whole local network: the IPv6 all-nodes multicast
  // group for protocol 4, the IPv4 limited broadcast for the rest.
  if (!target) target = protocol == 4 ? "ff02::1" : "255.255.255.255";
  return ctx->finder->search(target, protocol, ctx->usm, timeout_ms, retries, count);
}

// Reads the table from the printer and keeps its rows, so it has to run before ReadRow can deliver
// any. Pointer errors are reported ahead of a missing printer.
std::int32_t ReadCount(void* handle, ZPHInfoCollector::Table table, std::uint32_t kind, std::int32_t* count) {
  ZPHContext* ctx = Ctx(handle);
  if (!ctx || !count) return ZPH_E_ARG;
  if (!ctx->collector) return ZPH_E_NODEVICE;
  return ctx->collector->read_table(table, kind, count);
}

// Serves a row from the last read without asking the printer again. The row pointer is untyped, so
// the caller must pair the table with its own record type; a mismatch would not be caught by the
// compiler.
std::int32_t ReadRow(void* handle, ZPHInfoCollector::Table table, std::uint32_t index, void* row) {
  ZPHContext* ctx = Ctx(handle);
  if (!ctx || !row) return ZPH_E_ARG;
  if (!ctx->collector) return ZPH_E_NODEVICE;
  return ctx->collector->get_row(table, index, row);
}

}  // namespace

extern "C" {

// Writes *handle only on success. ZPH_NO_CONTEXT_MEMORY covers a context that could not be
// allocated and any exception, ZPH_E_MEMORY a missing finder or USM object.
PAL_API std::int32_t ZPHInit(void** handle) {
  if (!handle) return ZPH_E_ARG;
  return Guard<std::int32_t>(ZPH_NO_CONTEXT_MEMORY, [&] {
    // SNMPv3 targets of every component go through the Net-SNMP session.
    pms_install_v3_request_session();
    auto* ctx = new (std::nothrow) ZPHContext;
    if (!ctx) return ZPH_NO_CONTEXT_MEMORY;
    ctx->finder = new (std::nothrow) ZPHDeviceFinder;
    ctx->usm = new (std::nothrow) ZPHDefaultUSM;
    if (!ctx->finder || !ctx->usm) {
      delete ctx;
      return ZPH_E_MEMORY;
    }
    *handle = ctx;
    return ZPH_OK;
  });
}

PAL_API void ZPHUnInit(void* handle) {
  try {
    // Deleting null does nothing, so a null handle is accepted. The handle is passed by value, so
    // the caller's copy still holds the old pointer and must not be used again.
    delete Ctx(handle);
  } catch (...) {
  }
}

// Stores a community in the context under a case-sensitive command name. It sends nothing itself:
// InitDevice and FindDevices pick the texts up when they next run.
PAL_API std::int32_t ZPHCommandString(void* handle, const char* command, const char* value) {
  ZPHContext* ctx = Ctx(handle);
  if (!ctx || !command || !value) return ZPH_E_ARG;
  return Guard<std::int32_t>(ZPH_E_ARG, [&] {
    char* member = nullptr;
    if (std::strcmp(command, "CmdSetCommunityGetOption") == 0)
      member = ctx->get_option_community;
    else if (std::strcmp(command, "CmdSetCommunityFind") == 0)
      member = ctx->find_community;
    else if (std::strcmp(command, "CmdSetCommunityWrite") == 0)
      member = ctx->write_community;
    else
      return ZPH_E_UNSUPPORTED;
    // A community over 255 characters is refused rather than cut: a cut one
    // would be sent as a different community.
    char (&field)[256] = *reinterpret_cast<char(*)[256]>(member);
    // The array reference gives ZPHCopyText the size that the plain char pointer had lost. A new
    // command must therefore also point at a field of exactly 256 characters.
    return ZPHCopyText(field, value) ? ZPH_OK : ZPH_E_ARG;
  });
}

// No integer command exists, so valid pointers get ZPH_E_UNSUPPORTED. The command name is ignored,
// even when it is null.
PAL_API std::int32_t ZPHCommandInteger(void* handle, const char*, void* value) {
  return handle && value ? ZPH_E_UNSUPPORTED : ZPH_E_ARG;
}

PAL_API std::int16_t ZPHTransportAvailable(int transport) {
  return Guard<std::int16_t>(0, [&]() -> std::int16_t {
    // An unmapped transport and protocol 3 are answered 0 without asking the address service.
    std::int32_t protocol = ZPHMapTransport(transport);
    if (protocol < 0 || protocol == 3) return 0;
    return TransportUsable(protocol) ? 1 : 0;
  });
}

PAL_API std::int32_t ZPHFindAddFilter(void* handle, const char* prefix) {
  ZPHContext* ctx = Ctx(handle);
  if (!ctx || !prefix) return ZPH_E_ARG;
  return Guard<std::int32_t>(ZPH_E_ARG, [&] { return ctx->finder->add_filter(prefix); });
}

PAL_API void ZPHFindClearFilter(void* handle) {
  if (ZPHContext* ctx = Ctx(handle)) ctx->finder->clear_filters();
}

PAL_API void ZPHFindResetPosition(void* handle) {
  if (ZPHContext* ctx = Ctx(handle)) ctx->finder->reset_position();
}

PAL_API std::int32_t ZPHFindDeviceSNMP(void* handle, const char* target, int transport, std::uint32_t timeoutMs,
                                       std::uint32_t retries, std::int32_t* count) {
  // The null checks sit in FindDevices, since Ctx passes a null handle through. Version 0 goes
  // with an all-zero security record.
  return Guard<std::int32_t>(ZPH_E_MEMORY, [&] {
    return FindDevices(Ctx(handle), target, transport, 0, ZPHSecurityInfo{}, timeoutMs, retries, count);
  });
}

PAL_API std::int32_t ZPHFindDeviceSNMPEx(void* handle, const char* target, int transport, int version,
                                         ZPHSecurityInfo security, std::uint32_t timeoutMs, std::uint32_t retries,
                                         std::int32_t* count) {
  return Guard<std::int32_t>(ZPH_E_MEMORY, [&] {
    return FindDevices(Ctx(handle), target, transport, version, security, timeoutMs, retries, count);
  });
}

PAL_API std::int16_t ZPHGetDeviceNext(void* handle, char* address, char* modelName, char* reserved,
                                      char* sysObjectId) {
  ZPHContext* ctx = Ctx(handle);
  // All four buffers are required, including the reserved one. A 0 stands for a null pointer, an
  // exception or no further device alike, so a caller's loop cannot tell them apart. No sizes are
  // passed, so the buffers must already be large enough.
  if (!ctx || !address || !modelName || !reserved || !sysObjectId) return 0;
  return Guard<std::int16_t>(0, [&]() -> std::int16_t {
    return ctx->finder->next(address, modelName, reserved, sysObjectId) ? 1 : 0;
  });
}

PAL_API std::int32_t ZPHInitDevice(void* handle, const char* address, int transport, std::uint32_t timeoutMs,
                                   std::uint32_t retries) {
  return Guard<std::int32_t>(ZPH_E_MEMORY, [&] {
    return InitDevice(Ctx(handle), address, transport, 0, ZPHSecurityInfo{}, timeoutMs, retries);
  });
}

PAL_API std::int32_t ZPHInitDeviceEx(void* handle, const char* address, int transport, int version,
                                     ZPHSecurityInfo security, std::uint32_t timeoutMs, std::uint32_t retries) {
  return Guard<std::int32_t>(ZPH_E_MEMORY, [&] {
    return InitDevice(Ctx(handle), address, transport, version, security, timeoutMs, retries);
  });
}

// A null context answers false: callers test the answer for non-zero, and a
// status there would read as "supported".
PAL_API std::int16_t ZPHIsSupportedOID(void* handle, const char* oidPrefix) {
  ZPHContext* ctx = Ctx(handle);
  if (!ctx || !ctx->option) return 0;
  // With a printer bound, a null or empty prefix counts as supported without a lookup. This test
  // must follow the option check, or an unbound context would answer 1.
  if (!oidPrefix || !oidPrefix[0]) return 1;
  return Guard<std::int16_t>(0, [&]() -> std::int16_t { return ctx->option->is_supported_OID(oidPrefix) ? 1 : 0; });
}

PAL_API std::int32_t ZPHRefreshOptions(void* handle) {
  ZPHContext* ctx = Ctx(handle);
  if (!ctx) return ZPH_E_ARG;
  if (!ctx->option) return ZPH_E_NODEVICE;
  return Guard<std::int32_t>(ZPH_E_MEMORY, [&] { return ctx->option->refresh_options(); });
}

PAL_API std::int32_t ZPHGetOptionValueBoolean(void* handle, const char* name, std::uint16_t, std::int16_t* value) {
  ZPHContext* ctx = Ctx(handle);
  if (!ctx || !name || !value) return ZPH_E_ARG;
  if (!ctx->option) return ZPH_E_NODEVICE;
  return Guard<std::int32_t>(ZPH_E_MEMORY, [&] {
    // The type of this local selects the get_option overload. The index parameter is unnamed and 0
    // is passed instead. *value is written only on ZPH_OK, as 1 or 0.
    bool answer = false;
    std::int32_t status = ctx->option->get_option(name, &answer, 0);
    if (status == ZPH_OK) *value = answer ? 1 : 0;
    return status;
  });
}

PAL_API std::int32_t ZPHGetOptionValueInteger(void* handle, const char* name, std::uint16_t index,
                                              std::int32_t* value) {
  ZPHContext* ctx = Ctx(handle);
  if (!ctx || !name || !value) return ZPH_E_ARG;
  if (!ctx->option) return ZPH_E_NODEVICE;
  return Guard<std::int32_t>(ZPH_E_MEMORY, [&] {
    std::int32_t answer = 0;
    std::int32_t status = ctx->option->get_option(name, &answer, index);
    if (status == ZPH_OK) *value = answer;
    return status;
  });
}

PAL_API std::int32_t ZPHGetOptionValueUInteger(void* handle, const char* name, std::uint16_t index,
                                               std::uint32_t* value) {
  ZPHContext* ctx = Ctx(handle);
  if (!ctx || !name || !value) return ZPH_E_ARG;
  if (!ctx->option) return ZPH_E_NODEVICE;
  return Guard<std::int32_t>(ZPH_E_MEMORY, [&] {
    // The local is a DWORD to match the get_option overload, and is converted to the caller's type
    // on success.
    DWORD answer = 0;
    std::int32_t status = ctx->option->get_option(name, &answer, index);
    if (status == ZPH_OK) *value = answer;
    return status;
  });
}

PAL_API std::int32_t ZPHGetOptionValueString(void* handle, const char* name, std::uint16_t index, char* buffer) {
  ZPHContext* ctx = Ctx(handle);
  if (!ctx || !name || !buffer) return ZPH_E_ARG;
  if (!ctx->option) return ZPH_E_NODEVICE;
  return Guard<std::int32_t>(ZPH_E_MEMORY, [&] {
    char* answer = nullptr;
    std::int32_t status = ctx->option->get_option(name, &answer, index);
    if (status == ZPH_OK && answer) {
      // The caller's buffer must hold ZPH_OPTION_TEXT_SIZE characters. Longer text is cut to one
      // less, leaving room for the terminator added below. A successful call with a null answer
      // leaves the buffer unchanged.
      size_t n = strnlen(answer, ZPH_OPTION_TEXT_SIZE - 1);
      std::memcpy(buffer, answer, n);
      buffer[n] = '\0';
    }
    return status;
  });
}

// Generates a count function and a row function per table; StorageInfo, for example, gives
// ZPHGetNumberOfStorageInfo and ZPHGetStorageInfo. Naming Record and Table side by side keeps the
// untyped pointer in ReadRow matched to its table.
#define ZPH_TABLE_FUNCTIONS(Name, Record, Table)                                                     \
  PAL_API std::int32_t ZPHGetNumberOf##Name(void* handle, std::int32_t* count) {                     \
    return Guard<std::int32_t>(ZPH_E_MEMORY, [&] { return ReadCount(handle, Table, 0, count); });    \
  }                                                                                                  \
  PAL_API std::int32_t ZPHGet##Name(void* handle, std::uint32_t index, Record* row) {                \
    return Guard<std::int32_t>(ZPH_E_MEMORY, [&] { return ReadRow(handle, Table, index, row); });    \
  }

// The job table is not in this list because its count function takes an extra kind argument.
ZPH_TABLE_FUNCTIONS(StorageInfo, ZPHStorageInfo, ZPHInfoCollector::kStorage)
ZPH_TABLE_FUNCTIONS(DeviceInfo, ZPHDeviceInfo, ZPHInfoCollector::kDevice)
ZPH_TABLE_FUNCTIONS(InputTrayInfo, ZPHInputTrayInfo, ZPHInfoCollector::kInputTray)
ZPH_TABLE_FUNCTIONS(InputTrayInfoEx, ZPHInputTrayInfoEx, ZPHInfoCollector::kInputTrayEx)
ZPH_TABLE_FUNCTIONS(OutputTrayInfo, ZPHOutputTrayInfo, ZPHInfoCollector::kOutputTray)
ZPH_TABLE_FUNCTIONS(TonerInfo, ZPHTonerInfo, ZPHInfoCollector::kToner)
ZPH_TABLE_FUNCTIONS(AlertInfo, ZPHAlertInfo, ZPHInfoCollector::kAlert)

PAL_API std::int32_t ZPHGetNumberOfJobInfo(void* handle, std::uint32_t kind, std::int32_t* count) {
  ZPHContext* ctx = Ctx(handle);
  if (!ctx || !count) return ZPH_E_ARG;
  if (!ctx->collector) return ZPH_E_NODEVICE;
  // Kinds 0 to 2 are accepted. The printer check comes first, so kind 3 on an unbound context
  // gives ZPH_E_NODEVICE, not ZPH_E_ARG.
  if (kind > 2) return ZPH_E_ARG;
  return Guard<std::int32_t>(ZPH_E_MEMORY, [&] { return ReadCount(handle, ZPHInfoCollector::kJob, kind, count); });
}

PAL_API std::int32_t ZPHGetJobInfo(void* handle, std::uint32_t index, ZPHJobInfo* row) {
  // No kind is passed here: the index refers to the rows of whichever kind was last counted.
  return Guard<std::int32_t>(ZPH_E_MEMORY, [&] { return ReadRow(handle, ZPHInfoCollector::kJob, index, row); });
}

PAL_API std::int32_t ZPHGetPrinterInfo(void* handle, ZPHPrinterInfo* info) {
  ZPHContext* ctx = Ctx(handle);
  if (!ctx || !info) return ZPH_E_ARG;
  if (!ctx->collector) return ZPH_E_NODEVICE;
  return Guard<std::int32_t>(ZPH_E_MEMORY, [&] { return ctx->collector->read_printer(info); });
}

PAL_API std::int32_t ZPHCancelJob(void* handle, const char* jobId) {
  ZPHContext* ctx = Ctx(handle);
  if (!ctx || !jobId) return ZPH_E_ARG;
  if (!ctx->collector) return ZPH_E_NODEVICE;
  return Guard<std::int32_t>(ZPH_E_MEMORY, [&] { return ctx->collector->cancel_job(jobId); });
}

PAL_API std::int32_t ZPHGetCharSet(void* handle, std::uint32_t kind, std::int32_t* charSet) {
  ZPHContext* ctx = Ctx(handle);
  if (!ctx || !charSet) return ZPH_E_ARG;
  if (!ctx->collector) return ZPH_E_NODEVICE;
  // Only 0 and 1 pass, matching the two entries of the collector's char_sets_ array.
  if (kind > 1) return ZPH_E_ARG;
  return Guard<std::int32_t>(ZPH_E_MEMORY, [&] { return ctx->collector->read_char_set(kind, charSet); });
}

}  // extern "C"
