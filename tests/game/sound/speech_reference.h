#pragma once
// The standard speech codec's reference library (libgsm) as the stream tests' oracle, and a
// speech-like test signal for it to code.
#include <array>
#include <cstdint>
#include <vector>

#include "game/sound/stream_decoder.h"

namespace sound_test {

using PcmBlock = std::array<std::int16_t, 160>;
using PackedFrame = std::array<std::uint8_t, 33>;

// A voiced signal at 8 kHz: a gliding fundamental with harmonics shaped by two moving
// formants, under a syllable envelope, with a little noise; peaks stay well below full scale.
std::vector<std::int16_t> speech_like(std::uint32_t samples);

// The reference library: an encoder and a decoder, each with its own state.
class ReferenceCodec {
public:
    ReferenceCodec();
    ~ReferenceCodec();
    ReferenceCodec(const ReferenceCodec&) = delete;
    ReferenceCodec& operator=(const ReferenceCodec&) = delete;

    // Whole 160-sample frames of `pcm`.
    std::vector<PackedFrame> encode(std::vector<std::int16_t> pcm);
    PcmBlock decode(PackedFrame frame);

private:
    struct Codecs;
    Codecs* codecs_;
};

// The standard's packing of a frame's 76 parameters, by the reference library.
PackedFrame implode(const game::SpeechFrame& frame);

// `count` frames of speech from the reference encoder, with their parameters.
struct CodedSpeech {
    std::vector<PackedFrame> packed;
    std::vector<game::SpeechFrame> frames;
};
CodedSpeech coded_speech(std::uint32_t count);

}  // namespace sound_test
