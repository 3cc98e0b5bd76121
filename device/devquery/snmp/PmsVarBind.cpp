// Variable bindings and binding lists of the SNMP object model.
#include "snmp/PmsVarBind.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "snmp/PmcMake.h"
#include "snmp/PmcPool.h"

namespace {

template <class T>
bool BothNoneOrEqual(const T* a, const T* b) {
  if (!a || !b) return !a && !b;
  return a->equals(b);
}

class CPmsVarBind final : public IPmsVarBind, public CPmcPooled {
 public:
  ~CPmsVarBind() { destroy(); }
  void release() override { delete this; }
  IPmsVarBind* clone(PmcStatus* status) const override {
    auto* copy = new (std::nothrow) CPmsVarBind;
    PmcStatus s = copy ? PMC_OK : PMC_E_MEMORY;
    if (s == PMC_OK && oid_) {
      copy->oid_ = oid_->clone_oid(&s);
    }
    if (s == PMC_OK && value_) copy->value_ = value_->clone(&s);
    if (s != PMC_OK && copy) {
      copy->release();
      copy = nullptr;
    }
    PmcSetStatus(status, s);
    return copy;
  }
  bool equals(const IPmsVarBind* other) const override {
    return other && BothNoneOrEqual<IPmsValue>(value_, other->get_value()) &&
           BothNoneOrEqual<IPmsValue>(oid_, other->get_oid()) && status_ == other->get_status();
  }
  PmcStatus set(IPmsOid* oid, IPmsValue* value) override {
    set_oid(oid);
    PmcStatus status = PMC_OK;
    if (!value) value = pms_create_value(PMS_NULL, &status);
    set_value(value);
    return status;
  }
  PmcStatus set_pair(IPmsOid* oid, IPmsValue* value) override { return set(oid, value); }
  void detach(IPmsOid** oid, IPmsValue** value) override {
    if (oid)
      *oid = oid_;
    else if (oid_)
      oid_->release();
    if (value)
      *value = value_;
    else if (value_)
      value_->release();
    oid_ = nullptr;
    value_ = nullptr;
  }
  void set_oid(IPmsOid* oid) override {
    if (oid_ && oid_ != oid) oid_->release();
    oid_ = oid;
  }
  void set_value(IPmsValue* value) override {
    if (value_ && value_ != value) value_->release();
    value_ = value;
  }
  IPmsOid* get_oid() const override { return oid_; }
  IPmsValue* get_value() const override { return value_; }
  std::int32_t get_status() const override { return status_; }
  void set_status(std::int32_t status) override { status_ = status; }
  void destroy() override { detach(nullptr, nullptr); }

 private:
  IPmsOid* oid_ = nullptr;
  IPmsValue* value_ = nullptr;
  std::int32_t status_ = 0;
};

// A growable array of owned bindings.
class CPmsVarBindList final : public IPmsVarBindList, public CPmcPooled {
 public:
  ~CPmsVarBindList() {
    destroy();
    PmcPoolRelease(items_, capacity_ * sizeof *items_);
  }
  void release() override { delete this; }
  IPmsVarBindList* clone(PmcStatus* status) const override {
    if (count_ == 0) return pms_create_var_bind_list(status);
    return copy_range(0, count_, status);
  }
  bool equals(const IPmsVarBindList* other) const override {
    if (!other || other->get_count() != count_) return false;
    for (size_t i = 0; i < count_; ++i)
      if (!items_[i]->equals(other->get_at(i))) return false;
    return true;
  }
  size_t get_count() const override { return count_; }
  PmcStatus add(IPmsOid* oid, IPmsValue* value) override { return AddAt(count_, oid, value); }
  PmcStatus append(IPmsVarBind* binding) override { return binding ? Insert(count_, binding) : PMC_E_ARG; }
  PmcStatus add_front(IPmsOid* oid, IPmsValue* value) override { return AddAt(0, oid, value); }
  PmcStatus prepend(IPmsVarBind* binding) override { return binding ? Insert(0, binding) : PMC_E_ARG; }
  PmcStatus remove_at(size_t index, IPmsVarBind** binding) override {
    if (index >= count_) return PMC_E_ARG;
    IPmsVarBind* taken = items_[index];
    std::memmove(items_ + index, items_ + index + 1, (count_ - index - 1) * sizeof *items_);
    --count_;
    if (binding)
      *binding = taken;
    else
      taken->release();
    return PMC_OK;
  }
  void pop_front(IPmsOid** oid, IPmsValue** value) override {
    IPmsVarBind* first = pop_front_binding();
    if (!first) return;
    first->detach(oid, value);
    first->release();
  }
  IPmsVarBind* pop_front_binding() override {
    IPmsVarBind* first = nullptr;
    if (count_) remove_at(0, &first);
    return first;
  }
  IPmsVarBind* get_at(size_t index) const override { return index < count_ ? items_[index] : nullptr; }
  IPmsVarBindList* copy_range(size_t first, size_t count, PmcStatus* status) const override {
    if (first >= count_) {
      PmcSetStatus(status, PMC_E_ARG);
      return nullptr;
    }
    auto* copy = new (std::nothrow) CPmsVarBindList;
    PmcStatus s = copy ? PMC_OK : PMC_E_MEMORY;
    size_t last = count > count_ - first ? count_ : first + count;
    for (size_t i = first; s == PMC_OK && i < last; ++i) {
      IPmsVarBind* binding = items_[i]->clone(&s);
      if (binding && (s = copy->Insert(copy->count_, binding)) != PMC_OK) binding->release();
    }
    if (s != PMC_OK && copy) {
      copy->release();
      copy = nullptr;
    }
    PmcSetStatus(status, s);
    return copy;
  }
  IPmsVarBindList* take_front(size_t count, PmcStatus* status) override {
    auto* taken = new (std::nothrow) CPmsVarBindList;
    if (!taken) {
      PmcSetStatus(status, PMC_E_MEMORY);
      return nullptr;
    }
    if (count > count_) count = count_;
    if (count && taken->Reserve(count) != PMC_OK) {
      taken->release();
      PmcSetStatus(status, PMC_E_MEMORY);
      return nullptr;
    }
    std::memcpy(taken->items_, items_, count * sizeof *items_);
    taken->count_ = count;
    std::memmove(items_, items_ + count, (count_ - count) * sizeof *items_);
    count_ -= count;
    PmcSetStatus(status, PMC_OK);
    return taken;
  }
  void mark_error(std::int32_t error_status, std::int64_t error_index) override {
    for (size_t i = 0; i < count_; ++i)
      items_[i]->set_status(static_cast<std::int64_t>(i) + 1 == error_index ? error_status
                                                                             : PMS_VARBIND_NOT_REJECTED);
  }
  void set_all_status(std::int32_t status) override {
    for (size_t i = 0; i < count_; ++i) items_[i]->set_status(status);
  }
  void destroy() override {
    for (size_t i = 0; i < count_; ++i) items_[i]->release();
    count_ = 0;
  }

 private:
  PmcStatus AddAt(size_t index, IPmsOid* oid, IPmsValue* value) {
    if (!oid) return PMC_E_ARG;
    auto* binding = new (std::nothrow) CPmsVarBind;
    if (!binding) return PMC_E_MEMORY;
    if (Reserve(count_ + 1) != PMC_OK) {
      delete binding;
      return PMC_E_MEMORY;
    }
    PmcStatus s = binding->set(oid, value);
    if (s != PMC_OK) {
      // The list takes the parts only on success; the caller keeps them otherwise.
      IPmsOid* kept_oid = nullptr;
      IPmsValue* kept_value = nullptr;
      binding->detach(&kept_oid, &kept_value);
      delete binding;
      return s;
    }
    return Insert(index, binding);
  }
  PmcStatus Insert(size_t index, IPmsVarBind* binding) {
    if (Reserve(count_ + 1) != PMC_OK) return PMC_E_MEMORY;
    std::memmove(items_ + index + 1, items_ + index, (count_ - index) * sizeof *items_);
    items_[index] = binding;
    ++count_;
    return PMC_OK;
  }
  PmcStatus Reserve(size_t n) {
    if (n <= capacity_) return PMC_OK;
    size_t capacity = capacity_ ? capacity_ * 2 : 8;
    if (capacity < n) capacity = n;
    auto* fresh = static_cast<IPmsVarBind**>(PmcPoolAllocate(capacity * sizeof *items_));
    if (!fresh) return PMC_E_MEMORY;
    if (count_) std::memcpy(fresh, items_, count_ * sizeof *items_);
    PmcPoolRelease(items_, capacity_ * sizeof *items_);
    items_ = fresh;
    capacity_ = capacity;
    return PMC_OK;
  }

  IPmsVarBind** items_ = nullptr;
  size_t count_ = 0;
  size_t capacity_ = 0;
};

}  // namespace

IPmsVarBind* pms_create_var_bind(PmcStatus* status) {
  return PmcNew<CPmsVarBind>(status);
}

IPmsVarBindList* pms_create_var_bind_list(PmcStatus* status) {
  return PmcNew<CPmsVarBindList>(status);
}
