/*
 * Offers two ways into a session without the list: a typed code, and an address with a port on the
 * local network. Each button parses its fields only when pressed; a refused text shows a message
 * on the one warning line they share. A good code goes straight to the MultiplayerManager, while
 * the direct ways travel through the preferences, which startDirect writes before it asks for the
 * play scene. The same preferences fill the address and port fields when the block is built again.
 */
#include "game/content/scenes/menu_lobby_direct.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_builder.h"
#include "game/content/scenes/menu_lobby_widgets.h"
#include "game/menus/game_prefs.h"
#include "game/menus/preference_keys.h"
#include "game/session/direct_address.h"
#include "game/session/multiplayer_manager.h"
#include "game/session/nexo_relay.h"

namespace rl {
namespace {

using namespace lobby_panel;

InputField& addField(Game& game, Transform& parent, const char* name, Vec2 at, Vec2 size, int limit,
                     std::string initial = {}) {
  auto& field = createWidget<InputField>(game, name, parent, kCentre, at, size);
  field.characterLimit = limit;
  field.setTextWithoutNotify(std::move(initial));
  return field;
}

/// Shows `text` on the block's warning line.
void warn(Text& warning, const char* text) {
  warning.text = text;
  warning.gameObject().setActive(true);
}

// LoadPlayScene takes no arguments, so mode, address and port must be stored before the call.
// Hosting passes an empty address, which replaces the stored one.
void startDirect(MultiplayerManager& manager, int mode, const std::string& address, uint16_t port) {
  PreferenceStore& prefs = prefsOf(manager.game());
  write(prefs, kMode, mode);
  write(prefs, kDirectAddress, address);
  write(prefs, kDirectPort, static_cast<int>(port));
  manager.LoadPlayScene();
}

}  // namespace

void buildDirectConnect(Game& game, Transform& panel, MultiplayerManager& manager, Vec2 at) {
  const float x = at.x, y = at.y;
  Text& warning = addText(game, panel, "Aviso direto", "", {x, y - 210}, {420, 40}, 19, kWarning);
  warning.gameObject().setActive(false);

  addText(game, panel, "Codigo", "Entrar por código", {x, y}, {420, 36}, 24, kHeading);
  InputField& code = addField(game, panel, "Codigo da sala", {x - 65, y - 45}, {290, 46}, kMaxLobbyCodeLength);
  addButton(game, panel, "Entrar por codigo", "Entrar", {x + 145, y - 45}, {120, 46})
      .onClick.addListener([&manager, &code, &warning] {
        // The code comes back as an optional; the return ends the listener, so the warning below
        // is reached only when the code was refused.
        if (auto id = lobbyCodeFromTyped(code.text())) return manager.Join(*id);
        warn(warning, "Código inválido: use só letras e números.");
      });

  addText(game, panel, "Rede local", "Rede local (sem internet)", {x, y - 95}, {420, 36}, 24, kHeading);
  // The fields start from the last session the player connected to; an empty
  // address shows an example, not a text the player must first delete.
  const PreferenceStore& prefs = prefsOf(game);
  // The limit is also applied to the stored text, which did not come from typing; substr leaves a
  // shorter or empty address as it is.
  InputField& address = addField(game, panel, "Endereco", {x - 65, y - 140}, {290, 46}, kMaxHostAddressLength,
                                 read(prefs, kDirectAddress).substr(0, kMaxHostAddressLength));
  if (Text* hint = address.placeholder()) hint->text = "ex.: 192.168.0.10";
  const int lastPort = read(prefs, kDirectPort);
  // A stored number outside the range gives way to the default: 70000 is replaced, 65535 is kept,
  // and five characters are enough for the largest port.
  InputField& port = addField(game, panel, "Porta", {x + 145, y - 140}, {120, 46}, 5,
                              std::to_string(lastPort >= 1 && lastPort <= 65535 ? lastPort : kDirectPort.defaultValue));
  // Both direct buttons keep a copy of this lambda. It shows the warning itself, so they only test
  // whether a port came back.
  auto typedPort = [&port, &warning]() -> std::optional<uint16_t> {
    auto p = portFromTyped(port.text());
    if (!p) warn(warning, "Porta inválida: de 1 a 65535.");
    return p;
  };
  addButton(game, panel, "Conectar", "Conectar", {x - 100, y - 250}, {200, 46})
      .onClick.addListener([&manager, &address, &warning, typedPort] {
        // The address is checked first: when both fields are wrong, only the address is reported
        // and the port is not parsed.
        const auto host = hostAddressFromTyped(address.text());
        if (!host) return warn(warning, "Endereço inválido.");
        if (auto p = typedPort()) startDirect(manager, kModeDirectClient, *host, *p);
      });
  addButton(game, panel, "Hospedar local", "Hospedar", {x + 110, y - 250}, {200, 46})
      .onClick.addListener([&manager, typedPort] {
        if (auto p = typedPort()) startDirect(manager, kModeDirectHost, "", *p);
      });
}

}  // namespace rl
