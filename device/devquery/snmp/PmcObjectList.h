// Owning object lists of the SNMP core: an ordered, doubly linked list that
// owns the objects it holds and is walked through separate position objects.
// One template serves the packet lists of broadcasts and the PDU lists of
// table walks; elements are given up through their own `release`.
#pragma once

#include <cstddef>
#include <new>

#include "snmp/PmcStatus.h"

class IPmcListPosition {
 public:
  virtual void release() = 0;
  virtual ~IPmcListPosition() = default;
};

template <class T>
class IPmcElementPolicy {
 public:
  // The pointer to store: the element itself, the list takes over the caller's reference.
  virtual T* adopt(T* element) = 0;
  virtual void dispose(T* element) = 0;

 protected:
  ~IPmcElementPolicy() = default;
};

template <class T>
class IPmcObjectList {
 public:
  virtual PmcStatus push_front(T* element) = 0;
  virtual PmcStatus push_back(T* element) = 0;
  virtual void pop_front() = 0;
  virtual void pop_back() = 0;
  virtual void clear() = 0;
  virtual size_t get_count() const = 0;
  virtual IPmcListPosition* begin(PmcStatus* status) = 0;
  virtual void rewind(IPmcListPosition* position) = 0;
  virtual void end(IPmcListPosition* position) = 0;
  virtual T* get_at(IPmcListPosition* position) = 0;
  virtual void next(IPmcListPosition* position) = 0;
  virtual void remove_at(IPmcListPosition* position) = 0;
  virtual IPmcElementPolicy<T>* get_policy() = 0;
  virtual void release() = 0;

 protected:
  ~IPmcObjectList() = default;
};

template <class T>
class CPmcReleasePolicy final : public IPmcElementPolicy<T> {
 public:
  T* adopt(T* element) override { return element; }
  void dispose(T* element) override {
    if (element) element->release();
  }
};

template <class T>
class CPmcObjectList final : public virtual IPmcObjectList<T> {
  struct Node {
    Node* next;
    Node* prev;
    T* element;
  };

  class Position final : public IPmcListPosition {
   public:
    explicit Position(Node* node) : node(node) {}
    void release() override { delete this; }
    Node* node;
  };

 public:
  CPmcObjectList() { sentinel_.next = sentinel_.prev = &sentinel_; }
  CPmcObjectList(const CPmcObjectList&) = delete;
  CPmcObjectList& operator=(const CPmcObjectList&) = delete;
  ~CPmcObjectList() { clear(); }

  PmcStatus push_front(T* element) override { return Insert(element, &sentinel_); }
  PmcStatus push_back(T* element) override { return Insert(element, sentinel_.prev); }
  void pop_front() override {
    if (count_) Dispose(sentinel_.next);
  }
  void pop_back() override {
    if (count_) Dispose(sentinel_.prev);
  }
  void clear() override {
    while (count_) pop_front();
  }
  size_t get_count() const override { return count_; }
  IPmcListPosition* begin(PmcStatus* status) override {
    auto* position = new (std::nothrow) Position(sentinel_.next);
    PmcSetStatus(status, position ? PMC_OK : PMC_E_MEMORY);
    return position;
  }
  void rewind(IPmcListPosition* position) override {
    if (position) static_cast<Position*>(position)->node = sentinel_.next;
  }
  void end(IPmcListPosition* position) override {
    if (position) position->release();
  }
  T* get_at(IPmcListPosition* position) override {
    if (!position) return nullptr;
    Node* node = static_cast<Position*>(position)->node;
    return node == &sentinel_ ? nullptr : node->element;
  }
  void next(IPmcListPosition* position) override {
    if (!position) return;
    auto* p = static_cast<Position*>(position);
    if (p->node != &sentinel_) p->node = p->node->next;
  }
  void remove_at(IPmcListPosition* position) override {
    if (!position || count_ == 0) return;
    auto* p = static_cast<Position*>(position);
    Node* node = p->node;
    if (node == &sentinel_) return;
    p->node = node->next;
    Unlink(node);
  }
  IPmcElementPolicy<T>* get_policy() override { return &policy_; }
  void release() override { delete this; }

 private:
  PmcStatus Insert(T* element, Node* after) {
    if (!element) return PMC_E_ARG;
    T* stored = policy_.adopt(element);
    if (!stored) return PMC_E_MEMORY;
    auto* node = new (std::nothrow) Node{after->next, after, stored};
    if (!node) return PMC_E_MEMORY;
    after->next->prev = node;
    after->next = node;
    ++count_;
    return PMC_OK;
  }
  void Unlink(Node* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    --count_;
    delete node;
  }
  void Dispose(Node* node) {
    T* element = node->element;
    Unlink(node);
    policy_.dispose(element);
  }

  Node sentinel_{nullptr, nullptr, nullptr};
  size_t count_ = 0;
  CPmcReleasePolicy<T> policy_;
};

class IPmsSnmpPacket;
class IPmsPdu;
class IPmcNetworkAddress;
using IPmsSnmpPacketList = IPmcObjectList<IPmsSnmpPacket>;
using IPmsPduList = IPmcObjectList<IPmsPdu>;
// The address service's list; its factory sits with the network address.
using IPmcNetworkAddressList = IPmcObjectList<IPmcNetworkAddress>;

// New empty lists owned by the caller; null and -3 when memory runs out.
IPmsSnmpPacketList* pms_create_snmp_packet_list(PmcStatus* status);
IPmsPduList* pms_create_pdu_list(PmcStatus* status);
