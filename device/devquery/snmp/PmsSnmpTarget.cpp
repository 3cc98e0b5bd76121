// Community and USM targets of the SNMP object model.
#include "snmp/PmsSnmpTarget.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "net/PmcNetworkAddress.h"
#include "snmp/PmcMake.h"
#include "snmp/PmcPool.h"
#include "snmp/PmcText.h"

namespace {

constexpr size_t kMaxUserName = 32;

class CPmsSnmpTargetBase : public IPmsSnmpTarget, public CPmcPooled {
 public:
  virtual ~CPmsSnmpTargetBase() {
    if (address_) address_->release();
  }
  void release() override { delete this; }
  PmcStatus assign(const IPmsSnmpTarget* other) override {
    if (!other) return PMC_E_ARG;
    if (other == this) return PMC_OK;
    version_ = other->get_version();
    timeout_ = other->get_timeout();
    retries_ = other->get_retries();
    max_message_size_ = other->get_max_message_size();
    local_port_ = other->get_local_port();
    if (PmcStatus s = set_address(other->get_address()); s != PMC_OK) return s;
    return AssignSettings(const_cast<IPmsSnmpTarget*>(other));
  }
  void set_version(std::int32_t version) override { version_ = version; }
  void set_timeout(std::int32_t timeout) override { timeout_ = timeout; }
  void set_retries(std::int32_t retries) override { retries_ = retries; }
  void set_max_message_size(std::uint64_t size) override { max_message_size_ = size; }
  void set_local_port(std::uint16_t port) override { local_port_ = port; }
  std::int32_t get_version() const override { return version_; }
  std::int32_t get_timeout() const override { return timeout_; }
  std::int32_t get_retries() const override { return retries_; }
  std::uint64_t get_max_message_size() const override { return max_message_size_; }
  std::uint16_t get_local_port() const override { return local_port_; }
  PmcStatus set_address(const IPmcNetworkAddress* address) override {
    IPmcNetworkAddress* copy = nullptr;
    if (address) {
      PmcStatus s = address->clone(&copy);
      if (s != PMC_OK) return s;
    }
    if (address_) address_->release();
    address_ = copy;
    return PMC_OK;
  }
  IPmcNetworkAddress* get_address() const override { return address_; }

 protected:
  virtual PmcStatus AssignSettings(IPmsSnmpTarget* other) = 0;

 private:
  std::int32_t version_ = -1;
  std::int32_t timeout_ = -1;
  std::int32_t retries_ = 0;
  std::uint64_t max_message_size_ = 0;
  std::uint16_t local_port_ = 0;
  IPmcNetworkAddress* address_ = nullptr;
};

class CPmsCommunityTarget final : public CPmsSnmpTargetBase, public IPmsCommunityView {
 public:
  ~CPmsCommunityTarget() override { destroy(); }
  PmcStatus accept(IPmsTargetVisitor* visitor) override { return visitor ? visitor->visit_target(this) : PMC_E_ARG; }
  void clear() override { destroy(); }
  IPmsSnmpTarget* clone(PmcStatus* status) const override { return PmcCopyByAssign<CPmsCommunityTarget>(this, status); }
  bool equals(const IPmsSnmpTarget* other) const override {
    const IPmsCommunityView* view = PmsCommunityOf(const_cast<IPmsSnmpTarget*>(other));
    if (!view) return false;
    const char* theirs = view->get_community();
    if (!community_ || !theirs) return !community_ && !theirs;
    return std::strcmp(community_, theirs) == 0;
  }
  std::int32_t get_kind() const override { return PMS_TARGET_COMMUNITY; }
  PmcStatus query_interface(std::int32_t id, void** out) override {
    if (!out) return PMC_E_ARG;
    switch (id) {
      case PMS_TARGET_VIEW: *out = static_cast<IPmsSnmpTarget*>(this); return PMC_OK;
      case PMS_TARGET_OBJECT: *out = this; return PMC_OK;
      case PMS_TARGET_COMMUNITY_VIEW:
      case PMS_TARGET_COMMUNITY_VIEW + 1: *out = static_cast<IPmsCommunityView*>(this); return PMC_OK;
      default: *out = nullptr; return PMC_E_NOINTERFACE;
    }
  }
  PmcStatus set_community(const char* community) override {
    char* copy = nullptr;
    if (community) {
      size_t length = std::strlen(community);
      copy = static_cast<char*>(std::malloc(length + 1));
      if (!copy) return PMC_E_MEMORY;
      std::memcpy(copy, community, length + 1);
    }
    std::free(community_);
    community_ = copy;
    return PMC_OK;
  }
  const char* get_community() const override { return community_; }
  void destroy() override {
    std::free(community_);
    community_ = nullptr;
  }

 protected:
  PmcStatus AssignSettings(IPmsSnmpTarget* other) override {
    IPmsCommunityView* view = PmsCommunityOf(other);
    return view ? set_community(view->get_community()) : PMC_E_ARG;
  }

 private:
  char* community_ = nullptr;
};

class CPmsUsmTarget final : public CPmsSnmpTargetBase, public IPmsUsmView {
 public:
  ~CPmsUsmTarget() override { destroy(); }
  PmcStatus accept(IPmsTargetVisitor* visitor) override { return visitor ? visitor->visit_v3_header(this) : PMC_E_ARG; }
  void clear() override {}
  IPmsSnmpTarget* clone(PmcStatus* status) const override { return PmcCopyByAssign<CPmsUsmTarget>(this, status); }
  bool equals(const IPmsSnmpTarget* other) const override {
    const IPmsUsmView* view = PmsUsmOf(const_cast<IPmsSnmpTarget*>(other));
    return view && user_ == view->get_user() && level_ == view->get_security_level() &&
           auth_ == view->get_auth_protocol() && priv_ == view->get_priv_protocol() &&
           auth_phrase_ == view->get_auth_pass_phrase() && priv_phrase_ == view->get_priv_pass_phrase() &&
           context_ == view->get_context();
  }
  std::int32_t get_kind() const override { return PMS_TARGET_USM; }
  PmcStatus query_interface(std::int32_t id, void** out) override {
    if (!out) return PMC_E_ARG;
    switch (id) {
      case PMS_TARGET_VIEW: *out = static_cast<IPmsSnmpTarget*>(this); return PMC_OK;
      case PMS_TARGET_OBJECT: *out = this; return PMC_OK;
      case PMS_TARGET_USM_VIEW:
      case PMS_TARGET_USM_VIEW + 1: *out = static_cast<IPmsUsmView*>(this); return PMC_OK;
      default: *out = nullptr; return PMC_E_NOINTERFACE;
    }
  }
  const CPmcText& get_user() const override { return user_; }
  std::int32_t get_security_level() const override { return level_; }
  std::int32_t get_auth_protocol() const override { return auth_; }
  std::int32_t get_priv_protocol() const override { return priv_; }
  const CPmcText& get_auth_pass_phrase() const override { return auth_phrase_; }
  const CPmcText& get_priv_pass_phrase() const override { return priv_phrase_; }
  const CPmcText& get_context() const override { return context_; }
  const IPmcOctetBuffer* get_engine() const override { return &engine_; }
  PmcStatus set_user(const char* user) override {
    if (user && std::strlen(user) > kMaxUserName) return PMC_E_ARG;
    return user_.assign(user);
  }
  void set_security_level(std::int32_t level) override { level_ = level; }
  void set_auth_protocol(std::int32_t protocol) override { auth_ = protocol; }
  void set_priv_protocol(std::int32_t protocol) override { priv_ = protocol; }
  PmcStatus set_auth_pass_phrase(const char* phrase) override { return auth_phrase_.assign(phrase); }
  PmcStatus set_priv_pass_phrase(const char* phrase) override { return priv_phrase_.assign(phrase); }
  PmcStatus set_context(const char* context) override { return context_.assign(context); }
  PmcStatus set_engine(const std::uint8_t* bytes, size_t length) override {
    return engine_.set(bytes && length ? bytes : nullptr, bytes ? length : 0);
  }
  void destroy() override {
    user_.clear();
    auth_phrase_.clear();
    priv_phrase_.clear();
    context_.clear();
    engine_.set(nullptr, 0);
  }

 protected:
  PmcStatus AssignSettings(IPmsSnmpTarget* other) override {
    IPmsUsmView* view = PmsUsmOf(other);
    if (!view) return PMC_E_ARG;
    if (PmcStatus s = user_.assign(view->get_user()); s != PMC_OK) return s;
    level_ = view->get_security_level();
    auth_ = view->get_auth_protocol();
    priv_ = view->get_priv_protocol();
    if (PmcStatus s = auth_phrase_.assign(view->get_auth_pass_phrase()); s != PMC_OK) return s;
    if (PmcStatus s = priv_phrase_.assign(view->get_priv_pass_phrase()); s != PMC_OK) return s;
    if (PmcStatus s = context_.assign(view->get_context()); s != PMC_OK) return s;
    const IPmcOctetBuffer* engine = view->get_engine();
    return engine_.set(engine->get_data(), engine->get_length());
  }

 private:
  CPmcText user_;
  std::int32_t level_ = 0;
  std::int32_t auth_ = 0;
  std::int32_t priv_ = 0;
  CPmcText auth_phrase_;
  CPmcText priv_phrase_;
  CPmcText context_;
  CPmcOctetBuffer engine_;
};

}  // namespace

IPmsSnmpTarget* pms_create_community_target(PmcStatus* status) {
  return PmcNew<CPmsCommunityTarget>(status);
}

IPmsSnmpTarget* pms_create_usm_target(PmcStatus* status) {
  return PmcNew<CPmsUsmTarget>(status);
}

IPmsSnmpTarget* pms_create_target_by_kind(std::int32_t kind, PmcStatus* status) {
  if (kind != PMS_TARGET_COMMUNITY) {
    PmcSetStatus(status, PMC_E_ARG);
    return nullptr;
  }
  return pms_create_community_target(status);
}
