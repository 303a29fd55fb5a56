/*
 * Checks a store that keeps settings as one flat JSON object whose keys are JSON pointers. The
 * cases cover how dotted keys turn into pointers, what a store holds after it is built from a
 * path, and what the typed setters leave in it, all read back through flat_copy.
 */
#include "port/options/json_config.h"

#include <gtest/gtest.h>

#include "tests/support/guest_harness/scratch_folder.h"

namespace velkor::options {
namespace {

TEST(JsonConfig, DottedKeysBecomeJsonPointers) {
    EXPECT_EQ(JsonConfig::pointer_of("vsync"), "/vsync");
    EXPECT_EQ(JsonConfig::pointer_of("controllerPaks.3"), "/controllerPaks/3");
    EXPECT_EQ(JsonConfig::pointer_of("a.b.c"), "/a/b/c");
}

TEST(JsonConfig, StoresWithoutAReadableFileStartEmpty) {
    test_support::ScratchFolder scratch;
    std::filesystem::create_directory(scratch / "folder.json");
    for (std::string path :
         {std::string("None"), (scratch / "absent.json").string(), (scratch / "folder.json").string()}) {
        SCOPED_TRACE(path);
        JsonConfig store(path);
        EXPECT_TRUE(store.new_instance());
        EXPECT_EQ(store.flat_copy(), nlohmann::json::object());
    }
}

TEST(JsonConfig, AFileIsReadFlattened) {
    test_support::ScratchFolder scratch;
    auto path = scratch.write("config.json", R"({"vsync": false, "controllerPaks": [1, 0]})");
    JsonConfig store(path.string());
    EXPECT_FALSE(store.new_instance());
    // Each array element gets its own entry, with its index ending the pointer.
    EXPECT_EQ(store.flat_copy(),
              (nlohmann::json{{"/vsync", false}, {"/controllerPaks/0", 1}, {"/controllerPaks/1", 0}}));
}

TEST(JsonConfig, AnUnparsableFileGivesAnEmptyStore) {
    test_support::ScratchFolder scratch;
    JsonConfig store(scratch.write("config.json", "{\"vsync\": ").string());
    // The file was found, so this is no new instance although the store is empty.
    EXPECT_FALSE(store.new_instance());
    EXPECT_EQ(store.flat_copy(), nlohmann::json::object());
}

TEST(JsonConfig, SettersStoreTypedValuesUnderThePointer) {
    JsonConfig store("None");
    store.set_int("windowWidth", 800);
    store.set_int("windowWidth", 1024);
    store.set_bool("controllerPaks.0", true);
    store.set_float("uiScale", 0.8f);
    nlohmann::json flat = store.flat_copy();
    // Four calls give three entries, because the second windowWidth replaces the first.
    EXPECT_EQ(flat.size(), 3u);
    EXPECT_TRUE(flat["/windowWidth"].is_number_integer());
    EXPECT_EQ(flat["/windowWidth"], 1024);
    EXPECT_EQ(flat["/controllerPaks/0"], true);
    EXPECT_TRUE(flat["/uiScale"].is_number_float());
    // 0.8f widened to double is about 0.800000012, not 0.8, so the expected value is widened the
    // same way.
    EXPECT_EQ(flat["/uiScale"].get<double>(), static_cast<double>(0.8f));
}

}  // namespace
}  // namespace velkor::options
