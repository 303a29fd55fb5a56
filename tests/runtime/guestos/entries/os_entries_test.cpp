/*
 * Checks the thin layer between guest code and the OS services: each entry takes its arguments
 * from guest registers and stack, calls one service and puts the result back into registers. The
 * fixture swaps the service table for one that records calls as text and returns fixed values.
 * call() plays the guest caller, and a case table states the expected call text and result
 * registers for each entry. Further tests compare the registered and hooked entry lists with that
 * table, and check the real address translation.
 */
#include "runtime/entries/os_entries.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/base/function_table.h"
#include "runtime/entries/os_services.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using runtime::RecompiledFunction;

// Every stand-in service records its call with its guest-level arguments in hex and returns
// these values, so the tests see both directions of the marshalling.
constexpr std::uint32_t kResult32 = 0xFFFFFFF3u;  // -13: checks sign extension into v0
// The halves are chosen to differ in their top bit: 0x01234567 stays positive when sign-extended,
// while 0x89ABCDEF becomes negative. A swapped pair or a missing extension is therefore visible.
constexpr std::uint64_t kResult64 = 0x0123456789ABCDEFull;
// Differs from the 0xAA fill used in the test of osContInit, so the written byte can be told from
// its neighbours.
constexpr std::uint8_t kPresentControllers = 0x05;

// Holds the calls in order. It is cleared before each test and before each row of the case table,
// so a leftover call cannot satisfy a later check.
std::vector<std::string> g_calls;

template <typename... Args>
void record(const char* name, Args... args) {
    std::string call = std::string(name) + "(";
    bool first = true;
    // The widening cast would turn a negative int32_t into sixteen hex digits, so the services
    // pass signed values through u32() first: -1 is then recorded as 0xFFFFFFFF. With no arguments
    // the list is empty and the text is just name().
    const std::vector<std::uint64_t> values{static_cast<std::uint64_t>(args)...};
    for (std::uint64_t value : values) {
        // The longest piece is a comma, 0x, sixteen digits and the ending zero, 20 characters in
        // all.
        char text[24];
        std::snprintf(text, sizeof(text), "%s0x%llX", first ? "" : ",", static_cast<unsigned long long>(value));
        call += text;
        first = false;
    }
    g_calls.push_back(call + ")");
}

std::uint32_t u32(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// Builds a service table whose functions only record and answer. They leave out the rdram pointer,
// a host address that changes from run to run, so the expected texts can be constants.
guestos::OsServices recording_services() {
    using std::int32_t;
    using std::uint32_t;
    using std::uint64_t;
    using std::uint8_t;
    // Designated initialisers must follow the order in which OsServices declares its members, so a
    // new service has to be added at the matching place.
    return guestos::OsServices{
        .set_vi_mode = [](const uint8_t*, uint32_t mode) { record("set_vi_mode", mode); },
        .swap_vi_buffer = [](uint32_t framebuffer) { record("swap_vi_buffer", framebuffer); },
        .set_vi_black = [](bool black) { record("set_vi_black", black ? 1u : 0u); },
        .set_vi_special_features = [](const uint8_t*,
                                      uint32_t features) { record("set_vi_special_features", features); },
        .set_vi_event = [](uint32_t q, uint32_t m, uint32_t n) { record("set_vi_event", q, m, n); },
        .get_current_framebuffer = []() -> uint32_t {
            // Services with a 32-bit result, signed or unsigned, answer with the same bits. The
            // entries are expected to sign-extend both kinds into v0.
            record("get_current_framebuffer");
            return kResult32;
        },
        .get_next_framebuffer = []() -> uint32_t {
            record("get_next_framebuffer");
            return kResult32;
        },
        .virtual_to_physical = [](uint32_t a) -> uint32_t {
            record("virtual_to_physical", a);
            return kResult32;
        },
        .get_time = []() -> uint64_t {
            record("get_time");
            return kResult64;
        },
        .get_count = []() -> uint64_t {
            // Returns the same 64 bits as get_time, but the two entries differ: osGetTime fills v0
            // and v1 with the high and low words, while osGetCount returns only the low word, in
            // v0.
            record("get_count");
            return kResult64;
        },
        .set_timer = [](uint8_t*, uint32_t t, uint64_t c, uint64_t i, uint32_t q, uint32_t m) -> int32_t {
            // The count and the interval arrive here as whole 64-bit values, so the recorded text
            // also shows whether the entry joined their halves in the right order.
            record("set_timer", t, c, i, q, m);
            return static_cast<int32_t>(kResult32);
        },
        .create_message_queue = [](uint8_t*, uint32_t q, uint32_t msg,
                                   int32_t n) { record("create_message_queue", q, msg, u32(n)); },
        .send_message = [](uint8_t*, uint32_t q, uint32_t m, int32_t f) -> int32_t {
            record("send_message", q, m, u32(f));
            return static_cast<int32_t>(kResult32);
        },
        .jam_message = [](uint8_t*, uint32_t q, uint32_t m, int32_t f) -> int32_t {
            record("jam_message", q, m, u32(f));
            return static_cast<int32_t>(kResult32);
        },
        .receive_message = [](uint8_t*, uint32_t q, uint32_t out, int32_t f) -> int32_t {
            record("receive_message", q, out, u32(f));
            return static_cast<int32_t>(kResult32);
        },
        .set_event_message = [](uint32_t e, uint32_t q, uint32_t m) { record("set_event_message", e, q, m); },
        .create_guest_thread = [](uint8_t*, uint32_t t, int32_t id, uint32_t entry, uint32_t arg, uint32_t sp,
                                  int32_t pri) { record("create_guest_thread", t, u32(id), entry, arg, sp, u32(pri)); },
        .start_guest_thread = [](uint8_t*, uint32_t t) { record("start_guest_thread", t); },
        .stop_guest_thread = [](uint8_t*, uint32_t t) { record("stop_guest_thread", t); },
        .destroy_guest_thread = [](uint8_t*, uint32_t t) { record("destroy_guest_thread", t); },
        .get_thread_priority = [](uint8_t*, uint32_t t) -> int32_t {
            record("get_thread_priority", t);
            return static_cast<int32_t>(kResult32);
        },
        .set_thread_priority = [](uint8_t*, uint32_t t, int32_t p) { record("set_thread_priority", t, u32(p)); },
        .yield_thread = [](uint8_t*) { record("yield_thread"); },
        .submit_rsp_task = [](uint8_t*, uint32_t task) { record("submit_rsp_task", task); },
        .init_controllers = [](uint8_t*, uint32_t q, uint8_t& present, uint32_t status) -> int32_t {
            // The presence byte is an output held in a host variable, so it is not recorded. A
            // test of its own checks that the entry stores it at the guest address in a1.
            record("init_controllers", q, status);
            present = kPresentControllers;
            return static_cast<int32_t>(kResult32);
        },
        .start_controller_query = [](uint32_t q) -> int32_t {
            record("start_controller_query", q);
            return static_cast<int32_t>(kResult32);
        },
        .get_controller_status = [](uint8_t*, uint32_t status) { record("get_controller_status", status); },
        .start_controller_read = [](uint32_t q) -> int32_t {
            record("start_controller_read", q);
            return static_cast<int32_t>(kResult32);
        },
        .copy_controller_pads_to_guest = [](uint8_t*, uint32_t pads) { record("copy_controller_pads_to_guest", pads); },
        .init_motor = [](uint8_t*, uint32_t q, uint32_t pak, int32_t channel) -> int32_t {
            record("init_motor", q, pak, u32(channel));
            return static_cast<int32_t>(kResult32);
        },
        .set_motor_state = [](uint8_t*, uint32_t pak, uint32_t on) -> int32_t {
            record("set_motor_state", pak, on);
            return static_cast<int32_t>(kResult32);
        },
        .stop_motor = [](uint8_t*, uint32_t pak) -> int32_t {
            record("stop_motor", pak);
            return static_cast<int32_t>(kResult32);
        },
        .set_audio_frequency = [](uint32_t f) -> uint32_t {
            record("set_audio_frequency", f);
            return kResult32;
        },
        .queue_audio_samples = [](uint8_t*, uint32_t buffer, uint32_t bytes) -> int32_t {
            record("queue_audio_samples", buffer, bytes);
            return static_cast<int32_t>(kResult32);
        },
        .pi_read_io = [](uint8_t*, uint32_t offset, uint32_t destination) -> int32_t {
            record("pi_read_io", offset, destination);
            return static_cast<int32_t>(kResult32);
        },
        .pi_start_dma = [](uint8_t*, uint32_t dir, uint32_t cart, uint32_t dram, uint32_t size, uint32_t q) -> int32_t {
            // The expected call for osPiStartDma has five arguments although the guest passes
            // seven: the first two slots, 0x80100600 and 1, do not reach the service. Direction
            // and cartridge address come from a2 and a3, the rest from the stack.
            record("pi_start_dma", dir, cart, dram, size, q);
            return static_cast<int32_t>(kResult32);
        },
    };
}

// Gives each test a guest machine of its own and puts the recording services in place of the
// process-wide table while it runs.
class OsEntries : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        guestos::os_services() = recording_services();
    }
    // The table outlives the fixture, and the address translation test at the end relies on the
    // real services, so the defaults have to be put back.
    void TearDown() override { guestos::os_services() = guestos::default_os_services(); }

    // Places the argument slots as a guest caller would: a0-a3 sign-extended, the rest on the
    // stack from sp+16; v0 and v1 start with a marker so untouched results show.
    void call(RecompiledFunction entry, const std::vector<std::uint32_t>& slots) {
        // The same context serves every call of a test, so argument registers that a row does not
        // fill keep the values of an earlier row.
        runtime::GuestCpuContext& ctx = machine_.ctx();
        // The register holds a sign-extended 64-bit value, while memory access needs the 32-bit
        // guest address.
        std::uint32_t sp = runtime::guest_address(ctx.r[runtime::kSp]);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // The first 16 bytes above sp are reserved for a0-a3 in this calling convention even
            // though they travel in registers. Slot 4 is therefore at sp+16, slot 5 at sp+20 and
            // slot 7 at sp+28.
            if (i < 4) {
                ctx.r[runtime::kA0 + i] = runtime::sign_extend(slots[i]);
            } else {
                runtime::write_u32(machine_.rdram(), sp + 16 + 4 * static_cast<std::uint32_t>(i - 4), slots[i]);
            }
        }
        // The markers are set last, just before the entry runs, so a marker found afterwards means
        // the entry left that register alone.
        ctx.r[runtime::kV0] = kUntouched;
        ctx.r[runtime::kV1] = kUntouched;
        entry(machine_.rdram(), &ctx);
    }

    // Matches none of the expected results, so an untouched register cannot be mistaken for a
    // returned value.
    static constexpr std::uint64_t kUntouched = 0x5A5A5A5A5A5A5A5Aull;
    test_support::GuestMachine machine_;
};

// One row of the table: how the guest calls an entry, what the service must receive and what the
// guest must find in v0 and v1.
struct EntryCase {
    const char* name;
    RecompiledFunction entry;
    std::vector<std::uint32_t> slots;  // a0-a3, then sp+16 onwards
    // Full text of the one expected call, in the format of record(): hex without leading zeros, so
    // the frequency 22050 appears as 0x5622.
    const char* service_call;
    // An empty value is a check too: it demands that the register still holds kUntouched. Entries
    // without a result must not disturb v0 or v1.
    std::optional<std::uint64_t> v0;
    std::optional<std::uint64_t> v1;
};

// kResult32 widened the way a guest register holds a 32-bit value: its top bit is set, so the
// upper half fills with ones.
constexpr std::uint64_t kSignExtendedResult = 0xFFFFFFFFFFFFFFF3ull;
constexpr std::uint64_t kHighWord = 0x0000000001234567ull;
// The low word has its top bit set, so it gains an upper half of ones, while the high word above
// keeps zeros.
constexpr std::uint64_t kLowWordSignExtended = 0xFFFFFFFF89ABCDEFull;

// In the osSetTimer row, 64-bit arguments take an even-aligned pair of slots, high word first.
// Slot 1 is padding, so its 0xDEADBEEF must not show up in the call. Slots 2 and 3 join to
// 0x123456789, slots 4 and 5 to 0xABCDEF012, and slots 6 and 7 are the queue and the message. The
// osViBlack row passes 0x100 to show that a non-zero value counts as true even when its low byte
// is zero.
const EntryCase kEntryCases[] = {
    // Registered at their guest addresses.
    {"osViSetMode", guestos::osViSetMode, {0x80301000}, "set_vi_mode(0x80301000)", {}, {}},
    {"osGetTime", guestos::osGetTime, {}, "get_time()", kHighWord, kLowWordSignExtended},
    {"osJamMesg",
     guestos::osJamMesg,
     {0x80100000, 0xCAFE0001, 1},
     "jam_message(0x80100000,0xCAFE0001,0x1)",
     kSignExtendedResult,
     {}},
    {"osViGetCurrentFramebuffer",
     guestos::osViGetCurrentFramebuffer,
     {},
     "get_current_framebuffer()",
     kSignExtendedResult,
     {}},
    {"osViGetNextFramebuffer", guestos::osViGetNextFramebuffer, {}, "get_next_framebuffer()", kSignExtendedResult, {}},
    {"osSpTaskStartGo", guestos::osSpTaskStartGo, {0x80200040}, "submit_rsp_task(0x80200040)", {}, {}},
    {"osViSetSpecialFeatures", guestos::osViSetSpecialFeatures, {0x42}, "set_vi_special_features(0x42)", {}, {}},
    {"osSetThreadPri", guestos::osSetThreadPri, {0x80150000, 12}, "set_thread_priority(0x80150000,0xC)", {}, {}},
    {"osContInit",
     guestos::osContInit,
     {0x80110000, 0x80110100, 0x80110200},
     "init_controllers(0x80110000,0x80110200)",
     kSignExtendedResult,
     {}},
    {"osContStartQuery",
     guestos::osContStartQuery,
     {0x80110000},
     "start_controller_query(0x80110000)",
     kSignExtendedResult,
     {}},
    {"osContGetQuery", guestos::osContGetQuery, {0x80110200}, "get_controller_status(0x80110200)", {}, {}},
    {"osContStartReadData",
     guestos::osContStartReadData,
     {0x80110000},
     "start_controller_read(0x80110000)",
     kSignExtendedResult,
     {}},
    {"osContGetReadData",
     guestos::osContGetReadData,
     {0x80110300},
     "copy_controller_pads_to_guest(0x80110300)",
     {},
     {}},
    {"motor_control",
     guestos::motor_control,
     {0x80120000, 1},
     "set_motor_state(0x80120000,0x1)",
     kSignExtendedResult,
     {}},
    {"osMotorInit",
     guestos::osMotorInit,
     {0x80110000, 0x80120000, 3},
     "init_motor(0x80110000,0x80120000,0x3)",
     kSignExtendedResult,
     {}},
    {"osMotorStop", guestos::osMotorStop, {0x80120000}, "stop_motor(0x80120000)", kSignExtendedResult, {}},
    {"osAiSetFrequency", guestos::osAiSetFrequency, {22050}, "set_audio_frequency(0x5622)", kSignExtendedResult, {}},
    {"osGetThreadPri",
     guestos::osGetThreadPri,
     {0x80150000},
     "get_thread_priority(0x80150000)",
     kSignExtendedResult,
     {}},
    {"osGetCount", guestos::osGetCount, {}, "get_count()", kLowWordSignExtended, {}},
    {"osVirtualToPhysical",
     guestos::osVirtualToPhysical,
     {0x80123456},
     "virtual_to_physical(0x80123456)",
     kSignExtendedResult,
     {}},
    {"osSetTimer",
     guestos::osSetTimer,
     {0x80130000, 0xDEADBEEF, 0x00000001, 0x23456789, 0x0000000A, 0xBCDEF012, 0x80100000, 0xCAFE0002},
     "set_timer(0x80130000,0x123456789,0xABCDEF012,0x80100000,0xCAFE0002)",
     kSignExtendedResult,
     {}},
    {"osDestroyThread", guestos::osDestroyThread, {0x80150000}, "destroy_guest_thread(0x80150000)", {}, {}},
    // Reached through the port's hooks.
    {"osCreateMesgQueue",
     guestos::osCreateMesgQueue,
     {0x80100000, 0x80100018, 8},
     "create_message_queue(0x80100000,0x80100018,0x8)",
     {},
     {}},
    {"osViBlack", guestos::osViBlack, {0x100}, "set_vi_black(0x1)", {}, {}},
    {"osViBlack off", guestos::osViBlack, {0}, "set_vi_black(0x0)", {}, {}},
    {"osSetEventMesg",
     guestos::osSetEventMesg,
     {4, 0x80100000, 0xCAFE0003},
     "set_event_message(0x4,0x80100000,0xCAFE0003)",
     {},
     {}},
    {"osViSetEvent",
     guestos::osViSetEvent,
     {0x80100000, 0xCAFE0004, 2},
     "set_vi_event(0x80100000,0xCAFE0004,0x2)",
     {},
     {}},
    {"osCreateThread",
     guestos::osCreateThread,
     {0x80150000, 7, 0x80001234, 0xABCD, 0x80160000, 5},
     "create_guest_thread(0x80150000,0x7,0x80001234,0xABCD,0x80160000,0x5)",
     {},
     {}},
    {"osStartThread", guestos::osStartThread, {0x80150000}, "start_guest_thread(0x80150000)", {}, {}},
    {"osRecvMesg",
     guestos::osRecvMesg,
     {0x80100000, 0x80100400, 1},
     "receive_message(0x80100000,0x80100400,0x1)",
     kSignExtendedResult,
     {}},
    {"osSendMesg",
     guestos::osSendMesg,
     {0x80100000, 0xCAFE0005, 0},
     "send_message(0x80100000,0xCAFE0005,0x0)",
     kSignExtendedResult,
     {}},
    {"osViSwapBuffer", guestos::osViSwapBuffer, {0x80400000}, "swap_vi_buffer(0x80400000)", {}, {}},
    {"osPiReadIo", guestos::osPiReadIo, {0x1000, 0x80100500}, "pi_read_io(0x1000,0x80100500)", kSignExtendedResult, {}},
    {"osPiStartDma",
     guestos::osPiStartDma,
     {0x80100600, 1, 0, 0x10001000, 0x80200000, 0x4000, 0x80100000},
     "pi_start_dma(0x0,0x10001000,0x80200000,0x4000,0x80100000)",
     kSignExtendedResult,
     {}},
    {"osStopThread", guestos::osStopThread, {0x80150000}, "stop_guest_thread(0x80150000)", {}, {}},
    {"osAiSetNextBuffer",
     guestos::osAiSetNextBuffer,
     {0x80300000, 0x2E0},
     "queue_audio_samples(0x80300000,0x2E0)",
     kSignExtendedResult,
     {}},
    {"osYieldThread", guestos::osYieldThread, {}, "yield_thread()", {}, {}},
};

TEST_F(OsEntries, EveryEntryPassesItsGuestArgumentsAndReturnsTheServiceResult) {
    for (const EntryCase& c : kEntryCases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        call(c.entry, c.slots);
        // Comparing the whole list means exactly one call: a second service call fails the row
        // just as a wrong argument does.
        EXPECT_EQ(g_calls, std::vector<std::string>{c.service_call});
        EXPECT_EQ(machine_.ctx().r[runtime::kV0], c.v0.value_or(kUntouched));
        EXPECT_EQ(machine_.ctx().r[runtime::kV1], c.v1.value_or(kUntouched));
    }
}

TEST_F(OsEntries, ContInitWritesThePatternOfPresentControllersToTheByteAtA1) {
    // Fills the word around the target byte with a known pattern, so a write wider than one byte
    // would change a neighbour.
    runtime::write_u32(machine_.rdram(), 0x80110100, 0xAAAAAAAA);
    // The odd address 0x80110101 is one a 16-bit or 32-bit store could not use, and it leaves a
    // filled byte to check on either side.
    call(guestos::osContInit, {0x80110000, 0x80110101, 0x80110200});
    EXPECT_EQ(runtime::mem_u8(machine_.rdram(), 0x80110101), kPresentControllers);
    EXPECT_EQ(runtime::mem_u8(machine_.rdram(), 0x80110100), 0xAA) << "only the one byte is written";
    EXPECT_EQ(runtime::mem_u8(machine_.rdram(), 0x80110102), 0xAA);
}

TEST_F(OsEntries, EveryEntryOfTheCaseTableIsCovered) {
    // Collects functions and not rows, so the two osViBlack rows count once, and one motor_control
    // row covers both addresses where that function is registered.
    std::set<RecompiledFunction> tested;
    for (const EntryCase& c : kEntryCases) tested.insert(c.entry);
    // Walks the registered and the hooked entries, so adding one to either list fails this test
    // until kEntryCases has a row for it.
    for (const runtime::GuestFunctionRow& row : guestos::os_entry_rows())
        EXPECT_TRUE(tested.count(row.function)) << std::hex << row.vram;
    for (const guestos::HookedOsEntry& hooked : guestos::hooked_os_entries())
        EXPECT_TRUE(tested.count(hooked.entry)) << hooked.name;
}

TEST(OsEntryTable, RegistersTheTwentyThreeRoutinesAtTheirGuestAddresses) {
    struct Row {
        std::uint32_t vram;
        RecompiledFunction entry;
    };
    // Written out by hand and not derived from os_entry_rows(), so a changed address there is
    // noticed. The 23 addresses lead to 22 different functions, because motor_control appears
    // twice.
    const Row expected[] = {
        {0x80006D40, guestos::osViSetMode},
        {0x800073B0, guestos::osGetTime},
        {0x80007440, guestos::osJamMesg},
        {0x80007790, guestos::osViGetCurrentFramebuffer},
        {0x800077D0, guestos::osViGetNextFramebuffer},
        {0x80007AB4, guestos::osSpTaskStartGo},
        {0x80007D20, guestos::osViSetSpecialFeatures},
        {0x80008380, guestos::osSetThreadPri},
        {0x80009450, guestos::osContInit},
        {0x80009730, guestos::osContStartQuery},
        {0x800097AC, guestos::osContGetQuery},
        {0x800097D0, guestos::osContStartReadData},
        {0x80009854, guestos::osContGetReadData},
        {0x80009F20, guestos::motor_control},
        {0x8000A088, guestos::motor_control},
        {0x8000A194, guestos::osMotorInit},
        {0x8000A2F0, guestos::osMotorStop},
        {0x8000BF00, guestos::osAiSetFrequency},
        {0x8000C490, guestos::osGetThreadPri},
        {0x8000C970, guestos::osGetCount},
        {0x8000D5C0, guestos::osVirtualToPhysical},
        {0x8000E3D0, guestos::osSetTimer},
        {0x8000FBA0, guestos::osDestroyThread},
    };
    test_support::GuestMachine machine;
    guestos::register_os_entries();
    // Equal sizes, together with the lookup of each expected row below, leave no room for an extra
    // registered row, provided that no address is repeated. The loop in between checks that.
    ASSERT_EQ(guestos::os_entry_rows().size(), std::size(expected));
    std::set<std::uint32_t> addresses;
    for (const runtime::GuestFunctionRow& row : guestos::os_entry_rows()) {
        EXPECT_EQ(row.size, 0u);
        // insert reports false in second when the address is already in the set, which is how a
        // repeated address is caught.
        EXPECT_TRUE(addresses.insert(row.vram).second) << "twice: " << std::hex << row.vram;
    }
    for (const Row& row : expected) {
        // Asks the function table itself, so this shows that register_os_entries entered the rows
        // and not merely that they are listed.
        EXPECT_EQ(runtime::get_function(row.vram), row.entry) << std::hex << row.vram;
    }
    EXPECT_EQ(guestos::hooked_os_entries().size(), 14u);
}

TEST(OsVirtualToPhysical, StripsKseg0AndKseg1AndLeavesOtherAddresses) {
    struct Case {
        std::uint32_t address;
        std::uint32_t physical;
    };
    // The cases sit on the borders of the two direct-mapped segments, 0x80000000 to 0xBFFFFFFF.
    // Inside them the top three bits are dropped, so 0xBFFFFFFF gives 0x1FFFFFFF. The neighbours
    // just outside, 0x7FFFFFFF and 0xC0000000, come back unchanged.
    const Case cases[] = {
        {0x80123456, 0x00123456}, {0xA0001000, 0x00001000}, {0xBFFFFFFF, 0x1FFFFFFF},
        {0xC0000000, 0xC0000000}, {0x00400000, 0x00400000}, {0x7FFFFFFF, 0x7FFFFFFF},
    };
    // No recording services are installed here, so the entry reaches the default translation and
    // the result is a real address.
    test_support::GuestMachine machine;
    for (const Case& c : cases) {
        machine.ctx().r[runtime::kA0] = runtime::sign_extend(c.address);
        guestos::osVirtualToPhysical(machine.rdram(), &machine.ctx());
        // Reduces v0 to its 32-bit guest address before comparing, because the entry returns it
        // sign-extended: 0xC0000000 is held as 0xFFFFFFFFC0000000.
        EXPECT_EQ(runtime::guest_address(machine.ctx().r[runtime::kV0]), c.physical) << std::hex << c.address;
    }
}

}  // namespace
