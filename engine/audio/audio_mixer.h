#pragma once
// The mix bus every sound of a game instance goes through. Its parameters are
// addressed by name, as options screens set them: setFloat("Volume", dB).
//
// One mixer per game instance: game.context().get<AudioMixer>().
#include <string>
#include <string_view>
#include <vector>

namespace rl {

/// Linear amplitude for a level in decibels; kSilentDecibels and below give 0.
float decibelsToGain(float decibels);

inline constexpr float kSilentDecibels = -80.f;
inline constexpr float kMaxDecibels = 20.f;

class AudioMixer {
 public:
  /// Exposes "Volume" (decibels, 0 = unchanged), applied to every sound.
  AudioMixer();

  /// Sets an exposed parameter; false (and nothing changes) when no parameter
  /// has that name. "Volume" is clamped to kSilentDecibels..kMaxDecibels.
  bool setFloat(std::string_view name, float value);
  /// Reads an exposed parameter into `value`; false when there is none by that name.
  bool getFloat(std::string_view name, float& value) const;
  /// Restores a parameter to its initial value; false when unknown.
  bool clearFloat(std::string_view name);

  /// Linear gain that the "Volume" parameter applies to every sound.
  float masterGain() const;

 private:
  struct Parameter {
    std::string name;
    float value, initial, min, max;
  };
  Parameter* findParameter(std::string_view name);
  const Parameter* findParameter(std::string_view name) const;

  std::vector<Parameter> parameters_;
};

}  // namespace rl
