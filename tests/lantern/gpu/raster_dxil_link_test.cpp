// The Direct3D 12 half of a specialized raster shader, produced through the stand-in compiler:
// which texts are compiled, and what each stage is linked from.
#include "lantern/src/gpu/shaders/raster_shader.h"
#include "lantern/src/gpu/shaders/shader_cache.h"
#include "lantern/src/gpu/shaders/shader_compiler.h"
#include "tests/lantern/gpu/dxc_stand_in_fixture.h"

#include <cstdio>
#include <mutex>
#include <thread>

namespace {

namespace dxc = Lantern::dxc;
using SpecializedShaderLink = DxcStandInTest;

// A specialized shader: each stage's entry text compiled as a library, then linked with the
// precompiled library of its stage under the two names the entry text and library go by.
TEST_F(SpecializedShaderLink, LinksEachSpecializedStageAgainstItsLibraryBlob) {
    const std::string vertexLibrary = "vertex library";
    const std::string pixelLibrary = "pixel library";
    const std::string pixelLibraryMS = "pixel library, multisampled";
    const Lantern::RasterLibraryBlobs libraries = {{vertexLibrary.data(), vertexLibrary.size()},
                                                   {pixelLibrary.data(), pixelLibrary.size()},
                                                   {pixelLibraryMS.data(), pixelLibraryMS.size()}};
    Lantern::ShaderKey key{};
    key.ccL = 0xFFFFFFFFu;
    key.flags = 1u << 3;
    const auto [vertexText, pixelText] = Lantern::RasterShader::generateShaderText(key);
    for (const bool multisampled : {false, true}) {
        *control = DxcStandInControl();
        const std::string& pixelLibraryUsed = multisampled ? pixelLibraryMS : pixelLibrary;
        {
            Lantern::DxcShaderCompiler compiler(entry);
            const Lantern::LinkedRasterShaders linked =
                Lantern::linkSpecializedShaders(compiler, key, multisampled, libraries);
            ASSERT_TRUE(linked.vertex && linked.pixel);
            EXPECT_EQ(bytesOf(linked.vertex), "linked:compiled:" + vertexText + "|" + vertexLibrary + "|");
            EXPECT_EQ(bytesOf(linked.pixel), "linked:compiled:" + pixelText + "|" + pixelLibraryUsed + "|");
        }
        const std::string arguments = " arguments=-Qstrip_debug -Qstrip_reflect defines=0 include=none";
        const std::vector<std::string> expected = {
            "CreateBlobFromPinned size=" + std::to_string(vertexText.size()) + " codePage=0",
            "Compile source=" + vertexText + " name= entry=VSMain target=lib_6_3" + arguments,
            "CreateBlobFromPinned size=" + std::to_string(vertexLibrary.size()) + " codePage=0",
            "create linker",
            "RegisterLibrary name=RasterVSEntry bytes=compiled:" + vertexText,
            "RegisterLibrary name=RasterVSLibrary bytes=" + vertexLibrary,
            "Link entry=VSMain target=vs_6_3 libraries=RasterVSEntry,RasterVSLibrary arguments=0",
            "CreateBlobFromPinned size=" + std::to_string(pixelText.size()) + " codePage=0",
            "Compile source=" + pixelText + " name= entry=PSMain target=lib_6_3" + arguments,
            "CreateBlobFromPinned size=" + std::to_string(pixelLibraryUsed.size()) + " codePage=0",
            "create linker",
            "RegisterLibrary name=RasterPSEntry bytes=compiled:" + pixelText,
            "RegisterLibrary name=RasterPSLibrary bytes=" + pixelLibraryUsed,
            "Link entry=PSMain target=ps_6_3 libraries=RasterPSEntry,RasterPSLibrary arguments=0",
        };
        EXPECT_EQ(callsAfterSetUp(), expected);
        EXPECT_EQ(control->liveObjects, 0);
    }
}

// The error of the first stage is the shader cache's to report; nothing is linked after it.
TEST_F(SpecializedShaderLink, ACompileErrorEndsTheShaderWithTheCompilersText) {
    const std::string bytes = "library";
    const Lantern::RasterLibraryBlobs libraries = {
        {bytes.data(), bytes.size()}, {bytes.data(), bytes.size()}, {bytes.data(), bytes.size()}};
    control->operationStatus = dxc::Fail;
    control->errorText = "error: undeclared identifier 'RasterVS'";
    Lantern::DxcShaderCompiler compiler(entry);
    try {
        Lantern::linkSpecializedShaders(compiler, Lantern::ShaderKey{}, false, libraries);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Shader compilation error: error: undeclared identifier 'RasterVS'");
    }
    for (const std::string& call : callsAfterSetUp()) EXPECT_EQ(call.find("linker"), std::string::npos) << call;
}

// Without the precompiled libraries (a build without a DXIL compiler) no key gets a pipeline of
// its own, and nothing is compiled for it.
TEST_F(SpecializedShaderLink, WithoutBuiltLibrariesAKeyKeepsNoPipeline) {
    if (Lantern::builtRasterLibraries() != nullptr) GTEST_SKIP() << "this build holds the raster libraries";
    Lantern::DxcShaderCompiler compiler(entry);
    Lantern::RasterShader shader(nullptr, Lantern::ShaderKey{}, nullptr, rhi::RenderShaderFormat::DXIL,
                                 rhi::RenderMultisampling{}, &compiler, nullptr);
    EXPECT_EQ(shader.pipeline, nullptr);
    EXPECT_TRUE(callsAfterSetUp().empty());
}

// Returns once the cache's compile threads have taken every queued key and finished it.
void waitUntilBuilt(Lantern::ShaderCache& cache) {
    for (;;) {
        {
            std::lock_guard lock(cache.queueMutex);
            if (cache.pendingQueue.empty()) break;
        }
        std::this_thread::yield();
    }
    cache.cancelPendingAndWait();
}

// The shader cache's compile thread reports a key whose compile throws in one line, however many
// lines the compiler wrote, and publishes nothing for it, so its draws keep the ubershader.
TEST_F(SpecializedShaderLink, AKeyWhoseCompileThrowsIsReportedOnOneLineAndNotPublished) {
    if (Lantern::builtRasterLibraries() != nullptr) GTEST_SKIP() << "the ubershader would need a device here";
    ASSERT_TRUE(Lantern::loadCompilerLibrariesFrom(compilerStandIns(), Lantern::initCompilerLibraryNames()));
    ASSERT_EQ(Lantern::loadedCompilerEntry(), entry);
    const std::string bytes = "library";
    const Lantern::RasterLibraryBlobs libraries = {
        {bytes.data(), bytes.size()}, {bytes.data(), bytes.size()}, {bytes.data(), bytes.size()}};
    control->operationStatus = dxc::Fail;
    control->errorText = "line 1: first error\nline 2: second error\n";
    Lantern::ShaderKey key{};
    key.ccL = 7;
    testing::internal::CaptureStderr();
    {
        Lantern::ShaderCache cache(1, 1);
        cache.rasterLibraries = &libraries;
        cache.setup(nullptr, rhi::RenderShaderFormat::DXIL, nullptr, rhi::RenderMultisampling{});
        cache.queueSpecialization(key);
        waitUntilBuilt(cache);
        EXPECT_EQ(cache.findSpecializedShader(key), nullptr);
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    char hash[17];
    std::snprintf(hash, sizeof(hash), "%016llx", static_cast<unsigned long long>(key.hash()));
    EXPECT_EQ(printed, "The specialized shader of key " + std::string(hash) +
                           " could not be built (Shader compilation error: line 1: first error / line 2: second "
                           "error); its draws keep the ubershader.\n");
}

}  // namespace
