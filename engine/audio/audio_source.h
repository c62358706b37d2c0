#pragma once
// A sound emitter on a scene object: plays its clip at the object's position.
//
// Whether it is playing is decided here, on the game's real clock (the
// simulated clock in headless runs), not by the sound device: a clip that does
// not loop stops by itself once length / pitch seconds have passed since it was
// played, with or without a device, so game logic that waits for a sound to end
// runs the same everywhere. The sound system (if the game has one) makes the
// device follow this state once per frame.
//
// Playback is not affected by the time scale (a paused game keeps its sounds).
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"

namespace rl {

class AudioSource : public Behaviour {
 public:
  enum class State { Stopped, Playing, Paused };

  // ---- what it plays ------------------------------------------------------------------------------
  const ClipPtr& clip() const { return clip_; }
  /// Changing the clip stops the source.
  void setClip(ClipPtr clip);
  bool loop() const { return loop_; }
  /// Switching loop off while playing lets the current pass run to its end.
  void setLoop(bool loop);
  float volume() const { return volume_; }
  /// Clamped to 0..1.
  void setVolume(float volume);
  float pitch() const { return pitch_; }
  /// Playback-rate factor, clamped to 0..3; a changed pitch applies from now on.
  void setPitch(float pitch);

  /// Starts playing whenever the source becomes enabled and active (with a clip).
  bool playOnAwake = false;
  /// Heard at the object's position (true) or flat, as for interface sounds (false).
  bool spatial = true;
  /// Full loudness up to minDistance metres; no further fading past maxDistance.
  float minDistance = 1;
  float maxDistance = 500;

  // ---- playback -----------------------------------------------------------------------------------
  /// Plays the clip from its start; restarts a playing source; resumes a
  /// paused one. Ignored without a clip or while the source is not active and enabled.
  void play();
  void stop();
  /// Holds the playing position until unPause() or play().
  void pause();
  void unPause();
  /// Playing and not yet at the end of a non-looping clip. False while paused.
  bool isPlaying() const;
  bool isPaused() const { return state() == State::Paused; }
  State state() const;
  /// Seconds into the clip (0 when stopped).
  float time() const;
  /// Changes on every start from the beginning; the sound system restarts the
  /// device's voice when it sees a new value.
  uint64_t playCount() const { return playCount_; }

  void onEnable() override;
  void onDisable() override;

 private:
  double now() const;
  float length() const;
  /// Clip position at the current clock reading, not wrapped for loops.
  float rawPosition() const;
  /// Re-bases the playhead at the current clock reading (before a pitch or loop change).
  void anchorHere();

  ClipPtr clip_;
  bool loop_ = false;
  float volume_ = 1;
  float pitch_ = 1;

  // Playhead: while playing, position = anchorPosition_ + (now - anchorClock_) * pitch_.
  State state_ = State::Stopped;
  double anchorClock_ = 0;
  float anchorPosition_ = 0;
  uint64_t playCount_ = 0;
};

}  // namespace rl
