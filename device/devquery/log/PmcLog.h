// The logging framework of the device query library: named loggers from one
// process-wide log manager, the "All" group whose settings every logger takes
// over when it is created, outputs that receive finished lines, holders that
// bind a logger once for code that logs often, and a scope tracer.
//
// Nothing reads a configuration: every logger starts with an empty level mask
// and no outputs, so the library writes no line until a caller enables levels
// and attaches outputs (most simply on "All").
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>

#include "pal/sync.h"
#include "snmp/PmcStatus.h"

// Levels: one bit each.
constexpr std::uint32_t PMC_LOG_ERROR = 1;
constexpr std::uint32_t PMC_LOG_WARN = 2;
constexpr std::uint32_t PMC_LOG_INFO = 4;
constexpr std::uint32_t PMC_LOG_DEBUG = 8;
constexpr std::uint32_t PMC_LOG_TRACE = 16;
constexpr std::uint32_t PMC_LOG_ALL = 31;

// Header flags: which fields the line header fills.
constexpr std::uint32_t PMC_LOG_TIME = 1;
constexpr std::uint32_t PMC_LOG_PROCESS = 2;
constexpr std::uint32_t PMC_LOG_THREAD = 4;
constexpr std::uint32_t PMC_LOG_DEFAULT_FLAGS = 7;

// Identifier texts answered by query_interface of loggers, groups and outputs.
extern const char PMC_IID_LOG_BASE[];
extern const char PMC_IID_LOGGER[];
extern const char PMC_IID_LOGGER_OBJECT[];
extern const char PMC_IID_LOGGER_GROUP[];
extern const char PMC_IID_LOGGER_GROUP_OBJECT[];
extern const char PMC_IID_LOG_OUTPUT[];
extern const char PMC_IID_FILE_OUTPUT[];

// The longest line a logger builds, without its terminating NUL.
constexpr int PMC_LOG_LINE_MAX = 1023;

class IPmcLogOutput {
 public:
  virtual PmcStatus query_interface(const char* id, void** out) = 0;
  virtual PmcStatus query_interface_alias(const char* id, void** out) = 0;
  virtual PmcStatus reserved() = 0;
  virtual void release() = 0;
  virtual const char* get_type_name() const = 0;
  virtual const char* get_name() const = 0;
  virtual PmcStatus write_line(const char* line) = 0;

 protected:
  ~IPmcLogOutput() = default;
};

class IPmcFileOutput : public IPmcLogOutput {
 public:
  virtual bool set_max_size(std::uint32_t bytes) = 0;
  virtual PmcStatus set_path(const char* path) = 0;

 protected:
  ~IPmcFileOutput() = default;
};

// The settings handed to an output factory.
class IPmcLogSettings {
 public:
  virtual bool has(const char* name) const = 0;
  virtual const char* get_text(const char* name) const = 0;

 protected:
  ~IPmcLogSettings() = default;
};

class IPmcLogOutputFactory {
 public:
  virtual IPmcLogOutput* create_output(const char* name, const IPmcLogSettings* settings) = 0;
  virtual const char* get_type_name() const = 0;

 protected:
  ~IPmcLogOutputFactory() = default;
};

class IPmcLogger {
 public:
  virtual PmcStatus query_interface(const char* id, void** out) = 0;
  virtual PmcStatus query_interface_alias(const char* id, void** out) = 0;
  virtual PmcStatus reserved() = 0;
  virtual void release() = 0;
  virtual const char* get_name() const = 0;
  virtual PmcStatus add_output(IPmcLogOutput* output) = 0;
  virtual void set_level_mask(std::uint32_t mask) = 0;
  virtual std::uint32_t get_level_mask() const = 0;
  virtual void set_indent(std::uint32_t count) = 0;
  virtual std::uint32_t get_indent() const = 0;
  virtual PmcStatus set_flags(std::uint32_t flags) = 0;
  virtual std::uint32_t get_flags() const = 0;
  virtual PmcStatus set_radix(std::uint32_t radix) = 0;
  virtual std::uint32_t get_radix() const = 0;
  virtual PmcStatus reserved_write() = 0;
  virtual PmcStatus log(std::uint32_t level, const char* format, ...) __attribute__((format(printf, 3, 4))) = 0;
  virtual PmcStatus log_v(std::uint32_t level, const char* format, va_list args) = 0;

 protected:
  ~IPmcLogger() = default;
};

class IPmcLoggerGroup {
 public:
  virtual PmcStatus add_member(IPmcLogger* logger) = 0;
  virtual IPmcLogger* remove_member(IPmcLogger* logger) = 0;

 protected:
  ~IPmcLoggerGroup() = default;
};

class CPmcLogManager {
 public:
  virtual IPmcLogger* get_logger(const char* name, IPmcLogOutput* output, PmcStatus* status) = 0;
  virtual IPmcLoggerGroup* find_group(const char* name, PmcStatus* status) = 0;
  virtual IPmcLogger* get_logger(const char* name, PmcStatus* status) = 0;
  virtual IPmcLoggerGroup* find_group_alias(const char* name, PmcStatus* status) = 0;
  // An output of the manager by name, created by the factory of `type` on first request.
  virtual IPmcLogOutput* get_output(const char* type, const char* name) = 0;
  virtual IPmcLogOutput* find_output(const char* name, PmcStatus* status) = 0;
  virtual PmcStatus register_output_factory(IPmcLogOutputFactory* factory) = 0;
  // Forgets every logger and output and puts the "All" group back to its defaults.
  virtual void reset() = 0;

  // Counts resets, so that holders learn that their logger is gone.
  virtual std::uint32_t generation() const = 0;

 protected:
  ~CPmcLogManager() = default;
};

// Binds a logger by name on first use, once; rebinds after a manager reset.
class CPmcLoggerHolder {
 public:
  explicit CPmcLoggerHolder(const char* name);
  ~CPmcLoggerHolder();
  CPmcLoggerHolder(const CPmcLoggerHolder&) = delete;
  CPmcLoggerHolder& operator=(const CPmcLoggerHolder&) = delete;
  IPmcLogger* get();

 private:
  const char* name_;
  std::atomic<IPmcLogger*> logger_{nullptr};
  std::atomic<std::uint32_t> generation_{0};
  CRITICAL_SECTION lock_;
};

// Logs "[name] enter." on construction and "[name] exit." on destruction at level Trace.
class CPmcScopeTrace {
 public:
  CPmcScopeTrace(CPmcLoggerHolder& holder, const char* function);
  ~CPmcScopeTrace();
  CPmcScopeTrace(const CPmcScopeTrace&) = delete;
  CPmcScopeTrace& operator=(const CPmcScopeTrace&) = delete;

 private:
  const char* function_;
  IPmcLogger* logger_;
};

// The library's holders of the "snmp" and "socket" loggers.
extern CPmcLoggerHolder g_pmc_snmp_logger;
extern CPmcLoggerHolder g_pmc_socket_logger;

// The process's log manager, created on first use (status 0).
CPmcLogManager* pmc_get_log_manager(PmcStatus* status = nullptr);
IPmcLogger* pmc_get_logger(const char* name);
PmcStatus pmc_set_log_level_mask(const char* name, std::uint32_t mask);
PmcStatus pmc_set_log_flags(const char* name, std::uint32_t flags);
// Looks the logger up by name at every call.
PmcStatus pmc_log(const char* name, std::uint32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));
