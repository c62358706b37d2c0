#pragma once
// Base of every widget: a behaviour with a rectangle that can be drawn and can
// take pointers.
//
// Pointer routing (see PointerRouter): a pointer that goes down hits the
// topmost visible element under it with raycastTarget set; the press goes to
// that element or, if it takes no presses, to its nearest ancestor that does.
// That element then gets every move and the release of that pointer, wherever
// the pointer goes; a click follows when the pointer is released over the same
// element and no drag has taken the pointer over. Elements that are not
// interactable still block pointers but ignore them.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_painter.h"

namespace rl {

class Canvas;
class PointerRouter;
class RectTransform;

class UiElement : public Behaviour {
 public:
  /// Takes part in hit tests (an image with this set blocks what lies under it).
  bool raycastTarget = true;
  /// Reacts to pointers; a non-interactable element still blocks them.
  bool interactable = true;

  /// Raised for every pointer that presses or releases this element.
  UiEvent<const PointerEvent&> onPointerDown;
  UiEvent<const PointerEvent&> onPointerUp;

  /// The element's RectTransform, added on first use when the object has none.
  RectTransform& rectTransform();
  /// Screen pixels (y down); empty when the element has no canvas or its canvas is not placed.
  Rect screenRect() const;
  /// Pixels per canvas unit of its canvas (0 when not placed).
  float canvasScale() const;
  /// Drawn and hit-testable now: active, enabled, on a placed canvas.
  bool visible() const;

  /// Whether the screen point lies on the element (its rectangle by default).
  virtual bool hitTest(Vec2 screen) const;
  /// Takes presses: true when it reacts to them or someone listens to onPointerDown/Up.
  virtual bool takesPress() const { return !onPointerDown.empty() || !onPointerUp.empty(); }
  /// Can take the keyboard's and the pad's focus (see UiNavigation): what
  /// takes presses, unless it is held like a finger (driving controls).
  virtual bool navigable() const { return takesPress(); }
  /// Takes drags started on it or on its descendants (scrolling lists).
  virtual bool takesDrag() const { return false; }
  /// Takes mouse wheel steps over it or its descendants.
  virtual bool takesScroll() const { return false; }
  /// Children are drawn and hit only inside this element's rectangle.
  virtual bool clipsChildren() const { return false; }
  /// An open popup (a dropdown's list) is drawn over everything and takes
  /// pointers first; a press anywhere else closes it.
  virtual bool popupOpen() const { return false; }
  virtual void closePopup() {}
  virtual bool popupHitTest(Vec2 /*screen*/) const { return false; }

  /// Draws the element; `r` is screenRect(), `scale` canvasScale().
  virtual void paint(UiPainter& /*painter*/, const Rect& /*r*/, float /*scale*/) const {}
  virtual void paintPopup(UiPainter& /*painter*/) const {}

 protected:
  friend class PointerRouter;
  // Reactions, called by the router before the matching events are raised.
  virtual void pressed(const PointerEvent& /*e*/) {}
  virtual void released(const PointerEvent& /*e*/) {}
  virtual void moved(const PointerEvent& /*e*/) {}
  virtual void clicked(const PointerEvent& /*e*/) {}
  virtual void dragged(const PointerEvent& /*e*/) {}
  /// Mouse wheel steps over the element (positive: away from the user).
  virtual void scrolled(float /*steps*/) {}
};

}  // namespace rl
