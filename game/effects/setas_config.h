#pragma once
// SetasConfig: one turn-signal lamp assembly of a bike (the front pair on the
// handlebar, the rear pair on the tail). Its object's mesh renderer holds the
// right and left lamps in two authored material slots; on its first frame it
// takes those two materials and gives them the amber signal emission.
// PiscaAlertaSetasSystem lights and darkens them.
//
// Lifecycle:
//   start()  takes the two lamp materials (absent when a slot does not exist)
//            and sets their "_EmissionColor"; lamps stay as they were (dark)
#include "engine/core/behaviour.h"
#include "engine/render/material.h"

namespace rl {

class SetasConfig : public Behaviour {
 public:
  /// Material slots of the right and left lamps in this object's mesh (authored).
  int setaDireitaIndex = 0;
  int setaEsquerdaIndex = 1;
  /// The two lamp materials, taken on the first frame.
  MaterialPtr setaDireita;
  MaterialPtr setaEsquerda;

  void start() override;
};

}  // namespace rl
