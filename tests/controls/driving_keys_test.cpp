// The player's own driving keys: what may be given to an action, what a
// stored key turns into on the next start, and riding with a new key at once.
#include "game/bike/controls/driving_keys.h"

#include "engine/prefs/preference_store.h"
#include "engine/ui/navigation_scope.h"
#include "game/menus/controls_help.h"
#include "tests/controls/controls_world.h"

namespace rl::test {
namespace {

using Refusal = DrivingKeys::Refusal;

// One DrivingKeys and one store serve the whole table, so a refused rebind has to leave the
// bindings as they were for the later rows to hold. The checks after the loop then read the state
// left by the last row, where K replaced both of the throttle's default keys.
TEST(DrivingKeys, RefusesEscTheGamesOwnKeysAndKeysOfAnotherAction) {
  PreferenceStore store = PreferenceStore::inMemory();
  DrivingKeys keys;
  struct Case {
    DrivingAction action;
    Key key;
    Refusal refusal;
    // Names the action that already has the key, and is filled in only for UsedByAction; Count
    // stands for no action in the other rows.
    DrivingAction holder;
  } cases[] = {
      {DrivingAction::Throttle, Key::Escape, Refusal::Escape, DrivingAction::Count},
      {DrivingAction::Throttle, Key::Z, Refusal::UsedByTheGame, DrivingAction::Count},  // turn signal
      {DrivingAction::Throttle, Key::Tab, Refusal::UsedByTheGame, DrivingAction::Count},  // the menus
      {DrivingAction::Throttle, Key::Num3, Refusal::UsedByTheGame, DrivingAction::Count},  // a trick
      {DrivingAction::Throttle, Key::S, Refusal::UsedByAction, DrivingAction::Brake},
      {DrivingAction::Wheelie, Key::Left, Refusal::UsedByAction, DrivingAction::SteerLeft},
      {DrivingAction::Throttle, Key::W, Refusal::None, DrivingAction::Count},  // its own key again
      {DrivingAction::Throttle, Key::K, Refusal::None, DrivingAction::Count},
  };
  // The order of the rows matters: W has to be offered while the throttle still holds it, and K
  // comes last because the checks below expect it.
  for (const Case& c : cases) {
    const DrivingKeys::Outcome o = keys.rebind(c.action, c.key, store);
    EXPECT_EQ(o.refusal, c.refusal) << static_cast<int>(c.key);
    EXPECT_EQ(o.holder, c.holder) << static_cast<int>(c.key);
  }
  EXPECT_EQ(keys.keys(DrivingAction::Throttle), (std::vector<Key>{Key::K})) << "one key of the player's own";
  EXPECT_EQ(store.getString(kKeyThrottle.name, ""), "K");
  EXPECT_EQ(keys.binding(DrivingAction::Throttle).padAxis, GamepadAxis::RightTrigger) << "the pad is unchanged";
  // The brake can take W only because binding K dropped both Up and W from the throttle. Before
  // that, the same call would be refused as UsedByAction, just as S was for the throttle.
  EXPECT_EQ(keys.rebind(DrivingAction::Brake, Key::W, store).refusal, Refusal::None) << "W was given up";

  // At this point the throttle has K and the brake has W, which is one of the throttle's defaults.
  // Resetting all actions together has to take W from the brake and give it back to the throttle.
  keys.resetAll(store);
  EXPECT_EQ(keys.keys(DrivingAction::Throttle), (std::vector<Key>{Key::Up, Key::W}));
  EXPECT_EQ(keys.keys(DrivingAction::Brake), (std::vector<Key>{Key::Down, Key::S}));
  EXPECT_EQ(store.getString(kKeyThrottle.name, "?"), "") << "reset is kept too";
}

// The summary is built from the DrivingKeys passed in, so a rebind shows up in the next call. An
// action with two keys lists both, joined by a slash.
TEST(DrivingKeys, TheControlsSummaryNamesTheKeysThatDriveNow) {
  PreferenceStore store = PreferenceStore::inMemory();
  DrivingKeys keys;
  EXPECT_NE(controlsSummary(keys).find("Grau (empinar): Espaço"), std::string::npos);
  EXPECT_NE(controlsSummary(keys).find("Acelerar: Seta para cima / W"), std::string::npos);

  ASSERT_EQ(keys.rebind(DrivingAction::Wheelie, Key::K, store).refusal, Refusal::None);
  const std::string summary = controlsSummary(keys);
  EXPECT_NE(summary.find("Grau (empinar): K"), std::string::npos) << summary;
  // The search covers the whole summary, not just the wheelie entry, so this also fails if any
  // other entry mentions the old key.
  EXPECT_EQ(summary.find("Espaço"), std::string::npos) << "the old key is not offered any more";
}

// The strings go straight into the store, past the checks in rebind, so load has to do the
// checking itself. A rejected key costs one log line and sends its action back to the defaults,
// less any key that another action has taken.
TEST(DrivingKeys, StoredKeysAreCheckedOnLoadAndBadOnesFallBackToTheDefaults) {
  using Keys = std::vector<Key>;
  struct Case {
    const char* why;
    std::string throttle, brake;
    Keys throttleKeys, brakeKeys;
    // Log lines expected from load: one for a stored key that is rejected, none when a default
    // merely gives way. With S stored for the throttle and nothing for the brake, the brake's Down
    // and S shrink to Down and the count stays 0.
    int lines;
  } cases[] = {
      {"nothing stored", "", "", {Key::Up, Key::W}, {Key::Down, Key::S}, 0},
      {"a key of the player's own", "K", "", {Key::K}, {Key::Down, Key::S}, 0},
      {"not a key", "Banana", "", {Key::Up, Key::W}, {Key::Down, Key::S}, 1},
      {"lower case is not a key name", "k", "", {Key::Up, Key::W}, {Key::Down, Key::S}, 1},
      {"Esc", "Escape", "", {Key::Up, Key::W}, {Key::Down, Key::S}, 1},
      {"a key the game uses", "F3", "", {Key::Up, Key::W}, {Key::Down, Key::S}, 1},
      {"two actions on one key: the later loses it", "K", "K", {Key::K}, {Key::Down, Key::S}, 1},
      {"keys swapped on purpose", "S", "W", {Key::S}, {Key::W}, 0},
      {"a default taken by a stored key gives way", "S", "", {Key::S}, {Key::Down}, 0},
      {"a broken brake keeps what is free of its defaults", "S", "\x01\xff", {Key::S}, {Key::Down}, 1},
  };
  // Log, store and keys are made anew for each row, so the line count and the bindings belong to
  // that row alone.
  for (const Case& c : cases) {
    Log log("keys-test", false);
    log.setEcho(false);
    log.setCapture(true);
    PreferenceStore store = PreferenceStore::inMemory();
    store.setString(kKeyThrottle.name, c.throttle);
    store.setString(kKeyBrake.name, c.brake);
    DrivingKeys keys;
    keys.load(store, log);
    EXPECT_EQ(keys.keys(DrivingAction::Throttle), c.throttleKeys) << c.why;
    EXPECT_EQ(keys.keys(DrivingAction::Brake), c.brakeKeys) << c.why;
    EXPECT_EQ(static_cast<int>(log.captured().size()), c.lines) << c.why;
  }
}

// Follows a rebind through a running world: from the key state to the on-screen button, then to
// steering in joystick mode, and finally into a second world that shares the store.
TEST(DrivingKeys, ANewThrottleKeyRidesAtOnceAndTheOldOnesNoLonger) {
  ControlsWorld world;
  world.buttonMode();
  ASSERT_EQ(drivingKeys(world.game).rebind(DrivingAction::Throttle, Key::K, prefsOf(world.game)).refusal,
            Refusal::None);
  struct Case {
    Key key;
    int throttle;
  } cases[] = {{Key::K, 1}, {Key::W, 0}, {Key::Up, 0}};
  // Each key is let go and two more frames run before the next one, so a throttle still held from
  // K cannot be mistaken for W or Up working.
  for (const Case& c : cases) {
    world.game.input().setKey(c.key, true);
    world.frames(2);
    EXPECT_EQ(world.forward->buttonPressed, c.throttle) << static_cast<int>(c.key);
    world.game.input().setKey(c.key, false);
    world.frames(2);
  }
  ASSERT_EQ(drivingKeys(world.game).rebind(DrivingAction::SteerLeft, Key::J, prefsOf(world.game)).refusal,
            Refusal::UsedByTheGame) << "J sounds the siren";
  ASSERT_EQ(drivingKeys(world.game).rebind(DrivingAction::SteerLeft, Key::G, prefsOf(world.game)).refusal,
            Refusal::None);
  world.joystickMode();
  world.game.input().setKey(Key::G, true);
  world.frames(2);
  EXPECT_LT(world.moto->customSteerAxis, 0) << "the joystick's stand-in steers left with the new key";
  world.game.input().setKey(Key::G, false);

  // The second world builds its own game and shares nothing with the first but the preference
  // store, so K can only have come from there.
  ControlsWorld next(world.game.context().get<GamePrefs>().store);
  EXPECT_EQ(drivingKeys(next.game).keys(DrivingAction::Throttle), (std::vector<Key>{Key::K})) << "kept for the next run";
}

// Up and the stick stay held from here to the end and are never pressed again. The last check
// therefore shows that closing the panel is enough for a key already down to count once more.
TEST(DrivingKeys, KeysAndThePadRideNothingWhileAPanelHasThem) {
  ControlsWorld world;
  world.buttonMode();
  GameObject& panel = world.game.create("Opcoes");
  panel.addComponent<NavigationScope>();
  world.game.input().setKey(Key::Up, true);
  world.pad.setConnected(true);
  world.pad.setAxis(GamepadAxis::LeftX, -1);
  world.frames(3);
  EXPECT_EQ(world.forward->buttonPressed, 0) << "the arrows are moving through the panel";
  EXPECT_EQ(world.left->buttonPressed, 0);
  // In this mode the stick steers without going through the left button, so the block has to be
  // checked on the steering axis as well.
  world.joystickMode();
  world.frames(3);
  EXPECT_EQ(world.moto->customSteerAxis, 0) << "nor does the stick steer";
  panel.setActive(false);
  world.buttonMode();
  world.frames(3);
  EXPECT_EQ(world.forward->buttonPressed, 1) << "panel closed: the key rides again";
}

}  // namespace
}  // namespace rl::test
