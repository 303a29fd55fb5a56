#pragma once
// The guest globals of the second code overlay, sorted by address. It is loaded at
// kOverlayAddress in place of the first, so its addresses may repeat the first overlay's.
//
// A global that a topic reads or writes as one variable is a GuestGlobal with its width and
// name; second_overlay_globals() lists those for the overlap check. Otherwise the address of the
// data the game keeps there (a table, a constant, a buffer) is a plain constant. Record layouts
// stay with the topic that owns the record.
#include <cstdint>

#include "game/symbols/guest_global.h"

namespace game {

// Game data: the addresses of the flag icons' object names, indexed by flag kind (1 and 2), and
// the four views' masks (each shows a node in its own view only).
inline constexpr std::uint32_t kOverlayBFlagIconNames = 0x80393B68u;
inline constexpr std::uint32_t kOverlayBViewMasks = 0x80393B74u;
// Game data: the name strings of game type 4's ten event kinds.
inline constexpr std::uint32_t kOverlayBEventNames = 0x80393B40u;
// Game data: the HUD's sprite descriptor templates of game type 4 (17) and of game type 6 (10).
inline constexpr std::uint32_t kOverlayBHudTemplatesTypeFour = 0x80393B84u;
inline constexpr std::uint32_t kOverlayBHudTemplatesTypeSix = 0x80393DE8u;
// Game data: the frame boxes' centres of game type 4, {x, y} words, four per view count.
inline constexpr std::uint32_t kOverlayBBoxPlaces = 0x80393F50u;
// Game data: the end of each player's event icon column, {x, y} words, four per view count.
inline constexpr std::uint32_t kOverlayBEventColumnEnds = 0x80393FD0u;
// Game data: the item counters' screen places in game type 4, {x, y} words, four per view count.
inline constexpr std::uint32_t kItemCounterPlacesTypeFour = 0x80394050u;

// Game data: each player's score position, {x, y} words, four per view count.
inline constexpr std::uint32_t kOverlayBScorePlaces = 0x803940D0u;
// Game data: the hit-point bars' centres, {x, y} words, four per view count.
inline constexpr std::uint32_t kOverlayBBarPlaces = 0x80394150u;
// Game data: the item icons' and the flag icons' screen points, {s16 x, s16 y} per player, a
// 16-byte row per view count.
inline constexpr std::uint32_t kOverlayBItemIconPoints = 0x803941D0u;
inline constexpr std::uint32_t kOverlayBFlagIconPoints = 0x80394210u;
// Game data: each player's frame box colours of game type 4, frame and fill, 8 bytes a player.
inline constexpr std::uint32_t kOverlayBBoxColours = 0x80394250u;
// Game data: each player's hit-point bar colours, written as the bar changes, 8 bytes a player.
inline constexpr std::uint32_t kOverlayBBarColours = 0x80394280u;
// Game data: the event icons' colour word.
inline constexpr std::uint32_t kOverlayBEventIconColour = 0x803942A0u;
// Game data: the item icons' colour word and the side icons' object names, one per side.
inline constexpr std::uint32_t kOverlayBItemIconColour = 0x803942A4u;
inline constexpr std::uint32_t kOverlayBSideIconNames = 0x803942A8u;
// Game data: the alpha of a vehicle's item node for each step of its countdown, 8 bytes.
inline constexpr std::uint32_t kOverlayBAlphaTable = 0x803942B8u;
// Game data: a sound number per item kind (0..8); the held kind 3's launch plays entry 3.
inline constexpr std::uint32_t kOverlayBItemSounds = 0x803942C0u;
// Game data: the word the impact flash's element is made with.
inline constexpr std::uint32_t kOverlayBFlashParameters = 0x803942E8u;
// Game data: the name tables the pools' set-up resolves (addresses of name strings).
inline constexpr std::uint32_t kOverlayBObjectNamesA = 0x803942ECu;  // 10 names
inline constexpr std::uint32_t kOverlayBObjectNamesB = 0x80394314u;  // 7 names
inline constexpr std::uint32_t kOverlayBImageNamesA = 0x80394330u;   // 5 names
inline constexpr std::uint32_t kOverlayBImageNamesB = 0x80394344u;   // 5 names
// Game data: the largest scale of the protective bubble, a float per model number.
inline constexpr std::uint32_t kOverlayBBubbleMaxScales = 0x80394358u;
// Game data: the protective bubble's colour word.
inline constexpr std::uint32_t kOverlayBBubbleColour = 0x8039438Cu;
// Game data: the trail segments' colours (R, G, B, A) for the kind flags 0x1, 0x2, 0x4 and 0x8.
inline constexpr std::uint32_t kOverlayBTrailColours = 0x80394394u;
// Game data: each item's offset on the vehicle body, 156 bytes per item kind of one vector per
// model number (also the muzzle offset's second part).
inline constexpr std::uint32_t kOverlayBItemOffsets = 0x803943A4u;
// Game data: the colour word of the item's flash parts (kind 1 keeps only its alpha).
inline constexpr std::uint32_t kOverlayBFlashPartColour = 0x80394884u;
// Game data: the ground mark's element template and its five parameter words (word 0 for the
// new mark, 1 to 4 for the four marks reused next).
inline constexpr std::uint32_t kOverlayBMarkTemplate = 0x80394888u;
inline constexpr std::uint32_t kOverlayBMarkParameters = 0x803948B8u;
// Game data: the text whose width sets the frame boxes' width.
inline constexpr std::uint32_t kOverlayBBoxText = 0x80394A80u;
// Game data: the formats of game type 4's texts: an icon's count, the total, a notice, the
// closing count, the boxed value, and the one that makes an event icon's object name.
inline constexpr std::uint32_t kOverlayBEventCountFormat = 0x80394A88u;
inline constexpr std::uint32_t kOverlayBEventTotalFormat = 0x80394A90u;
inline constexpr std::uint32_t kOverlayBNoticeFormat = 0x80394A94u;
inline constexpr std::uint32_t kOverlayBClosingFormat = 0x80394A9Cu;
inline constexpr std::uint32_t kOverlayBBoxValueFormat = 0x80394AA4u;
inline constexpr std::uint32_t kOverlayBEventObjectFormat = 0x80394AA8u;
// Game data: the format of an item's uses left beside its icon.
inline constexpr std::uint32_t kOverlayBUsesFormat = 0x80394AB0u;
// Game data: the score's format, and the flying marker of an event of a player on itself and of
// an event between two players.
inline constexpr std::uint32_t kOverlayBScoreFormat = 0x80394AF0u;
inline constexpr std::uint32_t kOverlayBSelfMarker = 0x80394AF4u;
inline constexpr std::uint32_t kOverlayBPairMarker = 0x80394AF8u;
// Game data: where a kind-1 casing is thrown from, added to the kind-1 row of the item offsets.
inline constexpr std::uint32_t kOverlayBCasingOffset = 0x80394AFCu;
// Game data: each item's launch (muzzle) offset, a vector per item kind 0..8.
inline constexpr std::uint32_t kOverlayBLaunchOffsets = 0x80394B08u;
// Game data: the model a resting kind-3 projectile leaves, and the impact flash's image name.
inline constexpr std::uint32_t kOverlayBRestModel = 0x80394CFCu;
inline constexpr std::uint32_t kOverlayBFlashImageName = 0x80394D08u;
// Game data: the name of the ground mark's image.
inline constexpr std::uint32_t kOverlayBMarkImageName = 0x80394D14u;
// Game data: the item display's constants: the flash parts' offsets of kinds 0 and 1 when built
// and each frame, kind 1's flash time and its two parts' smallest scales, kind 0's step time of
// its sixth part's animation, its flash time, the first step's time, and its parts' smallest scale.
inline constexpr std::uint32_t kOverlayBKind0BuildOffset = 0x80394D44u;
inline constexpr std::uint32_t kOverlayBKind1BuildOffset = 0x80394D50u;
inline constexpr std::uint32_t kOverlayBKind1FrameOffset = 0x80394D5Cu;
inline constexpr std::uint32_t kOverlayBKind1FlashTime = 0x80394D68u;
inline constexpr std::uint32_t kOverlayBKind1FirstScale = 0x80394D6Cu;
inline constexpr std::uint32_t kOverlayBKind1SecondScale = 0x80394D70u;
inline constexpr std::uint32_t kOverlayBKind0FrameOffset = 0x80394D74u;
inline constexpr std::uint32_t kOverlayBKind0StepTime = 0x80394D80u;
inline constexpr std::uint32_t kOverlayBKind0FlashTime = 0x80394D84u;
inline constexpr std::uint32_t kOverlayBKind0FirstStep = 0x80394D88u;
inline constexpr std::uint32_t kOverlayBKind0PartScale = 0x80394D8Cu;
// Game data: the trails' timing and sizes: the fade step after the first, the life left where the
// fade starts, the emission interval with fewer than three players (also the first fade step),
// the half height of kind flag 0x8 and 0x4 at emission, the emission interval with three or more
// players, the segment life of kind flag 0x8, the first emission delay, and the half height of
// kind flags 0x4 and 0x8 at creation.
inline constexpr std::uint32_t kOverlayBTrailFadeStep = 0x80394D90u;
inline constexpr std::uint32_t kOverlayBTrailFadeStart = 0x80394D94u;
inline constexpr std::uint32_t kOverlayBTrailInterval = 0x80394D98u;
inline constexpr std::uint32_t kOverlayBTrailHeightKind3 = 0x80394D9Cu;
inline constexpr std::uint32_t kOverlayBTrailHeightKind2 = 0x80394DA0u;
inline constexpr std::uint32_t kOverlayBTrailIntervalMany = 0x80394DA4u;
inline constexpr std::uint32_t kOverlayBTrailLifeKind3 = 0x80394DA8u;
inline constexpr std::uint32_t kOverlayBTrailFirstDelay = 0x80394DACu;
inline constexpr std::uint32_t kOverlayBTrailStartHeightKind2 = 0x80394DB0u;
inline constexpr std::uint32_t kOverlayBTrailStartHeightKind3 = 0x80394DB4u;
// Game data: a projectile part's two stretch factors along its direction and its tilt after a
// bounce.
inline constexpr std::uint32_t kOverlayBPartStretchLong = 0x80394DB8u;
inline constexpr std::uint32_t kOverlayBPartStretchShort = 0x80394DBCu;
inline constexpr std::uint32_t kOverlayBPartTilt = 0x80394DC0u;
// Game data: the damage scale under the protective bubble, the middle blast tier's push scale
// and the blast push's lift and reach.
inline constexpr std::uint32_t kOverlayBDamageScale = 0x80394DC4u;
inline constexpr std::uint32_t kOverlayBBlastPushMiddle = 0x80394DC8u;
inline constexpr std::uint32_t kOverlayBBlastLift = 0x80394DCCu;
inline constexpr std::uint32_t kOverlayBBlastReach = 0x80394DD0u;
// Game data: the damage factor of an area hit from within a kind-5 holder's front cone, that
// cone's half-angle, the smallest squared horizontal movement a direct hit is tested for, and the
// front cone's half-angle for direct hits.
inline constexpr std::uint32_t kOverlayBFrontAreaFactor = 0x80394DD4u;
inline constexpr std::uint32_t kOverlayBFrontAreaCone = 0x80394DD8u;
inline constexpr std::uint32_t kOverlayBSweepMovement = 0x80394DDCu;
inline constexpr std::uint32_t kOverlayBFrontHitCone = 0x80394DE0u;
// Game data: a homing projectile's turn steps per frame: yaw towards a target on the right and
// otherwise, pitch towards a target above and otherwise.
inline constexpr std::uint32_t kOverlayBHomeYawRight = 0x80394DE4u;
inline constexpr std::uint32_t kOverlayBHomeYawLeft = 0x80394DE8u;
inline constexpr std::uint32_t kOverlayBHomePitchUp = 0x80394DECu;
inline constexpr std::uint32_t kOverlayBHomePitchDown = 0x80394DF0u;
// Game data: a held kind-3 projectile's tilt, kind 3's horizontal velocity factor per frame, the
// timer after an impact of kinds 4 and 6 and of the other kinds, the bounce factors of kind 3
// (after its first bounce) and kind 2, the raised damage factor, and kind 7's growth age and the
// age each growth step takes off.
inline constexpr std::uint32_t kOverlayBHeldTilt = 0x80394E1Cu;
inline constexpr std::uint32_t kOverlayBKind3Drag = 0x80394E44u;
inline constexpr std::uint32_t kOverlayBAfterBlast = 0x80394E48u;
inline constexpr std::uint32_t kOverlayBAfterImpact = 0x80394E4Cu;
inline constexpr std::uint32_t kOverlayBKind3Bounce = 0x80394E50u;
inline constexpr std::uint32_t kOverlayBKind2Bounce = 0x80394E54u;
inline constexpr std::uint32_t kOverlayBRaisedDamage = 0x80394E58u;
inline constexpr std::uint32_t kOverlayBGrowthAge = 0x80394E60u;
inline constexpr std::uint32_t kOverlayBGrowthStep = 0x80394E64u;
// Game data: the aim's yaw steps down and up and its pitch step.
inline constexpr std::uint32_t kOverlayBAimYawDown = 0x80394E8Cu;
inline constexpr std::uint32_t kOverlayBAimYawUp = 0x80394E90u;
inline constexpr std::uint32_t kOverlayBAimPitchStep = 0x80394E94u;
// Game data: the time value a finished timed effect leaves for the fade, and the bubble's angle
// step per frame, growth step and time between growth steps, smallest scale, shrink step and time
// between shrink steps, and the pause from the end of its hold to the first shrink step.
inline constexpr std::uint32_t kOverlayBEffectEndTime = 0x80394E98u;
inline constexpr std::uint32_t kOverlayBBubbleTurn = 0x80394E9Cu;
inline constexpr std::uint32_t kOverlayBBubbleGrowth = 0x80394EA0u;
inline constexpr std::uint32_t kOverlayBBubbleGrowthTime = 0x80394EA4u;
inline constexpr std::uint32_t kOverlayBBubbleSmallest = 0x80394EA8u;
inline constexpr std::uint32_t kOverlayBBubbleShrink = 0x80394EACu;
inline constexpr std::uint32_t kOverlayBBubbleShrinkTime = 0x80394EB0u;
inline constexpr std::uint32_t kOverlayBBubblePause = 0x80394EB4u;
// Game data: the use cooldown of kinds 0, 2, 6 and 8; a kind-2 projectile's timer; kind 1's
// cooldown, its yaw and pitch spread (range of the random part, then the value taken off); a
// casing's roll (range, then the value added), the range of its life beyond half a second, and
// the factor on its launch velocity.
inline constexpr std::uint32_t kOverlayBCooldown = 0x80394EB8u;
inline constexpr std::uint32_t kOverlayBKind2Timer = 0x80394EE0u;
inline constexpr std::uint32_t kOverlayBKind1Cooldown = 0x80394EE4u;
inline constexpr std::uint32_t kOverlayBKind1YawRange = 0x80394EE8u;
inline constexpr std::uint32_t kOverlayBKind1YawOffset = 0x80394EECu;
inline constexpr std::uint32_t kOverlayBKind1PitchRange = 0x80394EF0u;
inline constexpr std::uint32_t kOverlayBKind1PitchOffset = 0x80394EF4u;
inline constexpr std::uint32_t kOverlayBCasingRollRange = 0x80394EF8u;
inline constexpr std::uint32_t kOverlayBCasingRoll = 0x80394EFCu;
inline constexpr std::uint32_t kOverlayBCasingLifeRange = 0x80394F00u;
inline constexpr std::uint32_t kOverlayBCasingThrow = 0x80394F04u;
// Game data: the scales of the flag icons, of the item icons (kinds 0 to 6, kind 7), of the side
// icons with up to two players, the side icons' tilt, and their scale with three or four players.
inline constexpr std::uint32_t kOverlayBFlagIconScale = 0x80394F08u;
inline constexpr std::uint32_t kOverlayBItemIconScale = 0x80394F0Cu;
inline constexpr std::uint32_t kOverlayBItemIconScaleKind7 = 0x80394F10u;
inline constexpr std::uint32_t kOverlayBSideIconScale = 0x80394F34u;
inline constexpr std::uint32_t kOverlayBSideIconTilt = 0x80394F38u;
inline constexpr std::uint32_t kOverlayBSideIconScaleMany = 0x80394F3Cu;
// Game data: the event icons' scale with two views and with one, three or four, their fade time,
// and how long the icons and the texts show after an event.
inline constexpr std::uint32_t kOverlayBEventScaleTwo = 0x80394F40u;
inline constexpr std::uint32_t kOverlayBEventScale = 0x80394F44u;
inline constexpr std::uint32_t kOverlayBEventFade = 0x80394F48u;
inline constexpr std::uint32_t kOverlayBEventIconTime = 0x80394F4Cu;
inline constexpr std::uint32_t kOverlayBEventTextTime = 0x80394F50u;
// Game data: the four falling hit-point fractions where the bar's colour changes.
inline constexpr std::uint32_t kOverlayBBarThresholds = 0x80394F54u;

inline constexpr GuestGlobal g_overlay_b_pool_60{0x80394F70u, 24, "g_overlay_b_pool_60"};
// The zero-filled data starts with that pool's header.
inline constexpr std::uint32_t kSecondOverlayBssStart = g_overlay_b_pool_60.address;
inline constexpr GuestGlobal g_overlay_b_flash_image{0x80394F88u, 2, "g_overlay_b_flash_image"};
inline constexpr GuestGlobal g_overlay_b_bubbles{0x80394F90u, 4 * 52, "g_overlay_b_bubbles"};
inline constexpr GuestGlobal g_overlay_b_bar_images{0x80395060u, 4 * 24, "g_overlay_b_bar_images"};
inline constexpr GuestGlobal g_overlay_b_event_icons{0x803950C0u, 4 * 720, "g_overlay_b_event_icons"};
inline constexpr GuestGlobal g_overlay_b_player_slots{0x80395C00u, 4 * 52, "g_overlay_b_player_slots"};
inline constexpr GuestGlobal g_overlay_b_flag_icons{0x80395CD0u, 4 * 52, "g_overlay_b_flag_icons"};
inline constexpr GuestGlobal g_overlay_b_score_icons{0x80395DA0u, 4 * 52, "g_overlay_b_score_icons"};
inline constexpr GuestGlobal g_overlay_b_score_events{0x80395E70u, 4 * 24, "g_overlay_b_score_events"};
inline constexpr GuestGlobal g_overlay_b_score_event_next{0x80395ED0u, 1, "g_overlay_b_score_event_next"};  // s8
inline constexpr GuestGlobal g_overlay_b_hud_group{0x80395ED4u, 4, "g_overlay_b_hud_group"};
inline constexpr GuestGlobal g_overlay_b_notice_timers{0x80395ED8u, 4 * 4, "g_overlay_b_notice_timers"};
inline constexpr GuestGlobal g_overlay_b_trail_pool{0x80395EE8u, 24, "g_overlay_b_trail_pool"};
inline constexpr GuestGlobal g_overlay_b_trail_items{0x80395F00u, 50 * 64, "g_overlay_b_trail_items"};
inline constexpr GuestGlobal g_overlay_b_segment_pool{0x80396B80u, 24, "g_overlay_b_segment_pool"};
inline constexpr GuestGlobal g_overlay_b_segment_items{0x80396B98u, 150 * 28, "g_overlay_b_segment_items"};
inline constexpr GuestGlobal g_overlay_b_kind_built{0x80399118u, 4, "g_overlay_b_kind_built"};
inline constexpr GuestGlobal g_overlay_b_kind1_parts{0x80399120u, 4 * 268, "g_overlay_b_kind1_parts"};
inline constexpr GuestGlobal g_overlay_b_kind0_parts{0x80399550u, 4 * 328, "g_overlay_b_kind0_parts"};
inline constexpr GuestGlobal g_overlay_b_state{0x80399A70u, 0x6A, "g_overlay_b_state"};
inline constexpr GuestGlobal g_overlay_b_markers{0x80399AE0u, 20, "g_overlay_b_markers"};
inline constexpr GuestGlobal g_overlay_b_images_a{0x80399AF8u, 5 * 2, "g_overlay_b_images_a"};
inline constexpr GuestGlobal g_overlay_b_images_b{0x80399B08u, 5 * 2, "g_overlay_b_images_b"};
inline constexpr GuestGlobal g_overlay_b_object_defs_a{0x80399B18u, 10 * 4, "g_overlay_b_object_defs_a"};
inline constexpr GuestGlobal g_overlay_b_object_defs_b{0x80399B40u, 7 * 4, "g_overlay_b_object_defs_b"};
inline constexpr GuestGlobal g_overlay_b_pool_104_items{0x80399B60u, 24 * 104, "g_overlay_b_pool_104_items"};
inline constexpr GuestGlobal g_overlay_b_pool_104{0x8039A520u, 24, "g_overlay_b_pool_104"};
inline constexpr GuestGlobal g_overlay_b_pool_8_items{0x8039A538u, 24 * 8, "g_overlay_b_pool_8_items"};
inline constexpr GuestGlobal g_overlay_b_pool_8{0x8039A5F8u, 24, "g_overlay_b_pool_8"};
inline constexpr GuestGlobal g_overlay_b_pool_72_items{0x8039A610u, 30 * 72, "g_overlay_b_pool_72_items"};
inline constexpr GuestGlobal g_overlay_b_pool_72{0x8039AE80u, 24, "g_overlay_b_pool_72"};
inline constexpr GuestGlobal g_overlay_b_pool_60_items{0x8039AE98u, 24 * 60, "g_overlay_b_pool_60_items"};
inline constexpr std::uint32_t kSecondOverlayBssEnd = 0x8039B440u;

// The overlay's zero-filled globals, all cleared when it is loaded.
inline constexpr GuestGlobal kSecondOverlayGlobals[] = {
    g_overlay_b_pool_60,        g_overlay_b_flash_image,      g_overlay_b_bubbles,       g_overlay_b_bar_images,
    g_overlay_b_event_icons,    g_overlay_b_player_slots,     g_overlay_b_flag_icons,    g_overlay_b_score_icons,
    g_overlay_b_score_events,   g_overlay_b_score_event_next, g_overlay_b_notice_timers, g_overlay_b_trail_pool,
    g_overlay_b_trail_items,    g_overlay_b_segment_pool,     g_overlay_b_segment_items, g_overlay_b_kind_built,
    g_overlay_b_kind1_parts,    g_overlay_b_kind0_parts,      g_overlay_b_state,         g_overlay_b_markers,
    g_overlay_b_images_a,       g_overlay_b_images_b,         g_overlay_b_object_defs_a, g_overlay_b_object_defs_b,
    g_overlay_b_pool_104_items, g_overlay_b_pool_104,         g_overlay_b_pool_8_items,  g_overlay_b_pool_8,
    g_overlay_b_pool_72_items,  g_overlay_b_pool_72,          g_overlay_b_pool_60_items, g_overlay_b_hud_group,
};

inline GuestGlobals second_overlay_globals() { return kSecondOverlayGlobals; }

}  // namespace game
