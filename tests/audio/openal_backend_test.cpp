// The OpenAL backend against a real OpenAL Soft device: the "null" output,
// which renders without any sound hardware.
#include "engine/audio/openal_audio_backend.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/clip_synth.h"

namespace rl {
namespace {

TEST(OpenAlBackend, PlaysPausesAndStopsVoicesOnTheNullDevice) {
  // Only this process's OpenAL sees it; nothing else in the test binary opens a device.
  setenv("ALSOFT_DRIVERS", "null", /*overwrite=*/0);
  std::string error;
  auto backend = OpenAlAudioBackend::open(error);
  if (!backend) GTEST_SKIP() << "OpenAL could not open its null device: " << error;
  EXPECT_NE(backend->deviceName().find("OpenAL"), std::string::npos);

  backend->beginFrame();
  backend->setListener({{0, 1, 0}, Quat::identity()}, 0.5f);
  VoiceId v = backend->createVoice();
  VoiceParams params;
  params.loop = true;
  params.position = {2, 0, 5};
  backend->play(v, synthSiren("sirene"), 0.3f, params);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  backend->pause(v);
  backend->resume(v);
  params.pitch = 0;  // refused by OpenAL as such; the backend must keep it valid
  backend->update(v, params);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  backend->stop(v);
  backend->beginFrame();  // releases the clip's buffer, no longer attached
  backend->destroyVoice(v);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

}  // namespace
}  // namespace rl
