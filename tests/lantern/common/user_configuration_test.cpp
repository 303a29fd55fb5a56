// The settings file: how each JSON shape loads, how values clamp, and that a saved file reads
// back to the same record with its keys in name order.

#include "lantern/src/common/user_configuration.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace Lantern {
namespace {

// One row of the load table: the text to read, the value load() must return, and a check of the
// record afterwards. The check is a plain function pointer, so the lambdas in the table cannot
// capture anything.
struct LoadCase {
    const char* name;
    const char* json;
    bool loads;
    void (*expect)(const UserConfiguration&);
};

// A wrong type is treated in two ways. An enumeration given as a number, a boolean or an unknown
// string loads as value zero, while a boolean, number or double field of the wrong type makes the
// whole load fail. Each failing row expects a complete default record, so a failed load must not
// leave half of its values behind.
const LoadCase LoadCases[] = {
    {"EmptyConfigurationGivesDefaults", R"({"configuration": {}})", true,
     [](const UserConfiguration& c) { EXPECT_EQ(c, UserConfiguration()); }},
    {"MissingConfigurationGivesDefaults", R"({"other": 1})", true,
     [](const UserConfiguration& c) { EXPECT_EQ(c, UserConfiguration()); }},
    {"EnumerationStringsMatchExactly", R"({"configuration": {"antialiasing": "MSAA4X", "filtering": "Linear"}})", true,
     [](const UserConfiguration& c) {
         EXPECT_EQ(c.antialiasing, Antialiasing::MSAA4X);
         EXPECT_EQ(c.filtering, Filtering::Linear);
         // The text does not name this field, so it has to come back as its default, although the
         // test set it to Manual before loading.
         EXPECT_EQ(c.resolution, Resolution::WindowIntegerScale);
     }},
    {"UnknownEnumerationStringGivesValueZero", R"({"configuration": {"antialiasing": "msaa4x"}})", true,
     [](const UserConfiguration& c) { EXPECT_EQ(c.antialiasing, Antialiasing::None); }},
    {"EnumerationOfAnotherTypeGivesValueZero", R"({"configuration": {"antialiasing": 2, "filtering": true}})", true,
     [](const UserConfiguration& c) {
         // The number 2 is not taken as an enumeration value, even though 2 is the value that
         // stands for four samples.
         EXPECT_EQ(c.antialiasing, Antialiasing::None);
         EXPECT_EQ(c.filtering, Filtering::Nearest);
     }},
    {"MetalLoadsAsTwo", R"({"configuration": {"graphicsAPI": "Metal"}})", true,
     [](const UserConfiguration& c) { EXPECT_EQ(c.graphicsAPI, GraphicsAPI::Metal); }},
    {"NumbersAndDoubles",
     R"({"configuration": {"refreshRateTarget": 144, "aspectTarget": 2.5, "displayBuffering": 1}})", true,
     [](const UserConfiguration& c) {
         EXPECT_EQ(c.refreshRateTarget, 144);
         // 2.5 has an exact binary form, so an exact comparison works.
         EXPECT_EQ(c.aspectTarget, 2.5);
         EXPECT_EQ(c.displayBuffering, 1u);
     }},
    {"BooleanHoldingNumberFails", R"({"configuration": {"developerMode": 1}})", false,
     [](const UserConfiguration& c) { EXPECT_EQ(c, UserConfiguration()); }},
    {"NumberHoldingBooleanFails", R"({"configuration": {"refreshRateTarget": true}})", false,
     [](const UserConfiguration& c) { EXPECT_EQ(c, UserConfiguration()); }},
    {"DoubleHoldingStringFails", R"({"configuration": {"resolutionMultiplier": "2"}})", false,
     [](const UserConfiguration& c) { EXPECT_EQ(c, UserConfiguration()); }},
    {"ConfigurationNotAnObjectFails", R"({"configuration": [1, 2]})", false,
     [](const UserConfiguration& c) { EXPECT_EQ(c, UserConfiguration()); }},
    {"TopLevelNotAnObjectFails", R"([1, 2])", false,
     [](const UserConfiguration& c) { EXPECT_EQ(c, UserConfiguration()); }},
    {"ParseErrorFails", R"({"configuration": )", false,
     [](const UserConfiguration& c) { EXPECT_EQ(c, UserConfiguration()); }},
    {"HugeIntegerSaturates", R"({"configuration": {"refreshRateTarget": 1e300}})", true,
     [](const UserConfiguration& c) { EXPECT_EQ(c.refreshRateTarget, INT32_MAX); }},
};

TEST(UserConfigurationTest, LoadsEachJsonShapeAsTabled) {
    for (const LoadCase& testCase : LoadCases) {
        SCOPED_TRACE(testCase.name);
        UserConfiguration configuration;
        configuration.developerMode = true;  // never carried over from before the load
        // Differs from the default WindowIntegerScale, so a load that keeps old values fails the
        // rows that expect a default record.
        configuration.resolution = Resolution::Manual;
        std::istringstream stream(testCase.json);
        // The capture has to be closed by GetCapturedStderr() before the next row opens another;
        // gtest allows one stderr capture at a time.
        testing::internal::CaptureStderr();
        EXPECT_EQ(configuration.load(stream), testCase.loads);
        const std::string errors = testing::internal::GetCapturedStderr();
        // rfind() with position 0 matches just at the start of the text. The comparison works in
        // both directions: a failed load must print the message, and a successful one must not
        // start with it.
        EXPECT_EQ(errors.rfind("JSON parsing error: ", 0) == 0, !testCase.loads) << errors;
        testCase.expect(configuration);
    }
}

// Clamping is a separate step from loading. The load table above accepts Metal as it stands and a
// refresh rate of INT32_MAX; clampValues() turns the first into Automatic and limits rates to
// 1000.
TEST(UserConfigurationTest, ClampsEveryRangedField) {
    struct Case {
        const char* name;
        void (*set)(UserConfiguration&);
        void (*expect)(const UserConfiguration&);
    };
    // Numeric fields move to the nearer bound: a refresh rate of 5 becomes 10 and 5000 becomes
    // 1000. The enumerations here fall back to Automatic instead, and a display buffering of 4
    // becomes 1, not the nearest valid value. The lower aspect bound is the float 0.1 widened to
    // double, 0.10000000149011612, so comparing with a double 0.1 would fail.
    const Case cases[] = {
        {"multiplier above", [](UserConfiguration& c) { c.resolutionMultiplier = 40.0; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.resolutionMultiplier, 32.0); }},
        {"multiplier below", [](UserConfiguration& c) { c.resolutionMultiplier = -1.0; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.resolutionMultiplier, 0.0); }},
        {"downsample low", [](UserConfiguration& c) { c.downsampleMultiplier = 0; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.downsampleMultiplier, 1); }},
        {"downsample high", [](UserConfiguration& c) { c.downsampleMultiplier = 64; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.downsampleMultiplier, 32); }},
        {"refresh low", [](UserConfiguration& c) { c.refreshRateTarget = 5; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.refreshRateTarget, 10); }},
        {"refresh high", [](UserConfiguration& c) { c.refreshRateTarget = 5000; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.refreshRateTarget, 1000); }},
        {"aspect zero", [](UserConfiguration& c) { c.aspectTarget = 0.0; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.aspectTarget, 0.10000000149011612); }},
        {"ext aspect high", [](UserConfiguration& c) { c.extAspectTarget = 1000.0; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.extAspectTarget, 100.0); }},
        {"metal becomes automatic", [](UserConfiguration& c) { c.graphicsAPI = GraphicsAPI::Metal; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.graphicsAPI, GraphicsAPI::Automatic); }},
        {"api seven", [](UserConfiguration& c) { c.graphicsAPI = 7; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.graphicsAPI, GraphicsAPI::Automatic); }},
        {"enumeration above range", [](UserConfiguration& c) { c.hardwareResolve = 9; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.hardwareResolve, HardwareResolve::Automatic); }},
        {"display buffering", [](UserConfiguration& c) { c.displayBuffering = 4; },
         [](const UserConfiguration& c) { EXPECT_EQ(c.displayBuffering, 1u); }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Starts from the defaults, so the field changed by set() is the one under test.
        UserConfiguration configuration;
        testCase.set(configuration);
        configuration.clampValues();
        testCase.expect(configuration);
    }
}

TEST(UserConfigurationTest, SavedFileReadsBackWithKeysSorted) {
    UserConfiguration original;
    original.graphicsAPI = GraphicsAPI::Vulkan;
    original.antialiasing = Antialiasing::MSAA8X;
    // 3.25 and the 2.0 below have exact binary forms, so the trip through text can be checked with
    // plain equality.
    original.resolutionMultiplier = 3.25;
    original.aspectTarget = 2.0;
    original.refreshRateTarget = 144;
    original.developerMode = true;
    original.threePointFiltering = false;
    std::ostringstream out;
    ASSERT_TRUE(original.save(out));
    const std::string text = out.str();
    EXPECT_EQ(text.back(), '\n');
    // "antialiasing" comes first in name order, so it must directly follow the opening brace. The
    // search text also fixes the indentation at four spaces for each level.
    EXPECT_NE(text.find("\n    \"configuration\": {\n        \"antialiasing\": \"MSAA8X\""), std::string::npos) << text;
    EXPECT_LT(text.find("\"aspectRatio\""), text.find("\"graphicsAPI\""));
    EXPECT_LT(text.find("\"graphicsAPI\""), text.find("\"upscale2D\""));

    UserConfiguration loaded;
    std::istringstream in(text);
    ASSERT_TRUE(loaded.load(in));
    // Compares the whole record, so fields left at their defaults have to survive the trip as
    // well.
    EXPECT_EQ(loaded, original);
}

TEST(UserConfigurationTest, ValueOutsideItsTableIsWrittenAsTheFirstString) {
    UserConfiguration configuration;
    // 17 has no string in the table. Saving still succeeds and writes the string of value zero, so
    // the file holds a name that can be loaded again.
    configuration.filtering = 17;
    std::ostringstream out;
    ASSERT_TRUE(configuration.save(out));
    EXPECT_NE(out.str().find("\"filtering\": \"Nearest\""), std::string::npos);
}

TEST(UserConfigurationTest, SampleCountsAndApiChoice) {
    // Values 0 to 3 give 2 to the power of the value, so 3 gives 8 samples. Anything above falls
    // back to 1, which remains a usable sample count.
    const uint32_t counts[][2] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {4, 1}, {99, 1}};
    for (const auto& [value, samples] : counts) {
        EXPECT_EQ(antialiasingSampleCount(value), samples) << value;
    }
    EXPECT_FALSE(UserConfiguration::isGraphicsAPIAvailable(GraphicsAPI::Metal));
    EXPECT_FALSE(UserConfiguration::isGraphicsAPIAvailable(GraphicsAPI::D3D12)) << "a build without DXIL shaders";
    EXPECT_EQ(UserConfiguration::resolveGraphicsAPI(GraphicsAPI::Automatic), GraphicsAPI::Vulkan);
    // Resolving replaces Automatic but leaves an explicit choice alone, even one that
    // isGraphicsAPIAvailable() has just refused. A caller has to check availability separately.
    EXPECT_EQ(UserConfiguration::resolveGraphicsAPI(GraphicsAPI::D3D12), GraphicsAPI::D3D12);
}

}  // namespace
}  // namespace Lantern
