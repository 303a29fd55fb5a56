// The compiler-library walk over lists of the test's own (a library built beside the test, and
// names that do not exist), the compiler arguments per format and target, and the result test.
#include "lantern/src/gpu/shader_compiler.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

const std::filesystem::path kFolder = VELKOR_COMPILER_LIBRARY_FOLDER;

bool loaded(const char* name) {
    void* handle = dlopen((kFolder / name).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

TEST(CompilerLibraries, ThisBuildLoadsNothing) {
    EXPECT_TRUE(Lantern::initCompilerLibraryNames().empty());
    EXPECT_TRUE(Lantern::loadCompilerLibraries());
}

TEST(CompilerLibraries, AMissingOptionalLibraryIsSkipped) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Lantern::loadCompilerLibrariesFrom(kFolder, {{"absent.so", false}, {"probe.so", true}}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(loaded("probe.so"));
}

TEST(CompilerLibraries, AMissingRequiredLibraryIsNamedOnceAndEndsTheWalk) {
    ASSERT_FALSE(loaded("probe.so")) << "each case runs in a process of its own";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Lantern::loadCompilerLibrariesFrom(kFolder, {{"absent.so", true}, {"probe.so", true}}));
    const std::string printed = testing::internal::GetCapturedStderr();
    const std::string expected = "dlopen with path " + (kFolder / "absent.so").string() + " failed: ";
    EXPECT_EQ(printed.rfind(expected, 0), 0u) << printed;
    EXPECT_NE(printed.find("absent.so: cannot open shared object file"), std::string::npos) << printed;
    EXPECT_EQ(printed.find('\n'), printed.size() - 1) << printed;  // one line
    EXPECT_FALSE(loaded("probe.so"));
}

TEST(CompilerArguments, PerFormatAndTarget) {
    using Format = rhi::RenderShaderFormat;
    struct Case {
        Format format;
        const wchar_t* target;
        std::vector<std::wstring> arguments;
    };
    const Case cases[] = {
        {Format::DXIL, L"vs_6_3", {L"-Qstrip_debug", L"-Qstrip_reflect"}},
        {Format::SPIRV, L"vs_6_3", {L"-Qstrip_debug", L"-spirv", L"-fvk-use-dx-layout", L"-fvk-invert-y"}},
        {Format::SPIRV, L"ps_6_3", {L"-Qstrip_debug", L"-spirv", L"-fvk-use-dx-layout"}},
        {Format::SPIRV,
         L"lib_6_3",
         {L"-Qstrip_debug", L"-spirv", L"-fvk-use-dx-layout", L"-fspv-target-env=vulkan1.1spirv1.4",
          L"-fspv-extension=SPV_KHR_ray_tracing"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lantern::compilerArguments(c.format, c.target), c.arguments);
}

TEST(CompilerResult, FailuresCarryTheCompilersText) {
    EXPECT_NO_THROW(Lantern::DxcShaderCompiler::checkResult({true, std::nullopt}));
    try {
        Lantern::DxcShaderCompiler::checkResult({false, std::string("line 3: unknown type 'flaot'\nline 4: ...")});
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Shader compilation error: line 3: unknown type 'flaot'\nline 4: ...");
    }
    try {
        Lantern::DxcShaderCompiler::checkResult({false, std::nullopt});
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to get shader compiler error");
    }
}

}  // namespace
