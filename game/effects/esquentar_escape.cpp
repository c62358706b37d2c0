/*
 * Turns a toggled heating state into a colour on the exhaust's first material slot. update()
 * handles the key and only flips aquecendo; fixedUpdate() moves nivelCalorAtual between 0 and 1
 * and passes it on through AplicarNivelCalor. Heating derives the level from tempoPressionado,
 * whereas cooling steps down from the level already reached.
 */
#include "game/effects/esquentar_escape.h"

#include <algorithm>

#include "engine/core/game.h"
#include "engine/render/mesh_renderer.h"

namespace rl {

namespace {

Color lerpColor(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

MeshRenderer* rendererOf(const Ref<GameObject>& object) {
  return object ? object->getComponent<MeshRenderer>() : nullptr;
}

}  // namespace

void EsquentarEscape::start() {
  if (MeshRenderer* renderer = rendererOf(escapamento)) materiais = renderer->materials();
}

void EsquentarEscape::update() {
  if (!game().input().keyDown(teclaAquecer)) return;
  if (aquecendo) {
    PararAquecimento();
    game().log().info("Botão pressionado. Parando aquecimento...");
  } else {
    IniciarAquecimento();
    game().log().info("Botão pressionado. Iniciando aquecimento...");
  }
}

void EsquentarEscape::fixedUpdate() {
  const float dt = game().time().fixedDeltaTime();
  if (aquecendo) {
    // The current step is counted in: with a 30 s duration, 15 s including this step gives 0.5.
    // Longer heating is held at 1.
    nivelCalorAtual = std::clamp((tempoPressionado + dt) / duracaoAquecimento, 0.f, 1.f);
    tempoPressionado += dt;
  } else {
    nivelCalorAtual = std::clamp(nivelCalorAtual - dt / duracaoResfriamento, 0.f, 1.f);
  }
  AplicarNivelCalor();
}

void EsquentarEscape::IniciarAquecimento() { aquecendo = true; }

void EsquentarEscape::PararAquecimento() {
  aquecendo = false;
  // Only the heating clock is cleared; nivelCalorAtual stays, so cooling starts from the heat
  // reached, and from 0.5 takes 15 s at the default duration.
  tempoPressionado = 0;
}

MaterialPtr EsquentarEscape::InterpolacaoMaterial(const Material& inicio, const Material& fim, float t) {
  // Works on a copy so that the authored cold material keeps its own colour.
  MaterialPtr result = copyOf(inicio);
  result->setColor(lerpColor(inicio.color(), fim.color(), std::clamp(t, 0.f, 1.f)));
  return result;
}

void EsquentarEscape::AplicarNivelCalor() {
  MeshRenderer* renderer = rendererOf(escapamento);
  if (!renderer || !materialNormal || !materialAquecido || materiais.empty()) return;
  if (!heated_) heated_ = InterpolacaoMaterial(*materialNormal, *materialAquecido, nivelCalorAtual);
  heated_->setColor(lerpColor(materialNormal->color(), materialAquecido->color(), nivelCalorAtual));
  // The renderer's own list is checked too, so the copy is put back if something else has replaced
  // slot 0.
  if (materiais.front() == heated_ && renderer->materials().front() == heated_) return;
  materiais.front() = heated_;
  renderer->setMaterials(materiais);
}

}  // namespace rl
