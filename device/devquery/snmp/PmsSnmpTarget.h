// Targets of the SNMP object model: where a request goes and with which
// credentials. A community target carries the community of SNMPv1 and
// SNMPv2c; a USM target carries the user-based security settings of SNMPv3.
// Both are reached through the common target interface and their own view.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp/PmcOctetBuffer.h"
#include "snmp/PmcStatus.h"

class CPmcText;
class IPmcNetworkAddress;
class IPmsSnmpTarget;

constexpr std::int32_t PMS_SNMP_V1 = 0;
constexpr std::int32_t PMS_SNMP_V2C = 1;
constexpr std::int32_t PMS_SNMP_V3 = 2;

constexpr std::int32_t PMS_TARGET_COMMUNITY = 0;
constexpr std::int32_t PMS_TARGET_USM = 1;

// Views answered by IPmsSnmpTarget::query_interface.
constexpr std::int32_t PMS_TARGET_VIEW = 0;
constexpr std::int32_t PMS_TARGET_OBJECT = 1;
constexpr std::int32_t PMS_TARGET_COMMUNITY_VIEW = 2;
constexpr std::int32_t PMS_TARGET_USM_VIEW = 4;

// A community target calls the first operation, a USM target the second.
class IPmsTargetVisitor {
 public:
  virtual PmcStatus visit_target(IPmsSnmpTarget* target) = 0;
  virtual PmcStatus visit_v3_header(IPmsSnmpTarget* target) = 0;

 protected:
  ~IPmsTargetVisitor() = default;
};

class IPmsSnmpTarget {
 public:
  virtual PmcStatus accept(IPmsTargetVisitor* visitor) = 0;
  virtual void release() = 0;
  virtual void clear() = 0;
  virtual IPmsSnmpTarget* clone(PmcStatus* status) const = 0;
  virtual PmcStatus assign(const IPmsSnmpTarget* other) = 0;
  // Compares only the kind-specific settings (community, or the USM settings).
  virtual bool equals(const IPmsSnmpTarget* other) const = 0;
  virtual std::int32_t get_kind() const = 0;
  virtual PmcStatus query_interface(std::int32_t id, void** out) = 0;
  virtual void set_version(std::int32_t version) = 0;
  virtual void set_timeout(std::int32_t timeout) = 0;
  virtual void set_retries(std::int32_t retries) = 0;
  virtual void set_max_message_size(std::uint64_t size) = 0;
  virtual void set_local_port(std::uint16_t port) = 0;
  virtual std::int32_t get_version() const = 0;
  virtual std::int32_t get_timeout() const = 0;
  virtual std::int32_t get_retries() const = 0;
  virtual std::uint64_t get_max_message_size() const = 0;
  virtual std::uint16_t get_local_port() const = 0;
  // The agent's address: the target keeps its own copy (none clears it);
  // -3 when the copy cannot be made, the old address then stays.
  virtual PmcStatus set_address(const IPmcNetworkAddress* address) = 0;
  virtual IPmcNetworkAddress* get_address() const = 0;

 protected:
  ~IPmsSnmpTarget() = default;
};

class IPmsCommunityView {
 public:
  virtual PmcStatus set_community(const char* community) = 0;
  virtual const char* get_community() const = 0;
  virtual void destroy() = 0;

 protected:
  ~IPmsCommunityView() = default;
};

class IPmsUsmView {
 public:
  virtual const CPmcText& get_user() const = 0;
  virtual std::int32_t get_security_level() const = 0;
  virtual std::int32_t get_auth_protocol() const = 0;
  virtual std::int32_t get_priv_protocol() const = 0;
  virtual const CPmcText& get_auth_pass_phrase() const = 0;
  virtual const CPmcText& get_priv_pass_phrase() const = 0;
  virtual const CPmcText& get_context() const = 0;
  virtual const IPmcOctetBuffer* get_engine() const = 0;
  // At most 32 characters (-2 above); none gives the empty text.
  virtual PmcStatus set_user(const char* user) = 0;
  virtual void set_security_level(std::int32_t level) = 0;
  virtual void set_auth_protocol(std::int32_t protocol) = 0;
  virtual void set_priv_protocol(std::int32_t protocol) = 0;
  virtual PmcStatus set_auth_pass_phrase(const char* phrase) = 0;
  virtual PmcStatus set_priv_pass_phrase(const char* phrase) = 0;
  virtual PmcStatus set_context(const char* context) = 0;
  virtual PmcStatus set_engine(const std::uint8_t* bytes, size_t length) = 0;
  virtual void destroy() = 0;

 protected:
  ~IPmsUsmView() = default;
};

IPmsSnmpTarget* pms_create_community_target(PmcStatus* status);
IPmsSnmpTarget* pms_create_usm_target(PmcStatus* status);
// Kind 0 gives a community target; every other kind -2.
IPmsSnmpTarget* pms_create_target_by_kind(std::int32_t kind, PmcStatus* status);

// The community view of a target, or null when it has none.
inline IPmsCommunityView* PmsCommunityOf(IPmsSnmpTarget* target) {
  void* view = nullptr;
  return target && target->query_interface(PMS_TARGET_COMMUNITY_VIEW, &view) == PMC_OK
             ? static_cast<IPmsCommunityView*>(view)
             : nullptr;
}
inline IPmsUsmView* PmsUsmOf(IPmsSnmpTarget* target) {
  void* view = nullptr;
  return target && target->query_interface(PMS_TARGET_USM_VIEW, &view) == PMC_OK ? static_cast<IPmsUsmView*>(view)
                                                                                 : nullptr;
}
