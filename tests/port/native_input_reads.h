#pragma once
// Controller reads through the native-input layer as the runtime makes them, over a fake input
// system: the layer's own tests and the play trace's scripted controllers read the same way.
#include <gtest/gtest.h>

#include <cstdint>

#include "port/native_input.h"
#include "tests/port/input/fake_controller_source.h"

namespace test_support {

// What one read returned, from a state every field of which the read must overwrite.
struct ControllerSample {
    bool result;
    std::uint16_t buttons;
    float x;
    float y;
};

class NativeInputReads : public ::testing::Test {
protected:
    velkor::NativeInput layer_with(bool has_system) {
        velkor::NativeInputSeam seam;
        seam.overlay_holds_input = [this] { return overlay_holds; };
        seam.input_system = [this, has_system]() -> velkor::ControllerSource* {
            return has_system ? &system : nullptr;
        };
        return velkor::NativeInput(seam);
    }

    static ControllerSample read(velkor::NativeInput& layer, int port) {
        ControllerSample sample{false, 0xFFFF, 9.0f, 9.0f};
        sample.result = layer.get_input(port, sample.buttons, sample.x, sample.y);
        return sample;
    }

    FakeControllerSource system;
    bool overlay_holds = false;
};

inline void expect_released(const ControllerSample& sample) {
    EXPECT_EQ(sample.buttons, 0);
    EXPECT_EQ(sample.x, 0.0f);
    EXPECT_EQ(sample.y, 0.0f);
}

}  // namespace test_support
