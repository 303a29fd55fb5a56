// The reference codec and the test signal.
#include "tests/game/sound/speech_reference.h"

#include <cmath>
#include <stdexcept>

extern "C" {
#include <gsm/gsm.h>
}

#include "tests/support/synthetic_game/sound_data_writer.h"

namespace sound_test {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

// The noise seed is fixed and each sample depends only on those before it, so results repeat and a
// shorter signal is the beginning of a longer one.
std::vector<std::int16_t> speech_like(std::uint32_t samples) {
    std::vector<std::int16_t> out(samples);
    double phase = 0.0;
    std::uint32_t noise = 12345;
    for (std::uint32_t n = 0; n < samples; ++n) {
        const double t = n / 8000.0;
        const double f0 = 120.0 + 25.0 * std::sin(2 * kPi * 1.3 * t);
        // Phase is summed in cycles, so the gliding pitch causes no jumps in the waveform.
        phase += f0 / 8000.0;
        const double formant1 = 500.0 + 200.0 * std::sin(2 * kPi * 0.7 * t);
        const double formant2 = 1500.0 + 400.0 * std::cos(2 * kPi * 0.5 * t);
        double value = 0.0;
        // Harmonics stop below 3500 Hz, under the 4000 Hz limit of 8 kHz sampling: 24 of them at a
        // pitch of 145 Hz, 36 at 95 Hz.
        for (int h = 1; h * f0 < 3500.0; ++h) {
            const double f = h * f0;
            const double a = 1.0 / (1.0 + std::pow((f - formant1) / 150.0, 2)) +
                             0.5 / (1.0 + std::pow((f - formant2) / 250.0, 2)) + 0.02;
            value += a * std::sin(2 * kPi * h * phase);
        }
        // Swings between 0.1 and 1.0 three times a second.
        const double envelope = 0.55 - 0.45 * std::cos(2 * kPi * 3.0 * t);
        noise = noise * 1103515245u + 12345u;
        // Takes the upper bits because the low bits of such a generator repeat quickly; the result
        // lies between -150 and 150.
        const double hiss = (static_cast<double>((noise >> 16) & 0x7FFF) / 32768.0 - 0.5) * 300.0;
        out[n] = static_cast<std::int16_t>(std::lround(2500.0 * envelope * value + hiss));
    }
    return out;
}

struct ReferenceCodec::Codecs {
    gsm encoder = gsm_create();
    gsm decoder = gsm_create();
};

ReferenceCodec::ReferenceCodec() : codecs_(new Codecs) {}

ReferenceCodec::~ReferenceCodec() {
    gsm_destroy(codecs_->encoder);
    gsm_destroy(codecs_->decoder);
    delete codecs_;
}

std::vector<PackedFrame> ReferenceCodec::encode(std::vector<std::int16_t> pcm) {
    // The division drops an incomplete last frame: 400 samples give 2 frames. Encoder state
    // carries over from call to call.
    std::vector<PackedFrame> frames(pcm.size() / 160);
    for (std::size_t i = 0; i < frames.size(); ++i) gsm_encode(codecs_->encoder, &pcm[160 * i], frames[i].data());
    return frames;
}

PcmBlock ReferenceCodec::decode(PackedFrame frame) {
    PcmBlock out{};
    // The decoder keeps state between frames, so they must be passed in stream order.
    if (gsm_decode(codecs_->decoder, frame.data(), out.data()) != 0) {
        throw std::runtime_error("The reference decoder refused a frame.");
    }
    return out;
}

PackedFrame implode(const game::SpeechFrame& frame) {
    // The order is fixed by the format: 8 ratios, then 4 sub-blocks of 4 values and 13 pulses, 8 +
    // 4 * 17 = 76.
    std::array<gsm_signal, 76> parameters{};
    std::size_t i = 0;
    for (std::int16_t larc : frame.larc) parameters[i++] = larc;
    for (std::size_t j = 0; j < 4; ++j) {
        parameters[i++] = frame.nc[j];
        parameters[i++] = frame.bc[j];
        parameters[i++] = frame.mc[j];
        parameters[i++] = frame.xmaxc[j];
        for (std::int16_t pulse : frame.xmc[j]) parameters[i++] = pulse;
    }
    gsm codec = gsm_create();
    PackedFrame packed{};
    gsm_implode(codec, parameters.data(), packed.data());
    gsm_destroy(codec);
    return packed;
}

CodedSpeech coded_speech(std::uint32_t count) {
    // A new codec for each call makes the result depend on `count` alone; packed[i] and frames[i]
    // describe the same frame.
    ReferenceCodec codec;
    CodedSpeech speech;
    speech.packed = codec.encode(speech_like(160 * count));
    for (const PackedFrame& frame : speech.packed) {
        speech.frames.push_back(test_support::unpack_standard_frame(frame.data()));
    }
    return speech;
}

}  // namespace sound_test
