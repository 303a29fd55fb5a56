// The configuration store behind the options file. It keeps every value under a JSON pointer,
// so that setting one option never disturbs another and the saved file is rebuilt from scratch
// as nested objects. Reading is forgiving: a store that cannot read its file starts empty.
#include "port/options/json_config.h"

#include <filesystem>
#include <fstream>
#include <utility>

namespace velkor::options {

JsonConfig::JsonConfig(std::string path) : path_(std::move(path)) { reload(); }

void JsonConfig::reload() {
    flat_ = nlohmann::json::object();
    if (path_ == "None" || !std::filesystem::exists(path_) || !std::filesystem::is_regular_file(path_)) {
        new_instance_ = true;
        return;
    }
    std::ifstream file(path_);
    nested_ = nlohmann::json::parse(file, nullptr, /*allow_exceptions=*/false);
    if (!nested_.is_discarded()) flat_ = nested_.flatten();
}

std::string JsonConfig::pointer_of(std::string_view dotted_key) {
    std::string pointer = "/";
    for (char c : dotted_key) pointer += (c == '.') ? '/' : c;
    return pointer;
}

void JsonConfig::set_bool(std::string_view key, bool value) { flat_[pointer_of(key)] = value; }

void JsonConfig::set_int(std::string_view key, std::int64_t value) { flat_[pointer_of(key)] = value; }

void JsonConfig::set_float(std::string_view key, float value) { flat_[pointer_of(key)] = static_cast<double>(value); }

}  // namespace velkor::options
