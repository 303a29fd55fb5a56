#pragma once
// The synthetic audio program's behaviour written plainly in C++: its per-record processing
// for the reference flow, and a decoder of its ADPCM frames, both read straight from the
// format the program's header documents rather than from the program.
#include <cstdint>
#include <vector>

#include "tests/NativeRsp/audio_flow_reference.h"

namespace rsp_test {

// What the program does with one record, over the reference flow's DMEM.
void synthetic_program_record(AudioRecordStep& step);

// The samples of `frames` (whole ADPCM frames) with the predictors of `table` (256 bytes),
// from silence.
std::vector<std::int16_t> adpcm_decode(const std::vector<std::uint8_t>& frames, const std::vector<std::uint8_t>& table);

// The samples of `count` halves of a compressed sample's units (20 bytes each: two frames, two
// bytes without use) from half `first` on, each decoded from silence; past the bytes given the
// units are zeros.
std::vector<std::int16_t> adpcm_decode_halves(std::vector<std::uint8_t> units, const std::vector<std::uint8_t>& table,
                                              std::uint32_t first, std::uint32_t count);

}  // namespace rsp_test
