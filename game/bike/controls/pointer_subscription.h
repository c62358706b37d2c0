#pragma once
// Listens to the pointer presses and releases of one widget on behalf of a
// behaviour that sits next to it (the hold buttons' handlers, the toggling and
// sounding buttons). The listeners capture the behaviour, so the behaviour
// drops the subscription when it goes away: a widget that outlives it must
// never call into a destroyed behaviour.
#include <functional>

#include "engine/core/ref.h"
#include "engine/ui/ui_element.h"

namespace rl {

class PointerSubscription {
 public:
  PointerSubscription() = default;
  PointerSubscription(const PointerSubscription&) = delete;
  PointerSubscription& operator=(const PointerSubscription&) = delete;
  ~PointerSubscription() { drop(); }

  /// Replaces any earlier subscription.
  void listen(UiElement& element, std::function<void()> down, std::function<void()> up) {
    drop();
    element_ = element;
    downId_ = element.onPointerDown.addListener([down = std::move(down)](const PointerEvent&) { down(); });
    upId_ = element.onPointerUp.addListener([up = std::move(up)](const PointerEvent&) { up(); });
  }

  /// Stops listening; harmless when not listening or when the widget is gone.
  void drop() {
    if (UiElement* element = element_.get()) {
      element->onPointerDown.removeListener(downId_);
      element->onPointerUp.removeListener(upId_);
    }
    element_.reset();
  }

 private:
  Ref<UiElement> element_;
  int downId_ = 0;
  int upId_ = 0;
};

}  // namespace rl
