#pragma once
// Liveness of engine objects and the weak handles that watch it.
//
// Every GameObject, Transform and Component derives from Object. An Object
// holds a ticket of the liveness table (slot and generation); a Ref<T> keeps a
// copy of that ticket, so it can tell after the object is gone that its
// pointer must no longer be followed.
// An object stays alive until the end of the frame in which it was destroyed
// (after its onDestroy() ran); from then on every Ref to it reads as null.
#include <cassert>
#include <cstddef>
#include <type_traits>

#include "engine/core/liveness_table.h"

namespace rl {

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { LivenessTable::release(ticket_); }

  /// False once the engine has removed this object (end of the destroying frame).
  bool alive() const { return LivenessTable::holds(ticket_); }
  /// What Ref watches: it reads dead once this object is gone.
  LivenessTable::Ticket ticket() const { return ticket_; }

 private:
  LivenessTable::Ticket ticket_ = LivenessTable::take();
};

/// Weak handle to an Object-derived T. Copyable; Ref<T>() is null; a Ref to a
/// destroyed object reads as null. Two Refs compare equal when get() is equal,
/// so a Ref to a destroyed object equals a null Ref.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : object_(object) {
    if (object) ticket_ = object->ticket();
  }
  Ref(T& object) : Ref(&object) {}
  /// A Ref to a derived type converts to a Ref to its base.
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return object_ && LivenessTable::holds(ticket_) ? object_ : nullptr; }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing a null or destroyed Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  /// Forgets the object.
  void reset() { *this = Ref(); }

 private:
  T* object_ = nullptr;
  LivenessTable::Ticket ticket_;
};

}  // namespace rl
