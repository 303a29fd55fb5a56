#pragma once
// The per-record processing of the game's audio RSP program (voice decoding, resampling,
// mixing and the delay effect). Only the ROM holds that program, so the body is a stand-in
// (stand_ins/audio_program_records.cpp); an exact one is passed as another AudioRecordProcessor.
#include "NativeRsp/velkor_audio.h"

namespace rsp {

// Renders one voice record of a frame into the mix buses; on the frame's last record also
// runs the delay effect. See the .cpp for every choice it makes.
void process_audio_record_stand_in(AudioRecordStep& step);

}  // namespace rsp
