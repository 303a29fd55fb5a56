// The process scan. Program names are compared with the product word without regard to
// letter case over the word's length, so "velkorzenvaroriginal" counts as well as the
// programs' own spelling; the scanning process itself never counts.
#include "tools/shared/product_processes.h"

#include <string_view>

#include "platform/process_list.h"
#include "platform/running_program.h"

namespace velkor::tools {

namespace {

bool begins_with_product_word(std::string_view name) {
    constexpr std::string_view kWord = "velkor";
    if (name.size() < kWord.size()) return false;
    for (std::size_t i = 0; i < kWord.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kWord[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<bool> other_product_process_running() {
    std::optional<std::vector<platform::RunningProcess>> processes = platform::running_processes();
    if (!processes) return std::nullopt;
    const std::uint32_t self = platform::current_process_id();
    for (const platform::RunningProcess& process : *processes) {
        if (process.id != self && begins_with_product_word(process.program_name)) return true;
    }
    return false;
}

}  // namespace velkor::tools
