// Set-up paths that end before a device exists (the compiler libraries' code 1 and graphics-API
// codes 2 to 4, with loaders and interface factories that fail), the debugging keys while no
// renderer exists, and the configuration file: read, kept when damaged, saved atomically.

#include "lantern/src/app/application.h"
#include "platform/digest.h"
#include "tests/support/guest_harness/scratch_folder.h"
#include "tests/support/renderer/application_test_access.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Lantern {
namespace {

// An interface that exists but finds no device.
class DevicelessInterface final : public rhi::RenderInterface {
public:
    // Returning null here is what separates "no device" from "no interface", where the factory
    // itself yields null.
    std::unique_ptr<rhi::RenderDevice> createDevice(const std::string&) override { return nullptr; }
    const std::vector<std::string>& getDeviceNames() const override { return names; }
    const rhi::RenderInterfaceCapabilities& getCapabilities() const override { return capabilities; }
    std::vector<std::string> names;
    rhi::RenderInterfaceCapabilities capabilities;
};

// Each test gets a fresh fixture and so its own scratch folder. The tests replace the
// application's loader and factory hooks before calling set-up, which lets it fail at a chosen
// step without graphics hardware.
class ApplicationSetupTest : public testing::Test {
protected:
    void SetUp() override {
        // No display here: windows are asked of SDL's display-less driver, which refuses
        // the Vulkan windows the renderer wants, so set-up carries on without a window.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    // Shuts down what set-up started in SDL, so the next test initialises it anew.
    void TearDown() override { SDL_Quit(); }

    // Set-up in these applications finds no Vulkan interface unless the test installs another
    // factory. An empty folder is allowed and means that there is nowhere to keep the
    // configuration file.
    std::unique_ptr<Application> makeApplication(const std::filesystem::path& folder, bool fileEnabled) {
        ApplicationOptions options;
        options.dataFolder = folder;
        options.configurationFileEnabled = fileEnabled;
        auto application = std::make_unique<Application>(CoreInterface{}, options);
        application->vulkanInterfaceFactory = [] { return std::unique_ptr<rhi::RenderInterface>(); };
        return application;
    }

    // Runs set-up, returning its result and what it printed to standard error.
    static uint32_t runSetup(Application& application, std::string& errors) {
        // The capture has to be closed by GetCapturedStderr before another may start, so both ends
        // are kept in this helper. `errors` is overwritten on each call.
        testing::internal::CaptureStderr();
        const uint32_t result = application.setup(0);
        errors = testing::internal::GetCapturedStderr();
        return result;
    }

    // Reads in binary so the bytes compare exactly. A file that cannot be opened gives an empty
    // string.
    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    static std::vector<uint8_t> digestOf(const std::filesystem::path& path) {
        const std::string bytes = readFile(path);
        // The span points into `bytes`, which lives until the digest has been computed.
        return platform::digest_bytes(platform::DigestAlgorithm::sha256,
                                      {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    }

    test_support::ScratchFolder scratch;
};

// Runs set-up once for each way of ending without a device and checks both the code and what is
// printed.
TEST_F(ApplicationSetupTest, GraphicsApiCodes) {
    // `lines` holds the messages in the order in which they must appear; other output between them
    // is accepted.
    struct Case {
        const char* name;
        uint32_t api;
        bool deviceless;
        uint32_t result;
        std::vector<std::string> lines;
    };
    // An explicit API that yields no interface fails at once with one message. The automatic
    // choice tries Vulkan first and then D3D12, so it prints the fall-back line before the final
    // one.
    const Case cases[] = {
        {"metal",
         GraphicsAPI::Metal,
         false,
         SetupResult::GraphicsAPI,
         {"Metal is not supported on this platform. Please select a different Graphics API.\n"}},
        {"unclamped seven", 7, false, SetupResult::GraphicsAPI, {"Unknown Graphics API specified in configuration.\n"}},
        {"explicit vulkan, no interface",
         GraphicsAPI::Vulkan,
         false,
         SetupResult::NoInterface,
         {"Unable to initialize graphics API.\n"}},
        {"automatic, no interface",
         GraphicsAPI::Automatic,
         false,
         SetupResult::NoInterface,
         {"Unable to initialize a Vulkan device. Falling back to D3D12.\n", "Unable to initialize graphics API.\n"}},
        {"explicit vulkan, no device",
         GraphicsAPI::Vulkan,
         true,
         SetupResult::NoDevice,
         {"Unable to find compatible graphics device.\n"}},
        {"explicit d3d12, no interface",
         GraphicsAPI::D3D12,
         false,
         SetupResult::NoInterface,
         {"Unable to initialize graphics API.\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the file disabled nothing reads or clamps the configuration, so the value 7 set
        // below reaches set-up as it is.
        auto application = makeApplication({}, false);
        application->userConfiguration().graphicsAPI = c.api;
        if (c.deviceless) {
            application->vulkanInterfaceFactory = [] { return std::make_unique<DevicelessInterface>(); };
        }
        std::string errors;
        EXPECT_EQ(runSetup(*application, errors), c.result);
        // Each search starts where the previous line was found, which enforces the order. Once a
        // line is not found, the position is npos and the later lines fail as well.
        size_t position = 0;
        for (const std::string& line : c.lines) {
            position = errors.find(line, position);
            EXPECT_NE(position, std::string::npos) << line << " in " << errors;
        }
        EXPECT_EQ(internals(*application).device, nullptr);
        // Ending is allowed after a set-up that failed.
        application->end();
    }
}

// A build with compiler libraries loads them before anything else, whichever API is to be
// tried: a failure ends set-up with code 1 before the configuration is read or any interface is
// asked for.
TEST_F(ApplicationSetupTest, CompilerLibrariesThatFailToLoadEndSetUpFirstWhateverTheApi) {
    const std::pair<const char*, uint32_t> apis[] = {{"vulkan", GraphicsAPI::Vulkan},
                                                     {"automatic", GraphicsAPI::Automatic},
                                                     {"d3d12", GraphicsAPI::D3D12},
                                                     {"metal", GraphicsAPI::Metal}};
    for (const auto& [name, api] : apis) {
        SCOPED_TRACE(name);
        // A folder for each API, so a configuration file written in one round could not affect the
        // check in another.
        const std::filesystem::path folder = scratch / name;
        auto application = makeApplication(folder, true);
        application->userConfiguration().graphicsAPI = api;
        int loads = 0, interfaces = 0;
        application->compilerLibraryLoader = [&] {
            loads++;
            return false;
        };
        application->vulkanInterfaceFactory = [&] {
            interfaces++;
            return std::unique_ptr<rhi::RenderInterface>();
        };
        // The copy shares the same counter, so `interfaces` counts requests for either API.
        application->d3d12InterfaceFactory = application->vulkanInterfaceFactory;
        std::string errors;
        EXPECT_EQ(runSetup(*application, errors), SetupResult::CompilerLibraries);
        // Compares the whole output, so a message from a later step would fail the test too.
        EXPECT_EQ(errors,
                  "Failed to load dynamic libraries. Make sure the dependencies are next to the Plugin's DLL.\n");
        EXPECT_EQ(loads, 1);
        EXPECT_EQ(interfaces, 0);
        EXPECT_FALSE(std::filesystem::exists(folder / "lantern.json")) << "the configuration step did not run";
        EXPECT_EQ(internals(*application).interpreter, nullptr);
        application->end();
    }
}

TEST_F(ApplicationSetupTest, CompilerLibrariesLoadOncePerSetUpBeforeTheConfigurationIsRead) {
    const std::filesystem::path file = scratch / "lantern.json";
    auto application = makeApplication(scratch.path(), true);
    // Gets one entry for each load: its length gives the number of loads, its values whether the
    // configuration file was there already.
    std::vector<bool> fileExistedAtLoad;
    application->compilerLibraryLoader = [&] {
        fileExistedAtLoad.push_back(std::filesystem::exists(file));
        return true;
    };
    std::string errors;
    EXPECT_EQ(runSetup(*application, errors), SetupResult::NoInterface) << "set-up went on past the libraries";
    EXPECT_TRUE(std::filesystem::exists(file));
    // The second set-up on the same application loads the libraries again. By then the first one
    // has written the file, hence false followed by true.
    EXPECT_EQ(runSetup(*application, errors), SetupResult::NoInterface);
    EXPECT_EQ(fileExistedAtLoad, (std::vector<bool>{false, true})) << "loaded before the first file was written";
    application->end();
}

// F1 in developer mode while the application holds no present queue (before set-up, after a
// set-up that failed, between `end` and destruction) is taken and does nothing.
TEST_F(ApplicationSetupTest, TheInspectorKeyWithoutARendererIsTakenAndDoesNothing) {
    auto application = makeApplication({}, false);
    application->userConfiguration().developerMode = true;
    SDL_Event f1 = {};
    f1.type = SDL_KEYDOWN;
    f1.key.keysym.scancode = SDL_SCANCODE_F1;
    // Sends the key along three ways: the SDL filter, the window-message filter and the toggle
    // itself. The filters must return true, which keeps the key from being handled elsewhere,
    // while nothing is printed and the inspector stays closed.
    auto pressF1 = [&](const char* when) {
        SCOPED_TRACE(when);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(application->sdlEventFilter(&f1));
        EXPECT_TRUE(application->windowMessageFilter(0x100, 0x70, 0));
        application->toggleInspector(0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_FALSE(internals(*application).inspectorOpened);
    };
    pressF1("before set-up");
    std::string errors;
    // ASSERT, because the next step depends on a set-up that has really failed.
    ASSERT_EQ(runSetup(*application, errors), SetupResult::NoInterface);
    pressF1("after a failed set-up");
    application->end();
    pressF1("between end and destruction");
}

TEST_F(ApplicationSetupTest, FirstRunWritesAConfigurationFile) {
    // The "data" folder does not exist beforehand, so this also shows that it gets created.
    auto application = makeApplication(scratch.path() / "data", true);
    std::string errors;
    runSetup(*application, errors);
    const std::filesystem::path file = scratch.path() / "data" / "lantern.json";
    ASSERT_TRUE(std::filesystem::exists(file));
    UserConfiguration loaded;
    std::ifstream in(file);
    // Loads the file with the configuration's own reader, so the test depends on the values and
    // not on the layout of the text.
    EXPECT_TRUE(loaded.load(in));
    EXPECT_EQ(loaded, UserConfiguration());
}

TEST_F(ApplicationSetupTest, ReadConfigurationIsClamped) {
    std::filesystem::create_directories(scratch.path());
    // The temporary stream is destroyed at the end of the statement, which writes out and closes
    // the file before the application reads it.
    std::ofstream(scratch / "lantern.json")
        << R"({"configuration": {"resolutionMultiplier": 40.0, "graphicsAPI": "Metal", "developerMode": true}})";
    auto application = makeApplication(scratch.path(), true);
    std::string errors;
    runSetup(*application, errors);
    // 40 is above the upper limit and comes back as 32, while the valid developer mode value is
    // taken over unchanged.
    EXPECT_EQ(application->userConfiguration().resolutionMultiplier, 32.0);
    EXPECT_TRUE(application->userConfiguration().developerMode);
    // An out-of-range number is corrected without the file counting as damaged, so a save would
    // not move it aside.
    EXPECT_EQ(internals(*application).damagedConfigurationKept, false);
}

TEST_F(ApplicationSetupTest, DamagedFileIsKeptUntouchedAndMovedAsideOnSave) {
    const std::filesystem::path file = scratch / "lantern.json";
    // The text is well-formed JSON, but developerMode is a number here where the reader's valid
    // example has true.
    const std::string damaged = R"({"configuration": {"developerMode": 1, "resolution": "Manual"}})";
    std::ofstream(file) << damaged;
    // The digest taken before set-up shows below that reading a damaged file does not rewrite it.
    const std::vector<uint8_t> before = digestOf(file);

    auto application = makeApplication(scratch.path(), true);
    std::string errors;
    runSetup(*application, errors);
    EXPECT_NE(errors.find("JSON parsing error: "), std::string::npos) << errors;
    EXPECT_NE(errors.find(file.string()), std::string::npos) << errors;
    // A failed read leaves the defaults as a whole and not a mixture of read and default values.
    EXPECT_EQ(application->userConfiguration(), UserConfiguration());
    EXPECT_EQ(digestOf(file), before);

    application->userConfiguration().developerMode = true;
    // The first save moves the damaged text to the ".damaged" name before the new file takes its
    // place, so the user's text is not lost.
    EXPECT_TRUE(application->saveConfiguration());
    EXPECT_EQ(readFile(scratch / "lantern.json.damaged"), damaged);
    UserConfiguration saved;
    std::ifstream in(file);
    ASSERT_TRUE(saved.load(in));
    EXPECT_TRUE(saved.developerMode);

    // Later saves replace the file in place; the moved copy stays.
    EXPECT_TRUE(application->saveConfiguration());
    EXPECT_EQ(readFile(scratch / "lantern.json.damaged"), damaged);
    // A numbered name would mean that the second save had moved a file aside again.
    EXPECT_FALSE(std::filesystem::exists(scratch / "lantern.json.damaged-1"));
}

TEST_F(ApplicationSetupTest, SaveFailureIsReportedAndLeavesNoSibling) {
    auto application = makeApplication(scratch.path(), true);
    std::filesystem::create_directories(scratch / "lantern.json");  // a folder cannot be replaced by a file
    testing::internal::CaptureStderr();
    // The folder in the file's place makes the final replacement fail, after the new text has its
    // own temporary name.
    EXPECT_FALSE(application->saveConfiguration());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Failed to save the configuration file"), std::string::npos) << errors;
    // The temporary ".new" file has to be removed when the replacement fails.
    EXPECT_FALSE(std::filesystem::exists(scratch / "lantern.json.new"));
}

TEST_F(ApplicationSetupTest, AFolderThatCannotBeMadeIsReportedOnceUntilASaveSucceeds) {
    const std::filesystem::path folder = scratch / "data";
    // Construction already makes the data folder, which is why the test has to remove it before
    // putting a file in its place.
    auto application = makeApplication(folder, true);
    // The folder went away during the run and a file took its place.
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    // Checks the result of one save and returns what it printed, so the calls below can tell a
    // reported failure from a silent one.
    auto saveAndCapture = [&](bool expected) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(application->saveConfiguration(), expected);
        return testing::internal::GetCapturedStderr();
    };

    const std::string first = saveAndCapture(false);
    EXPECT_NE(first.find("Failed to create the data folder " + folder.string()), std::string::npos) << first;
    EXPECT_EQ(saveAndCapture(false), "");  // tried again at every applied change: told once

    std::filesystem::remove(folder);
    // The save makes the folder again by itself. Its success also ends the silence, so the next
    // failure is reported once more.
    EXPECT_EQ(saveAndCapture(true), "");
    EXPECT_TRUE(std::filesystem::exists(folder / "lantern.json"));
    // A later failure is news again.
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    EXPECT_NE(saveAndCapture(false).find("Failed to create the data folder"), std::string::npos);
}

// Two separate reasons for having no file: it is switched off, or there is no folder to put it in.
// Saving returns false in both cases.
TEST_F(ApplicationSetupTest, NothingIsReadOrWrittenWithoutAFileOrFolder) {
    auto disabled = makeApplication(scratch.path(), false);
    std::string errors;
    runSetup(*disabled, errors);
    EXPECT_FALSE(disabled->saveConfiguration());
    EXPECT_FALSE(std::filesystem::exists(scratch / "lantern.json"));

    auto noFolder = makeApplication({}, true);
    noFolder->userConfiguration().graphicsAPI = 7;  // left unclamped: no file was read
    EXPECT_EQ(runSetup(*noFolder, errors), SetupResult::GraphicsAPI);
    EXPECT_EQ(noFolder->userConfiguration().graphicsAPI, 7u);
    EXPECT_FALSE(noFolder->saveConfiguration());
}

TEST_F(ApplicationSetupTest, DataFolderUnderTheUserDataFolder) {
    // Set before the application is built, because the constructor works out the data folder from
    // it.
    setenv("XDG_DATA_HOME", scratch.path().c_str(), 1);
    ApplicationOptions options;
    options.dataFolderInLocalAppData = true;
    // A folder given here has no effect while the user data folder is asked for.
    options.dataFolder = "/ignored";
    Application application(CoreInterface{}, options);
    EXPECT_EQ(internals(application).dataFolder, scratch / "lantern");
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "lantern"));
    // The environment belongs to the whole process, so the variable is removed again for the tests
    // that follow.
    unsetenv("XDG_DATA_HOME");
}

TEST_F(ApplicationSetupTest, UncreatableDataFolderThrows) {
    std::ofstream(scratch / "file") << "x";
    ApplicationOptions options;
    // The parent is an ordinary file, so no directory can be made below it.
    options.dataFolder = scratch / "file" / "data";
    try {
        Application application(CoreInterface{}, options);
        // Reached just when the constructor returns normally, which is the failure this test looks
        // for.
        ADD_FAILURE() << "constructed";
    } catch (const std::filesystem::filesystem_error& error) {
        EXPECT_NE(std::string(error.what()).find("cannot create directories"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace Lantern
