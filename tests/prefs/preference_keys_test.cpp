// The game's key table: a fresh install reads every default, and each key
// lands under its exact stored name and kind.
#include <gtest/gtest.h>

#include <set>

#include "game/menus/preference_keys.h"
#include "tests/prefs/prefs_test_support.h"

namespace rl {
namespace {

using test::ScratchDir;

// Every test here starts with a fresh scratch folder and one store on a file inside it. Typed key
// objects go through the free functions read and write, and the tests compare the result with raw
// calls such as getInt and getString, which take a literal name and a default. That ties each
// typed key to one name and one kind in the file. Two further tests cover the table of defaults
// and the building of per-bike names.
class PrefsKeys : public testing::Test {
 protected:
  ScratchDir dir;
  // Depends on dir being declared first: members are built in order, and destroyed in reverse, so
  // the store is gone before its folder is.
  PreferenceStore store{dir / "prefs.sqlite"};
};

TEST_F(PrefsKeys, FreshInstallReadsEveryDefault) {
  // The rider is "Guest", bike 0 is chosen, no bike is unlocked, all balances
  // are 0, the joystick mode is on and the render distance is 1000.
  EXPECT_EQ(read(store, kPlayerName), "Guest");
  EXPECT_EQ(read(store, kIdBike), 0);
  EXPECT_EQ(read(store, kSelected), 0);
  for (int bike = 0; bike < 10; ++bike) EXPECT_EQ(read(store, bikeUnlockedKey(bike)), 0) << bike;
  EXPECT_EQ(read(store, kWalletMoney), 0);
  EXPECT_EQ(read(store, kWalletDiamonds), 0);
  EXPECT_EQ(read(store, kWalletIsta), 0);
  EXPECT_EQ(read(store, kDeliveryMoney), 0.f);
  EXPECT_EQ(read(store, kControllerMode), kControlJoystick);
  EXPECT_EQ(read(store, kRenderDistance), 1000.f);
  // Session hand-over and notices.
  EXPECT_EQ(read(store, kMode), kModeRelayHost);
  EXPECT_EQ(read(store, kLobbyId), "");
  EXPECT_EQ(read(store, kLobbyName), "Error.Name.null");
  EXPECT_EQ(read(store, kLobbyMaxPlayers), 5);
  EXPECT_EQ(read(store, kError), "");
  EXPECT_EQ(read(store, kNewVersionMessage), 0);
  EXPECT_EQ(read(store, kAdsSettingsRequest), 0);
}

TEST_F(PrefsKeys, EachKeyIsStoredUnderItsNameAndKind) {
  // Files written by earlier versions of the game must keep reading back, so
  // the names and kinds are pinned here against the raw store.
  write(store, kPlayerName, "Rider");
  write(store, kIdBike, 3);
  write(store, kSelected, 2);
  write(store, bikeUnlockedKey(0), kBikeIsUnlocked);
  // A two-digit index, so that the raw read of "bikeUnlocked1" further down can show that 12 was
  // not cut to its first digit.
  write(store, bikeUnlockedKey(12), kBikeIsUnlocked);
  write(store, kWalletMoney, 100);
  write(store, kWalletDiamonds, 7);
  write(store, kDeliveryMoney, 12.5f);
  write(store, kMode, kModeSolo);
  write(store, kLobbyId, "lobby-1");
  write(store, kLobbyName, "Sala");
  write(store, kLobbyMaxPlayers, 8);
  write(store, kError, "Falha");
  write(store, kNewVersionMessage, 1);
  write(store, kControllerMode, kControlButtons);
  write(store, kRenderDistance, 300.f);
  write(store, kAdsSettingsRequest, -1);

  // Each raw read passes a default that differs from the written value. A wrong name or a wrong
  // kind both yield the default, so either one fails the comparison.
  EXPECT_EQ(store.getString("playername", ""), "Rider");
  EXPECT_EQ(store.getInt("IdBike", -1), 3);
  EXPECT_EQ(store.getInt("Selected", -1), 2);
  EXPECT_EQ(store.getInt("bikeUnlocked0", -1), 1);
  EXPECT_EQ(store.getInt("bikeUnlocked12", -1), 1);
  EXPECT_EQ(store.getInt("bikeUnlocked1", -1), -1);
  EXPECT_EQ(store.getInt("money", -1), 100);
  EXPECT_EQ(store.getInt("diamantes", -1), 7);
  EXPECT_EQ(store.getFloat("Money", -1), 12.5f);
  // The literal 2 pins the number behind kModeSolo. Renumbering the constant would change the
  // meaning of files already on disk.
  EXPECT_EQ(store.getInt("Mode", -1), 2);
  EXPECT_EQ(store.getString("ID", ""), "lobby-1");
  EXPECT_EQ(store.getString("LobbyName", ""), "Sala");
  EXPECT_EQ(store.getInt("LobbyMaxPlayers", -1), 8);
  EXPECT_EQ(store.getString("error", ""), "Falha");
  EXPECT_EQ(store.getInt("message", -1), 1);
  EXPECT_EQ(store.getInt("jm", -1), 0);
  EXPECT_EQ(store.getFloat("RenderDistance", -1), 300.f);
  // The written value is -1, so the default has to be something else here; 0 is used instead.
  EXPECT_EQ(store.getInt("npa", 0), -1);
  EXPECT_EQ(store.getInt("ista", -1), -1);  // nothing writes the third balance
}

TEST_F(PrefsKeys, WalletAndDeliveryBalancesAreSeparate) {
  // The two names differ only in case ("Money" and "money"), so each write is followed by a read
  // of the other key.
  write(store, kDeliveryMoney, 40.5f);
  EXPECT_EQ(read(store, kWalletMoney), 0);
  write(store, kWalletMoney, 9);
  EXPECT_EQ(read(store, kDeliveryMoney), 40.5f);
  EXPECT_EQ(read(store, kWalletMoney), 9);
}

TEST_F(PrefsKeys, ProgressPersistsAcrossRuns) {
  write(store, kWalletMoney, 250);
  write(store, bikeUnlockedKey(2), kBikeIsUnlocked);
  write(store, kPlayerName, "Volta");
  // Opened while the first store is still alive, so the writes must be visible in the file without
  // waiting for that store to close.
  PreferenceStore nextRun(dir / "prefs.sqlite");
  EXPECT_EQ(read(nextRun, kWalletMoney), 250);
  EXPECT_EQ(read(nextRun, bikeUnlockedKey(2)), kBikeIsUnlocked);
  EXPECT_EQ(read(nextRun, kPlayerName), "Volta");
}

TEST_F(PrefsKeys, TheToolsTableHoldsEveryKeyOnceWithWhatAnEmptyStoreReads) {
  // The argument is the number of bikes: 4 gives indexes 0 to 3, so bikeUnlocked3 must be present
  // and bikeUnlocked4 absent.
  std::vector<PrefEntry> table = preferenceDefaults(4);
  std::set<std::string> names;
  // insert returns false in second when the name is already in the set, which exposes a duplicate
  // key.
  for (const PrefEntry& entry : table) EXPECT_TRUE(names.insert(entry.key).second) << entry.key << " twice";
  for (const char* key : {"playername", "IdBike", "Selected", "bikeUnlocked3", "money", "diamantes", "ista",
                          "skinsUnlocked", "Money", "Mode", "ID", "LobbyName", "LobbyMaxPlayers", "error",
                          "message", "jm", "RenderDistance", "ShowFps", "RecommendedGamesUrl", "npa"})
    EXPECT_TRUE(names.count(key)) << key << " missing";
  EXPECT_FALSE(names.count("bikeUnlocked4"));
  // The player name must stay the first entry and hold text; std::get throws if the variant holds
  // another kind.
  EXPECT_EQ(std::get<std::string>(table[0].value), read(store, kPlayerName));
  for (const PrefEntry& entry : table) {
    if (const auto* i = std::get_if<int32_t>(&entry.value)) EXPECT_EQ(store.getInt(entry.key, *i), *i) << entry.key;
  }
  for (const PrefEntry& entry : table)
    if (entry.key == "RenderDistance") EXPECT_EQ(std::get<float>(entry.value), read(store, kRenderDistance));
}

TEST(PrefsKeyNames, BikeUnlockedNamesUseTheDecimalIndex) {
  EXPECT_EQ(bikeUnlockedKey(0).name(), "bikeUnlocked0");
  EXPECT_EQ(bikeUnlockedKey(7).name(), "bikeUnlocked7");
  EXPECT_EQ(bikeUnlockedKey(15).name(), "bikeUnlocked15");
}

}  // namespace
}  // namespace rl
