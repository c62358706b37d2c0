#pragma once
// Draws the registered MinimapPoints on a bike-centred minimap: each point is
// a dot under `layer` at Minimap::SetObject of its position (the local bike
// sits at the middle of the map window). Ordinary points show only while they
// fall inside the window; highlighted points are larger, carry their label
// and stay pinned to the window's edge in their direction when they lie
// beyond it. Highlighted marks are drawn over every ordinary dot and the
// labels over every mark (three layers under `layer`, bottom first), so a
// crowd of dots never hides the rider's target or its name. Nothing is shown
// while no local bike exists.
#include <array>
#include <map>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "game/menus/minimap_points.h"

namespace rl {

class Image;
class Minimap;
class RectTransform;
class Text;
class UiElement;

class MinimapPointsView : public Behaviour {
 public:
  /// Measures positions from the local bike.
  Ref<Minimap> minimap;
  /// The map window (its rectangle bounds the dots); the dots' parent.
  Ref<RectTransform> layer;

  static constexpr float kDotSize = 9;
  static constexpr float kHighlightSize = 15;

  void update() override;

 private:
  struct Dot {
    Ref<Image> image;
    Ref<Image> ring;
    Ref<Text> label;

    std::array<UiElement*, 3> elements() const;
  };
  /// The child of `layer` that holds one layer of the dots, made on first use.
  Transform& drawLayer(Ref<RectTransform>& held, const char* name);
  Dot& dotFor(MinimapPoints::Id id);
  void place(Dot& dot, const MapPoint& point, Vec2 halfWindow);
  void destroyDot(const Dot& dot);
  void hideAll();

  std::map<MinimapPoints::Id, Dot> dots_;
  Ref<RectTransform> ordinaryLayer_, highlightLayer_, labelLayer_;
};

}  // namespace rl
