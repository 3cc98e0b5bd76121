// What a feature-specific control makes for its own use beside its display
// information: the display information of a second feature, a command, a
// handler. The control deletes it with itself through its own virtual
// destructor; a part never made stays null and costs nothing to destroy.
#pragma once

#include <memory>

namespace Kvpf {

class COwnedPart {
 public:
  virtual ~COwnedPart() = default;
};

// The member a control keeps its part in.
template <typename Part = COwnedPart>
class COwned {
 public:
  Part* Get() const { return part_.get(); }
  void Reset(Part* part) { part_.reset(part); }
  explicit operator bool() const { return part_ != nullptr; }

 private:
  std::unique_ptr<Part> part_;
};

}  // namespace Kvpf
