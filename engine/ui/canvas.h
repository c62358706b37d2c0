#pragma once
// The root of a tree of widgets.
//
// Canvas units are y up with the origin at the bottom-left of the canvas; the
// screen is in pixels, y down from the top-left corner. A screen-space canvas
// covers the whole screen and scales with it: one canvas unit is scaleFactor()
// pixels, blended between the width and height ratios to the reference
// resolution (logarithmically, by matchWidthOrHeight: 0 width, 1 height),
// times the player's UI size (UiScale).
//
// A world-space canvas sits at its object's world position, always facing the
// camera (it is drawn flat on the screen); its size is its RectTransform's
// sizeDelta, its pivot is the point that sits on the world position, and one
// canvas unit is worldUnitsPerCanvasUnit metres at that distance.
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/math/vector.h"
#include "engine/ui/rect.h"

namespace rl {

class Canvas : public Behaviour {
 public:
  enum class RenderMode { ScreenSpace, WorldSpace };

  RenderMode renderMode = RenderMode::ScreenSpace;
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;
  /// Caps a screen-space canvas's scale so its whole reference resolution
  /// stays on screen, whatever the screen's shape and the UI size: a panel
  /// laid out to fill the reference is then never cut at a narrow screen's edges.
  bool keepReferenceInView = false;
  /// Higher orders draw on top and take pointers first; world-space canvases
  /// always lie under screen-space ones.
  int sortingOrder = 0;
  float worldUnitsPerCanvasUnit = 0.01f;
  /// How the keyboard and the pad move between this canvas's widgets (see
  /// UiNavigation): Full takes arrows, Tab, Enter, Space and the pad; TabOnly
  /// leaves the arrows, Space and the pad to the game (a screen ridden with
  /// them) and moves only with Tab, confirming with Enter. A NavigationScope
  /// inside the canvas is always Full.
  enum class KeyNavigation { Full, TabOnly };
  KeyNavigation keyNavigation = KeyNavigation::Full;

  /// Pixels per canvas unit now; 0 when the canvas cannot be placed (a
  /// world-space canvas behind the camera or without a projection).
  float scaleFactor() const;
  /// The canvas's own rectangle in canvas units.
  Rect rootRect() const;
  Vec2 canvasToScreen(Vec2 canvasPoint) const;
  /// Canvas units to screen pixels; the corners swap so min stays top-left.
  Rect canvasToScreen(const Rect& canvasRect) const;
  Vec2 screenToCanvas(Vec2 screenPoint) const;
  /// Can be drawn and hit now (see scaleFactor()).
  bool placed() const { return scaleFactor() > 0; }
  /// For world-space canvases: distance-sorting key (pixels per metre; smaller is farther).
  float worldDepthKey() const;

 private:
  struct Placement {
    Vec2 origin;  // screen position of canvas point (0, 0)
    float scale;  // pixels per canvas unit
  };
  std::optional<Placement> placement() const;
  Vec2 screenSize() const;
};

}  // namespace rl
