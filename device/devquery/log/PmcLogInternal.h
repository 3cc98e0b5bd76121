// Classes of the logging framework shared between its source files: the
// logger, the "All" group, the null logger and the output registry.
#pragma once

#include <atomic>
#include <vector>

#include "log/PmcLog.h"

// A critical section of the platform, held for one scope.
class CPmcLock {
 public:
  // Waits until the section is free. A thread that already holds it may enter again, because a
  // critical section counts its owner's entries; each destructor undoes one.
  explicit CPmcLock(CRITICAL_SECTION& section) : section_(section) { EnterCriticalSection(&section_); }
  ~CPmcLock() { LeaveCriticalSection(&section_); }
  // A copy would leave the section a second time for a single entry.
  CPmcLock(const CPmcLock&) = delete;
  CPmcLock& operator=(const CPmcLock&) = delete;

 private:
  CRITICAL_SECTION& section_;
};

// Answers the identifiers in `ids` (null-terminated list) with `self`.
PmcStatus PmcAnswer(const char* id, void** out, void* self, const char* const* ids);

// A logger with its own name, mask and line layout. It lives on the heap and ends through
// release(), after which no pointer to it may be used.
class CPmcLogger final : public IPmcLogger {
 public:
  explicit CPmcLogger(const char* name);
  ~CPmcLogger();
  CPmcLogger(const CPmcLogger&) = delete;
  CPmcLogger& operator=(const CPmcLogger&) = delete;
  // False when the name could not be copied. The creator has to test this first, since get_name()
  // would then answer null.
  bool ok() const { return name_ != nullptr; }

  PmcStatus query_interface(const char* id, void** out) override;
  PmcStatus query_interface_alias(const char* id, void** out) override { return query_interface(id, out); }
  PmcStatus reserved() override { return PMC_E_UNSUPPORTED; }
  void release() override { delete this; }
  const char* get_name() const override { return name_; }
  PmcStatus add_output(IPmcLogOutput* output) override;
  void set_level_mask(std::uint32_t mask) override { mask_ = mask; }
  std::uint32_t get_level_mask() const override { return mask_; }
  void set_indent(std::uint32_t count) override;
  std::uint32_t get_indent() const override { return indent_; }
  PmcStatus set_flags(std::uint32_t flags) override {
    flags_ = flags;
    return PMC_OK;
  }
  std::uint32_t get_flags() const override { return flags_; }
  PmcStatus set_radix(std::uint32_t radix) override;
  std::uint32_t get_radix() const override { return radix_; }
  PmcStatus reserved_write() override { return PMC_E_NOTFOUND; }
  PmcStatus log(std::uint32_t level, const char* format, ...) override __attribute__((format(printf, 3, 4)));
  PmcStatus log_v(std::uint32_t level, const char* format, va_list args) override;

 private:
  char* name_;
  // Borrowed: the destructor leaves the outputs alone, and the manager releases those in its own
  // list.
  std::vector<IPmcLogOutput*> outputs_;
  // Starts at 0, so no level passes until a mask is set. Atomic, because log() tests it before any
  // lock is taken.
  std::atomic<std::uint32_t> mask_{0};
  std::atomic<std::uint32_t> indent_{0};
  // The blanks for the current indent, built by set_indent() so that log_v() can append them as
  // text; guarded by lock_.
  char indent_text_[PMC_LOG_LINE_MAX + 1] = {};
  std::atomic<std::uint32_t> flags_{PMC_LOG_DEFAULT_FLAGS};
  std::atomic<std::uint32_t> radix_{10};
  CRITICAL_SECTION lock_;
};

// Stands for its members at once: a setter stores the value for loggers that join later and passes
// it on to those already present. The group writes no lines itself; both log calls answer
// PMC_E_NOTFOUND.
class CPmcLoggerGroup final : public IPmcLogger, public IPmcLoggerGroup {
 public:
  CPmcLoggerGroup();
  ~CPmcLoggerGroup();
  CPmcLoggerGroup(const CPmcLoggerGroup&) = delete;
  CPmcLoggerGroup& operator=(const CPmcLoggerGroup&) = delete;

  PmcStatus query_interface(const char* id, void** out) override;
  PmcStatus query_interface_alias(const char* id, void** out) override { return query_interface(id, out); }
  PmcStatus reserved() override { return PMC_E_UNSUPPORTED; }
  // The group is a data member of the manager, not a heap object, so the release() it gets along
  // with the other loggers must not delete it.
  void release() override {}
  const char* get_name() const override { return "All"; }
  PmcStatus add_output(IPmcLogOutput* output) override;
  void set_level_mask(std::uint32_t mask) override;
  std::uint32_t get_level_mask() const override { return mask_; }
  void set_indent(std::uint32_t count) override;
  std::uint32_t get_indent() const override { return indent_; }
  PmcStatus set_flags(std::uint32_t flags) override;
  std::uint32_t get_flags() const override { return flags_; }
  PmcStatus set_radix(std::uint32_t radix) override;
  std::uint32_t get_radix() const override { return radix_; }
  PmcStatus reserved_write() override { return PMC_E_NOTFOUND; }
  PmcStatus log(std::uint32_t, const char*, ...) override { return PMC_E_NOTFOUND; }
  PmcStatus log_v(std::uint32_t, const char*, va_list) override { return PMC_E_NOTFOUND; }

  PmcStatus add_member(IPmcLogger* logger) override;
  IPmcLogger* remove_member(IPmcLogger* logger) override;

  // Forgets members and outputs; settings back to their defaults.
  void Reset();

 private:
  std::vector<IPmcLogOutput*> outputs_;
  // Borrowed pointers; the group never releases a member.
  std::vector<IPmcLogger*> members_;
  std::atomic<std::uint32_t> mask_{0};
  std::atomic<std::uint32_t> indent_{0};
  std::atomic<std::uint32_t> flags_{PMC_LOG_DEFAULT_FLAGS};
  std::atomic<std::uint32_t> radix_{10};
  CRITICAL_SECTION lock_;
};

// The logger named "null_session": accepts everything and writes nothing.
IPmcLogger* PmcNullLogger();
// The same object as PmcNullLogger(), seen through its group interface.
IPmcLoggerGroup* PmcNullLoggerGroup();

// The output factories the manager registers at construction, and the null outputs.
IPmcLogOutputFactory* PmcStdoutOutputFactory();
// The built-in factories and null outputs are static objects: the same pointer comes back on each
// call.
IPmcLogOutputFactory* PmcFileOutputFactory();
IPmcLogOutput* PmcNullStandardOutput();
IPmcLogOutput* PmcNullFileOutput();
// The null output of a type ("stdout" or "file"); null for any other type.
IPmcLogOutput* PmcNullOutputOf(const char* type);
