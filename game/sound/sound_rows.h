#pragma once
// The function rows of every topic of the sound engine's driver, synthesizer, sound data,
// sequencer and stream player, for the section table and for tests that place them all.
#include "game/sound/audio_frame.h"
#include "game/sound/delay_effect.h"
#include "game/sound/engine_reset.h"
#include "game/sound/parameter_conversions.h"
#include "game/sound/player_control.h"
#include "game/sound/sample_fetch.h"
#include "game/sound/sequence_players.h"
#include "game/sound/sequence_tick.h"
#include "game/sound/sound_driver.h"
#include "game/sound/sound_groups.h"
#include "game/sound/sound_lock.h"
#include "game/sound/sound_registries.h"
#include "game/sound/stream_decoder.h"
#include "game/sound/stream_player.h"
#include "game/sound/stream_voices.h"
#include "game/sound/synth_voices.h"
