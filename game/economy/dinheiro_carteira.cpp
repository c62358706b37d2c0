/*
 * Runs the menu's wallet. start() registers it in the game's context, loads the balances and the
 * skin unlock, and shows a stored session error. The trades go through Dinheiro and Diamantes,
 * which cap the sum and write it to the preference store at once. update() raises negative
 * balances to 0 and refreshes the texts without writing to the store.
 */
#include "game/economy/dinheiro_carteira.h"

#include <algorithm>

#include "engine/core/game.h"
#include "engine/ui/text.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"

namespace rl {
namespace {

constexpr int kMoneyPerDiamond = 10;

struct CurrentWallet {
  Ref<DinheiroCarteira> wallet;
};

/// Adds without wrapping: a huge stored balance plus a gift stays the largest balance.
int saturatingAdd(int a, int b) {
  // Widened before adding, as an int sum could overflow first: 2147483640 + 10 is 2147483650 here
  // and comes back as 2147483647.
  long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace

std::string sessionErrorMessage(std::string_view storedError) {
  // Tested before "join" because a message may hold both phrases, and the fuller reason should
  // win. The search is case-sensitive.
  if (storedError.find("lobby is full") != std::string_view::npos)
    return "O lobby que você está tentando entrar atingiu a capacidade maxima de jogadores, tente entrar em outro "
           "lobby.";
  if (storedError.find("join") != std::string_view::npos)
    return "Esse servidor não está mais funcionando, provavelmente porque o host fechou. tente entrar em outros "
           "servidores mais abaixo da lista.";
  return std::string(storedError);
}

DinheiroCarteira* DinheiroCarteira::dinheiro(Game& game) { return game.context().get<CurrentWallet>().wallet.get(); }

void DinheiroCarteira::start() {
  game().context().get<CurrentWallet>().wallet = Ref<DinheiroCarteira>(this);
  PreferenceStore& prefs = prefsOf(game());
  money = read(prefs, kWalletMoney);
  diamantes = read(prefs, kWalletDiamonds);
  ista = read(prefs, kWalletIsta);
  if (read(prefs, kSkinsUnlocked) == 1)
    if (GameObject* blocker = btn_bloquarParaUsarSkins.get()) blocker->setActive(false);
  showStoredError();
  showBalances();
}

void DinheiroCarteira::showStoredError() {
  PreferenceStore& prefs = prefsOf(game());
  const std::string error = read(prefs, kError);
  if (!error.empty()) {
    if (GameObject* box = errorBox.get()) box->setActive(true);
    if (Text* text = errorText.get()) text->text = sessionErrorMessage(error);
  }
  // Cleared even when the box or the text is absent, so an error that could not be shown is
  // dropped too.
  write(prefs, kError, "");
}

void DinheiroCarteira::update() {
  // Runs after the store was written: with 5 money, Dinheiro(-8) stores -3, and memory becomes 0
  // here.
  money = std::max(money, 0);
  ista = std::max(ista, 0);
  diamantes = std::max(diamantes, 0);
  showBalances();
}

void DinheiroCarteira::showBalances() {
  if (Text* t = moneyText.get()) t->text = std::to_string(money);
  if (Text* t = diamondsText.get()) t->text = std::to_string(diamantes);
}

void DinheiroCarteira::onDestroy() {
  Ref<DinheiroCarteira>& current = game().context().get<CurrentWallet>().wallet;
  // Clears the slot only while it still points here, so a wallet that started before this one was
  // destroyed stays registered.
  if (current.get() == this) current = {};
}

void DinheiroCarteira::Dinheiro(int valor) {
  money = saturatingAdd(money, valor);
  game().log().info("comprou" + std::to_string(valor));
  write(prefsOf(game()), kWalletMoney, money);
}

void DinheiroCarteira::Diamantes(int valor) {
  diamantes = saturatingAdd(diamantes, valor);
  game().log().info("comprou" + std::to_string(valor));
  write(prefsOf(game()), kWalletDiamonds, diamantes);
}

void DinheiroCarteira::trocadiamantes(int valor) {
  if (diamantes < valor) {
    game().log().info("nao tem dimaantes");
    return;
  }
  Diamantes(-valor);
  // Multiplied as long long so the product cannot wrap: 3 diamonds give 30 money, and 300000000
  // would give 3000000000, which is capped at 2147483647.
  Dinheiro(static_cast<int>(std::clamp<long long>(1LL * valor * kMoneyPerDiamond, INT32_MIN, INT32_MAX)));
  game().log().info("comprou;");
}

void DinheiroCarteira::LiberarSkin(int valor) {
  if (diamantes < valor) {
    game().log().info("nao tem dimaantes");
    return;
  }
  Diamantes(-valor);
  if (GameObject* blocker = btn_bloquarParaUsarSkins.get()) blocker->setActive(false);
  // start() tests for exactly 1, so this value and that test have to change together.
  write(prefsOf(game()), kSkinsUnlocked, 1);
  game().log().info("comprou skins;");
}

}  // namespace rl
