// The process-wide log manager: the list of loggers (the "All" group first),
// the outputs it owns, the output factories, and the entry functions through
// which the rest of the library logs.
#include <cstring>
#include <new>
#include <vector>

#include "log/PmcLogInternal.h"

namespace {

// Finds or creates loggers and outputs by name and owns both until reset() or destruction. A new
// logger joins group_ first, which gives it the shared settings and outputs, and only then enters
// loggers_. Locks nest in one order, the manager's, then the group's, then a logger's, and new
// code has to keep to it.
class CPmcLogManagerImpl final : public CPmcLogManager {
 public:
  CPmcLogManagerImpl() {
    InitializeCriticalSection(&lock_);
    loggers_.push_back(&group_);
    factories_.push_back(PmcStdoutOutputFactory());
    factories_.push_back(PmcFileOutputFactory());
  }
  ~CPmcLogManagerImpl() {
    // Clear() takes lock_, so it has to run before the section is deleted.
    Clear();
    DeleteCriticalSection(&lock_);
  }

  IPmcLogger* get_logger(const char* name, IPmcLogOutput* output, PmcStatus* status) override {
    // Held from the search to the push_back, so that two threads asking for the same new name
    // cannot both create it.
    CPmcLock hold(lock_);
    if (!name) {
      PmcSetStatus(status, PMC_E_ARG);
      return PmcNullLogger();
    }
    for (IPmcLogger* logger : loggers_) {
      if (std::strcmp(logger->get_name(), name) == 0) {
        PmcSetStatus(status, PMC_OK);
        return logger;
      }
    }
    auto* logger = new (std::nothrow) CPmcLogger(name);
    if (!logger || !logger->ok()) {
      delete logger;
      PmcSetStatus(status, PMC_E_MEMORY);
      return PmcNullLogger();
    }
    PmcStatus s = group_.add_member(logger);
    if (s == PMC_OK && output) s = logger->add_output(output);
    if (s == PMC_OK) {
      try {
        loggers_.push_back(logger);
      } catch (...) {
        s = PMC_E_MEMORY;
      }
    }
    if (s != PMC_OK) {
      // The group must forget the logger before it is deleted. For one that never joined,
      // remove_member() finds nothing and returns null.
      group_.remove_member(logger);
      logger->release();
      PmcSetStatus(status, s);
      return PmcNullLogger();
    }
    PmcSetStatus(status, PMC_OK);
    return logger;
  }

  // Failures differ: a null name gives the null group, while an unknown name, or a logger that is
  // no group, gives a null pointer the caller has to test.
  IPmcLoggerGroup* find_group(const char* name, PmcStatus* status) override {
    if (!name) {
      PmcSetStatus(status, PMC_E_ARG);
      return PmcNullLoggerGroup();
    }
    CPmcLock hold(lock_);
    for (IPmcLogger* logger : loggers_) {
      if (std::strcmp(logger->get_name(), name) != 0) continue;
      void* group = nullptr;
      if (logger->query_interface(PMC_IID_LOGGER_GROUP, &group) == PMC_OK) {
        PmcSetStatus(status, PMC_OK);
        return static_cast<IPmcLoggerGroup*>(group);
      }
      PmcSetStatus(status, PMC_E_SYSTEM);
      return nullptr;
    }
    PmcSetStatus(status, PMC_E_NOTFOUND);
    return nullptr;
  }

  IPmcLogger* get_logger(const char* name, PmcStatus* status) override { return get_logger(name, nullptr, status); }
  IPmcLoggerGroup* find_group_alias(const char* name, PmcStatus* status) override { return find_group(name, status); }

  IPmcLogOutput* get_output(const char* type, const char* name) override {
    // Without a name there is nothing to find again, so the result is not kept in outputs_. The
    // built-in factories answer a null name with their null output.
    if (!name) return type ? Create(type, nullptr) : Create("stdout", nullptr);
    if (!type) return PmcNullStandardOutput();
    CPmcLock hold(lock_);
    for (IPmcLogOutput* output : outputs_) {
      if (std::strcmp(output->get_name(), name) != 0) continue;
      // The name is taken; an output of another type stands in as the null one.
      return std::strcmp(output->get_type_name(), type) == 0 ? output : PmcNullOutputOf(type);
    }
    IPmcLogOutput* output = Create(type, name);
    // A null output is not recorded under the requested name, so a later call with that name tries
    // again to create a real one.
    if (!output || output == PmcNullOutputOf(type)) return PmcNullOutputOf(type);
    try {
      outputs_.push_back(output);
    } catch (...) {
      output->release();
      return PmcNullOutputOf(type);
    }
    return output;
  }

  IPmcLogOutput* find_output(const char* name, PmcStatus* status) override {
    if (!name) {
      PmcSetStatus(status, PMC_E_ARG);
      return PmcNullStandardOutput();
    }
    CPmcLock hold(lock_);
    PmcSetStatus(status, PMC_OK);
    for (IPmcLogOutput* output : outputs_)
      if (std::strcmp(output->get_name(), name) == 0) return output;
    return PmcNullStandardOutput();
  }

  PmcStatus register_output_factory(IPmcLogOutputFactory* factory) override {
    if (!factory) return PMC_E_ARG;
    CPmcLock hold(lock_);
    try {
      factories_.push_back(factory);
    } catch (...) {
      return PMC_E_MEMORY;
    }
    return PMC_OK;
  }

  void reset() override {
    Clear();
    CPmcLock hold(lock_);
    loggers_.push_back(&group_);  // the capacity is kept, so this cannot fail
  }

  std::uint32_t generation() const override { return generation_; }

 private:
  // The first factory of a type wins. The built-in ones are registered in the constructor, so a
  // later factory for "stdout" or "file" is not reached. Settings are passed as null, which leaves
  // a new file output without a path until set_path() is called.
  IPmcLogOutput* Create(const char* type, const char* name) {
    for (IPmcLogOutputFactory* factory : factories_)
      if (std::strcmp(factory->get_type_name(), type) == 0) return factory->create_output(name, nullptr);
    return nullptr;
  }
  void Clear() {
    CPmcLock hold(lock_);
    // Raised before anything is released, so that a CPmcLoggerHolder comparing generations drops
    // its cached logger. The start value is 1, so the first reset gives 2.
    ++generation_;
    for (IPmcLogOutput* output : outputs_) output->release();
    outputs_.clear();
    for (IPmcLogger* logger : loggers_) logger->release();
    loggers_.clear();
    group_.Reset();
  }

  CRITICAL_SECTION lock_;
  CPmcLoggerGroup group_;
  std::vector<IPmcLogger*> loggers_;
  std::vector<IPmcLogOutput*> outputs_;
  std::vector<IPmcLogOutputFactory*> factories_;
  std::atomic<std::uint32_t> generation_{1};
};

// The manager exists from its first use to the unload of the library; the
// lock that guards its creation exists from load to unload.
struct CManagerHome {
  CManagerHome() { InitializeCriticalSection(&lock); }
  ~CManagerHome() {
    // The pointer is cleared and the flag set before the delete, so calls made while the manager
    // is torn down get null and do not create a new one.
    CPmcLogManagerImpl* gone = manager.exchange(nullptr);
    unloaded = true;
    delete gone;
    DeleteCriticalSection(&lock);
  }
  CRITICAL_SECTION lock;
  std::atomic<CPmcLogManagerImpl*> manager{nullptr};
  std::atomic<bool> unloaded{false};
};

CManagerHome& Home() {
  static CManagerHome home;
  return home;
}

[[maybe_unused]] CManagerHome& g_home_at_load = Home();

}  // namespace

CPmcLogManager* pmc_get_log_manager(PmcStatus* status) {
  CManagerHome& home = Home();
  CPmcLogManagerImpl* manager = home.manager;
  if (!manager && !home.unloaded) {
    CPmcLock hold(home.lock);
    // Read again under the lock, as another thread may have created the manager since the first
    // test.
    manager = home.manager;
    if (!manager && !home.unloaded) {
      try {
        manager = new CPmcLogManagerImpl;
      } catch (...) {
        manager = nullptr;
      }
      home.manager = manager;
    }
  }
  // A null manager means unloading if the flag is set, and a failed creation otherwise; after a
  // failed creation the next call tries again.
  PmcSetStatus(status, manager ? PMC_OK : home.unloaded ? PMC_E_SYSTEM : PMC_E_MEMORY);
  return manager;
}

IPmcLogger* pmc_get_logger(const char* name) {
  CPmcLogManager* manager = pmc_get_log_manager();
  return manager ? manager->get_logger(name, nullptr) : PmcNullLogger();
}

PmcStatus pmc_set_log_level_mask(const char* name, std::uint32_t mask) {
  PmcStatus status = PMC_OK;
  CPmcLogManager* manager = pmc_get_log_manager(&status);
  if (!manager) return status;
  IPmcLogger* logger = manager->get_logger(name, &status);
  // No null test is needed: get_logger() answers failure with the null logger, which ignores the
  // mask. An unknown name creates the logger, so a mask can be set before anything is logged under
  // that name.
  logger->set_level_mask(mask);
  return status;
}

PmcStatus pmc_set_log_flags(const char* name, std::uint32_t flags) {
  PmcStatus status = PMC_OK;
  CPmcLogManager* manager = pmc_get_log_manager(&status);
  if (!manager) return status;
  IPmcLogger* logger = manager->get_logger(name, &status);
  // The null logger's set_flags() answers PMC_OK, which would hide a failed lookup, so the status
  // is tested first.
  return status == PMC_OK ? logger->set_flags(flags) : status;
}

PmcStatus pmc_log(const char* name, std::uint32_t level, const char* format, ...) {
  PmcStatus status = PMC_OK;
  CPmcLogManager* manager = pmc_get_log_manager(&status);
  if (!manager) return status;
  va_list args;
  va_start(args, format);
  // Each call searches the list by name under the manager's lock, which a CPmcLoggerHolder avoids
  // by caching. For "All" the group answers PMC_E_NOTFOUND and nothing is written.
  status = manager->get_logger(name, nullptr)->log_v(level, format, args);
  va_end(args);
  return status;
}
