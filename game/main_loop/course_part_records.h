#pragma once
// The course parts of game type 6 (pickups, hazards, mines, collectables) as their tests,
// actions and objects read them: the part record, its row of the part type table, the limits
// record of a course box and the mine's data block. Offsets are from the record's start.
#include <cstdint>

#include "game/symbols/main_section_globals.h"

namespace game {

// CoursePart, 112 bytes, kept in the course part pool.
namespace course_part {
inline constexpr std::uint32_t kSize = 112;
inline constexpr std::uint32_t kFlags = 0x04;        // u8
inline constexpr std::uint32_t kNode = 0x0C;         // s32 scene node index
inline constexpr std::uint32_t kNodeHalf = 0x0E;     // s16, the node as some readers take it
inline constexpr std::uint32_t kTypeRow = 0x10;      // s16 row of the part type table
inline constexpr std::uint32_t kOrientation = 0x14;  // Mat3
inline constexpr std::uint32_t kThirdRow = 0x2C;     // Vec3, the matrix's forward row
inline constexpr std::uint32_t kPosition = 0x38;     // Vec3: where sounds start
inline constexpr std::uint32_t kCentre = 0x44;       // Vec3: the test centre
inline constexpr std::uint32_t kTypeId = 0x50;       // s16: pickup kind or current frame
inline constexpr std::uint32_t kRadius = 0x54;       // f32: test radius
inline constexpr std::uint32_t kFirstFrame = 0x58;   // s16
inline constexpr std::uint32_t kSteps = 0x5A;        // s16: step or frame count
inline constexpr std::uint32_t kToucher = 0x5C;      // s8: vehicle that triggered the part
inline constexpr std::uint32_t kOwner = 0x65;        // s8: owning vehicle, or a box row
inline constexpr std::uint32_t kAge = 0x68;          // f32 seconds
inline constexpr std::uint32_t kData = 0x6C;         // u32: the part's data block

inline constexpr std::uint8_t kSetUp = 0x01;
inline constexpr std::uint8_t kArmed = 0x02;
inline constexpr std::uint8_t kTriggered = 0x04;
inline constexpr std::uint8_t kGridTested = 0x08;
inline constexpr std::uint8_t kCountedUntriggered = 0x20;
inline constexpr std::uint8_t kAlternate = 0x40;
inline constexpr std::uint8_t kFinished = 0x80;
}  // namespace course_part

// CoursePartType, 48-byte rows of the table at kCoursePartTypes (game data).
namespace course_part_type {
inline constexpr std::uint32_t kSize = 48;
inline constexpr std::uint32_t kAction = 0x08;    // u32 routine, 0 = none
inline constexpr std::uint32_t kUpdate = 0x0C;    // u32 routine of the object an action starts
inline constexpr std::uint32_t kTestKind = 0x10;  // s16, 0..5
inline constexpr std::uint32_t kFlags = 0x12;     // u16
inline constexpr std::uint32_t kTypeId = 0x14;    // s16
inline constexpr std::uint32_t kSound = 0x1C;     // s32
inline constexpr std::uint16_t kEndFreesObjectOnly = 0x1000;
inline constexpr std::uint16_t kEndFreesNode = 0x2000;
}  // namespace course_part_type

inline constexpr std::uint32_t course_part_type_row(std::int32_t row) {
    return kCoursePartTypes + course_part_type::kSize * static_cast<std::uint32_t>(row);
}

// The item a pickup kind hands out, 0..7; -1 for the kinds that give none (health, the two
// vehicle effects) and for kinds that are no pickup.
inline constexpr std::int32_t pickup_item(std::int32_t kind) {
    switch (kind) {
        case 350:
            return 0;
        case 351:
            return 1;
        case 352:
            return 2;
        case 355:
            return 3;
        case 356:
            return 4;
        case 357:
            return 5;
        case 358:
            return 6;
        case 360:
            return 7;
        default:
            return -1;
    }
}

// The limits record a course box's transform row points at (floats in the row's frame).
namespace box_limits {
inline constexpr std::uint32_t kXMin = 0x00;
inline constexpr std::uint32_t kXMax = 0x04;
inline constexpr std::uint32_t kZMax = 0x08;
inline constexpr std::uint32_t kZMin = 0x0C;
inline constexpr std::uint32_t kYMax = 0x10;
inline constexpr std::uint32_t kYMin = 0x14;
inline constexpr std::uint32_t kRadius = 0x18;
inline constexpr std::uint32_t kSize = 0x1C;
}  // namespace box_limits

}  // namespace game
