// The class library's handle maps: per thread, a handle's permanent object
// (not owned) and the temporary objects handed out for handles without one
// (owned, one per handle and class, deleted when the thread's loop idles).
#pragma once

#include <map>
#include <unordered_map>
#include <utility>

#include "pal/mfc/afxwin.h"

namespace pal::mfc {

template <typename Handle, typename Object>
class HandleMap {
 public:
  // `forget` clears an object's handle so that deleting it leaves the
  // handle alone.
  using Forget = void (*)(Object*);
  explicit HandleMap(Forget forget) : forget_(forget) {}
  ~HandleMap() { DeleteTemporary(); }
  HandleMap(const HandleMap&) = delete;
  HandleMap& operator=(const HandleMap&) = delete;

  Object* Permanent(Handle h) const {
    auto it = permanent_.find(h);
    return it == permanent_.end() ? nullptr : it->second;
  }
  bool Add(Handle h, Object* object) { return permanent_.emplace(h, object).second; }
  void Remove(Handle h, Object* object) {
    auto it = permanent_.find(h);
    if (it != permanent_.end() && it->second == object) permanent_.erase(it);
  }

  // The permanent object when it is a T, else the temporary T of the
  // handle, made by `make` on first use.
  template <typename T, typename Make>
  T* Lookup(Handle h, Make make) {
    if (!h) return nullptr;
    if (auto* p = dynamic_cast<T*>(Permanent(h))) return p;
    auto key = std::make_pair(h, RUNTIME_CLASS(T));
    auto it = temporary_.find(key);
    if (it != temporary_.end()) return static_cast<T*>(it->second);
    T* made = make(h);
    temporary_.emplace(key, made);
    return made;
  }

  // Deletes the temporary objects of one handle (a handle given back, whose
  // value may come again for something else).
  void DropTemporary(Handle h) {
    for (auto it = temporary_.lower_bound(std::make_pair(h, static_cast<const CRuntimeClass*>(nullptr)));
         it != temporary_.end() && it->first.first == h;) {
      Object* object = it->second;
      it = temporary_.erase(it);
      forget_(object);
      delete object;
    }
  }

  void DeleteTemporary() {
    auto gone = std::move(temporary_);
    temporary_.clear();
    for (auto& [key, object] : gone) {
      forget_(object);
      delete object;
    }
  }
  size_t TemporaryCount() const { return temporary_.size(); }

 private:
  Forget forget_;
  std::unordered_map<Handle, Object*> permanent_;
  std::map<std::pair<Handle, const CRuntimeClass*>, Object*> temporary_;
};

HandleMap<HWND, CWnd>& WindowMap();
// The object the thread's next window is created for: tied to the window
// and subclassed before the window's first message. Unhook answers whether
// a window took it.
void HookWindowCreate(CWnd* wnd);
bool UnhookWindowCreate();
HandleMap<HDC, CDC>& DcMap();
HandleMap<HGDIOBJ, CGdiObject>& GdiMap();

}  // namespace pal::mfc
