// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/window/tone_bell.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "console/realtime_clock.h"

namespace lexomar {

namespace {
constexpr int kSampleRateHz = 22050;
constexpr int kFadeMs = 5;  // soft edges: no click at the start and the end
constexpr std::int16_t kAmplitude = 6000;
// Time after the tone's end for the device to play out its last buffer.
constexpr Counts kDrainCounts = 100 * kCountsPerMillisecond;

// A square wave, as a PC speaker sounds, with short linear fades.
std::vector<std::int16_t> ToneSamples(int sampleRateHz) {
  const int count = sampleRateHz * kBellLengthMs / 1000;
  const int fade = sampleRateHz * kFadeMs / 1000;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const bool high = (2LL * i * kBellFrequencyHz / sampleRateHz) % 2 == 0;
    const int edge = std::min(i, count - 1 - i);
    const int level = edge < fade ? kAmplitude * edge / fade : kAmplitude;
    samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(high ? level : -level);
  }
  return samples;
}
// Keeps standard error shut while it lives. The sound libraries under SDL report a missing
// sound device on standard error themselves (ALSA's eight "ALSA lib ..." lines); for the drill
// no device only means a silent bell, and SDL's own result says so.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && nothing >= 0) ::dup2(nothing, STDERR_FILENO);
    if (nothing >= 0) ::close(nothing);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};
}  // namespace

ToneBell::~ToneBell() {
  close();
  if (audioAvailable_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void ToneBell::ring(Counts now) {
  heard_ = false;
  const QuietStandardError quiet;
  if (!audioTried_) {
    audioTried_ = true;
    audioAvailable_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  if (!audioAvailable_) return;
  close();
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRateHz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) return;
  const std::vector<std::int16_t> samples = ToneSamples(kSampleRateHz);
  if (SDL_QueueAudio(device_, samples.data(),
                     static_cast<Uint32>(samples.size() * sizeof(std::int16_t))) != 0) {
    close();
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
  closeAt_ = now + kBellLengthMs * kCountsPerMillisecond + kDrainCounts;
  heard_ = true;
}

void ToneBell::service(Counts now) {
  if (device_ != 0 && now >= closeAt_) close();
}

void ToneBell::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

}  // namespace lexomar
