#pragma once
// EsquentarEscape: the exhaust pipe glows while heating is on. Heating is
// toggled by a key; every physics step the heat level climbs over
// duracaoAquecimento seconds of heating (counted from the last start, so a
// restart begins from cold again) or falls over duracaoResfriamento seconds,
// and the pipe's first material shows the main colour between the cold and
// the hot material's by that level. Local to each device: nothing is
// replicated, and only the owner's copy of a bike keeps it.
//
// One material copy is made on the first step and recoloured in place every
// step after it; the renderer's list is assigned back only when it is not
// already that copy's, so the visible colour is that of a fresh copy each
// step without the allocation.
//
// Lifecycle:
//   start()        takes the exhaust's material list
//   update()       the toggle key
//   fixedUpdate()  the heat level and the colour
#include "engine/core/behaviour.h"
#include "engine/core/input.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace rl {

class EsquentarEscape : public Behaviour {
 public:
  // ---- authored -----------------------------------------------------------------------------------
  /// The exhaust pipe: its mesh renderer's first slot shows the heat.
  Ref<GameObject> escapamento;
  MaterialPtr materialNormal;
  MaterialPtr materialAquecido;
  /// Toggles heating.
  Key teclaAquecer = Key::Space;
  /// Seconds of heating to full heat, and of cooling from full heat to cold.
  float duracaoAquecimento = 30;
  float duracaoResfriamento = 30;

  // ---- state --------------------------------------------------------------------------------------
  std::vector<MaterialPtr> materiais;
  bool aquecendo = false;
  /// 0 cold .. 1 full heat.
  float nivelCalorAtual = 0;
  /// Seconds of heating since heating last started.
  float tempoPressionado = 0;

  void IniciarAquecimento();
  void PararAquecimento();
  /// A new material copied from `inicio` whose main colour lies `t` (clamped
  /// to 0..1) of the way from `inicio`'s to `fim`'s, component by component.
  static MaterialPtr InterpolacaoMaterial(const Material& inicio, const Material& fim, float t);
  /// Shows nivelCalorAtual in the exhaust's first slot.
  void AplicarNivelCalor();

  void start() override;
  void update() override;
  void fixedUpdate() override;

 private:
  MaterialPtr heated_;  // the cached copy shown in slot 0
};

}  // namespace rl
