/*
 * Keeps one binding per driving action in an array indexed by the action's enum value, and changes
 * only the keyboard half of it: the pad inputs stay those of the defaults. A rebind goes through
 * check, which looks at the keys in effect now, then updates memory and the preference store
 * together. Loading starts again from the defaults and settles the stored names in two passes, so
 * no key ends up driving two actions. The set lives in the game's context.
 */
#include "game/bike/controls/driving_keys.h"

#include <algorithm>
#include <optional>

#include "engine/core/key_names.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {
namespace {

constexpr size_t index(DrivingAction a) { return static_cast<size_t>(a); }

// Keys other parts of the game read on their own: the menus (Tab, Return),
// the FPS counter (F3), fullscreen (F11), turn signals and hazard lights
// (Z, X, C), getting back on (R), the exhaust (F), the siren (H, J) and the
// tricks (0 to 9).
constexpr Key kGameKeys[] = {Key::Tab,  Key::Return, Key::F3,   Key::F11,  Key::Z,    Key::X,    Key::C,
                             Key::R,    Key::F,      Key::H,    Key::J,    Key::Num0, Key::Num1, Key::Num2,
                             Key::Num3, Key::Num4,   Key::Num5, Key::Num6, Key::Num7, Key::Num8, Key::Num9};

// An unset optional never equals a key, so an action without a second key needs no test of its
// own.
bool holds(const ControlBinding& b, Key k) { return b.key == k || b.secondKey == k; }

bool isGameKey(Key k) { return std::find(std::begin(kGameKeys), std::end(kGameKeys), k) != std::end(kGameKeys); }

}  // namespace

// Rows must stay in enum order: rebind uses index(action) as the row number to find the preference
// key.
const std::array<DrivingActionInfo, kDrivingActionCount>& drivingActions() {
  static const std::array<DrivingActionInfo, kDrivingActionCount> actions{{
      {DrivingAction::Throttle, kKeyThrottle, "Acelerar", bindings::kThrottle},
      {DrivingAction::Brake, kKeyBrake, "Freio / ré", bindings::kBrake},
      {DrivingAction::SteerLeft, kKeySteerLeft, "Esquerda", bindings::kSteerLeft},
      {DrivingAction::SteerRight, kKeySteerRight, "Direita", bindings::kSteerRight},
      {DrivingAction::Wheelie, kKeyWheelie, "Grau", bindings::kWheelie},
      {DrivingAction::ThrottleWheelie, kKeyThrottleWheelie, "Acelerar + grau", bindings::kThrottleWheelie},
      {DrivingAction::RevCut, kKeyRevCut, "Corte", bindings::kRevCut},
  }};
  return actions;
}

DrivingKeys::DrivingKeys() {
  for (const DrivingActionInfo& a : drivingActions()) current_[index(a.action)] = a.defaults;
}

ControlBinding DrivingKeys::binding(DrivingAction action) const { return current_[index(action)]; }

std::vector<Key> DrivingKeys::keys(DrivingAction action) const {
  std::vector<Key> out;
  const ControlBinding& b = current_[index(action)];
  if (b.key) out.push_back(*b.key);
  if (b.secondKey) out.push_back(*b.secondKey);
  return out;
}

// The action's own keys are not refused: Throttle on Up and W may be given W, which leaves it with
// W alone.
DrivingKeys::Outcome DrivingKeys::check(DrivingAction action, Key key) const {
  if (key == Key::Escape) return {Refusal::Escape};
  if (isGameKey(key)) return {Refusal::UsedByTheGame};
  for (const DrivingActionInfo& a : drivingActions())
    if (a.action != action && holds(current_[index(a.action)], key)) return {Refusal::UsedByAction, a.action};
  return {};
}

DrivingKeys::Outcome DrivingKeys::rebind(DrivingAction action, Key key, PreferenceStore& store) {
  const Outcome outcome = check(action, key);
  // A refusal returns before anything is written, so both the binding and the store keep their old
  // key.
  if (outcome.refusal != Refusal::None) return outcome;
  ControlBinding& b = current_[index(action)];
  b.key = key;
  b.secondKey.reset();
  write(store, drivingActions()[index(action)].prefKey, keyName(key));
  return outcome;
}

void DrivingKeys::resetAll(PreferenceStore& store) {
  for (const DrivingActionInfo& a : drivingActions()) {
    current_[index(a.action)] = a.defaults;
    write(store, a.prefKey, "");
  }
}

// Stored keys first (a later action that repeats an earlier one's key loses
// it), then every action left with its defaults gives up the default keys
// that a stored key took.
void DrivingKeys::load(PreferenceStore& store, Log& log) {
  *this = DrivingKeys();
  // Marks the actions whose stored key was accepted. Only these count as taken in the first pass,
  // so a stored key may claim another action's default: with W stored for Brake, W is accepted
  // although Throttle still lists it, and the second pass removes it there.
  std::array<bool, kDrivingActionCount> own{};
  for (const DrivingActionInfo& a : drivingActions()) {
    const std::string stored = read(store, a.prefKey);
    if (stored.empty()) continue;
    const std::optional<Key> key = keyByName(stored);
    const bool taken = key && std::any_of(drivingActions().begin(), drivingActions().end(), [&](const DrivingActionInfo& b) {
      return own[index(b.action)] && holds(current_[index(b.action)], *key);
    });
    if (!key || *key == Key::Escape || isGameKey(*key) || taken) {
      log.warn("Tecla guardada para \"{}\" recusada: \"{}\"; ficam as teclas de fábrica", a.label,
               stored.substr(0, 32));
      // The action stays unmarked, so the second pass treats it like one with nothing stored.
      continue;
    }
    ControlBinding& b = current_[index(a.action)];
    b.key = *key;
    b.secondKey.reset();
    own[index(a.action)] = true;
  }
  for (const DrivingActionInfo& a : drivingActions()) {
    if (own[index(a.action)]) continue;
    ControlBinding& b = current_[index(a.action)];
    auto takenByOwn = [&](Key k) {
      for (const DrivingActionInfo& o : drivingActions())
        if (own[index(o.action)] && holds(current_[index(o.action)], k)) return true;
      return false;
    };
    // The second key is tested first, so whatever moves up into key below is known to be free. If
    // Brake took Up, Throttle's W moves up; if stored keys took both Up and W, Throttle is left
    // with its pad input only.
    if (b.secondKey && takenByOwn(*b.secondKey)) b.secondKey.reset();
    if (b.key && takenByOwn(*b.key)) {
      b.key = b.secondKey;
      b.secondKey.reset();
    }
  }
}

DrivingKeys& drivingKeys(Game& game) {
  struct Slot {
    std::optional<DrivingKeys> keys;
  };
  // The optional tells a slot just created from one already loaded, so the preferences are read
  // once per game.
  Slot& slot = game.context().get<Slot>();
  if (!slot.keys) {
    slot.keys.emplace();
    slot.keys->load(prefsOf(game), game.log());
  }
  return *slot.keys;
}

std::string keyLabel(Key key) {
  switch (key) {
    case Key::Up: return "Seta para cima";
    case Key::Down: return "Seta para baixo";
    case Key::Left: return "Seta esquerda";
    case Key::Right: return "Seta direita";
    case Key::Space: return "Espaço";
    case Key::LeftShift: return "Shift";
    case Key::LeftCtrl: return "Ctrl";
    // Other keys are shown under the same name that rebind stores.
    default: return keyName(key);
  }
}

std::string keysText(const DrivingKeys& keys, DrivingAction action) {
  std::string text;
  for (Key k : keys.keys(action)) text += (text.empty() ? "" : " / ") + keyLabel(k);
  return text.empty() ? "(nenhuma)" : text;
}

}  // namespace rl
