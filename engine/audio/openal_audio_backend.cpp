#include "engine/audio/openal_audio_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

namespace rl {
namespace {

// The engine's frame is left-handed (+Z forward); OpenAL's is right-handed
// (-Z forward). Mirroring Z converts points and directions alike.
void toAl(Vec3 v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

void applyParams(unsigned source, const VoiceParams& p) {
  alSourcef(source, AL_GAIN, std::clamp(p.gain, 0.f, 1.f));
  // OpenAL refuses a zero pitch; the slowest audible rate stands in for it.
  alSourcef(source, AL_PITCH, std::max(p.pitch, 0.001f));
  alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
  alSourcei(source, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
  ALfloat pos[3] = {0, 0, 0};
  if (p.spatial) toAl(p.position, pos);
  alSourcefv(source, AL_POSITION, pos);
  alSourcef(source, AL_REFERENCE_DISTANCE, std::max(p.minDistance, 0.01f));
  alSourcef(source, AL_MAX_DISTANCE, std::max(p.maxDistance, p.minDistance));
}

extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// OpenAL reaches the sound card through alsa-lib, which prints its own lines
// to the terminal when there is none. The library is loaded here first (the
// same copy OpenAL then loads) to give it a quiet error handler.
void quietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;  // no alsa-lib: nothing to quiet
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
    setHandler(&ignoreAlsaError);
}

}  // namespace

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::open(std::string& error) {
  // A machine without sound is normal (servers, CI): the one line the caller
  // logs says so, without OpenAL's or alsa-lib's own error lines. A log level
  // the player set for OpenAL wins.
  setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
  quietAlsa();
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    error = "no audio output device could be opened";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    error = "the audio device refused a context";
    return nullptr;
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(device, context));
}

OpenAlAudioBackend::OpenAlAudioBackend(ALCdevice* device, ALCcontext* context)
    : device_(device), context_(context) {}

OpenAlAudioBackend::~OpenAlAudioBackend() {
  alcMakeContextCurrent(context_);
  for (auto& [id, voice] : voices_) {
    alSourceStop(voice.source);
    alDeleteSources(1, &voice.source);
  }
  for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.second);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

std::string OpenAlAudioBackend::deviceName() const {
  const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
  return std::string("OpenAL on \"") + (name ? name : "") + "\"";
}

void OpenAlAudioBackend::beginFrame() {
  alcMakeContextCurrent(context_);
  releaseUnusedBuffers();
}

VoiceId OpenAlAudioBackend::createVoice() {
  Voice voice;
  alGenSources(1, &voice.source);
  VoiceId id = nextId_++;
  voices_[id] = voice;
  return id;
}

void OpenAlAudioBackend::destroyVoice(VoiceId id) {
  Voice* voice = find(id);
  if (!voice) return;
  alSourceStop(voice->source);
  alDeleteSources(1, &voice->source);
  voices_.erase(id);
}

void OpenAlAudioBackend::play(VoiceId id, const ClipPtr& clip, float offsetSeconds,
                              const VoiceParams& params) {
  Voice* voice = find(id);
  if (!voice || !clip) return;
  alSourceStop(voice->source);
  alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(bufferFor(clip)));
  voice->clip = clip;
  applyParams(voice->source, params);
  alSourcef(voice->source, AL_SEC_OFFSET, std::max(0.f, offsetSeconds));
  alSourcePlay(voice->source);
}

void OpenAlAudioBackend::update(VoiceId id, const VoiceParams& params) {
  if (Voice* voice = find(id)) applyParams(voice->source, params);
}

void OpenAlAudioBackend::pause(VoiceId id) {
  if (Voice* voice = find(id)) alSourcePause(voice->source);
}

void OpenAlAudioBackend::resume(VoiceId id) {
  Voice* voice = find(id);
  if (!voice) return;
  ALint state = 0;
  alGetSourcei(voice->source, AL_SOURCE_STATE, &state);
  if (state == AL_PAUSED) alSourcePlay(voice->source);
}

void OpenAlAudioBackend::stop(VoiceId id) {
  Voice* voice = find(id);
  if (!voice) return;
  alSourceStop(voice->source);
  alSourcei(voice->source, AL_BUFFER, 0);  // lets the clip's buffer be released
  voice->clip.reset();
}

void OpenAlAudioBackend::setListener(const ListenerPose& pose, float masterGain) {
  ALfloat position[3];
  toAl(pose.position, position);
  alListenerfv(AL_POSITION, position);
  ALfloat orientation[6];
  toAl(pose.rotation * Vec3::forward(), orientation);
  toAl(pose.rotation * Vec3::up(), orientation + 3);
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, masterGain);
}

unsigned OpenAlAudioBackend::bufferFor(const ClipPtr& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) return it->second.second;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, clip->samples().data(),
               static_cast<ALsizei>(clip->samples().size() * sizeof(int16_t)), clip->sampleRate());
  buffers_[clip.get()] = {clip, buffer};
  return buffer;
}

void OpenAlAudioBackend::releaseUnusedBuffers() {
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.first.use_count() == 1) {
      alDeleteBuffers(1, &it->second.second);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

OpenAlAudioBackend::Voice* OpenAlAudioBackend::find(VoiceId id) {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace rl
