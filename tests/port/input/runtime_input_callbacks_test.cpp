// The runtime's input callbacks over the input system: the guest's motor through the real OS
// entries reaching a virtual pad's motor on the injected 100 ms refresh, the device
// information per port, and the guest reading the pads through osContStartReadData and
// osContGetReadData.
#include "port/input/runtime_input_callbacks.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <climits>
#include <thread>

#include "port/diagnostic_record.h"
#include "port/native_input.h"
#include "port/play_instrumentation.h"
#include "port/play_trace/scripted_controllers.h"
#include "port/play_trace/scripted_input.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"
#include "runtime/entries/os_entries.h"
#include "runtime/hardware/controllers.h"
#include "tests/port/input/input_devices_fixture.h"
#include "tests/support/guest_harness/guest_thread_runner.h"

namespace {

using namespace velkor::input;
using test_support::GuestThreadRunner;
using test_support::RumbleCall;
using test_support::VirtualPad;
using test_support::VirtualPadShape;

// The device information is one 64-bit value: the controller in the low half and the accessory in
// the high half. A controller with a Rumble Pak is therefore 0x0000000100000001.
constexpr std::uint64_t kController = 1;
constexpr std::uint64_t kRumblePak = 1ull << 32;
constexpr std::uint64_t kControllerPak = 2ull << 32;

// The Controller Pak query is installed as a plain function, which cannot capture anything, so its
// answer is kept in a global. The fixture resets it for each test.
bool g_pak_image = false;
bool pak_image() { return g_pak_image; }

runtime::InputCallbacks port_callbacks() {
    return {nullptr, velkor::get_n64_input, velkor::set_rumble, velkor::get_controller_info};
}

// Almost everything set up here is state of the whole process: callbacks, seams, preferences,
// rumble flags and scripted input. The destructor has to undo each of them, or it would leak into
// the next test.
class RuntimeInputCallbacks : public test_support::InputDevicesTest {
protected:
    RuntimeInputCallbacks() {
        guestos::reset_controllers();
        guestos::set_input_callbacks(port_callbacks());
        // The lambda asks for the current system at each call and does not keep a pointer, so a
        // test that replaces the system with make_system has its reads served by the new one.
        velkor::install_native_input_seam(
            {nullptr, [] { return static_cast<velkor::ControllerSource*>(current_system()); }});
        velkor::install_play_instrumentation({&scripted_controllers_, nullptr});
        velkor::set_controller_pak_query(pak_image);
        g_pak_image = false;
        // Chooses a Rumble Pak for port 0 and nothing for the others. Without this choice the
        // guest would find no motor there.
        velkor::set_accessory_preferences({1, 0, 0, 0});
        // The system's clock is `ticks_`, so refresh times are exact and stand still until a test
        // moves them. The function belongs to this one system; a test that makes another has to
        // set it again.
        system_->set_rumble_ticks([this] { return ticks_; });
    }
    ~RuntimeInputCallbacks() override {
        velkor::install_native_input_seam({});
        velkor::install_play_instrumentation({});
        guestos::reset_controllers();
        velkor::set_controller_pak_query(nullptr);
        velkor::set_accessory_preferences({0, 0, 0, 0});
        for (int port = 0; port < 4; ++port) velkor::set_rumble(port, false);
        velkor::set_rumble_capable({false, false, false, false});
        // A port that stays named would give the guest an additional controller in later tests.
        for (velkor::ScriptedInputState& state : velkor::scripted_input_states()) {
            state.named = false;
            state.buttons = 0;
            state.x = 0.0f;
            state.y = 0.0f;
            state.expiry_ms = 0;
        }
    }

    // Runs `body` on a guest thread of a fresh guest machine until it returns.
    void run_guest(const std::function<void(std::uint8_t*, runtime::GuestCpuContext*)>& body) {
        // `body` works through references to the caller's locals, which are ready once run
        // returns. The guest thread must park at its end for the run to finish. If the run fails,
        // ASSERT_TRUE leaves only this helper and the caller goes on with whatever its locals
        // hold.
        GuestThreadRunner runner;
        std::uint32_t thread = runner.create_thread(1, 10, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            body(rdram, ctx);
            runner.finish_and_park(rdram);
        });
        ASSERT_TRUE(runner.run({thread}));
    }

    // osMotorInit on channel 0, then the motor on or off; the two results.
    std::pair<std::int32_t, std::int32_t> guest_motor(bool on) {
        // Starts from values no test expects, so a guest thread that never ran cannot pass for a
        // success.
        std::pair<std::int32_t, std::int32_t> results{-1, -1};
        run_guest([&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            constexpr std::uint32_t kQueue = 0x80200000;
            constexpr std::uint32_t kPak = 0x80200100;
            // The init has to come first, as it fills in the structure at kPak that the motor call
            // takes. Each call of guest_motor gets a new guest machine, so the init is repeated
            // even when the motor is only being switched off.
            results.first = static_cast<std::int32_t>(
                runtime::GuestCall(rdram, ctx).u32(kQueue).u32(kPak).s32(0).call(guestos::osMotorInit));
            results.second = static_cast<std::int32_t>(
                runtime::GuestCall(rdram, ctx).u32(kPak).u32(on ? 1 : 0).call(guestos::motor_control));
        });
        return results;
    }

    // Moves the clock and gives the system one chance to refresh; whether it does depends on the
    // 100 ms since the last one.
    void refresh_at(std::uint64_t ticks) {
        ticks_ = ticks;
        system_->update_rumble();
    }

    // In milliseconds. The tests begin their refreshes at 1000, so their later times count from
    // there: 1099 is still too early and 1100 is due.
    std::uint64_t ticks_ = 1000;
    // A play run's part of the reads: the ports the scripted-input states name.
    velkor::ScriptedControllers scripted_controllers_{velkor::scripted_input_states(), velkor::scripted_input_now_ms,
                                                      velkor::print_record};
};

TEST_F(RuntimeInputCallbacks, TheGuestsMotorRunsThePadsMotorOnTheRefresh) {
    VirtualPad pad({});
    pump();
    refresh_at(1000);  // learns that port 0 can rumble; the motor is off
    EXPECT_TRUE(velkor::rumble_capable(0));
    EXPECT_EQ(velkor::get_controller_info(0), kController | kRumblePak);

    EXPECT_EQ(guest_motor(true), std::make_pair(0, 0));
    // The guest's call only records the request. The pad's motor follows at the next refresh,
    // which is why the two are checked apart.
    EXPECT_TRUE(velkor::rumble_requested(0));
    refresh_at(1099);
    EXPECT_EQ(pad.rumble_calls(), std::vector<RumbleCall>{}) << "99 ms after the last refresh: none yet";
    refresh_at(1100);
    EXPECT_EQ(pad.rumble_calls(), (std::vector<RumbleCall>{{0xA000, 0xA000}}));

    EXPECT_EQ(guest_motor(false), std::make_pair(0, 0));
    EXPECT_FALSE(velkor::rumble_requested(0));
    // Only 50 ms after the refresh at 1100, so the request to stop has to wait until 1200.
    refresh_at(1150);
    EXPECT_EQ(pad.rumble_calls().size(), 1u);
    refresh_at(1200);
    EXPECT_EQ(pad.rumble_calls(), (std::vector<RumbleCall>{{0xA000, 0xA000}, {0, 0}})) << "the first refresh after off";
}

// SDL ends a rumble when its duration runs out: each refresh re-arms it for 250 ms, so the motor
// runs for as long as the refreshes come and stops by itself once they stop.
TEST_F(RuntimeInputCallbacks, EachRefreshReArmsTheMotorForAWindowThatEnds) {
    VirtualPad pad({});
    pump();
    refresh_at(1000);
    ASSERT_EQ(guest_motor(true), std::make_pair(0, 0));
    using Clock = std::chrono::steady_clock;
    // 600 ms of real time is more than two windows of 250 ms, so a motor that was not re-armed
    // would stop inside the loop and show up as a second call.
    auto until = Clock::now() + std::chrono::milliseconds(600);
    while (Clock::now() < until) {
        // Two clocks run here. The injected one jumps 100 ms on each pass, so each pass refreshes,
        // while SDL measures the rumble window in real time, of which a pass takes about 20 ms.
        refresh_at(ticks_ + 100);
        SDL_PumpEvents();  // SDL ends expired rumbles here
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One call in all: SDL passes a rumble on to the device only when its strength changes, and a
    // repeat with the same strength just extends the time.
    EXPECT_EQ(pad.rumble_calls(), (std::vector<RumbleCall>{{0xA000, 0xA000}})) << "never stopped while refreshed";
    // Taken before the refresh, so the measured time covers the whole window and the check for at
    // least 250 ms does not depend on how long the refresh takes.
    auto last_refresh = Clock::now();
    refresh_at(ticks_ + 100);
    // The limit of five seconds keeps the test from hanging if the motor never stops; the check on
    // the calls then fails.
    while (pad.rumble_calls().size() < 2 && Clock::now() < last_refresh + std::chrono::seconds(5)) {
        SDL_PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    auto stopped_after = Clock::now() - last_refresh;
    EXPECT_EQ(pad.rumble_calls(), (std::vector<RumbleCall>{{0xA000, 0xA000}, {0, 0}}));
    EXPECT_GE(stopped_after, std::chrono::milliseconds(250));
}

TEST_F(RuntimeInputCallbacks, APadWithoutAMotorHasNoRumblePak) {
    VirtualPadShape shape;
    shape.rumble = false;
    VirtualPad pad(shape);
    pump();
    refresh_at(1000);
    EXPECT_FALSE(velkor::rumble_capable(0));
    EXPECT_EQ(velkor::get_controller_info(0), kController);
    EXPECT_EQ(guest_motor(true), std::make_pair(1, 5)) << "no accessory: the motor is never initialised";
    // A request made directly, past the guest's init, is refused too, because the port is not
    // known to have a motor.
    velkor::set_rumble(0, true);
    EXPECT_FALSE(velkor::rumble_requested(0));
}

TEST_F(RuntimeInputCallbacks, ClosingADeviceStopsItsMotor) {
    VirtualPad pad({});
    pump();
    refresh_at(1000);
    ASSERT_EQ(guest_motor(true), std::make_pair(0, 0));
    refresh_at(1100);
    // The guest's request is still on and no refresh follows, so the stop has to come from closing
    // the device itself.
    system_->close_all_devices();
    EXPECT_EQ(pad.rumble_calls(), (std::vector<RumbleCall>{{0xA000, 0xA000}, {0, 0}}));
}

TEST_F(RuntimeInputCallbacks, PortsOutsideZeroToThreeAreIgnoredBySetRumble) {
    VirtualPad pad({});
    pump();
    refresh_at(1000);
    for (int port : {-1, -4, INT_MIN, 4, INT_MAX}) velkor::set_rumble(port, true);
    for (int port = 0; port < 4; ++port) EXPECT_FALSE(velkor::rumble_requested(port)) << port;
    // A valid port still works afterwards, which shows that the falses above come from the port
    // numbers and not from a setter that ignores everything.
    velkor::set_rumble(0, true);
    EXPECT_TRUE(velkor::rumble_requested(0));
}

TEST_F(RuntimeInputCallbacks, DeviceInformationPerPort) {
    // Keyboard on port 0; a pad with a motor on port 1.
    VirtualPad pad({});
    // The keyboard keeps its default port 0, and the pad is tied to port 1 by its GUID, so the two
    // ports differ in whether they have a motor.
    InputConfiguration configuration;
    configuration.assignments[pad.guid()] = 1;
    make_system(configuration);
    // make_system has replaced the system the fixture prepared, so the new one needs its clock.
    // The update below then lets it learn that port 1 can rumble, on which the Rumble Pak row
    // depends.
    system_->set_rumble_ticks([] { return std::uint64_t{1000}; });
    pump();
    system_->update_rumble();

    struct Row {
        const char* name;
        std::array<std::int32_t, 4> preferences;
        bool pak_image;
        int port;
        std::uint64_t expected;
    };
    // Sets both inputs, the preferences and the pak image, before each query, so the rows do not
    // depend on their order.
    auto check = [](const Row& row) {
        velkor::set_accessory_preferences(row.preferences);
        g_pak_image = row.pak_image;
        EXPECT_EQ(velkor::get_controller_info(row.port), row.expected) << row.name;
    };
    // A Controller Pak needs three things: port 0, its image, and no Rumble Pak chosen. When a
    // Rumble Pak is chosen on the keyboard's port there is no accessory at all, since the keyboard
    // has no motor and the choice still rules out the Controller Pak.
    const Row with_system[] = {
        {"the keyboard's port", {0, 0, 0, 0}, false, 0, kController},
        {"Controller Pak on port 0", {0, 0, 0, 0}, true, 0, kController | kControllerPak},
        {"no Controller Pak without its image", {0, 0, 0, 0}, false, 0, kController},
        {"no Controller Pak where a Rumble Pak is chosen", {1, 0, 0, 0}, true, 0, kController},
        {"port 1 never has a Controller Pak", {0, 0, 0, 0}, true, 1, kController},
        {"Rumble Pak on the pad with a motor", {0, 1, 0, 0}, false, 1, kController | kRumblePak},
        {"an empty port", {0, 0, 1, 0}, true, 2, 0},
        {"port 4", {1, 1, 1, 1}, true, 4, 0},
        {"port -1", {1, 1, 1, 1}, true, -1, 0},
    };
    for (const Row& row : with_system) check(row);

    // The devices are closed while the system still exists, then the current system is dropped,
    // and last the fixture's own pointer is cleared so that nothing goes on using it.
    system_->close_all_devices();
    set_current_system(nullptr);
    system_ = nullptr;
    // Controller and accessory are worked out separately: without a system the low half is 0, yet
    // the Controller Pak's 2 stays in the high half.
    const Row without_system[] = {
        {"no device, the Controller Pak still there", {0, 0, 0, 0}, true, 0, kControllerPak},
        {"no device on the keyboard's port", {0, 0, 0, 0}, false, 0, 0},
        {"port 4", {0, 0, 0, 0}, true, 4, 0},
    };
    for (const Row& row : without_system) check(row);
}

// What the guest finds in its own memory after a read. `error` starts at -1, which a byte read as
// unsigned can never give, so an errno that was not read differs from an errno of 0.
struct GuestPad {
    std::uint8_t present = 0;
    std::uint16_t buttons = 0;
    int x = 0;
    int y = 0;
    int error = -1;
    bool operator==(const GuestPad&) const = default;
};

void PrintTo(const GuestPad& pad, std::ostream* out) {
    *out << "present " << int{pad.present} << " buttons " << std::hex << pad.buttons << std::dec << " stick " << pad.x
         << "," << pad.y << " errno " << pad.error;
}

TEST_F(RuntimeInputCallbacks, TheGuestReadsThePadThroughTheOsEntries) {
    VirtualPad pad({});
    InputConfiguration configuration;
    // Takes the keyboard off the ports, so the values on port 0 can come only from the pad.
    configuration.keyboard_port = kNoKeyboardPort;
    make_system(configuration);
    pump();
    EXPECT_FALSE(read(-1).connected) << "no port -1, even with the keyboard's port set to none (-1)";
    auto guest_read = [this] {
        GuestPad seen;
        run_guest([&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            constexpr std::uint32_t kQueue = 0x80200000;
            constexpr std::uint32_t kPattern = 0x80200100;
            constexpr std::uint32_t kStatus = 0x80200200;
            constexpr std::uint32_t kPads = 0x80200300;
            // The order matters: the init sets up the controllers, the start requests a read, and
            // the get copies its result into the pads at kPads.
            runtime::GuestCall(rdram, ctx).u32(kQueue).u32(kPattern).u32(kStatus).call(guestos::osContInit);
            runtime::GuestCall(rdram, ctx).u32(kQueue).call(guestos::osContStartReadData);
            runtime::GuestCall(rdram, ctx).u32(kPads).call(guestos::osContGetReadData);
            seen.present = runtime::mem_u8(rdram, kPattern);
            seen.buttons = runtime::mem_u16(rdram, kPads + guestos::kContPadButton);
            // The guest stores the stick as signed bytes. Without the cast a full left of -82,
            // stored as 0xAE, would read as 174.
            seen.x = static_cast<std::int8_t>(runtime::mem_u8(rdram, kPads + guestos::kContPadStickX));
            seen.y = static_cast<std::int8_t>(runtime::mem_u8(rdram, kPads + guestos::kContPadStickY));
            seen.error = runtime::mem_u8(rdram, kPads + guestos::kContPadErrno);
        });
        return seen;
    };

    pad.set_button(SDL_CONTROLLER_BUTTON_A, true);
    pad.set_button(SDL_CONTROLLER_BUTTON_START, true);
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pump();
    EXPECT_EQ(guest_read(), (GuestPad{0b0001, 0x9000, 82, 0, 0})) << "full right";

    pad.set_button(SDL_CONTROLLER_BUTTON_START, false);
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // up on the pad is up for the game
    pump();
    // The x axis is still at its end from the step before. The game's stick range is not a square,
    // which would give 82 on both axes, nor a circle of radius 82, which would give about 58; a
    // full diagonal lands on 69 and 69.
    EXPECT_EQ(guest_read(), (GuestPad{0b0001, 0x8000, 69, 69, 0})) << "full diagonal";
}

// With only the keyboard's port 0 and a scripted-input file that names port 1, the game's
// controller query at start-up finds two controllers, the device information gives port 1 a
// controller and no accessory, and port 1's pad reads the script's press: L and the stick three
// quarters right, 0.75 x 82 = 61.5, 61 on the gate's axis. Port 2 stays without an answer.
TEST_F(RuntimeInputCallbacks, APortTheScriptNamesIsASecondControllerForTheGuest) {
    pump();
    velkor::ScriptedInputState& second = velkor::scripted_input_states()[1];
    second.named = true;
    second.buttons = 0x0020;
    second.x = 0.75f;
    second.y = 0.0f;
    // Ten minutes ahead, so the script's press cannot expire while the guest thread runs.
    second.expiry_ms = velkor::scripted_input_now_ms() + 600'000;
    EXPECT_EQ(velkor::get_controller_info(1), kController);
    EXPECT_EQ(velkor::get_controller_info(2), 0u);

    constexpr std::uint32_t kQueue = 0x80200000;
    constexpr std::uint32_t kPattern = 0x80200100;
    constexpr std::uint32_t kStatus = 0x80200200;
    constexpr std::uint32_t kPads = 0x80200300;
    std::uint8_t present = 0;
    std::array<int, 4> status_errors{};
    GuestPad one;
    int pad_two_error = -1;
    run_guest([&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // Fills the pads with a value port 1 must not show. If its entry were left unwritten, it
        // would read as buttons 0x0808, stick 8,8 and error 8, so the expected zeros prove that it
        // was written.
        for (std::uint32_t i = 0; i < 4 * guestos::kContPadSize; ++i) runtime::write_u8(rdram, kPads + i, 0x08);
        runtime::GuestCall(rdram, ctx).u32(kQueue).u32(kPattern).u32(kStatus).call(guestos::osContInit);
        runtime::GuestCall(rdram, ctx).u32(kQueue).call(guestos::osContStartReadData);
        runtime::GuestCall(rdram, ctx).u32(kPads).call(guestos::osContGetReadData);
        present = runtime::mem_u8(rdram, kPattern);
        for (std::uint32_t port = 0; port < 4; ++port)
            status_errors[port] =
                runtime::mem_u8(rdram, kStatus + guestos::kContStatusSize * port + guestos::kContStatusErrno);
        // The pads lie one after another, so port 1's entry starts one pad size past the first and
        // port 2's starts two past.
        const std::uint32_t pad = kPads + guestos::kContPadSize;
        one.present = present;
        one.buttons = runtime::mem_u16(rdram, pad + guestos::kContPadButton);
        one.x = static_cast<std::int8_t>(runtime::mem_u8(rdram, pad + guestos::kContPadStickX));
        one.y = static_cast<std::int8_t>(runtime::mem_u8(rdram, pad + guestos::kContPadStickY));
        one.error = runtime::mem_u8(rdram, pad + guestos::kContPadErrno);
        pad_two_error = runtime::mem_u8(rdram, kPads + 2 * guestos::kContPadSize + guestos::kContPadErrno);
    });
    EXPECT_EQ(present, 0b0011);
    // Port 0 is the keyboard and port 1 the script, both without error. Ports 2 and 3 have nothing
    // behind them and report 8, no response, which agrees with the pattern 0b0011 above.
    EXPECT_EQ(status_errors, (std::array<int, 4>{0, 0, 8, 8}));
    EXPECT_EQ(one, (GuestPad{0b0011, 0x0020, 61, 0, 0}));
    EXPECT_EQ(pad_two_error, 8);
}

}  // namespace
