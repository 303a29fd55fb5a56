/*
 * Checks how launch arguments are parsed by turning each result into one line of text. A table
 * pairs argument lists with either that line or the sentence of the failure, so accepted and
 * refused lines are compared in the same way. A separate test covers the scan for batch options,
 * which has to work on lines the parser refuses.
 */
#include "tools/shared/launch_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/programs/failure_text.h"

namespace velkor::tools {
namespace {

// The options as one line of text: what was set, in a fixed order.
std::string described(const LaunchOptions& o) {
    // Each part but the last, "batch", ends in a space, so expected lines without a batch option
    // keep a trailing space, as in "remaster ".
    std::string text;
    auto path = [&](const char* name, const std::optional<std::filesystem::path>& value) {
        if (value) text += std::string(name) + "=" + value->string() + " ";
    };
    path("directory", o.application_folder);
    path("data", o.data_folder);
    path("rom", o.rom);
    if (o.edition != Edition::not_given) text += o.edition == Edition::original ? "original " : "remaster ";
    if (o.install) text += "install ";
    if (o.preflight) text += "preflight ";
    if (o.verify_application) text += "verify-application ";
    if (o.verify_rollback_helper) text += "verify-rollback-helper ";
    if (o.no_shortcut) text += "no-shortcut ";
    // Derived from the other options: the table expects it with install, preflight and both verify
    // options, but not with no-shortcut.
    if (o.batch()) text += "batch";
    return text;
}

std::string outcome(const std::vector<std::string>& arguments) {
    std::string text;
    // The text is assigned only if parsing succeeds, so after a failure it is still empty and the
    // sentence is returned instead.
    std::string failure = test_support::failure_text([&] { text = described(parse_launch_options(arguments)); });
    return failure.empty() ? text : failure;
}

TEST(LaunchOptions, Table) {
    // Relative values are resolved against the working directory, so "saves" becomes this path
    // plus "/saves".
    const std::string here = std::filesystem::current_path().string();
    // When an option is repeated, the last value wins. An empty edition gets the edition sentence,
    // but an empty rom path counts as an unknown option, just like a missing value.
    struct Case {
        std::vector<std::string> arguments;
        std::string outcome;
    } cases[] = {
        {{}, ""},
        {{"--install", "--rom", "/roms/./a/../velkor.z64"}, "rom=/roms/velkor.z64 install batch"},
        {{"--data-dir", "saves", "--directory", "/opt/velkor/"}, "directory=/opt/velkor/ data=" + here + "/saves "},
        {{"--edition", "original", "--edition", "remaster"}, "remaster "},
        {{"--rom", "/a", "--rom", "/b"}, "rom=/b "},
        {{"--preflight"}, "preflight batch"},
        {{"--verify-application"}, "verify-application batch"},
        {{"--verify-rollback-helper"}, "verify-rollback-helper batch"},
        {{"--no-shortcut"}, "no-shortcut "},
        {{"--edition", "Remaster"}, "Choose original or remaster."},
        {{"--edition", ""}, "Choose original or remaster."},
        {{"--edition"}, "Unknown launch option."},
        {{"--rom"}, "Unknown launch option."},
        {{"--install", "--data-dir"}, "Unknown launch option."},
        {{"--install", "--rom", ""}, "Unknown launch option."},
        {{"--INSTALL"}, "Unknown launch option."},
        {{"--install=yes"}, "Unknown launch option."},
        {{"-install"}, "Unknown launch option."},
        {{"/roms/velkor.z64"}, "Unknown launch option."},
        {{""}, "Unknown launch option."},
        // A value is taken as it stands, even when it looks like an option.
        {{"--rom", "--install"}, "rom=" + here + "/--install "},
    };
    for (const Case& c : cases) {
        std::string line;
        // Brackets make empty arguments visible in the trace: "--rom" followed by an empty string
        // shows as [--rom][].
        for (const std::string& argument : c.arguments) line += "[" + argument + "]";
        SCOPED_TRACE(line);
        EXPECT_EQ(outcome(c.arguments), c.outcome);
    }
}

TEST(LaunchOptions, ABatchRunIsSeenEvenWhenTheLineDoesNotParse) {
    // The unknown option comes first, so a scan that stopped at it would miss the batch option
    // behind it.
    EXPECT_TRUE(asks_for_batch_run(std::vector<std::string>{"--bogus", "--verify-application"}));
    EXPECT_FALSE(asks_for_batch_run(std::vector<std::string>{"--no-shortcut", "--rom", "/r"}));
}

}  // namespace
}  // namespace velkor::tools
