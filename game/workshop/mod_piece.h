#pragma once
// ModPiece: one interchangeable piece of a bike (a seat, an exhaust tip, ...)
// with up to two paint slots, on the piece's own object, which carries the
// piece's MeshRenderer. On every copy of the bike.
//
// Paint has two stages:
//   preview  SetColorPrimary / SetColorSecondary / previewColor change the
//            slot's material on this device only;
//   commit   ColorsUpdate (owner copy only) writes each enabled slot's current
//            colour into `primary` / `secondary`, which every copy (late
//            joiners included) paints into its own material instance.
// Slot materials are the renderer's own instances (MeshRenderer::materials()),
// so two bikes of one template painted differently keep their own colours.
//
// Slots are resolved once, by resolveSlots(): at the piece's start, or earlier
// when its category selects it (a piece hidden until now is usable in the same
// press that shows it). Resolving publishes the template's colours on the
// owner copy and paints the replicated ones on every other copy.
//
// The colours come from another player: each component is clamped to 0..1
// where it is painted, and a colour that is not finite is refused with a
// rate-limited warning.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/net/color_index.h"
#include "engine/net/log_budget.h"
#include "engine/net/network_behaviour.h"
#include "engine/net/network_variable.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/sprite.h"
#include "game/workshop/material_with_name.h"

namespace rl {

class ModPiece : public NetworkBehaviour {
 public:
  /// ColorIndex::index of each slot.
  static constexpr int32_t kPrimarySlot = 0;
  static constexpr int32_t kSecondarySlot = 1;
  static constexpr std::string_view kPrimaryName = "Primary";
  static constexpr std::string_view kSecondaryName = "Secondary";

  /// Label and icon in the workshop's piece list (the icon may be null).
  std::string pieceName;
  SpritePtr pieceImg;
  /// Committed colours of the two slots; written by the owner.
  NetworkVariable<Color> primary{this, Color::white()};
  NetworkVariable<Color> secondary{this, Color::white()};
  MaterialWithName PrimaryColor;
  MaterialWithName SecondaryColor;

  ModPiece();

  /// The commit: writes each enabled, resolved slot's current colour, primary
  /// first, into its replicated variable. Owner copy only.
  void ColorsUpdate();
  /// Preview on this device only: the slot material's main colour.
  void SetColorPrimary(Color c);
  void SetColorSecondary(Color c);
  /// Change handlers: paint `current` into the slot's material once resolved.
  void OnChangedPrimary(Color last, Color current);
  void OnChangedSecondary(Color last, Color current);

  /// Resolves the enabled slots (see the file comment); later calls do nothing.
  /// A slot whose index lies outside the renderer's materials is disabled.
  void resolveSlots();
  bool slotsResolved() const { return resolved_; }
  /// Names of the enabled slots, primary first: what the slot chooser offers.
  std::vector<std::string> slotNames() const;
  /// The enabled slot called `name` ("Primary", "Secondary"); nullptr otherwise.
  MaterialWithName* slotNamed(std::string_view name);
  /// The slot a chooser's option names: kPrimarySlot for "Primary", kSecondarySlot otherwise.
  static int32_t slotId(std::string_view name) { return name == kPrimaryName ? kPrimarySlot : kSecondarySlot; }
  /// The slot's material colour now (preview included) as r, g, b with the
  /// slot as index (kSecondarySlot, anything else the primary); white when
  /// the slot has no material.
  ColorIndex slotColor(int32_t slot) const;
  /// SetColorSecondary for index kSecondarySlot, SetColorPrimary otherwise.
  void previewColor(const ColorIndex& c);

  void start() override;

 private:
  void resolve(MaterialWithName& slot, std::string_view name, NetworkVariable<Color>& committed);
  void paint(MaterialWithName& slot, Color c);

  Ref<MeshRenderer> thisMr;
  bool resolved_ = false;
  LogBudget badColorLog_;
};

}  // namespace rl
