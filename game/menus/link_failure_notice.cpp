#include "game/menus/link_failure_notice.h"

#include <string>

#include "engine/core/link_opener.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/utf8.h"
#include "game/menus/disable_and_enable.h"

namespace rl {
namespace {

/// Over the full-screen ad's canvas (1000), whose "Abrir" may be what failed.
constexpr int kNoticeSortingOrder = 1001;
/// Code points of the address shown; a longer one ends in "…".
constexpr size_t kShownAddressLength = 80;

/// The notice of this game, made on its first use.
struct LinkFailureNoticeObjects {
  Ref<GameObject> root;
  Ref<Text> text;
};

LinkFailureNoticeObjects& buildNotice(Game& game) {
  LinkFailureNoticeObjects& notice = game.context().get<LinkFailureNoticeObjects>();
  if (notice.root.get() && notice.text.get()) return notice;
  Canvas& canvas = createCanvas(game, "Aviso link");
  canvas.sortingOrder = kNoticeSortingOrder;
  canvas.gameObject().dontDestroyOnLoad = true;
  // A strip along the top edge: above a full-screen ad's panel and its close button.
  auto& panel = createWidget<Image>(game, "Fundo aviso link", canvas.transform(), {0.5f, 1}, {0, -8}, {800, 80});
  panel.color = {0.2f, 0.13f, 0.1f, 0.96f};
  panel.rounding = 8;
  panel.raycastTarget = false;
  Text& text = addLabel(panel, "", 20);
  text.color = {1.0f, 0.62f, 0.55f};
  text.alignment = TextAnchor::MiddleCenter;
  canvas.gameObject().addComponent<DisableAndEnable>().time = kLinkFailureNoticeSeconds;
  notice.root = Ref<GameObject>(&canvas.gameObject());
  notice.text = Ref<Text>(&text);
  return notice;
}

}  // namespace

void installLinkFailureNotice(Game& game) {
  game.context().get<LinkOpener>().onLaunchFailed = [&game](const std::string& address) {
    showLinkFailureNotice(game, address);
  };
}

void showLinkFailureNotice(Game& game, std::string_view address) {
  LinkFailureNoticeObjects& notice = buildNotice(game);
  std::string shown(firstCodePoints(address, kShownAddressLength));
  if (shown.size() < address.size()) shown += "…";
  notice.text->text = "Não foi possível abrir o link:\n" + shown;
  GameObject& root = *notice.root;
  root.setActive(false);  // a fresh wait for a second failure
  root.setActive(true);
}

}  // namespace rl
