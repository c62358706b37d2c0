#include "game/content/screens/lobby_code_label.h"

#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/session/nexo_relay.h"
#include "game/session/shown_text.h"

namespace rl {
namespace {

constexpr size_t kShownCodeLength = 64;

/// Follows the session component's lobby; the label stays empty without one.
class LobbyCodeText : public Behaviour {
 public:
  Ref<Text> label;

  void update() override {
    Text* shown = label.get();
    if (!shown) return;
    const auto sessions = game().findAll<NexoRelay>();
    const std::string id = sessions.empty() ? std::string() : sessions.front()->lobby.id;
    shown->text = id.empty() ? std::string() : "Código da sala: " + shownText(id, kShownCodeLength);
  }
};

}  // namespace

void addLobbyCodeLabel(Game& game, GameObject& screen) {
  // On the row of the options button and the earnings, below the line where
  // the crash screen's button ends in the top middle.
  auto& label = createWidget<Text>(game, "Codigo da sala", screen.transform(), {0, 1}, {416, -206}, {420, 28});
  label.fontSize = 18;
  label.alignment = TextAnchor::MiddleLeft;
  label.outlineWidth = 1.5f;
  label.gameObject().addComponent<LobbyCodeText>().label = Ref<Text>(&label);
}

}  // namespace rl
