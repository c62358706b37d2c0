#pragma once
// FpsCounter: frames per second in the text on its own object, measured on
// the real clock over half a second; shown or hidden with F3 (or the
// options' switch), and kept between runs ("ShowFps").
#include "engine/core/behaviour.h"

namespace rl {

class FpsCounter : public Behaviour {
 public:
  static constexpr double kWindowSeconds = 0.5;

  void start() override;
  void update() override;
  /// Shows or hides the counter and stores the choice.
  void setShown(bool shown);
  bool shown() const { return shown_; }

 private:
  bool shown_ = false;
  int frames_ = 0;
  double windowStart_ = 0;
};

}  // namespace rl
