// The police bike's siren: two lamps on a bar behind the rider, the siren
// sounds, the siren button of its rider's screen, and a siren sound only
// that rider hears.
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_builder.h"
#include "game/content/bikes/bike_json.h"
#include "game/content/bikes/effects_fittings.h"
#include "game/content/bikes/lamp_meshes.h"
#include "game/effects/key_shortcut.h"
#include "game/effects/siren_clips.h"
#include "game/effects/siren_controller.h"
#include "game/effects/siren_system.h"
#include "game/rider/crash/remove_components.h"

namespace rl {

namespace {

using nlohmann::json;

constexpr Color kBar{0.08f, 0.08f, 0.09f};
constexpr Color kLampUnlit{0.38f, 0.04f, 0.04f};

MeshRenderer& buildSirenLamps(Game& game, GameObject& bike, const json& block) {
  const float spread = valueOr(block, "spread", 0.12f);
  const Vec3 lamp{0.12f, 0.1f, 0.12f};
  GameObject& bar = buildLampAssembly(game, "sirene", bike.transform(), vec3From(block.at("position")),
                                      {spread * 2 + 0.12f, 0.04f, 0.06f}, kBar,
                                      {{{-spread, 0.05f, 0}, lamp, kLampUnlit}, {{spread, 0.05f, 0}, lamp, kLampUnlit}});
  return *bar.getComponent<MeshRenderer>();
}

AudioSource& addSirenSource(Game& game, GameObject& bike, const std::string& name, ClipPtr clip, bool spatial) {
  auto& source = game.create(name, &bike.transform()).addComponent<AudioSource>();
  source.setClip(std::move(clip));
  source.setLoop(true);
  source.setVolume(0.8f);
  source.spatial = spatial;
  source.minDistance = 6;
  source.maxDistance = 250;
  return source;
}

/// The rider's screen: the siren button beside the camera switch, with its key.
GameObject& buildSirenCanvas(Game& game, GameObject& bike, SirenSystem& siren) {
  Canvas& canvas = createCanvas(game, "Canvas SIRENE", Canvas::RenderMode::ScreenSpace, &bike.transform());
  Button& button = createWidget<Button>(game, "Sirene", canvas.transform(), {1, 1}, {-190, -24}, {150, 80});
  addLabel(button, "Sirene");
  // The button and the key keep this callback after the function returns, so it holds a Ref and
  // looks the siren up at each press; once the siren is gone a press does nothing.
  Ref<SirenSystem> target = siren;
  auto toggle = [target] {
    if (SirenSystem* s = target.get()) s->StartStopSiren();
  };
  button.onClick.addListener(toggle);
  auto& key = canvas.gameObject().addComponent<KeyShortcut>();
  key.key = kSirenKey;
  key.action = toggle;
  return canvas.gameObject();
}

}  // namespace

void fitSiren(Game& game, GameObject& bike, const json& bikeData) {
  const auto block = bikeData.find("siren");
  if (block == bikeData.end()) return;
  auto& siren = bike.addComponent<SirenSystem>();
  siren.sirenMesh = &buildSirenLamps(game, bike, *block);
  // These follow the order in which buildSirenLamps lists the parts: the bar is 0, the lamp at
  // -spread 1 and the lamp at +spread 2. Reordering the parts there means changing these as well.
  siren.siren1Index = 1;
  siren.siren2Index = 2;
  const std::vector<ClipPtr>& clips = sirenClips(game);
  for (size_t i = 0; i < clips.size(); ++i)
    siren.sirenSounds.emplace_back(&addSirenSource(game, bike, "sirene som " + std::to_string(i + 1), clips[i], true));

  auto& local = bike.addComponent<SirenController>();
  // Reuses the first of the clips given to the spatial sources, but on a source of its own with
  // spatial off. With no clips the controller is still added and no source is assigned.
  if (!clips.empty()) local.sirenAudioSource = &addSirenSource(game, bike, "sirene local", clips.front(), false);
  local.toggleKey = kLocalSirenKey;

  GameObject& canvas = buildSirenCanvas(game, bike, siren);
  // RemoveComponents has to be on the bike before fitSiren runs; otherwise the canvas and the
  // local controller are not listed in it.
  if (auto* ownerOnly = bike.getComponent<RemoveComponents>()) {
    ownerOnly->objects.emplace_back(&canvas);
    ownerOnly->components.emplace_back(&local);
  }
}

}  // namespace rl
