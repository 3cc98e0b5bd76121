// Loggers of the logging framework: the named logger that builds and writes
// lines, the "All" group that hands its settings and outputs to every
// logger, the null logger, the logger holders and the scope tracer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "log/PmcLogInternal.h"
#include "pal/time.h"

// Turns a log call into one finished line and hands it to the outputs of the logger. A call that
// passes the level mask has its line built under the logger's lock: time, process, thread, name,
// level, indent and message. The group keeps the shared settings and copies them to loggers as
// they join or as a setting changes. Holders cache a logger and fetch it again when the manager's
// generation changes, and the scope tracer logs through such a holder.
const char PMC_IID_LOG_BASE[] = "da74598a-9178-43c9-86c6-cee9988f1b7f";
const char PMC_IID_LOGGER[] = "5fe5b960-6b6f-11d5-82ea-00e02941dfe1";
const char PMC_IID_LOGGER_OBJECT[] = "d638c730-6b6f-11d5-82ea-00e02941dfe1";
const char PMC_IID_LOGGER_GROUP[] = "a1fc9560-6b6f-11d5-82ea-00e02941dfe1";
const char PMC_IID_LOGGER_GROUP_OBJECT[] = "34430190-6b77-11d5-82ea-00e02941dfe1";
const char PMC_IID_LOG_OUTPUT[] = "13102460-7602-11d5-82f1-00e02941dfe1";
const char PMC_IID_FILE_OUTPUT[] = "2fb9f6c0-7602-11d5-82f1-00e02941dfe1";

// The caller passes `self` already cast to the interface the list stands for, because the pointer
// is stored unchanged. Bad arguments leave *out untouched; an unknown identifier sets it to null.
PmcStatus PmcAnswer(const char* id, void** out, void* self, const char* const* ids) {
  if (!id || !out) return PMC_E_ARG;
  for (; *ids; ++ids) {
    if (std::strcmp(id, *ids) == 0) {
      *out = self;
      return PMC_OK;
    }
  }
  *out = nullptr;
  return PMC_E_NOINTERFACE;
}

namespace {

// Compares the whole value, so a combination of level bits gets no word unless it equals
// PMC_LOG_ALL. The words are padded to one width to keep the columns aligned.
const char* LevelWord(std::uint32_t level) {
  switch (level) {
    case PMC_LOG_ERROR: return "Error, ";
    case PMC_LOG_WARN: return "Warn , ";
    case PMC_LOG_INFO: return "Info , ";
    case PMC_LOG_DEBUG: return "Debug, ";
    case PMC_LOG_TRACE: return "Trace, ";
    case PMC_LOG_ALL: return "All  , ";
    default: return "";
  }
}

// Outputs count as equal by name, not by address, so a logger never holds two outputs that had the
// same name when added.
bool HasOutputNamed(const std::vector<IPmcLogOutput*>& outputs, const char* name) {
  for (IPmcLogOutput* o : outputs)
    if (std::strcmp(o->get_name(), name) == 0) return true;
  return false;
}

// Appends to a line buffer of PMC_LOG_LINE_MAX characters, cutting what does not fit.
class CLine {
 public:
  void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    AddV(format, args);
    va_end(args);
  }
  void AddV(const char* format, va_list args) {
    if (used_ >= PMC_LOG_LINE_MAX) return;
    int n = std::vsnprintf(text_ + used_, sizeof text_ - used_, format, args);
    // vsnprintf() returns the length of the uncut text. With 6 bytes left and a result of 20,
    // used_ grows by 5, the characters stored before the terminator; a result of 5 is added as it
    // is. A negative result, an error, adds nothing.
    if (n > 0) used_ += static_cast<size_t>(n) < sizeof text_ - used_ ? static_cast<size_t>(n) : sizeof text_ - used_ - 1;
  }
  void AddText(const char* text) {
    size_t n = std::strlen(text);
    // Keeps used_ at PMC_LOG_LINE_MAX or less. The array has one element more, so the terminator
    // below has room.
    if (n > PMC_LOG_LINE_MAX - used_) n = PMC_LOG_LINE_MAX - used_;
    std::memcpy(text_ + used_, text, n);
    used_ += n;
    text_[used_] = 0;
  }
  const char* text() const { return text_; }

 private:
  char text_[PMC_LOG_LINE_MAX + 1] = {};
  size_t used_ = 0;
};

}  // namespace

// ---- CPmcLogger ------------------------------------------------------------------

CPmcLogger::CPmcLogger(const char* name) : name_(strdup(name)) { InitializeCriticalSection(&lock_); }

CPmcLogger::~CPmcLogger() {
  DeleteCriticalSection(&lock_);
  std::free(name_);
}

PmcStatus CPmcLogger::query_interface(const char* id, void** out) {
  static const char* const kIds[] = {PMC_IID_LOG_BASE, PMC_IID_LOGGER, PMC_IID_LOGGER_OBJECT, nullptr};
  return PmcAnswer(id, out, this, kIds);
}

PmcStatus CPmcLogger::add_output(IPmcLogOutput* output) {
  if (!output) return PMC_E_ARG;
  CPmcLock hold(lock_);
  if (HasOutputNamed(outputs_, output->get_name())) return PMC_OK;
  try {
    outputs_.push_back(output);
  } catch (...) {
    return PMC_E_MEMORY;
  }
  return PMC_OK;
}

void CPmcLogger::set_indent(std::uint32_t count) {
  CPmcLock hold(lock_);
  indent_ = count;
  // Four blanks per step: a count of 3 gives 12. The test comes before the multiplication, which
  // could wrap for a huge count, and caps the blanks at what indent_text_ holds. indent_ keeps the
  // count as given.
  size_t blanks = count > PMC_LOG_LINE_MAX / 4 ? PMC_LOG_LINE_MAX / 4 * 4 : count * 4;
  std::memset(indent_text_, ' ', blanks);
  indent_text_[blanks] = 0;
}

PmcStatus CPmcLogger::set_radix(std::uint32_t radix) {
  if (radix != 10 && radix != 16) return PMC_E_ARG;
  radix_ = radix;
  return PMC_OK;
}

PmcStatus CPmcLogger::log(std::uint32_t level, const char* format, ...) {
  // A level the mask leaves out costs neither the arguments nor the lock.
  if ((mask_.load(std::memory_order_relaxed) & level) == 0) return PMC_OK;
  va_list args;
  va_start(args, format);
  PmcStatus s = log_v(level, format, args);
  va_end(args);
  return s;
}

PmcStatus CPmcLogger::log_v(std::uint32_t level, const char* format, va_list args) {
  // Tested here too, because callers such as pmc_log() do not come through log(). One bit shared
  // by mask and level is enough.
  if ((mask_.load(std::memory_order_relaxed) & level) == 0) return PMC_OK;
  // Held while the line is built and written, so that the indent text cannot change midway and the
  // outputs get this logger's lines in the same order.
  CPmcLock hold(lock_);
  CLine line;
  std::uint32_t flags = flags_;
  bool hex = radix_ == 16;
  if (flags & PMC_LOG_TIME) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    line.Add("%04d/%02d/%02d %02d:%02d:%02d:%03d, ", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
             t.wMilliseconds);
  } else {
    // Blanks take the place of a field that is switched off, so that later columns stay where they
    // were.
    line.AddText("                       , ");
  }
  if (flags & PMC_LOG_PROCESS)
    line.Add(hex ? "%08X, " : "%8d, ", GetCurrentProcessId());
  else
    line.AddText("        , ");
  if (flags & PMC_LOG_THREAD)
    line.Add(hex ? "%08X, " : "%8d, ", GetCurrentThreadId());
  else
    line.AddText("        , ");
  // Pads or cuts the name to 16 characters: "snmp" gets 12 blanks.
  line.Add("%-16.16s, ", name_);
  line.AddText(LevelWord(level));
  line.AddText(indent_text_);
  if (format)
    line.AddV(format, args);
  else
    line.AddText("(client was about to output null message...)");
  // The answers are not looked at: a failing output neither stops the others nor changes the
  // result.
  for (IPmcLogOutput* output : outputs_) output->write_line(line.text());
  return PMC_OK;
}

// ---- CPmcLoggerGroup ------------------------------------------------------------

CPmcLoggerGroup::CPmcLoggerGroup() { InitializeCriticalSection(&lock_); }

CPmcLoggerGroup::~CPmcLoggerGroup() { DeleteCriticalSection(&lock_); }

PmcStatus CPmcLoggerGroup::query_interface(const char* id, void** out) {
  if (!id || !out) return PMC_E_ARG;
  static const char* const kLoggerIds[] = {PMC_IID_LOG_BASE, PMC_IID_LOGGER, PMC_IID_LOGGER_OBJECT, nullptr};
  static const char* const kGroupIds[] = {PMC_IID_LOGGER_GROUP, PMC_IID_LOGGER_GROUP_OBJECT, nullptr};
  // Each list goes with its own cast, because the two base interfaces sit at different addresses
  // in the object. A miss here sets *out to null, and the second call then decides.
  if (PmcAnswer(id, out, static_cast<IPmcLogger*>(this), kLoggerIds) == PMC_OK) return PMC_OK;
  return PmcAnswer(id, out, static_cast<IPmcLoggerGroup*>(this), kGroupIds);
}

PmcStatus CPmcLoggerGroup::add_output(IPmcLogOutput* output) {
  if (!output) return PMC_E_ARG;
  CPmcLock hold(lock_);
  // Kept here for loggers that join later. An output already known is still passed on below, as a
  // member may lack it.
  if (!HasOutputNamed(outputs_, output->get_name())) {
    try {
      outputs_.push_back(output);
    } catch (...) {
      return PMC_E_MEMORY;
    }
  }
  // A failing member does not stop the loop; the last failure seen is returned.
  PmcStatus result = PMC_OK;
  for (IPmcLogger* member : members_)
    if (PmcStatus s = member->add_output(output); s != PMC_OK) result = s;
  return result;
}

void CPmcLoggerGroup::set_level_mask(std::uint32_t mask) {
  CPmcLock hold(lock_);
  mask_ = mask;
  for (IPmcLogger* member : members_) member->set_level_mask(mask);
}

void CPmcLoggerGroup::set_indent(std::uint32_t count) {
  CPmcLock hold(lock_);
  indent_ = count;
  for (IPmcLogger* member : members_) member->set_indent(count);
}

PmcStatus CPmcLoggerGroup::set_flags(std::uint32_t flags) {
  CPmcLock hold(lock_);
  flags_ = flags;
  for (IPmcLogger* member : members_) member->set_flags(flags);
  return PMC_OK;
}

PmcStatus CPmcLoggerGroup::set_radix(std::uint32_t radix) {
  CPmcLock hold(lock_);
  radix_ = radix;
  for (IPmcLogger* member : members_) member->set_radix(radix);
  return PMC_OK;
}

PmcStatus CPmcLoggerGroup::add_member(IPmcLogger* logger) {
  if (!logger) return PMC_E_ARG;
  CPmcLock hold(lock_);
  // A logger that is already a member keeps its settings, which may since differ from the group's.
  for (IPmcLogger* member : members_)
    if (member == logger) return PMC_OK;
  // Copied under the group's lock, so a group setter running at the same time either comes first
  // and is copied here, or waits and finds the new member.
  logger->set_level_mask(mask_);
  logger->set_flags(flags_);
  logger->set_radix(radix_);
  logger->set_indent(indent_);
  for (IPmcLogOutput* output : outputs_)
    if (PmcStatus s = logger->add_output(output); s != PMC_OK) return s;
  try {
    // Entered last, so a logger that failed to take an output does not become a member.
    members_.push_back(logger);
  } catch (...) {
    return PMC_E_MEMORY;
  }
  return PMC_OK;
}

IPmcLogger* CPmcLoggerGroup::remove_member(IPmcLogger* logger) {
  CPmcLock hold(lock_);
  for (auto it = members_.begin(); it != members_.end(); ++it) {
    if (*it == logger) {
      members_.erase(it);
      return logger;
    }
  }
  return nullptr;
}

// Drops the member pointers without using them, because the manager has already released the
// loggers when it calls this.
void CPmcLoggerGroup::Reset() {
  CPmcLock hold(lock_);
  members_.clear();
  outputs_.clear();
  mask_ = 0;
  indent_ = 0;
  flags_ = PMC_LOG_DEFAULT_FLAGS;
  radix_ = 10;
}

// ---- the null logger ----------------------------------------------------------------

namespace {

// Stands in when no real logger can be had, so callers can log without a null test. Its mask reads
// 0 whatever was set, and unlike CPmcLogger it does not answer to PMC_IID_LOGGER_OBJECT.
class CPmcNullLogger final : public IPmcLogger, public IPmcLoggerGroup {
 public:
  PmcStatus query_interface(const char* id, void** out) override {
    if (!id || !out) return PMC_E_ARG;
    static const char* const kLoggerIds[] = {PMC_IID_LOG_BASE, PMC_IID_LOGGER, nullptr};
    static const char* const kGroupIds[] = {PMC_IID_LOGGER_GROUP, nullptr};
    if (PmcAnswer(id, out, static_cast<IPmcLogger*>(this), kLoggerIds) == PMC_OK) return PMC_OK;
    return PmcAnswer(id, out, static_cast<IPmcLoggerGroup*>(this), kGroupIds);
  }
  PmcStatus query_interface_alias(const char* id, void** out) override { return query_interface(id, out); }
  PmcStatus reserved() override { return PMC_E_UNSUPPORTED; }
  void release() override {}
  const char* get_name() const override { return "null_session"; }
  PmcStatus add_output(IPmcLogOutput*) override { return PMC_OK; }
  void set_level_mask(std::uint32_t) override {}
  std::uint32_t get_level_mask() const override { return 0; }
  void set_indent(std::uint32_t) override {}
  std::uint32_t get_indent() const override { return 0; }
  PmcStatus set_flags(std::uint32_t) override { return PMC_OK; }
  std::uint32_t get_flags() const override { return 0; }
  PmcStatus set_radix(std::uint32_t) override { return PMC_OK; }
  std::uint32_t get_radix() const override { return 10; }
  PmcStatus reserved_write() override { return PMC_OK; }
  PmcStatus log(std::uint32_t, const char*, ...) override { return PMC_OK; }
  PmcStatus log_v(std::uint32_t, const char*, va_list) override { return PMC_OK; }
  PmcStatus add_member(IPmcLogger*) override { return PMC_OK; }
  IPmcLogger* remove_member(IPmcLogger*) override { return nullptr; }
};

CPmcNullLogger g_null_logger;

}  // namespace

IPmcLogger* PmcNullLogger() { return &g_null_logger; }
IPmcLoggerGroup* PmcNullLoggerGroup() { return &g_null_logger; }

// ---- holders and the scope tracer ----------------------------------------------------

CPmcLoggerHolder g_pmc_snmp_logger("snmp");
CPmcLoggerHolder g_pmc_socket_logger("socket");

CPmcLoggerHolder::CPmcLoggerHolder(const char* name) : name_(name) { InitializeCriticalSection(&lock_); }

CPmcLoggerHolder::~CPmcLoggerHolder() { DeleteCriticalSection(&lock_); }

IPmcLogger* CPmcLoggerHolder::get() {
  CPmcLogManager* manager = pmc_get_log_manager();
  // A failed creation gives null as well. Nothing is cached in either case, so the next call asks
  // again.
  if (!manager) return PmcNullLogger();  // the library is being unloaded
  std::uint32_t generation = manager->generation();
  IPmcLogger* logger = logger_;
  // The cached pointer counts only for the generation it was fetched in, because a reset deletes
  // the loggers. Cached under 1 and asked for under 2, it is fetched anew.
  if (logger && generation_ == generation) return logger;
  CPmcLock hold(lock_);
  // Another thread may have fetched the logger while this one waited for the lock.
  if (!logger_ || generation_ != generation) {
    logger_ = manager->get_logger(name_, nullptr);
    generation_ = generation;
  }
  return logger_;
}

// Both lines go to the logger fetched here, so the manager must not be reset while a traced scope
// is open.
CPmcScopeTrace::CPmcScopeTrace(CPmcLoggerHolder& holder, const char* function)
    : function_(function), logger_(holder.get()) {
  logger_->log(PMC_LOG_TRACE, "[%s] enter.", function_);
}

// Runs on early returns and on unwinding too. The mask is tested anew, so a change inside the
// scope can leave one of the two lines out.
CPmcScopeTrace::~CPmcScopeTrace() { logger_->log(PMC_LOG_TRACE, "[%s] exit.", function_); }
