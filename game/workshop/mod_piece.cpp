/*
 * Connects a piece's two replicated colours with the materials its renderer draws. resolveSlots
 * finds each enabled slot's material once; from then on previewed and received colours alike go
 * through paint, which skips unresolved slots and filters the value. ColorsUpdate goes the other
 * way and reads the materials back into the variables, so a commit sends the colour the material
 * holds at that moment.
 */
#include "game/workshop/mod_piece.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/game.h"

namespace rl {

namespace {

/// What a colour from another player may paint: components clamped to 0..1;
/// nothing when one of them is not finite.
std::optional<Color> paintable(Color c) {
  // This test must come before the clamp, which would let NaN through because comparisons with NaN
  // are false. With finite input, {1.5, -0.2, 0.5, 1} becomes {1, 0, 0.5, 1}.
  if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !std::isfinite(c.a)) return std::nullopt;
  auto unit = [](float v) { return std::clamp(v, 0.f, 1.f); };
  return Color{unit(c.r), unit(c.g), unit(c.b), unit(c.a)};
}

}  // namespace

ModPiece::ModPiece() {
  // Subscribed from construction, so a change can arrive before the slots are resolved; paint
  // ignores it then, and resolve paints the committed value later.
  primary.onValueChanged.connect([this](Color last, Color current) { OnChangedPrimary(last, current); });
  secondary.onValueChanged.connect([this](Color last, Color current) { OnChangedSecondary(last, current); });
}

void ModPiece::start() { resolveSlots(); }

void ModPiece::resolveSlots() {
  if (resolved_) return;
  // Set even if a lookup below fails, so a piece without a renderer is not tried again.
  resolved_ = true;
  thisMr = gameObject().getComponent<MeshRenderer>();
  resolve(PrimaryColor, kPrimaryName, primary);
  resolve(SecondaryColor, kSecondaryName, secondary);
}

void ModPiece::resolve(MaterialWithName& slot, std::string_view name, NetworkVariable<Color>& committed) {
  if (!slot.enabled) return;
  MeshRenderer* renderer = thisMr.get();
  const std::vector<MaterialPtr>* materials = renderer ? &renderer->materials() : nullptr;
  if (!materials || slot.index < 0 || static_cast<size_t>(slot.index) >= materials->size()) {
    game().log().error("ModPiece: \"{}\" has no material {} for its {} slot; the slot is left out", pieceName,
                       slot.index, name);
    // Turning the slot off makes slotNames, slotNamed and ColorsUpdate pass over it as well.
    slot.enabled = false;
    return;
  }
  // Filled in before the owner's setValue below, so a change handler raised by it finds the
  // material.
  slot.material = (*materials)[static_cast<size_t>(slot.index)];
  slot.name = name;
  // The owner publishes the template's colour; every other copy paints what the owner committed.
  if (isOwner())
    committed.setValue(slot.material->color());
  else
    paint(slot, committed.value());
}

void ModPiece::paint(MaterialWithName& slot, Color c) {
  if (!slot.enabled || !slot.material) return;
  if (std::optional<Color> drawn = paintable(c)) {
    slot.material->setColor(*drawn);
    return;
  }
  // After a refusal the material keeps the colour it had; only the warning is rate-limited, not
  // the refusal.
  if (const std::optional<uint64_t> heldBack = badColorLog_.admit(game().time().realTime()))
    game().log().warn("ModPiece: \"{}\" refused a colour that is not a number{}", pieceName,
                      *heldBack ? fmt::format(" ({} more held back)", *heldBack) : std::string());
}

void ModPiece::ColorsUpdate() {
  if (PrimaryColor.enabled && PrimaryColor.material) primary.setValue(PrimaryColor.material->color());
  if (SecondaryColor.enabled && SecondaryColor.material) secondary.setValue(SecondaryColor.material->color());
}

void ModPiece::SetColorPrimary(Color c) { paint(PrimaryColor, c); }
void ModPiece::SetColorSecondary(Color c) { paint(SecondaryColor, c); }

void ModPiece::OnChangedPrimary(Color, Color current) { paint(PrimaryColor, current); }
void ModPiece::OnChangedSecondary(Color, Color current) { paint(SecondaryColor, current); }

std::vector<std::string> ModPiece::slotNames() const {
  std::vector<std::string> names;
  for (const MaterialWithName* slot : {&PrimaryColor, &SecondaryColor})
    if (slot->enabled && slot->material) names.push_back(slot->name);
  return names;
}

MaterialWithName* ModPiece::slotNamed(std::string_view name) {
  for (MaterialWithName* slot : {&PrimaryColor, &SecondaryColor})
    if (slot->enabled && slot->material && slot->name == name) return slot;
  return nullptr;
}

ColorIndex ModPiece::slotColor(int32_t slot) const {
  const MaterialWithName& s = slot == kSecondarySlot ? SecondaryColor : PrimaryColor;
  const Color c = s.material ? s.material->color() : Color::white();
  return {c.r, c.g, c.b, slot == kSecondarySlot ? kSecondarySlot : kPrimarySlot};
}

void ModPiece::previewColor(const ColorIndex& c) {
  MaterialWithName& slot = c.index == kSecondarySlot ? SecondaryColor : PrimaryColor;
  // The picker carries no alpha: the slot keeps its own.
  const float alpha = slot.material ? slot.material->color().a : 1.f;
  paint(slot, {c.r, c.g, c.b, alpha});
}

}  // namespace rl
