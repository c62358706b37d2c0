#pragma once
// DinheiroCarteira: the player's wallet in the menu scene — money, diamonds
// and a third balance ("ista") kept in the preference store, the trades
// between them, the paid access to skins, and the box that shows the last
// session error once.
//
// Balances never read below 0 in memory (clamped every frame; the store
// keeps whatever was written). The wallet of the running menu is class-wide:
// DinheiroCarteira::dinheiro(game).
//
// Paid skin access is stored (kSkinsUnlocked), so diamonds spent on it are
// not lost on the next start.
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace rl {

class GameObject;
class Text;

/// The text the menu shows for a stored session error: the service's "lobby
/// is full" and "join" failures in the player's words (checked in that
/// order), anything else as it was stored.
std::string sessionErrorMessage(std::string_view storedError);

class DinheiroCarteira : public Behaviour {
 public:
  // ---- authored -------------------------------------------------------------------------------------
  Ref<GameObject> errorBox;
  Ref<Text> errorText;
  /// Covers the skins until they are paid for.
  Ref<GameObject> btn_bloquarParaUsarSkins;
  /// Where the balances are shown (optional).
  Ref<Text> moneyText;
  Ref<Text> diamondsText;

  // ---- state ----------------------------------------------------------------------------------------
  int money = 0;
  int diamantes = 0;
  int ista = 0;

  /// The wallet of the current scene, or nullptr before one started.
  static DinheiroCarteira* dinheiro(Game& game);

  bool VerificarSeTemDinheiro(int valor) const { return money >= valor; }
  bool VerificarSeTemDiamantes(int valor) const { return diamantes >= valor; }
  bool VerificarSeTemista(int valor) const { return ista >= valor; }

  /// Adds `valor` (may be negative) to the money and stores it.
  void Dinheiro(int valor);
  /// Adds `valor` (may be negative) to the diamonds and stores them.
  void Diamantes(int valor);
  /// Trades `valor` diamonds for 10 money each; nothing happens without enough diamonds.
  void trocadiamantes(int valor);
  /// Pays `valor` diamonds to uncover the skins; nothing happens without enough diamonds.
  void LiberarSkin(int valor);

  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void showStoredError();
  void showBalances();
};

}  // namespace rl
