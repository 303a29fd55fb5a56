#pragma once
// Recording fakes of neighbouring guest routines that write one shared call log, so a test
// sees the order in which a routine calls them.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/guest_harness/fake_guest_function.h"

namespace test_support {

class RecordedCalls {
public:
    // A fake at `vram` whose calls go into the log under `name`, followed by its first
    // `logged_arguments` arguments as signed numbers: "name(a0,a1)".
    FakeGuestFunction& add(const std::string& name, std::uint32_t vram, int logged_arguments = 0);
    // The same with the logged text made by `describe` (for arguments in other registers).
    using Describe = std::function<std::string(std::uint8_t*, runtime::GuestCpuContext*)>;
    FakeGuestFunction& add(const std::string& name, std::uint32_t vram, Describe describe);
    FakeGuestFunction& operator[](const std::string& name) { return *fakes_.at(name); }

    const std::vector<std::string>& log() const { return log_; }
    void clear() { log_.clear(); }

    // Runs `action` whenever `name` is called, after the call is logged.
    void on(const std::string& name, std::function<void(std::uint8_t*, runtime::GuestCpuContext*)> action);

private:
    std::map<std::string, std::unique_ptr<FakeGuestFunction>> fakes_;
    std::map<std::string, std::function<void(std::uint8_t*, runtime::GuestCpuContext*)>> actions_;
    std::vector<std::string> log_;
};

}  // namespace test_support
