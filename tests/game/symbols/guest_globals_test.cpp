// Every global of the address home is listed in its section's table once, under its own name,
// and occupies its own bytes within its section's address space: the boot segment and the main
// section are always there, and each code overlay is loaded over the other. These tables are
// the game's one list of its globals, so a global missing from them escapes every check here.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/sections.h"

namespace game_symbols_test {
namespace {

// The first overlap among `tables`, as "a runs into b", or "" when none.
std::string first_overlap(std::initializer_list<game::GuestGlobals> tables) {
    std::vector<game::GuestGlobal> globals;
    for (game::GuestGlobals table : tables) globals.insert(globals.end(), table.begin(), table.end());
    std::sort(globals.begin(), globals.end(), [](const auto& a, const auto& b) { return a.address < b.address; });
    for (std::size_t i = 1; i < globals.size(); ++i) {
        if (globals[i - 1].end() > globals[i].address)
            return std::string(globals[i - 1].name) + " runs into " + globals[i].name;
    }
    return "";
}

struct SectionGlobals {
    const char* header;  // below game/symbols/
    game::GuestGlobals table;
};

const SectionGlobals kSections[] = {
    {"boot_segment_globals.h", game::boot_segment_globals()},
    {"main_section_globals.h", game::main_section_globals()},
    {"first_overlay_globals.h", game::first_overlay_globals()},
    {"second_overlay_globals.h", game::second_overlay_globals()},
};

// Globals declared on their own that are a field of a larger listed global: the table lists the
// larger one, which the overlap check would otherwise see the field run into.
struct Field {
    game::GuestGlobal field;
    game::GuestGlobal record;
};

const Field kFields[] = {
    {game::g_model_type5_records, game::g_instance_pools},
};

std::string header_text(const char* header) {
    std::ifstream file(std::string(VELKOR_SOURCE_DIR) + "/game/symbols/" + header);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The identifiers a header declares as `GuestGlobal name{address, width, "text"}`, each with the
// name text it gives the global.
std::map<std::string, std::string> declared_globals(const std::string& text) {
    static const std::regex kDeclaration(R"re(GuestGlobal\s+(\w+)\s*\{[^;]*?"(\w+)"\s*\})re");
    std::map<std::string, std::string> declared;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), kDeclaration); m != std::sregex_iterator(); ++m)
        declared.emplace((*m)[1].str(), (*m)[2].str());
    return declared;
}

bool is_field(const std::string& name) {
    return std::any_of(std::begin(kFields), std::end(kFields), [&](const Field& f) { return name == f.field.name; });
}

TEST(GuestGlobals, NoTwoGlobalsOfOneAddressSpaceOverlap) {
    EXPECT_EQ(
        first_overlap({game::boot_segment_globals(), game::main_section_globals(), game::first_overlay_globals()}), "");
    EXPECT_EQ(
        first_overlap({game::boot_segment_globals(), game::main_section_globals(), game::second_overlay_globals()}),
        "");
    EXPECT_GT(game::boot_segment_globals().size() + game::main_section_globals().size(), 500u);
}

TEST(GuestGlobals, TheCheckSeesAnOverlap) {
    constexpr game::GuestGlobal kPair[] = {{0x80100000u, 8, "a"}, {0x80100004u, 4, "b"}};
    EXPECT_EQ(first_overlap({kPair}), "a runs into b");
}

TEST(GuestGlobals, EachSectionHoldsOnlyItsOwnAddresses) {
    for (const game::GuestGlobal& g : game::boot_segment_globals()) {
        EXPECT_GE(g.address, game::kBootSegmentAddress) << g.name;
        EXPECT_LE(g.end(), game::kMainSectionAddress) << g.name;
    }
    for (const game::GuestGlobal& g : game::main_section_globals()) {
        EXPECT_GE(g.address, game::kMainSectionAddress) << g.name;
        EXPECT_LE(g.end(), game::kOverlayAddress) << g.name;
    }
    for (game::GuestGlobals overlay : {game::first_overlay_globals(), game::second_overlay_globals()}) {
        for (const game::GuestGlobal& g : overlay) EXPECT_GE(g.address, game::kOverlayAddress) << g.name;
    }
}

TEST(GuestGlobals, EveryDeclaredGlobalIsListedInItsSectionOnceUnderItsOwnName) {
    std::set<std::string> every_name;
    for (const SectionGlobals& section : kSections) {
        const std::map<std::string, std::string> declared = declared_globals(header_text(section.header));
        EXPECT_GT(declared.size(), 20u) << section.header << " read";
        std::map<std::string, int> listed;
        for (const game::GuestGlobal& g : section.table) {
            ++listed[g.name];
            EXPECT_TRUE(every_name.insert(g.name).second) << g.name << " is listed twice";
            EXPECT_TRUE(declared.contains(g.name)) << g.name << " is listed but not declared in " << section.header;
        }
        for (const auto& [identifier, name] : declared) {
            EXPECT_EQ(identifier, name) << "the global's name text in " << section.header;
            if (is_field(identifier)) {
                EXPECT_FALSE(listed.contains(identifier)) << identifier << " is a field and listed too";
            } else {
                EXPECT_EQ(listed[identifier], 1) << identifier << " of " << section.header << " is not listed once";
            }
        }
    }
}

TEST(GuestGlobals, AFieldLiesInsideARecordTheTablesList) {
    for (const Field& f : kFields) {
        EXPECT_GE(f.field.address, f.record.address) << f.field.name;
        EXPECT_LE(f.field.end(), f.record.end()) << f.field.name;
        const bool listed = std::any_of(std::begin(kSections), std::end(kSections), [&](const SectionGlobals& s) {
            return std::any_of(s.table.begin(), s.table.end(), [&](const game::GuestGlobal& g) {
                return g.address == f.record.address && g.width == f.record.width;
            });
        });
        EXPECT_TRUE(listed) << f.record.name;
    }
}

}  // namespace
}  // namespace game_symbols_test
