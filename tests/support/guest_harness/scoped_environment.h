#pragma once
// Environment variables set or removed for one test and put back as they were when it ends.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

namespace scoped_environment_detail {
#ifdef _WIN32
// Windows has no setenv; an empty value given to _putenv_s removes the variable.
inline void set(const char* name, const char* value) { ::_putenv_s(name, value); }
inline void unset(const char* name) { ::_putenv_s(name, ""); }
#else
inline void set(const char* name, const char* value) { ::setenv(name, value, 1); }
inline void unset(const char* name) { ::unsetenv(name); }
#endif
}  // namespace scoped_environment_detail

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                scoped_environment_detail::set(it->first.c_str(), it->second->c_str());
            } else {
                scoped_environment_detail::unset(it->first.c_str());
            }
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    ScopedEnvironment& set(const std::string& name, const std::string& value) {
        save(name);
        scoped_environment_detail::set(name.c_str(), value.c_str());
        return *this;
    }
    ScopedEnvironment& unset(const std::string& name) {
        save(name);
        scoped_environment_detail::unset(name.c_str());
        return *this;
    }

private:
    void save(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace test_support
