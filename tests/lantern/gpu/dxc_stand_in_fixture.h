#pragma once
// Cases that drive the compiler wrapper against the stand-in compiler (dxc_stand_in.h), built
// into folders beside the test program: the control record is cleared before each case, and
// after it every object the stand-in made must have been released.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lantern/src/gpu/shaders/dxc_interfaces.h"
#include "platform/native_library.h"
#include "platform/running_program.h"
#include "tests/lantern/gpu/dxc_stand_in.h"

// The folder holding both stand-ins, and the one holding the compiler alone.
inline std::filesystem::path compilerStandIns() {
    return platform::executable_path().parent_path() / "compiler_stand_ins";
}
inline std::filesystem::path compilerStandInAlone() {
    return platform::executable_path().parent_path() / "compiler_stand_in_alone";
}

class DxcStandInTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        library = platform::NativeLibrary::open(compilerStandIns() / "dxcompiler.dll", &error);
        ASSERT_TRUE(library) << error;
        entry = reinterpret_cast<Lantern::dxc::CreateInstanceFunction>(library->find("DxcCreateInstance"));
        auto controlOf = reinterpret_cast<DxcStandInControlFunction>(library->find("dxc_stand_in_control"));
        ASSERT_TRUE(entry != nullptr && controlOf != nullptr);
        control = controlOf();
        *control = DxcStandInControl();
    }
    void TearDown() override {
        if (control != nullptr) {
            EXPECT_EQ(control->liveObjects, 0) << "every object made is released";
        }
    }
    static std::string bytesOf(const Lantern::dxc::Reference<Lantern::dxc::Blob>& blob) {
        return std::string(static_cast<const char*>(blob->GetBufferPointer()), blob->GetBufferSize());
    }
    // The calls after the wrapper's construction made its compiler and utils instances.
    std::vector<std::string> callsAfterSetUp() const {
        return std::vector<std::string>(control->calls.begin() + 2, control->calls.end());
    }

    std::optional<platform::NativeLibrary> library;
    Lantern::dxc::CreateInstanceFunction entry = nullptr;
    DxcStandInControl* control = nullptr;
};
