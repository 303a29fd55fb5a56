// The sound engine's row lists. Their order is free: the section table sorts each section by
// address and refuses an address listed twice.
#include "game/sound/sound_section_rows.h"

#include "game/sound/audio_frame.h"
#include "game/sound/channel_state.h"
#include "game/sound/controller_table.h"
#include "game/sound/delay_effect.h"
#include "game/sound/engine_calls.h"
#include "game/sound/engine_handles.h"
#include "game/sound/engine_reset.h"
#include "game/sound/fader_ramps.h"
#include "game/sound/handle_registry.h"
#include "game/sound/instance_start.h"
#include "game/sound/instance_tick.h"
#include "game/sound/modulation_routes.h"
#include "game/sound/note_start.h"
#include "game/sound/parameter_commands.h"
#include "game/sound/parameter_conversions.h"
#include "game/sound/player_control.h"
#include "game/sound/positional_evaluation.h"
#include "game/sound/positional_listeners.h"
#include "game/sound/positional_update.h"
#include "game/sound/sample_fetch.h"
#include "game/sound/script_flow_commands.h"
#include "game/sound/script_interpreter.h"
#include "game/sound/sequence_players.h"
#include "game/sound/sequence_tick.h"
#include "game/sound/sound_driver.h"
#include "game/sound/sound_groups.h"
#include "game/sound/sound_lock.h"
#include "game/sound/sound_registries.h"
#include "game/sound/sound_vector_math.h"
#include "game/sound/stream_decoder.h"
#include "game/sound/stream_player.h"
#include "game/sound/stream_voices.h"
#include "game/sound/synth_voices.h"
#include "game/sound/voice_allocation.h"

namespace game {

// Gathers the guest function rows of the sound topics into one array and hands it out as a span.
// Each topic's accessor is called once, while the array is being built, and later calls return the
// same array. A topic can thus add or drop routines in its own row table with no change here,
// while a new topic needs both its header and its accessor call in this file.
std::span<const runtime::GuestFunctionRows> sound_boot_segment_row_lists() {
    // The array must be static because the returned span only points at it; a plain local would
    // leave the caller with a dangling view. Being function-local, it is filled on the first call
    // and not at program start, so it does not depend on the order in which other source files set
    // up their globals. That first initialization is thread-safe by the language rules.
    static const runtime::GuestFunctionRows lists[] = {
        sound_lock_rows(),           sound_driver_rows(),
        audio_frame_rows(),          sample_fetch_rows(),
        synth_voice_rows(),          delay_effect_rows(),
        parameter_conversion_rows(), engine_reset_rows(),
        stream_voice_rows(),         sound_group_rows(),
        sound_registry_rows(),       sequence_player_rows(),
        sequence_tick_rows(),        player_control_rows(),
        stream_decoder_rows(),       stream_player_rows(),
        handle_registry_rows(),      voice_allocation_rows(),
        channel_state_rows(),        controller_table_rows(),
        modulation_route_rows(),     engine_handle_rows(),
        fader_ramp_rows(),           engine_call_rows(),
        sound_vector_math_rows(),    positional_evaluation_rows(),
        positional_listener_rows(),  positional_update_rows(),
        script_flow_command_rows(),  script_interpreter_rows(),
        instance_start_rows(),       parameter_command_rows(),
        instance_tick_rows(),        note_start_rows(),
    };
    // The span takes its length from the array type, so adding or removing an entry needs no
    // separate count.
    return lists;
}

}  // namespace game
