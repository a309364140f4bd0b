// @file The desktop's audio output, from its module.
#include "platform/sys/platform_module.h"
#include "platform/sys/wave_internal.h"

namespace {

// Forwards the three audio output calls to a table of functions fetched from a loadable module.
// The lookup runs once, on the first call, and its result is kept, null included, so each call
// tests it first.
const TRealWaveOutput* Output() {
  static const TRealWaveOutput* const output =
      ModuleEntry<decltype(LikotonWaveOutput)>("likoton_wave_output", "LikotonWaveOutput");
  return output;
}

} // namespace

bool RealWaveOutputAvailable() { return Output() && Output()->available(); }

bool RealWaveFormatSupported(int channels, int rate, int bits) {
  return Output() && Output()->formatSupported(channels, rate, bits);
}

std::unique_ptr<TWaveVoice> StartRealVoice(std::shared_ptr<const TWaveSound> sound, std::size_t fromFrame) {
  return Output() ? Output()->startVoice(std::move(sound), fromFrame) : nullptr;
}
