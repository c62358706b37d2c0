/*
 * Computes the playing position from an anchor, a clock reading paired with a clip position,
 * instead of advancing it every frame. The end of a clip is therefore noticed only when state() is
 * asked, and state_ may still say Playing after that. Pitch and loop changes move the anchor
 * first, so that the time already played keeps its old settings.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game.h"

namespace rl {

void AudioSource::setClip(ClipPtr clip) {
  if (clip == clip_) return;
  stop();
  clip_ = std::move(clip);
}

void AudioSource::setLoop(bool loop) {
  if (loop == loop_) return;
  // Wraps the position while the old loop flag still holds: 5 s into a looping 2 s clip becomes 1
  // s, leaving 1 s to play once looping is off.
  anchorHere();
  loop_ = loop;
}

void AudioSource::setVolume(float volume) { volume_ = std::clamp(volume, 0.f, 1.f); }

void AudioSource::setPitch(float pitch) {
  anchorHere();
  pitch_ = std::isnan(pitch) ? 1.f : std::clamp(pitch, 0.f, 3.f);
}

void AudioSource::play() {
  if (!clip_ || !isActiveAndEnabled()) return;
  if (state() == State::Paused) {
    unPause();
    return;
  }
  state_ = State::Playing;
  anchorClock_ = now();
  anchorPosition_ = 0;
  ++playCount_;
}

void AudioSource::stop() { state_ = State::Stopped; }

void AudioSource::pause() {
  if (!isPlaying()) return;
  anchorHere();
  state_ = State::Paused;
}

void AudioSource::unPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  // Only the clock restarts; the position stored by pause() stays, so the time spent paused is not
  // counted.
  anchorClock_ = now();
}

AudioSource::State AudioSource::state() const {
  // A missing or empty clip has length 0 and so counts as run out, even when looping.
  bool ran_out = length() <= 0 || (!loop_ && rawPosition() >= length());
  if (state_ == State::Playing && ran_out) return State::Stopped;
  return state_;
}

bool AudioSource::isPlaying() const { return state() == State::Playing; }

float AudioSource::time() const {
  switch (state()) {
    case State::Stopped: return 0;
    case State::Paused: return anchorPosition_;
    case State::Playing: break;
  }
  float p = rawPosition();
  return loop_ && length() > 0 ? std::fmod(p, length()) : p;
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

double AudioSource::now() const { return game().time().realTime(); }

float AudioSource::length() const { return clip_ ? clip_->length() : 0.f; }

float AudioSource::rawPosition() const {
  if (state_ != State::Playing) return anchorPosition_;
  return anchorPosition_ + static_cast<float>(now() - anchorClock_) * pitch_;
}

void AudioSource::anchorHere() {
  if (state() == State::Stopped) {
    state_ = State::Stopped;  // a clip that ran out is stopped from now on
    return;
  }
  anchorPosition_ = time();
  anchorClock_ = now();
}

}  // namespace rl
