#pragma once
// The game's clocks, read by game code; advanced by Game::frame().
//
// Real time advances by each frame's duration. Game time advances by the same
// duration (capped at maxDeltaTime so one long stall cannot fling objects),
// times the time scale. Fixed steps consume game time in fixedDeltaTime slices.
namespace rl {

class Time {
 public:
  /// Game seconds of this frame; fixedDeltaTime() inside a fixed step.
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  /// Real seconds of this frame.
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// Game seconds since the game began, as of this frame.
  double time() const { return time_; }
  /// Real seconds since the game began, as of this frame.
  double realTime() const { return realTime_; }

  float timeScale() const { return timeScale_; }
  /// 1 is real speed, 0 pauses game time (and the fixed steps); negative values read as 0.
  void setTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0; }

  float fixedDeltaTime() const { return fixedDeltaTime_; }
  /// Largest frame duration that game time accepts.
  float maxDeltaTime() const { return maxDeltaTime_; }

  /// Frames per second the self-paced loop aims at; 0 or less: as fast as the platform allows.
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  /// 1 during the first frame; 0 before any frame ran.
  int frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  friend class Game;
  Time(float fixedStep, float maxDeltaTime) : fixedDeltaTime_(fixedStep), maxDeltaTime_(maxDeltaTime) {}
  /// Starts a frame that lasted `realSeconds`.
  void advance(float realSeconds);

  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double realTime_ = 0;
  float timeScale_ = 1;
  float fixedDeltaTime_;
  float maxDeltaTime_;
  int targetFrameRate_ = -1;
  int frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace rl
