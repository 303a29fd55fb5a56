// The system layer's row lists, with the runtime's entries for the console OS calls: those take
// the addresses of the OS library's routines in the boot segment, beside the rest of the layer.
// Their order is free: the section table sorts each section by address and refuses an address
// listed twice.
#include "game/system/system_section_rows.h"

#include "game/system/c_library/arithmetic64.h"
#include "game/system/c_library/block_memory.h"
#include "game/system/c_library/float_digits.h"
#include "game/system/c_library/float_math.h"
#include "game/system/c_library/formatted_output.h"
#include "game/system/c_library/integer_float_conversion.h"
#include "game/system/c_library/matrix.h"
#include "game/system/c_library/memory_routines.h"
#include "game/system/c_library/string_routines.h"
#include "game/system/decoders/lzss_decoder.h"
#include "game/system/decoders/rom_inflate.h"
#include "game/system/decoders/rom_transfer_lock.h"
#include "game/system/pak_file_system/pak_mount.h"
#include "game/system/pak_file_system/pak_notes.h"
#include "game/system/pak_file_system/pak_serial.h"
#include "game/system/pak_file_system/pak_volume.h"
#include "game/system/scheduler/boot.h"
#include "game/system/scheduler/device_registers.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system/scheduler/system_threads.h"
#include "game/system/scheduler/thread_routines.h"
#include "game/system/scheduler/video_modes.h"
#include "runtime/entries/os_entries.h"

namespace game {

std::span<const runtime::GuestFunctionRows> system_boot_segment_row_lists() {
    static const runtime::GuestFunctionRows lists[] = {
        guestos::os_entry_rows(),
        boot_rows(),
        system_thread_rows(),
        scheduler_rows(),
        video_mode_rows(),
        frame_clock_rows(),
        thread_routine_rows(),
        device_register_rows(),
        float_math_rows(),
        integer_float_conversion_rows(),
        memory_routine_rows(),
        string_routine_rows(),
        arithmetic64_rows(),
        block_memory_rows(),
        matrix_rows(),
        float_digit_rows(),
        formatted_output_rows(),
        inflate_rows(),
        lzss_rows(),
        rom_transfer_lock_rows(),
        pak_serial_rows(),
        pak_volume_rows(),
        pak_note_rows(),
        pak_mount_rows(),
    };
    return lists;
}

}  // namespace game
