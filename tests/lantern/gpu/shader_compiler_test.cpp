// The compiler-library walk over folders the test builds (stand-ins for the two compiler
// libraries under their own names), the compiler arguments per format and target, and the
// compiler wrapper driven against the stand-in compiler, which records every call.
#include "lantern/src/gpu/shaders/shader_compiler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/lantern/gpu/dxc_stand_in_fixture.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

namespace dxc = Lantern::dxc;

const std::filesystem::path kStandIns = compilerStandIns();
const std::filesystem::path kStandInAlone = compilerStandInAlone();

// Whether the library at this path is loaded in this process, without loading it.
bool loaded(const std::filesystem::path& path) {
#ifdef _WIN32
    return GetModuleHandleW(path.wstring().c_str()) != nullptr;
#else
    // RTLD_NOLOAD gives a handle only when the library is already resident, but that handle still
    // counts as a reference. Without the dlclose the query itself would keep the library loaded.
    // GetModuleHandleW takes no reference, so the Windows branch has nothing to release.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
#endif
}

TEST(CompilerLibraries, TheCompanionLibraryLoadsBeforeTheCompiler) {
    // The order of this list is the load order, so the positions are checked as well as the names.
    const auto& names = Lantern::initCompilerLibraryNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].fileName, "dxil.dll");
    EXPECT_EQ(names[1].fileName, "dxcompiler.dll");
    // Both are required, so the absence of either one makes the walk fail instead of being
    // skipped.
    EXPECT_TRUE(names[0].required && names[1].required);
}

TEST(CompilerLibraries, AMissingOptionalLibraryIsSkipped) {
    testing::internal::CaptureStderr();
    // The absent entry comes first, which shows that the walk goes on to the next name after a
    // skip. It succeeds here although the list holds no compiler library at all.
    EXPECT_TRUE(Lantern::loadCompilerLibrariesFrom(kStandIns, {{"absent.dll", false}, {"dxil.dll", true}}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(loaded(kStandIns / "dxil.dll"));
}

TEST(CompilerLibraries, BothStandInsLoadByFullPathAndGiveTheEntryPoint) {
    EXPECT_TRUE(Lantern::loadCompilerLibrariesFrom(kStandIns, Lantern::initCompilerLibraryNames()));
    EXPECT_TRUE(loaded(kStandIns / "dxil.dll"));
    EXPECT_TRUE(loaded(kStandIns / "dxcompiler.dll"));
    std::string error;
    // Opening a library that is already loaded gives the same image again, so the symbol found
    // through this second handle must have the very address the walk kept.
    auto compiler = platform::NativeLibrary::open(kStandIns / "dxcompiler.dll", &error);
    ASSERT_TRUE(compiler) << error;
    ASSERT_NE(Lantern::loadedCompilerEntry(), nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(Lantern::loadedCompilerEntry()), compiler->find("DxcCreateInstance"));
}

// The libraries beside the code that calls the walk: here the test program itself.
TEST(CompilerLibraries, LoadFromTheFolderOfTheRenderersCode) {
    const std::filesystem::path beside = platform::executable_path().parent_path();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Lantern::loadCompilerLibraries());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(loaded(beside / "dxil.dll"));
    EXPECT_TRUE(loaded(beside / "dxcompiler.dll"));
    std::string error;
    auto compiler = platform::NativeLibrary::open(beside / "dxcompiler.dll", &error);
    ASSERT_TRUE(compiler) << error;
    EXPECT_EQ(reinterpret_cast<void*>(Lantern::loadedCompilerEntry()), compiler->find("DxcCreateInstance"));
}

// The companion library missing: its full path in one line, and the compiler is never loaded.
TEST(CompilerLibraries, AMissingCompanionLibraryIsNamedByFullPathAndTheCompilerIsNotTried) {
    // A precondition: had anything loaded the compiler from this folder before, the same check
    // after the walk would say nothing about the walk.
    ASSERT_FALSE(loaded(kStandInAlone / "dxcompiler.dll"));
    // Earlier tests may have left an entry point behind, so the test asks that it is unchanged,
    // not that it is null. That keeps it independent of the order the tests run in.
    const dxc::CreateInstanceFunction entryBefore = Lantern::loadedCompilerEntry();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Lantern::loadCompilerLibrariesFrom(kStandInAlone, Lantern::initCompilerLibraryNames()));
    const std::string printed = testing::internal::GetCapturedStderr();
#ifdef _WIN32
    // 0x7E is the Windows code for a module that was not found. It is fixed, so the whole line can
    // be compared.
    const std::string expected =
        "LoadLibraryW with path " + (kStandInAlone / "dxil.dll").string() + " failed with error code 0x7E\n";
    EXPECT_EQ(printed, expected);
#else
    // The reason after "failed: " is the loader's own text and differs between systems, so only
    // the start is compared; rfind with position 0 matches nowhere but at the beginning. The next
    // check wants the first newline to be the last character. Empty output would pass that one,
    // since npos equals size() - 1 when the size is 0, but it fails the prefix check.
    const std::string expected = "dlopen with path " + (kStandInAlone / "dxil.dll").string() + " failed: ";
    EXPECT_EQ(printed.rfind(expected, 0), 0u) << printed;
    EXPECT_EQ(printed.find('\n'), printed.size() - 1) << printed;  // one line
#endif
    EXPECT_FALSE(loaded(kStandInAlone / "dxcompiler.dll"));
    EXPECT_EQ(Lantern::loadedCompilerEntry(), entryBefore);
}

TEST(CompilerArguments, PerFormatAndTarget) {
    using Format = rhi::RenderShaderFormat;
    struct Case {
        Format format;
        const wchar_t* target;
        std::vector<std::wstring> arguments;
    };
    // DXIL gets the same two arguments for either target. For SPIR-V the target decides the tail:
    // the vertex target alone inverts y, the pixel target adds nothing, and the library target
    // names the ray tracing environment and extension. An unknown format gives an empty list, not
    // an error.
    const Case cases[] = {
        {Format::DXIL, L"vs_6_3", {L"-Qstrip_debug", L"-Qstrip_reflect"}},
        {Format::DXIL, L"lib_6_3", {L"-Qstrip_debug", L"-Qstrip_reflect"}},
        {Format::SPIRV, L"vs_6_3", {L"-Qstrip_debug", L"-spirv", L"-fvk-use-dx-layout", L"-fvk-invert-y"}},
        {Format::SPIRV, L"ps_6_3", {L"-Qstrip_debug", L"-spirv", L"-fvk-use-dx-layout"}},
        {Format::SPIRV,
         L"lib_6_3",
         {L"-Qstrip_debug", L"-spirv", L"-fvk-use-dx-layout", L"-fspv-target-env=vulkan1.1spirv1.4",
          L"-fspv-extension=SPV_KHR_ray_tracing"}},
        {Format::UNKNOWN, L"vs_6_3", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lantern::compilerArguments(c.format, c.target), c.arguments);
}

using CompilerWrapper = DxcStandInTest;

TEST_F(CompilerWrapper, CompilesTheGivenBytesWithTheArgumentsOfTheFormat) {
    using Format = rhi::RenderShaderFormat;
    struct Case {
        Format format;
        const wchar_t* target;
        const char* arguments;
    };
    const Case cases[] = {
        {Format::DXIL, L"lib_6_3", "-Qstrip_debug -Qstrip_reflect"},
        {Format::SPIRV, L"vs_6_3", "-Qstrip_debug -spirv -fvk-use-dx-layout -fvk-invert-y"},
    };
    for (const Case& c : cases) {
        *control = DxcStandInControl();
        {
            // The inner scope ends the wrapper and the output before the live objects are counted;
            // counted inside it, they would still be held.
            Lantern::DxcShaderCompiler compiler(entry);
            ASSERT_TRUE(compiler.ready());
            // Only the given bytes are the source: the text goes on past them.
            const char text[] = "void VSMain() {}// not part of it";
            dxc::Reference<dxc::Blob> output;
            // The length 16 covers exactly "void VSMain() {}", so a wrapper that read up to the
            // terminating zero would take the comment along and change both the output and the
            // recorded source.
            compiler.compile(text, 16, L"VSMain", c.target, c.format, output);
            ASSERT_TRUE(output);
            EXPECT_EQ(bytesOf(output), "compiled:void VSMain() {}");
        }
        // The whole record in order: the two objects made by the constructor, then one source blob
        // and one compile. The target is compared through a std::wstring so that its characters
        // count and not its pointer.
        const std::vector<std::string> expected = {
            "create compiler",
            "create utils",
            "CreateBlobFromPinned size=16 codePage=0",
            "Compile source=void VSMain() {} name= entry=VSMain target=" +
                std::string(c.target == std::wstring(L"lib_6_3") ? "lib_6_3" : "vs_6_3") + " arguments=" + c.arguments +
                " defines=0 include=none",
        };
        EXPECT_EQ(control->calls, expected);
        EXPECT_EQ(control->liveObjects, 0);
    }
}

TEST_F(CompilerWrapper, AFormatThatIsNotCompiledGivesNothing) {
    // An unknown format is turned away before the source blob is made: no exception, an empty
    // output and no call beyond the constructor's.
    Lantern::DxcShaderCompiler compiler(entry);
    dxc::Reference<dxc::Blob> output;
    compiler.compile("x", 1, L"VSMain", L"vs_6_3", rhi::RenderShaderFormat::UNKNOWN, output);
    EXPECT_FALSE(output);
    EXPECT_TRUE(callsAfterSetUp().empty());
}

TEST_F(CompilerWrapper, ACompileErrorCarriesTheCompilersWholeText) {
    struct Case {
        const char* errorText;
        bool errorBufferFails;
        const char* message;
    };
    // In both cases the compile call itself succeeds and the operation it returns reports the
    // failure. The first has an error text, which must arrive with its line break intact; the
    // second cannot give its error buffer, so a fixed message takes its place.
    const Case cases[] = {
        {"line 3: unknown type 'flaot'\nline 4: expected ';'", false,
         "Shader compilation error: line 3: unknown type 'flaot'\nline 4: expected ';'"},
        {"", true, "Failed to get shader compiler error"},
    };
    // One wrapper serves both cases, so the second also shows that it can be used again after a
    // throw.
    Lantern::DxcShaderCompiler compiler(entry);
    for (const Case& c : cases) {
        // The control is not reset between cases, so every field a case depends on is set anew
        // here.
        control->operationStatus = dxc::Fail;
        control->errorText = c.errorText;
        control->errorBufferFails = c.errorBufferFails;
        dxc::Reference<dxc::Blob> output;
        try {
            compiler.compile("bad", 3, L"PSMain", L"lib_6_3", rhi::RenderShaderFormat::DXIL, output);
            // Reached only when compile returns normally; without it a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_FALSE(output);
    }
}

TEST_F(CompilerWrapper, ACallThatGivesNoOperationResultIsThrownWithItsCode) {
    Lantern::DxcShaderCompiler compiler(entry);
    // Here the call fails and there is no operation to ask for a status or a text, so the message
    // can carry nothing but the code.
    control->compileCall = static_cast<dxc::Result>(0x80070057u);
    dxc::Reference<dxc::Blob> output;
    // EXPECT_THROW looks at the type only. The inner catch checks the text and throws the
    // exception on, since swallowing it would look like no exception at all.
    EXPECT_THROW(
        {
            try {
                compiler.compile("x", 1, L"VSMain", L"lib_6_3", rhi::RenderShaderFormat::DXIL, output);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Compile failed with error code 0x80070057");
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(CompilerWrapper, ConstructionFailuresPrintAndLeaveTheWrapperUnableToCompile) {
    struct Case {
        // Points to the status field of the control that the case makes fail, so one loop can
        // cover different calls.
        dxc::Result DxcStandInControl::*failing;
        std::vector<std::string> calls;
        const char* printed;
    };
    // Creation stops at the first failure: without a compiler the utils are not asked for, while
    // failing utils leave both calls in the record.
    const Case cases[] = {
        {&DxcStandInControl::createCompiler,
         {"create compiler"},
         "DxcCreateInstance(DxcCompiler) failed with error code 0x80004005.\n"},
        {&DxcStandInControl::createUtils,
         {"create compiler", "create utils"},
         "DxcCreateInstance(DxcUtils) failed with error code 0x80004005.\n"},
    };
    for (const Case& c : cases) {
        *control = DxcStandInControl();
        control->*c.failing = dxc::Fail;
        testing::internal::CaptureStderr();
        // The constructor reports the failure by a printed line and does not throw. The error
        // surfaces as an exception at the first compile, so callers can ask ready() beforehand.
        Lantern::DxcShaderCompiler compiler(entry);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
        EXPECT_EQ(control->calls, c.calls);
        EXPECT_FALSE(compiler.ready());
        dxc::Reference<dxc::Blob> output;
        EXPECT_THROW(compiler.compile("x", 1, L"VSMain", L"lib_6_3", rhi::RenderShaderFormat::DXIL, output),
                     std::runtime_error);
    }
}

TEST(CompilerWrapperWithoutLibraries, StaysEmptyWithoutAWordAndThrowsOnUse) {
    testing::internal::CaptureStderr();
    // A null entry stands for libraries that did not load. The constructor adds no line of its
    // own, unlike a creation that fails.
    Lantern::DxcShaderCompiler compiler(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(compiler.ready());
    dxc::Reference<dxc::Blob> output;
    EXPECT_THROW(compiler.compile("x", 1, L"VSMain", L"lib_6_3", rhi::RenderShaderFormat::DXIL, output),
                 std::runtime_error);
    // Link is refused the same way as compile, here with null arrays and a count of 0.
    EXPECT_THROW(compiler.link(L"VSMain", L"vs_6_3", nullptr, nullptr, 0, output), std::runtime_error);
}

// A call that cannot be set up prints its line and gives no output; what follows it is not called.
TEST_F(CompilerWrapper, SetUpFailuresOfOneCallPrintAndGiveNoOutput) {
    struct Case {
        const char* name;
        dxc::Result DxcStandInControl::*failing;
        bool linking;
        std::vector<std::string> calls;
        const char* printed;
    };
    // Each list ends with the call that fails. In the registration case the library "second" never
    // shows up, and neither does a link.
    const Case cases[] = {
        {"source blob",
         &DxcStandInControl::createBlobFromPinned,
         false,
         {"CreateBlobFromPinned size=1 codePage=0"},
         "CreateBlobFromPinned failed with error code 0x80004005.\n"},
        {"linker",
         &DxcStandInControl::createLinker,
         true,
         {"create linker"},
         "DxcCreateInstance(DxcLinker) failed with error code 0x80004005.\n"},
        {"library registration",
         &DxcStandInControl::registerLibrary,
         true,
         {"create linker", "RegisterLibrary name=first bytes=A"},
         "RegisterLibrary failed with error code 0x80004005.\n"},
    };
    const char first[] = "A";
    const char second[] = "B";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *control = DxcStandInControl();
        {
            Lantern::DxcShaderCompiler compiler(entry);
            dxc::Reference<dxc::Blob> a = compiler.wrap(first, 1);
            dxc::Reference<dxc::Blob> b = compiler.wrap(second, 1);
            // Keeps the constructor's two calls and drops whatever the wraps recorded, so
            // callsAfterSetUp() starts with the call under test.
            control->calls.resize(2);
            // Set only after the constructor and both wraps, so that these succeed and the failure
            // hits the tested call alone.
            control->*c.failing = dxc::Fail;
            dxc::Reference<dxc::Blob> output;
            testing::internal::CaptureStderr();
            if (c.linking) {
                dxc::Blob* const blobs[] = {a.get(), b.get()};
                const wchar_t* const names[] = {L"first", L"second"};
                compiler.link(L"VSMain", L"vs_6_3", blobs, names, 2, output);
            } else {
                compiler.compile("x", 1, L"VSMain", L"lib_6_3", rhi::RenderShaderFormat::DXIL, output);
            }
            EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
            EXPECT_FALSE(output);
            EXPECT_EQ(callsAfterSetUp(), c.calls);
        }
        // A call that gives up halfway must still release what it had created, such as the linker
        // whose registration failed.
        EXPECT_EQ(control->liveObjects, 0);
    }
}

// The shader cache's compile threads share one wrapper without a lock.
TEST_F(CompilerWrapper, SeveralThreadsCompileAtOnce) {
    Lantern::DxcShaderCompiler compiler(entry);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        // `t` is captured by value because the loop goes on changing it while the thread runs. The
        // rest is captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; i++) {
                const std::string text = "shader " + std::to_string(t) + "." + std::to_string(i);
                dxc::Reference<dxc::Blob> output;
                compiler.compile(text.data(), text.size(), L"PSMain", L"lib_6_3", rhi::RenderShaderFormat::DXIL,
                                 output);
                // Each of the 200 texts is unique, for example "shader 2.17", so an output that
                // went to another thread's call is counted as wrong.
                if (!output || bytesOf(output) != "compiled:" + text) wrong++;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
