// What the "Game editor" publishes after each frame, by what the frame changed.

#include "lantern/src/app/game_editor.h"
#include "lantern/src/app/application.h"
#include "tests/support/renderer/application_test_access.h"

#include <gtest/gtest.h>

namespace Lantern {
namespace {

// Every row of the table gets a fresh Application whose shared state and render state are made by
// hand, since setup is not run. The live configurations receive marker values, one set of changes
// is published, and the shared copies are then searched for the markers. A row that does not
// publish a configuration expects its marker to be absent from the shared copy.
TEST(GameEditorTest, PublishingRules) {
    struct Case {
        const char* name;
        GameEditorChanges changes;
        bool configurationChanged;
        bool userPublished;
        // Compared only in rows that publish the user configuration; the 0 in the other rows is
        // not checked.
        uint8_t outputSizeFlag;
        bool enhancementPublished;
        bool emulatorPublished;
    };
    const Case cases[] = {
        {"nothing", {false, false, false, false, 1}, false, false, 0, false, false},
        {"filtering", {true, false, false, false, 1}, true, true, 0, false, false},
        {"resolution mode", {false, true, false, false, 1}, true, true, 1, false, false},
        {"both", {true, true, false, false, 1}, true, true, 1, false, false},
        {"scale LOD", {false, false, false, true, 1}, false, false, 0, true, false},
        {"render to RAM", {false, false, true, false, 1}, false, false, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application application(CoreInterface{}, ApplicationOptions{});
        internals(application).frameSharedState = std::make_unique<FrameSharedState>();
        internals(application).renderState = std::make_unique<RenderState>(nullptr, nullptr, nullptr);
        application.userConfiguration().graphicsAPI = GraphicsAPI::Metal;  // the clamp makes it Automatic
        // This marker and the next must differ from what a new FrameSharedState holds, because
        // rows that do not publish expect no match in the shared copy.
        application.enhancementConfiguration().scaleLOD = 1;
        application.emulatorConfiguration().renderToRAM = 0;
        FrameSharedState& shared = *internals(application).frameSharedState;
        // Starts nonzero so that the reset to 0 that comes with publishing the user configuration
        // can be seen.
        shared.outputSizeChangedNext = 7;

        publishGameEditorChanges(gameEditorContextFor(application), c.changes);
        EXPECT_EQ(internals(application).renderState->configurationChanged != 0, c.configurationChanged);
        EXPECT_EQ(shared.userConfigurationChanged != 0, c.userPublished);
        if (c.userPublished) {
            EXPECT_EQ(application.userConfiguration().graphicsAPI, GraphicsAPI::Automatic);
            EXPECT_EQ(shared.userConfiguration.graphicsAPI, GraphicsAPI::Automatic);
            EXPECT_EQ(shared.outputSizeChanged, c.outputSizeFlag);
            EXPECT_EQ(shared.outputSizeChangedNext, 0);
        } else {
            // Metal still in place shows that the clamp did not touch the live configuration.
            EXPECT_EQ(application.userConfiguration().graphicsAPI, GraphicsAPI::Metal);
        }
        EXPECT_EQ(shared.enhancementConfiguration.scaleLOD == 1, c.enhancementPublished);
        EXPECT_EQ(shared.emulatorConfiguration.renderToRAM == 0, c.emulatorPublished);
    }
}

}  // namespace
}  // namespace Lantern
