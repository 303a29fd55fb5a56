#pragma once
// A flat JSON configuration store: values live under JSON-pointer keys ("/controllerPaks/0")
// and are written out as nested objects.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velkor::options {

class JsonConfig {
public:
    // Takes the path and reads it; the path "None" never reads a file.
    explicit JsonConfig(std::string path);

    // Reads the file again. A missing file, a path that is not a regular file, or "None" give
    // an empty new instance; a file that does not parse gives an empty store.
    void reload();

    // `key` is dotted ("controllerPaks.0"); each part becomes one JSON-pointer element.
    void set_bool(std::string_view key, bool value);
    void set_int(std::string_view key, std::int64_t value);
    void set_float(std::string_view key, float value);

    nlohmann::json flat_copy() const { return flat_; }
    const std::string& path() const { return path_; }
    bool new_instance() const { return new_instance_; }

    // The JSON pointer of a dotted key.
    static std::string pointer_of(std::string_view dotted_key);

private:
    nlohmann::json flat_ = nlohmann::json::object();
    nlohmann::json nested_;
    std::string path_;
    bool new_instance_ = false;
    std::map<int, std::function<void(nlohmann::json&)>> upgrades_;  // no upgrades exist yet
};

}  // namespace velkor::options
