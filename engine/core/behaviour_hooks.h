#pragma once
// Which of the every-frame and physics-step hooks a behaviour type overrides.
//
// A behaviour whose type keeps Behaviour's own empty update(), fixedUpdate()
// or lateUpdate() would do nothing in that pass, so the game leaves it out of
// the pass altogether: a city of bikes carries thousands of behaviours, most
// of which override one hook or none. Known when the component is made
// (GameObject::addComponent<T>), from T's declarations alone.
#include <cstdint>
#include <type_traits>

namespace rl {

class Behaviour;

enum BehaviourHook : uint8_t {
  kUpdateHook = 1,
  kFixedUpdateHook = 2,
  kLateUpdateHook = 4,
  kEveryHook = kUpdateHook | kFixedUpdateHook | kLateUpdateHook,
};

namespace hooks_detail {

// `&T::hook` names the nearest declaration: its class is Behaviour only when no class from T up
// overrides it. A hook T cannot show us (protected, private, overloaded) counts as overridden.
template <class T>
constexpr bool overridesUpdate() {
  if constexpr (requires { &T::update; }) return !std::is_same_v<decltype(&T::update), void (Behaviour::*)()>;
  else return true;
}
template <class T>
constexpr bool overridesFixedUpdate() {
  if constexpr (requires { &T::fixedUpdate; })
    return !std::is_same_v<decltype(&T::fixedUpdate), void (Behaviour::*)()>;
  else return true;
}
template <class T>
constexpr bool overridesLateUpdate() {
  if constexpr (requires { &T::lateUpdate; })
    return !std::is_same_v<decltype(&T::lateUpdate), void (Behaviour::*)()>;
  else return true;
}

}  // namespace hooks_detail

/// The hooks of BehaviourHook that T (a Behaviour type) overrides.
template <class T>
constexpr uint8_t overriddenHooks() {
  return static_cast<uint8_t>((hooks_detail::overridesUpdate<T>() ? kUpdateHook : 0) |
                              (hooks_detail::overridesFixedUpdate<T>() ? kFixedUpdateHook : 0) |
                              (hooks_detail::overridesLateUpdate<T>() ? kLateUpdateHook : 0));
}

}  // namespace rl
