#pragma once
// castTo<T>(p): dynamic_cast<T*>(p) for a pointer to a polymorphic base,
// cheaper for a final T. A final class has no subclasses, so p points to a T
// exactly when its dynamic type is T: one type comparison instead of
// dynamic_cast's walk of the class hierarchy, which lookups by type pay for
// every component they pass. Marking an often looked-up type `final` is
// enough for every lookup to take the short way.
#include <type_traits>
#include <typeinfo>

namespace rl {

template <class T, class B>
T* castTo(B* p) {
  static_assert(std::is_polymorphic_v<std::remove_const_t<B>>, "castTo looks through a polymorphic base");
  if constexpr (std::is_final_v<std::remove_const_t<T>> && requires { static_cast<T*>(p); }) {
    return p && typeid(*p) == typeid(T) ? static_cast<T*>(p) : nullptr;
  } else {
    return dynamic_cast<T*>(p);
  }
}

}  // namespace rl
