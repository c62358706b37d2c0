#include <memory>
#include <string>
#include <vector>

#include "engine/net/network_manager.h"
#include "engine/net/udp_transport.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "game/content/city/city_builder.h"
#include "game/content/scenes/fechar_jogo.h"
#include "game/content/scenes/options_panel.h"
#include "game/content/scenes/play_minimap.h"
#include "game/content/scenes/play_scene_parts.h"
#include "game/content/scenes/play_workshop.h"
#include "game/content/scenes/scene_ads.h"
#include "game/content/scenes/scene_builders.h"
#include "game/menus/fps_counter.h"
#include "game/menus/movement.h"
#include "game/menus/solo_pause.h"
#include "game/menus/ui_room.h"
#include "game/session/nexo_relay.h"
#include "game/session/player_spawner.h"
#include "game/session/show_names.h"

namespace rl {

namespace {

// A clear afternoon sky over a warm city. The fog and the sky below the
// horizon take the horizon's colour, so the far ends of the long straight and
// the edge of the ground melt into the sky instead of stopping at a line.
void setTheLook(Game& game) {
  RenderSettings& look = game.context().get<RenderSettings>();
  look.skyTop = {0.22f, 0.45f, 0.82f};
  look.skyHorizon = {0.78f, 0.85f, 0.92f};
  look.skyBelowHorizon = look.skyHorizon;
  look.ambientSky = {0.46f, 0.50f, 0.58f};
  look.ambientGround = {0.26f, 0.24f, 0.20f};
  look.fog = true;
  look.fogColor = look.skyHorizon;
  look.fogStart = 180;
  look.fogEnd = 950;
}

// The sun: high enough that streets between tall blocks are not all in shade,
// low enough that buildings throw readable shadows.
Light& addSun(Game& game) {
  GameObject& sun = game.create("Directional Light");
  sun.transform().setRotation(Quat::fromEuler(48, -35, 0));
  Light& light = sun.addComponent<Light>();
  light.setColor({1.0f, 0.95f, 0.86f});
  light.setIntensity(1.1f);
  light.setShadows(LightShadows::Soft);
  light.setShadowStrength(0.75f);
  return light;
}

// Full-screen overlay shown while a session is being set up; solo play starts
// at once, so it begins hidden.
GameObject& addLoadingOverlay(Game& game) {
  Canvas& canvas = createCanvas(game, "LoadingScreen");
  canvas.sortingOrder = 100;
  canvas.gameObject().setTag(kLoadingScreenTag);
  auto& backdrop = createWidget<Image>(game, "Fundo", canvas.transform(), {0.5f, 0.5f}, {0, 0}, {4000, 4000});
  backdrop.color = {0.08f, 0.09f, 0.12f, 0.95f};
  auto& label = createWidget<Text>(game, "Carregando", canvas.transform(), {0.5f, 0.5f}, {0, 0}, {900, 80});
  label.text = "Carregando...";
  label.fontSize = 48;
  canvas.gameObject().setActive(false);
  return canvas.gameObject();
}

// The object the session lives on. NexoRelay comes first so that, when the
// scene is left, it lets go of the manager's notifications before the
// manager shuts the session down.
void addSession(Game& game, GameObject& loadingScreen) {
  GameObject& holder = game.create("MultiplayerObj");
  holder.setTag(kMultiplayerObjTag);
  NexoRelay& relay = holder.addComponent<NexoRelay>();
  relay.loadingScreen = &loadingScreen;
  NetworkManager& net = holder.addComponent<NetworkManager>();
  net.setTransport(std::make_unique<UdpTransport>());
  registerPlayerSpawner(game, net, playableBikeTemplates());
}

// A few clouds drifting slowly over the city.
void addClouds(Game& game) {
  auto white = std::make_shared<Material>("Nuvem", Color{0.96f, 0.97f, 1.0f});
  const Vec3 places[] = {{-300, 160, 400}, {250, 190, 650}, {600, 170, -200}, {-650, 200, -500}, {50, 180, 1100}};
  for (const Vec3& at : places) {
    GameObject& cloud = game.create("Nuvem");
    cloud.transform().setPosition(at);
    cloud.addComponent<MeshRenderer>(boxMesh({90, 14, 45}), white).setCastShadows(false);
    cloud.addComponent<Movement>().movementVector = {3, 0, 1};
  }
}

// The minimap and the options, over the driving controls (the options panel
// covers them while it is open). Returns their canvas.
GameObject& addMapAndOptions(Game& game, const CityLayout& city) {
  Canvas& canvas = createCanvas(game, "Mapa e opcoes");
  canvas.keyNavigation = Canvas::KeyNavigation::TabOnly;
  canvas.sortingOrder = 10;
  buildPlayMinimap(game, canvas, city);
  buildOptionsPanel(game, canvas, OptionsPlace::Play, {0, 1}, {24, -190});
  // Above the speed readout's unit, right of its digits.
  auto& fps = createWidget<Text>(game, "FPS", canvas.transform(), {0, 1}, {202, -16}, {100, 30});
  fps.fontSize = 22;
  fps.alignment = TextAnchor::MiddleLeft;
  fps.color = {0.9f, 1.0f, 0.6f};
  fps.gameObject().addComponent<FpsCounter>();
  return canvas.gameObject();
}

// The ride's screens are laid out round the edges of a 1280 x 720 reference
// and need 1080 x 600 of it (the trick column, which needs all 720, gives way
// to one button below that): a larger UI size grows them only while that much
// still fits the screen, so no control comes to lie on another.
constexpr Vec2 kPlayScreensRoom{1080, 600};

}  // namespace

void buildPlayScene(Game& game) {
  setTheLook(game);
  const CityLayout city = loadCityLayout(cityLayoutPath(), game.log());
  buildCity(game, city);
  addSun(game);
  GameObject& loadingScreen = addLoadingOverlay(game);
  addSession(game, loadingScreen);
  GameObject& playScreen = addPlayScreen(game);
  GameObject& mapAndOptions = addMapAndOptions(game, city);
  addWorkshop(game, playScreen, {Ref<GameObject>(mapAndOptions)});
  addClouds(game);
  addPlayCamera(game);
  addPlayAds(game);
  game.create("Sair").addComponent<FecharJogo>();
  game.create("Pausa").addComponent<SoloPause>();
  game.create("Nomes").addComponent<ShowNames>();
  game.create("Espaco das telas").addComponent<UiRoom>().room = kPlayScreensRoom;
}

}  // namespace rl
