#pragma once
// The application's state as the ads kit's application-state notifier reports it.
namespace rl::ads {

enum class AppState { Foreground, Background };

constexpr const char* nameOf(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

}  // namespace rl::ads
