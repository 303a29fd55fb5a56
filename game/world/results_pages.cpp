// The default lines come from a generator seeded with the course's base time, so a page shows
// the same names and times every time it is built for that course. A holder that is a save
// cell whose save has since been released (its link is 0, or leads outside guest RAM) has no
// name to show and gets a default line instead. Each time is formatted into a scratch buffer
// first and copied with at most nine characters, so a stored time too large for its 10-byte
// line cannot spill into the next one.
#include "game/world/results_pages.h"

#include <array>

#include "game/core_services/queue_lock.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/save_records.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_register_calls.h"
#include "game/world/record_names.h"
#include "game/world/save_chain.h"
#include "game/world/saved_records.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::uint32_t kTracksPerVariant = 19;
constexpr std::uint32_t kMirroredCourses = 6;
constexpr std::uint32_t kDefaultNames = 55;
constexpr std::uint32_t kLineBytes = 10;
constexpr std::uint32_t kScratchBytes = 64;
constexpr std::uint32_t kTitleGroup = 27;
constexpr std::int32_t kPages = 3;

std::uint32_t next(std::uint32_t x) { return x * 1103515245u + 12345u; }
std::uint32_t r_of(std::uint32_t x) { return (x >> 16) & 0x7FFF; }

// Truncation toward zero; a negative value or one beyond a signed word gives -1.
std::uint32_t seed_of(float value) {
    if (!(value >= 0.0f) || value >= 2147483648.0f) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero));
}

std::uint32_t whole(float value) {
    if (!(value > -2147483648.0f) || value >= 2147483648.0f) return 0x7FFFFFFFu;
    return static_cast<std::uint32_t>(runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero));
}

// The name a holder word stands for, 0 when it names nobody.
std::uint32_t holder_name(const std::uint8_t* rdram, std::int32_t holder) {
    if (holder == kNoHolder) return 0;
    if (holder >= 0 && holder < static_cast<std::int32_t>(kRememberedNames))
        return remembered_name(static_cast<std::uint32_t>(holder));
    const std::uint32_t profile = checked_profile(rdram, static_cast<std::uint32_t>(holder));
    return profile != 0 ? profile + save_profile::kName : 0;
}

void format_time(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t line, std::uint32_t format,
                 float time) {
    const std::uint32_t seconds = whole(time);
    const std::uint32_t thousandths = whole(1000.0f * time) % 1000;
    runtime::GuestStackFrame scratch(ctx, kScratchBytes);
    const std::uint32_t buffer = scratch.address();
    GuestCall(rdram, ctx)
        .u32(buffer)
        .u32(format)
        .u32(seconds / 60)
        .u32(seconds % 60)
        .u32(thousandths)
        .call(routine::sprintf);
    std::uint32_t n = 0;
    for (; n + 1 < kLineBytes && runtime::mem_u8(rdram, buffer + n) != 0; ++n)
        write_u8(rdram, line + n, runtime::mem_u8(rdram, buffer + n));
    write_u8(rdram, line + n, 0);
}

void fit_title(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t page) {
    const std::uint32_t box = mem_u32(rdram, g_results_page_boxes.address);
    if (box == 0) return;
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    call_font_select(rdram, ctx, kTitleFont);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
    const std::uint32_t title = text_bank_group_string(rdram, kTitleGroup, static_cast<std::uint32_t>(page));
    const auto width = static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(title).s32(-1).call(routine::text_width));
    const auto height = static_cast<std::int32_t>(GuestCall(rdram, ctx).call(routine::text_line_height));
    const std::int32_t half = width / 2;
    GuestCall(rdram, ctx)
        .u32(box)
        .s32(152 - half)
        .s32(6)
        .s32(168 + half)
        .s32(height + 14)
        .call(routine::ui_box_set_rect);
}

}  // namespace

void results_page_build(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t track = mem_s8(rdram, g_current_track.address);
    const bool mirrored = mem_s8(rdram, g_model_variant_option.address) != 0;
    const std::int32_t course = track + (mirrored ? static_cast<std::int32_t>(kMirroredCourses) : 0);
    runtime::write_u16(rdram, g_results_course.address, static_cast<std::uint16_t>(course));
    const std::int32_t page = mem_s8(rdram, g_records_category.address);
    if (track < 0 || track >= static_cast<std::int32_t>(kMirroredCourses) || page < 0 || page >= kPages) return;
    const auto k = static_cast<std::uint32_t>(course);
    const auto list = static_cast<std::uint32_t>(page);
    const std::uint32_t times =
        kTotalsCourses + kCourseRecordSize * k + course_record::kLists + course_record::kListBytes * list;

    float t = mem_f32(
        rdram, kDefaultCourseTimes + 4 * (static_cast<std::uint32_t>(track) + (mirrored ? kTracksPerVariant : 0)));
    std::uint32_t x = seed_of(t * mem_f32(rdram, kResultsSeedFactor));
    if (page == 1) {
        x = next(x);
        t = t + (1.0f + static_cast<float>(r_of(x) % 2000) / 1000.0f);
    }
    for (std::uint32_t i = 0; i < kBestOfSlots; ++i) {
        std::uint32_t name =
            holder_name(rdram, static_cast<std::int32_t>(mem_u32(rdram, course_record_holder(k, list, i))));
        std::uint32_t format = kResultsStoredFormat;
        if (name == 0) {
            x = next(x);
            name = mem_u32(rdram, kEntrantNames + 4 * (r_of(x) % kDefaultNames));
            x = next(x);
            t = t + static_cast<float>(r_of(x) % 1000) / 1000.0f;
            format = kResultsDefaultFormat;
        } else {
            t = mem_f32(rdram, times + 4 * i);
        }
        write_u32(rdram, g_records_names.address + 4 * i, name);
        format_time(rdram, ctx, g_records_values.address + kLineBytes * i, format, t);
    }
    fit_title(rdram, ctx, page);
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 1> kRows{{
    {routine::results_page_build, results_page_build, 0},
}};
}  // namespace

runtime::GuestFunctionRows results_page_rows() { return kRows; }

}  // namespace game
