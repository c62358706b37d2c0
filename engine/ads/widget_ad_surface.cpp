/*
 * Builds each ad as widgets on a canvas of its own and keeps only a reference to that canvas's
 * object, so destroying one object takes the whole ad down. Banners are kept by id and the
 * full-screen ad in a single slot; showing into an occupied place first removes what was there.
 * Click callbacks go straight to the buttons, while the close callback runs only after its ad has
 * been taken down.
 */
#include "engine/ads/widget_ad_surface.h"

#include <memory>
#include <utility>

#include "engine/core/game.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/navigation_scope.h"
#include "engine/ui/ui_builder.h"

namespace rl::ads {
namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Color kBannerFace{0.97f, 0.93f, 0.78f, 1};
constexpr Color kBannerText{0.12f, 0.12f, 0.16f, 1};
constexpr Color kBackdrop{0.03f, 0.04f, 0.06f, 0.94f};
constexpr Color kPanel{0.16f, 0.18f, 0.24f, 1};
constexpr Color kTag{1.0f, 0.80f, 0.30f, 1};
constexpr Color kLinkFace{0.20f, 0.55f, 0.30f, 1};
constexpr Vec2 kPanelSize{760, 480};

Text& addText(Game& game, Transform& parent, const char* name, std::string text, Vec2 at, Vec2 size, float fontSize,
              Color color, TextAnchor alignment = TextAnchor::MiddleCenter) {
  auto& label = createWidget<Text>(game, name, parent, kCentre, at, size);
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = alignment;
  return label;
}

}  // namespace

// removeBanner() erases the entry it is given, so removing the first one until the map is empty
// ends the loop.
WidgetAdSurface::~WidgetAdSurface() {
  takeDownFullScreen();
  while (!banners_.empty()) removeBanner(banners_.begin()->first);
}

void WidgetAdSurface::showBanner(SurfaceId id, const HouseAd& ad, AdPosition position, AdSize size,
                                 std::function<void()> clicked) {
  removeBanner(id);
  Canvas& canvas = createCanvas(game_, kBannerName);
  canvas.sortingOrder = kBannerSortingOrder;
  const AdAnchor anchor = anchorOf(position);
  auto& strip = createWidget<Button>(game_, "Faixa", canvas.transform(), {anchor.x, anchor.y}, {0, 0},
                                     {size.width, size.height});
  Image& face = strip.gameObject().addComponent<Image>();
  face.color = kBannerFace;
  strip.onClick.addListener(std::move(clicked));
  const float h = size.height;
  if (ad.picture) {
    auto& picture = createWidget<Image>(game_, "Imagem", strip.transform(), {0, 0.5f}, {4, 0}, {h - 8, h - 8});
    picture.sprite = ad.picture;
  }
  // For a strip 320 by 50 with a picture, the picture is 42 wide from x 4, the text starts at 52
  // and the title gets 320 - 52 - 70 = 198. The 70 is the tag's width of 64 plus its margin of 6.
  const float textLeft = ad.picture ? h + 2 : 10;
  auto& title = createWidget<Text>(game_, "Titulo", strip.transform(), {0, 0.5f}, {textLeft, 0},
                                   {size.width - textLeft - 70, h});
  title.text = ad.title;
  title.fontSize = 22;
  title.color = kBannerText;
  title.alignment = TextAnchor::MiddleLeft;
  title.wrap = false;
  auto& tag = createWidget<Text>(game_, "Anuncio", strip.transform(), {1, 0.5f}, {-6, 0}, {64, h});
  tag.text = "Anúncio";
  tag.fontSize = 15;
  tag.color = {0.45f, 0.35f, 0.10f, 1};
  tag.alignment = TextAnchor::MiddleRight;
  banners_[id] = Ref<GameObject>(&canvas.gameObject());
}

void WidgetAdSurface::removeBanner(SurfaceId id) {
  auto it = banners_.find(id);
  if (it == banners_.end()) return;
  // The canvas may already be gone, as a banner's canvas, unlike the full-screen one, is not
  // marked to survive scene loads. The map entry is dropped either way.
  if (GameObject* banner = it->second.get()) game_.destroy(*banner);
  banners_.erase(it);
}

void WidgetAdSurface::takeDownFullScreen() {
  if (GameObject* shown = fullScreen_.get()) game_.destroy(*shown);
  fullScreen_.reset();
}

void WidgetAdSurface::showFullScreen(const HouseAd& ad, std::function<void()> clicked, std::function<void()> closed) {
  // An ad still up is removed without its closed callback being run, as only closeIt runs that.
  takeDownFullScreen();
  Canvas& canvas = createCanvas(game_, "Anuncio tela cheia");
  canvas.sortingOrder = kFullScreenSortingOrder;
  canvas.gameObject().dontDestroyOnLoad = true;
  Transform& root = canvas.transform();
  // The backdrop takes every pointer that misses the ad's buttons.
  auto& backdrop = createWidget<Image>(game_, "Fundo", root, kCentre, {0, 0}, {4000, 4000});
  backdrop.color = kBackdrop;
  auto& panel = createWidget<Image>(game_, "Anuncio", root, kCentre, {0, 0}, kPanelSize);
  panel.color = kPanel;
  panel.rounding = 12;
  Transform& p = panel.transform();
  addText(game_, p, "Rotulo", "Anúncio", {-kPanelSize.x / 2 + 80, kPanelSize.y / 2 - 30}, {140, 36}, 22, kTag);
  // Without a picture the title sits at 40 and the invitation at -20; with one they move to -20
  // and -80, below the picture and still above the link button at -170.
  float titleY = 40;
  if (ad.picture) {
    auto& picture = createWidget<Image>(game_, "Imagem", p, kCentre, {0, 90}, {160, 160});
    picture.sprite = ad.picture;
    titleY = -20;
  }
  addText(game_, p, "Titulo", ad.title, {0, titleY}, {680, 70}, 44, Color::white());
  addText(game_, p, "Convite", "Conheça também este jogo!", {0, titleY - 60}, {680, 40}, 24, {0.8f, 0.84f, 0.92f, 1});

  auto& link = createWidget<Button>(game_, kLinkButtonName, p, kCentre, {0, -170}, {320, 70});
  link.gameObject().addComponent<Image>().color = kLinkFace;
  addLabel(link, "Abrir", 30);
  link.onClick.addListener(std::move(clicked));

  auto& close = createWidget<Button>(game_, kCloseButtonName, p, {1, 1}, {-12, -12}, {64, 64});
  addLabel(close, "X", 34);
  // The close button and the back key each hold a copy of closeIt, so the callback is shared
  // between them: whichever fires first empties it, and the other then finds nothing to run. That
  // keeps closed to one call per ad.
  auto shared = std::make_shared<std::function<void()>>(std::move(closed));
  auto closeIt = [this, shared] {
    if (!*shared) return;
    // Moved into a local because taking the ad down may destroy the listeners that own the shared
    // function. The callback comes last, so a handler that shows another ad finds the slot free
    // and its new ad is not taken down.
    auto closing = std::exchange(*shared, nullptr);
    takeDownFullScreen();
    closing();
  };
  close.onClick.addListener(closeIt);
  // Keys and the pad move between "Abrir" and "X" only; back (Esc) closes the ad.
  canvas.gameObject().addComponent<NavigationScope>().onBack.addListener(closeIt);
  fullScreen_ = Ref<GameObject>(&canvas.gameObject());
}

}  // namespace rl::ads
