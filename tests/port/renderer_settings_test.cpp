// The renderer context's decisions without a renderer: which graphics tasks reach the renderer,
// the options' graphics settings as the renderer's user configuration, the ROM header in guest
// memory's byte order, and absolute paths.
#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <vector>

#include "port/renderer_settings.h"

namespace {

using guestos::OSTask;
using guestos::renderer::GraphicsConfig;

// Value-initialising the task zeroes the fields not set here, and type is fixed at 1, the one the
// graphics cases need. A case for another type has to overwrite it afterwards.
OSTask graphics_task(std::uint32_t ucode, std::uint32_t ucode_data, std::uint32_t data_ptr, std::uint32_t data_size) {
    OSTask task{};
    task.type = 1;
    task.ucode = ucode;
    task.ucode_data = ucode_data;
    task.data_ptr = data_ptr;
    task.data_size = data_size;
    return task;
}

// Each row changes one thing about a task that is otherwise in range, so a wrong answer points at
// a single check: the type, one of the three addresses, or the list's alignment or size.
TEST(GraphicsTaskRefusal, TasksOutsideRdramOrOfAnotherTypeAreRefused) {
    // Bad addresses, a misaligned list and an oversized list all share this one sentence, so only
    // the case name tells which check a failing row was meant to reach.
    constexpr const char* kOutside = "Graphics task outside N64 RDRAM";
    struct Case {
        const char* name;
        OSTask task;
        const char* refusal;
    };
    // The addresses and size are those of the in-range row, which leaves the type as the only
    // ground for refusing it.
    OSTask audio = graphics_task(0x80100000, 0x80102000, 0x80200000, 0x100);
    audio.type = 2;
    // The limits follow from 8 MiB, 0x800000, once the segment bits are masked off. Text at
    // 0x7FE000 leaves 0x2000 bytes up to that end and data at 0x7FF000 leaves 0x1000; 8 bytes
    // further, either is refused. A list may end on the limit, 0x7FF000 + 0x1000 = 0x800000, but
    // may not start there even with size 0. In the last row, 0x80000000 + 0xFFFFFFF8 in 32 bits
    // gives 0x7FFFFFF8, so a plain comparison of end addresses would see an end below the start.
    const Case cases[] = {
        {"a task in range", graphics_task(0x80100000, 0x80102000, 0x80200000, 0x100), ""},
        {"an audio task", audio, "Invalid graphics task"},
        {"KSEG1 addresses are masked", graphics_task(0xA0100000, 0xA0102000, 0xA0200000, 0x100), ""},
        {"microcode text at its last place", graphics_task(0x807FE000, 0x80102000, 0x80200000, 8), ""},
        {"microcode text past it", graphics_task(0x807FE008, 0x80102000, 0x80200000, 8), kOutside},
        {"microcode data at its last place", graphics_task(0x80100000, 0x807FF000, 0x80200000, 8), ""},
        {"microcode data past it", graphics_task(0x80100000, 0x807FF008, 0x80200000, 8), kOutside},
        {"a list 4 bytes past an 8-byte boundary", graphics_task(0x80100000, 0x80102000, 0x80200004, 8), kOutside},
        {"a list at 8 MiB", graphics_task(0x80100000, 0x80102000, 0x80800000, 0), kOutside},
        {"a list ending exactly at 8 MiB", graphics_task(0x80100000, 0x80102000, 0x807FF000, 0x1000), ""},
        {"a list ending past 8 MiB", graphics_task(0x80100000, 0x80102000, 0x807FF000, 0x1008), kOutside},
        {"a size that would wrap", graphics_task(0x80100000, 0x80102000, 0x80000000, 0xFFFFFFF8), kOutside},
    };
    for (const Case& c : cases) EXPECT_EQ(velkor::graphics_task_refusal(c.task), c.refusal) << c.name;
}

// Starts from the default options with interface 2, one of the two values the settings test
// expects to be accepted; callers then change only what they examine.
GraphicsConfig vulkan_config() {
    GraphicsConfig config;
    config.api_option = 2;
    return config;
}

TEST(ApplyGraphicsConfig, OtherGraphicsInterfacesChangeNothing) {
    // Values on both sides of the accepted 2, and a negative one, so neither a simple upper nor
    // lower bound would pass.
    for (int api : {1, 3, -1}) {
        GraphicsConfig config = vulkan_config();
        config.api_option = api;
        // Gives the refused configuration a resolution to apply: option 1 means manual at 2x when
        // the interface is accepted.
        config.res_option = 1;
        Lantern::UserConfiguration user;
        // The comparison is with a copy of the defaults, not with literals, so the test holds if
        // the renderer's defaults change.
        const Lantern::UserConfiguration before = user;
        bool fill = true;
        EXPECT_FALSE(velkor::apply_graphics_config(config, true, user, fill)) << api;
        EXPECT_EQ(user.resolutionMultiplier, before.resolutionMultiplier);
        EXPECT_EQ(user.resolution, before.resolution);
    }
}

TEST(ApplyGraphicsConfig, EachSettingAsTheRendererReadsIt) {
    struct Case {
        const char* name;
        // Plain function pointers suffice because the lambdas capture nothing; everything a check
        // needs must come in through its parameters.
        void (*change)(GraphicsConfig&);
        bool fill_screen_switch;
        void (*check)(const Lantern::UserConfiguration&, bool fill_active);
    };
    const Case cases[] = {
        {"res 0: manual at 1x", [](GraphicsConfig& c) { c.res_option = 0; }, false,
         [](const Lantern::UserConfiguration& u, bool) {
             EXPECT_EQ(u.resolution, Lantern::Resolution::Manual);
             EXPECT_EQ(u.resolutionMultiplier, 1.0);
         }},
        {"res 1: manual at 2x", [](GraphicsConfig& c) { c.res_option = 1; }, false,
         [](const Lantern::UserConfiguration& u, bool) {
             EXPECT_EQ(u.resolution, Lantern::Resolution::Manual);
             EXPECT_EQ(u.resolutionMultiplier, 2.0);
         }},
        {"res 2: window integer scale", [](GraphicsConfig& c) { c.res_option = 2; }, false,
         [](const Lantern::UserConfiguration& u, bool) {
             EXPECT_EQ(u.resolution, Lantern::Resolution::WindowIntegerScale);
             EXPECT_EQ(u.resolutionMultiplier, 1.0);
         }},
        {"downsample 0 becomes 1", [](GraphicsConfig& c) { c.ds_option = 0; }, false,
         [](const Lantern::UserConfiguration& u, bool) { EXPECT_EQ(u.downsampleMultiplier, 1); }},
        {"downsample 2", [](GraphicsConfig& c) { c.ds_option = 2; }, false,
         [](const Lantern::UserConfiguration& u, bool) { EXPECT_EQ(u.downsampleMultiplier, 2); }},
        {"aspect kept in a window even with fill-screen", [](GraphicsConfig& c) { c.ar_option = 1; }, true,
         [](const Lantern::UserConfiguration& u, bool fill) {
             // The window mode is left at its default here, so the switch alone must not turn
             // filling on.
             EXPECT_EQ(u.aspectRatio, 1u);
             EXPECT_FALSE(fill);
         }},
        {"fullscreen with fill-screen drops the aspect",
         [](GraphicsConfig& c) {
             c.ar_option = 1;
             c.wm_option = 1;
         },
         true,
         [](const Lantern::UserConfiguration& u, bool fill) {
             // The requested aspect 1 comes out as 0 only when full screen and the switch are both
             // set; the neighbouring cases each leave one of them out.
             EXPECT_EQ(u.aspectRatio, 0u);
             EXPECT_TRUE(fill);
         }},
        {"fullscreen without fill-screen keeps it",
         [](GraphicsConfig& c) {
             c.ar_option = 1;
             c.wm_option = 1;
         },
         false,
         [](const Lantern::UserConfiguration& u, bool fill) {
             EXPECT_EQ(u.aspectRatio, 1u);
             EXPECT_FALSE(fill);
         }},
        {"manual refresh target 0 is raised into the configuration's range",
         [](GraphicsConfig& c) {
             c.rr_option = 2;
             c.rr_manual_value = 0;
         },
         false,
         [](const Lantern::UserConfiguration& u, bool) {
             EXPECT_EQ(u.refreshRate, 2u);
             // The requested 0 comes out as 10, while the next case's 144 passes through
             // unchanged.
             EXPECT_EQ(u.refreshRateTarget, 10);
         }},
        {"manual refresh target 144",
         [](GraphicsConfig& c) {
             c.rr_option = 2;
             c.rr_manual_value = 144;
         },
         false, [](const Lantern::UserConfiguration& u, bool) { EXPECT_EQ(u.refreshRateTarget, 144); }},
        {"high-precision framebuffers on", [](GraphicsConfig& c) { c.hpfb_option = 1; }, false,
         [](const Lantern::UserConfiguration& u, bool) {
             EXPECT_EQ(u.internalColorFormat, Lantern::InternalColorFormat::High);
         }},
        {"high-precision framebuffers off", [](GraphicsConfig& c) { c.hpfb_option = 2; }, false,
         [](const Lantern::UserConfiguration& u, bool) {
             EXPECT_EQ(u.internalColorFormat, Lantern::InternalColorFormat::Standard);
         }},
        {"high-precision framebuffers automatic", [](GraphicsConfig& c) { c.hpfb_option = 0; }, false,
         [](const Lantern::UserConfiguration& u, bool) {
             EXPECT_EQ(u.internalColorFormat, Lantern::InternalColorFormat::Automatic);
         }},
        {"4x antialiasing and developer mode",
         [](GraphicsConfig& c) {
             c.msaa_option = 2;
             c.developer_mode = true;
         },
         false,
         [](const Lantern::UserConfiguration& u, bool) {
             EXPECT_EQ(u.antialiasing, Lantern::Antialiasing::MSAA4X);
             EXPECT_TRUE(u.developerMode);
         }},
        {"antialiasing out of range is clamped", [](GraphicsConfig& c) { c.msaa_option = 9; }, false,
         [](const Lantern::UserConfiguration& u, bool) { EXPECT_LE(u.antialiasing, Lantern::Antialiasing::MSAA8X); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both accepted interface values must give identical settings, so each case runs twice.
        for (int api : {0, 2}) {
            GraphicsConfig config = vulkan_config();
            config.api_option = api;
            // Runs after the interface is set, so a case that changed api_option itself would
            // override the loop's value.
            c.change(config);
            // A new configuration and fill flag for each run keep one case's settings from
            // satisfying the next case's check.
            Lantern::UserConfiguration user;
            bool fill = false;
            // An assertion rather than an expectation: after a refusal the check would be reading
            // settings that were not applied.
            ASSERT_TRUE(velkor::apply_graphics_config(config, c.fill_screen_switch, user, fill));
            c.check(user, fill);
        }
    }
}

TEST(RendererRomHeader, WordsAreByteReversedAndAShortRomIsRefused) {
    std::vector<std::uint8_t> rom(4096);
    // Each byte holds its own offset modulo 256, so a value in the header shows which ROM byte it
    // came from.
    std::iota(rom.begin(), rom.end(), std::uint8_t{0});
    const std::array<std::uint8_t, 64> header = velkor::renderer_rom_header(rom);
    EXPECT_EQ((std::vector<std::uint8_t>(header.begin(), header.begin() + 8)),
              (std::vector<std::uint8_t>{3, 2, 1, 0, 7, 6, 5, 4}));
    // The last word covers bytes 60 to 63; reversed, its first byte, 60, lands at index 63.
    EXPECT_EQ(header[63], 60);

    // Exactly 64 bytes is the smallest ROM accepted, and the equal result shows that nothing
    // beyond them affects the header.
    const std::vector<std::uint8_t> exact(rom.begin(), rom.begin() + 64);
    EXPECT_EQ(velkor::renderer_rom_header(exact), header);
    const std::vector<std::uint8_t> short_rom(rom.begin(), rom.begin() + 63);
    // Caught by hand so that the sentence can be compared as well as the type; an exception not
    // derived from std::runtime_error passes this handler and fails the test.
    try {
        velkor::renderer_rom_header(short_rom);
        FAIL() << "a 63-byte ROM was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Renderer requires the original ROM header");
    }
}

TEST(AbsolutePath, OnlyPathsFromTheRootAreAbsolute) {
    // Only a leading slash counts, so a drive-letter path is relative here.
    const std::pair<const char*, bool> cases[] = {
        {"/srv/packs", true}, {"/", true}, {"packs", false}, {"./packs", false}, {"", false}, {"C:\\packs", false},
    };
    for (const auto& [path, absolute] : cases) EXPECT_EQ(velkor::is_absolute_path(path), absolute) << path;
}

}  // namespace
