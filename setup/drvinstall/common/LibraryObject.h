// The one object a driver installation library makes when it is loaded and
// frees when it is unloaded, and the guard its exports call it through: no
// exception leaves the library.
#pragma once

#include <memory>

template <class Object>
Object* LibraryObject() {
  static std::unique_ptr<Object> object = std::make_unique<Object>();
  return object.get();
}

template <class Object, typename R, typename Body>
R GuardedCall(R failure, Body body) {
  try {
    Object* object = LibraryObject<Object>();
    return object ? body(*object) : failure;
  } catch (...) {
    return failure;
  }
}
