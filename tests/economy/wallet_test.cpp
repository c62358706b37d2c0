// The wallet: balances from the store, trades and their clamps, skin access
// that is kept, and the session error shown once in the player's words.
#include "game/economy/dinheiro_carteira.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game.h"
#include "engine/ui/text.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {
namespace {

constexpr float kFrame = 1.f / 60;

// The game comes first among the members because the store, the error box and the skins cover are
// all taken from it during initialisation.
struct WalletScene : testing::Test {
  Game game{GameConfig{.logToFile = false}};
  PreferenceStore& prefs = prefsOf(game);
  GameObject& errorBox = game.create("Erro");
  Text& errorText = errorBox.addComponent<Text>();
  GameObject& skinsBlocker = game.create("Bloqueio das skins");
  DinheiroCarteira* wallet = nullptr;

  WalletScene() { game.log().setCapture(true); }

  /// The menu starting with what the store holds now.
  DinheiroCarteira& startWallet() {
    // Hidden before the wallet exists, so a visible box afterwards is the wallet's doing.
    errorBox.setActive(false);
    wallet = &game.create("Carteira").addComponent<DinheiroCarteira>();
    // The references are filled in before the first frame, in which the wallet starts and uses
    // them. Anything a test wants loaded must likewise be in the store before startWallet is
    // called.
    wallet->errorBox = Ref<GameObject>(&errorBox);
    wallet->errorText = Ref<Text>(&errorText);
    wallet->btn_bloquarParaUsarSkins = Ref<GameObject>(&skinsBlocker);
    game.frame(kFrame);
    return *wallet;
  }
};

TEST_F(WalletScene, LoadsTheBalancesAndIsTheCurrentWallet) {
  write(prefs, kWalletMoney, 120);
  write(prefs, kWalletDiamonds, 7);
  DinheiroCarteira& w = startWallet();
  EXPECT_EQ(w.money, 120);
  EXPECT_EQ(w.diamantes, 7);
  // Nothing was stored for this balance, so it starts from zero.
  EXPECT_EQ(w.ista, 0);
  EXPECT_EQ(DinheiroCarteira::dinheiro(game), &w);
  // The limit is inclusive: with 120 held, 120 is affordable and 121 is not.
  EXPECT_TRUE(w.VerificarSeTemDinheiro(120));
  EXPECT_FALSE(w.VerificarSeTemDinheiro(121));
  EXPECT_TRUE(w.VerificarSeTemDiamantes(7));
  EXPECT_FALSE(w.VerificarSeTemista(1));
}

// Trading 4 of 9 diamonds leaves 5 and adds 4 x 10 = 40 money. Asking for 6 with 5 held changes
// neither balance: the trade is refused whole, not cut down to what is there.
TEST_F(WalletScene, TradesDiamondsForTenMoneyEachOnlyWhenThereAreEnough) {
  struct Case {
    const char* what;
    int diamonds, trade;
    int diamondsAfter, moneyAfter;
  } cases[] = {
      {"all five", 5, 5, 0, 50},
      {"one more than there is", 5, 6, 5, 0},
      {"a part", 9, 4, 5, 40},
  };
  for (const Case& c : cases) {
    write(prefs, kWalletMoney, 0);
    write(prefs, kWalletDiamonds, c.diamonds);
    DinheiroCarteira& w = startWallet();
    w.trocadiamantes(c.trade);
    EXPECT_EQ(w.diamantes, c.diamondsAfter) << c.what;
    EXPECT_EQ(w.money, c.moneyAfter) << c.what;
    // Memory and store are checked separately, since the next wallet starts from the store alone.
    EXPECT_EQ(read(prefs, kWalletDiamonds), c.diamondsAfter) << c.what << ": stored";
    EXPECT_EQ(read(prefs, kWalletMoney), c.moneyAfter) << c.what << ": stored";
    // Removes this wallet and runs a frame before the next case creates its own in the same game.
    game.destroy(w.gameObject());
    game.frame(kFrame);
  }
  std::vector<std::string> lines = game.log().captured();
  // Left by the refused case. The match is on the whole line, so the text must stay spelled
  // exactly as the wallet logs it.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "nao tem dimaantes"), lines.end());
}

TEST_F(WalletScene, AnOverspendIsStoredButReadsZero) {
  write(prefs, kWalletMoney, 10);
  DinheiroCarteira& w = startWallet();
  w.Dinheiro(-30);
  // 10 - 30 = -20 is stored unclamped; the zero below applies to the balance in memory, checked
  // after a frame.
  EXPECT_EQ(read(prefs, kWalletMoney), -20) << "the store keeps what was written";
  game.frame(kFrame);
  EXPECT_EQ(w.money, 0) << "in memory a balance never reads below 0";

  // Whether the first sum starts from -20 or 0, the second would exceed the 32-bit range, so the
  // balance has to stop at INT32_MAX.
  w.Dinheiro(INT32_MAX);
  w.Dinheiro(INT32_MAX);
  EXPECT_EQ(w.money, INT32_MAX) << "adding never wraps round to a negative balance";
}

TEST_F(WalletScene, PaidSkinsStayUncoveredOnTheNextStart) {
  write(prefs, kWalletDiamonds, 3);
  DinheiroCarteira& w = startWallet();
  // Costs 5 with 3 held. The refusal must take nothing, because the next call needs all 3 and
  // leaves exactly 0.
  w.LiberarSkin(5);
  EXPECT_TRUE(skinsBlocker.activeSelf()) << "not enough diamonds: still covered";
  w.LiberarSkin(3);
  EXPECT_FALSE(skinsBlocker.activeSelf());
  EXPECT_EQ(read(prefs, kWalletDiamonds), 0);

  game.destroy(w.gameObject());
  skinsBlocker.setActive(true);  // the menu scene built again
  // No diamonds are left at this point, so the cover can come off only through the access
  // remembered from the purchase.
  startWallet();
  EXPECT_FALSE(skinsBlocker.activeSelf()) << "the diamonds bought the access for good";
}

// The message mapping is checked first as a plain function, then the wallet is started with a
// stored error. Known service texts are recognised inside longer strings, and a text that matches
// none is shown unchanged.
TEST_F(WalletScene, ShowsTheStoredErrorOnceInThePlayersWords) {
  struct Case {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"Failed to join lobby: lobby is full",
       "O lobby que você está tentando entrar atingiu a capacidade maxima de jogadores, tente entrar em outro lobby."},
      {"could not join: lobby not found",
       "Esse servidor não está mais funcionando, provavelmente porque o host fechou. tente entrar em outros "
       "servidores mais abaixo da lista."},
      {"O Host fechou o servidor.", "O Host fechou o servidor."},
      // The lobby-full test comes first, though "join" is there too.
      {"join failed (lobby is full)",
       "O lobby que você está tentando entrar atingiu a capacidade maxima de jogadores, tente entrar em outro lobby."},
      // Case matters: this is not the service's text.
      {"Lobby Is Full", "Lobby Is Full"},
  };
  for (const Case& c : cases) EXPECT_EQ(sessionErrorMessage(c.stored), c.shown) << c.stored;

  write(prefs, kError, "O Host fechou o servidor.");
  DinheiroCarteira& w = startWallet();
  EXPECT_TRUE(errorBox.activeSelf());
  EXPECT_EQ(errorText.text, "O Host fechou o servidor.");
  EXPECT_EQ(read(prefs, kError), "") << "shown once";

  game.destroy(w.gameObject());
  // This hides the box again before the new wallet starts, so it would be visible only if the
  // error were shown a second time.
  startWallet();
  EXPECT_FALSE(errorBox.activeSelf()) << "nothing to show the second time";
}

}  // namespace
}  // namespace rl
