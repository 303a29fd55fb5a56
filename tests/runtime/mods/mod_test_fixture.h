#pragma once
// A fresh mod system for one test (see tests/support/formats/mod_system.h), and what the tests say of
// the mods it opens and loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/mods/mod_registry.h"
#include "tests/support/formats/mod_system.h"

namespace mods_test {

using test_support::kModLoadAddress;
using test_support::kTestGameId;
using test_support::test_rom;

class ModSystemTest : public ::testing::Test, protected test_support::ModSystem {
protected:
    // Scans the mods folder, expecting every mod to open, and applies the saved list.
    void scan_expecting_no_failures() {
        std::vector<runtime::mods::ModOpenErrorDetails> failures = registry_.scan_mod_folder(mods_folder());
        for (const auto& failure : failures) {
            ADD_FAILURE() << failure.mod_path << ": " << runtime::mods::mod_open_error_to_string(failure.error) << " ("
                          << failure.error_param << ")";
        }
        registry_.apply_saved_mod_list();
    }
};

// Every failure of a load as one line each, for a test's message.
inline std::string describe(const std::vector<runtime::mods::ModLoadErrorDetails>& failures) {
    std::string text;
    for (const auto& failure : failures) {
        text += failure.mod_id + ": " + runtime::mods::mod_load_error_to_string(failure.error) + " (" +
                failure.error_param + ")\n";
    }
    return text;
}

}  // namespace mods_test
