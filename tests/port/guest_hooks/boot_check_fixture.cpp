// The boot-check fixture: a test section table shaped like the game's (the hooks at their
// addresses, plus translated stand-ins for the entries of threads 5 and 8 in the main
// section), stand-in OS services, and stand-in wrapped bodies.
#include "tests/port/guest_hooks/boot_check_fixture.h"

#include <algorithm>
#include <array>
#include <optional>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/sections.h"
#include "port/diagnostic_stages.h"
#include "port/guest_hooks/boot_progress.h"
#include "port/guest_hooks/hook_table.h"
#include "port/guest_hooks/wrapped_bodies.h"
#include "runtime/base/function_table.h"
#include "runtime/entries/os_services.h"
#include "runtime/start/stored_rom.h"
#include "tests/support/synthetic_game/synthetic_game.h"

namespace hook_tests {

namespace {

using runtime::GuestCpuContext;

constexpr std::uint32_t kMessageSlot = 0x80600000u;

struct FakeState {
    std::uint32_t created_threads = 0;
    std::uint32_t registered_events = 0;
    std::uint32_t next_message = 0;
    std::int32_t dma_result = 0;
    std::int32_t read_io_result = 0;
    // A view, not a copy: the caller's bytes must outlive the load_code call that uses them.
    std::span<const std::uint8_t> load_image;
    std::uint32_t load_destination = 0;
    // False makes the memory clear do nothing, so the BSS check meets dirty memory.
    bool clear_clears = true;
};
FakeState g_fake;

// Never needs to do anything: it gives the entries of threads 5 and 8 a function that address
// lookup can find.
void loaded_thread_entry(std::uint8_t*, GuestCpuContext*) {}

// Ignores the guest registers. BootCheckTest::load_code puts the image and destination in g_fake
// and passes the same destination as a guest argument, so the hook and this body agree on where
// the bytes go.
void fake_load_code(std::uint8_t* rdram, GuestCpuContext*) {
    runtime::copy_to_guest(rdram, g_fake.load_destination, g_fake.load_image.data(), g_fake.load_image.size());
}

// Takes address and length from the first two guest argument registers, so it clears exactly the
// range that the hooked call named.
void fake_clear_memory(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (g_fake.clear_clears) {
        runtime::fill_guest(rdram, runtime::guest_address(ctx->r[runtime::kA0]), 0,
                            runtime::guest_address(ctx->r[runtime::kA1]));
    }
}

// Replaces seven entries of the process-wide service table and leaves the others as they are; the
// fixture destructor puts the defaults back.
void install_fake_services() {
    guestos::OsServices& s = guestos::os_services();
    s.create_guest_thread = [](std::uint8_t*, std::uint32_t, std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                               std::int32_t) { ++g_fake.created_threads; };
    s.start_guest_thread = [](std::uint8_t*, std::uint32_t) {};
    s.stop_guest_thread = [](std::uint8_t*, std::uint32_t) {};
    s.set_event_message = [](std::uint32_t, std::uint32_t, std::uint32_t) { ++g_fake.registered_events; };
    // Delivers next_message at once and reports success without looking at the queue. A zero
    // output address means the caller wants no message, so nothing is written.
    s.receive_message = [](std::uint8_t* rdram, std::uint32_t, std::uint32_t out, std::int32_t) {
        if (out != 0) runtime::write_u32(rdram, out, g_fake.next_message);
        return std::int32_t{0};
    };
    // No bytes move: the DMA tests exercise the hook's range checks and counting, and get this
    // result back when the checks pass.
    s.pi_start_dma = [](std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
        return g_fake.dma_result;
    };
    s.pi_read_io = [](std::uint8_t*, std::uint32_t, std::uint32_t) { return g_fake.read_io_result; };
}

// The game's four sections with the hooks of each, and stand-ins for the two thread entries
// of loaded code.
struct TestSectionTable {
    // Owns the function rows that `sections` points into. The vectors must not grow after
    // construction, and the table must stay where it was built, since a copy's sections would
    // still point at the first table's rows.
    std::array<std::vector<runtime::RecompiledFunctionEntry>, 4> entries;
    std::array<runtime::RecompiledSection, 4> sections;

    TestSectionTable() {
        // ROM key, guest address and size come first, the section index last. Each of the last
        // three keys is the previous key plus its size, as in 0xC00000 + 0x9DFA0 = 0xC9DFA0. The
        // last two sections share guest address 0x8038A400, so only one of them can answer there
        // at a time.
        const std::array<runtime::RecompiledSection, 4> layout{{
            {0x1000u, 0x80000400u, 0x2E4E0u, nullptr, 0, nullptr, 0, 0},
            {0xC00000u, 0x80086A50u, 0x9DFA0u, nullptr, 0, nullptr, 0, 1},
            {0xC9DFA0u, 0x8038A400u, 0x2F650u, nullptr, 0, nullptr, 0, 2},
            {0xCCD5F0u, 0x8038A400u, 0xAB70u, nullptr, 0, nullptr, 0, 3},
        }};
        for (std::size_t i = 0; i < layout.size(); ++i) {
            std::vector<runtime::GuestFunctionRow> rows = velkor::guest_hook_rows(layout[i].rom_offset);
            // Index 1 is the main section, which holds the entries of both loaded threads.
            if (i == 1) {
                rows.push_back({velkor::boot::kRenderThread.entry, loaded_thread_entry, 8});
                rows.push_back({velkor::boot::kLoadedThread8.entry, loaded_thread_entry, 8});
            }
            std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.vram < b.vram; });
            // Entries hold offsets from the section start: the hook at 0x80006A30 in the boot
            // section becomes 0x80006A30 - 0x80000400 = 0x6630.
            for (const auto& row : rows) entries[i].push_back({row.function, row.vram - layout[i].vram, row.size});
            sections[i] = layout[i];
            // Taken only after the last push_back, because a growing vector may move its rows.
            sections[i].functions = entries[i].data();
            sections[i].function_count = entries[i].size();
        }
    }
};

// Built on first use and kept until the process ends, so the pointers given to the runtime outlive
// every fixture.
const TestSectionTable& test_section_table() {
    static const TestSectionTable table;
    return table;
}

}  // namespace

BootCheckTest::BootCheckTest() {
    // The runtime, the services and the boot progress are process-wide, so each test starts by
    // resetting them instead of relying on the test before it.
    g_fake = {};
    velkor::reset_boot_progress();
    velkor::set_stage_levels({});
    install_fake_services();
    velkor::set_wrapped_body(velkor::WrappedBody::load_code, fake_load_code);
    velkor::set_wrapped_body(velkor::WrappedBody::clear_memory, fake_clear_memory);
    runtime::set_rom(std::vector<std::uint8_t>(test_support::SyntheticRom::kSize));
    const TestSectionTable& table = test_section_table();
    runtime::register_section_table(table.sections.data(), 4, 4, nullptr, 0);
    runtime::init_section_lookup();
    // The range ends at ROM offset 0x101000, far below 0xC00000, so only the boot section becomes
    // reachable by address. The main section and overlays must be registered later by the hooks
    // under test.
    runtime::register_overlays_in_rom_range(0x1000u, 0x80000400u, 0x100000u);
}

// Undoes the process-wide changes for tests that run in this process; those of a forked child
// vanish with it.
BootCheckTest::~BootCheckTest() {
    guestos::os_services() = guestos::default_os_services();
    velkor::reset_wrapped_bodies();
    velkor::reset_boot_progress();
    velkor::set_stage_levels({});
    runtime::set_rom({});
}

void BootCheckTest::set_stage(const char* word) {
    // A word that does not parse makes value() throw, so a misspelt stage fails the test instead
    // of running without a stage.
    velkor::set_stage_levels(word != nullptr ? velkor::parse_stage_word(word).value() : velkor::StageLevels{});
}

void BootCheckTest::create_pi_manager(std::uint32_t priority, std::uint32_t messages) {
    machine_.call().u32(priority).u32(0x80030000u).u32(0x80030010u).u32(messages).call(0x80008210u);
}

void BootCheckTest::create_vi_manager() { machine_.call().u32(254).call(0x80006A30u); }

void BootCheckTest::create_thread(const ExpectedThread& t) {
    machine_.call()
        .u32(0x80040000u + 0x200u * static_cast<std::uint32_t>(t.id & 0xFF))
        .s32(t.id)
        .u32(t.entry)
        .u32(0)
        .u32(t.stack)
        .s32(t.priority)
        .call(0x80006F30u);
}

void BootCheckTest::create_queue(const ExpectedQueue& q, std::uint32_t stack_pointer) {
    // The render-thread queue is checked against the stack it is created on, so the guest stack
    // pointer is swapped for this one call and then restored for later calls.
    std::uint64_t saved = machine_.ctx().r[runtime::kSp];
    machine_.ctx().r[runtime::kSp] = runtime::sign_extend(stack_pointer);
    machine_.call().u32(q.queue).u32(q.messages).u32(q.count).call(0x80006A00u);
    machine_.ctx().r[runtime::kSp] = saved;
}

void BootCheckTest::receive(std::uint32_t queue, std::uint32_t message) {
    g_fake.next_message = message;
    machine_.call().u32(queue).u32(kMessageSlot).u32(1).call(0x80007270u);
}

void BootCheckTest::place_retrace_message() { runtime::write_u16(machine_.rdram(), game::g_scheduler.address, 1); }

std::uint32_t BootCheckTest::rom_dma(std::uint32_t rom_offset, std::uint32_t destination, std::uint32_t size) {
    return machine_.call()
        .u32(0x80050000u)
        .u32(0)
        .u32(0)
        .u32(0x10000000u + rom_offset)
        .u32(destination)
        .u32(size)
        .u32(0x80050020u)
        .call(0x80008630u);
}

std::uint32_t BootCheckTest::pi_read_io(std::uint32_t rom_offset) {
    // A failing service result makes this the unanswered read that the hook must stop on. Unlike
    // rom_dma, the offset is passed without the 0x10000000 base.
    g_fake.read_io_result = -1;
    return machine_.call().u32(rom_offset).u32(kMessageSlot).call(0x800081D0u);
}

void BootCheckTest::load_code(std::uint32_t rom_source, std::uint32_t destination,
                              std::span<const std::uint8_t> image) {
    g_fake.load_image = image;
    g_fake.load_destination = destination;
    machine_.call().u32(rom_source).u32(destination).u32(0).call(0x80006814u);
}

void BootCheckTest::clear_main_bss(bool clears) {
    g_fake.clear_clears = clears;
    // Dirties the whole range first, so that zeros found afterwards can only come from the clear.
    runtime::fill_guest(machine_.rdram(), game::kMainSectionBss, 0xA5, velkor::boot::kMainSectionBssLength);
    machine_.call().u32(game::kMainSectionBss).u32(velkor::boot::kMainSectionBssLength).call(0x80008590u);
}

void BootCheckTest::place_main_section(std::span<const std::uint8_t> image) {
    runtime::copy_to_guest(machine_.rdram(), game::kMainSectionAddress, image.data(), image.size());
}

// The order matters: the checks reject a VI manager or a game thread that comes before the PI
// manager. In a stage that stops early, the process ends partway through these steps.
void BootCheckTest::boot_through_game_init() {
    create_pi_manager();
    create_vi_manager();
    create_thread(velkor::boot::kIdleThread);
    create_thread(velkor::boot::kGameInitThread);
    for (const ExpectedQueue& q : velkor::boot::kStartupQueues) create_queue(q);
}

void BootCheckTest::boot_through_scheduler() {
    boot_through_game_init();
    create_thread(velkor::boot::kSchedulerThread);
    // Stands for the scheduler's first wait, which shows that its thread has run; the later
    // decompression check asks for that.
    receive(game::kSchedulerQueue, 0);
}

void BootCheckTest::boot_through_game_code() {
    boot_through_scheduler();
    // The image must be in place before the clear, because the hook on the memory clear is where
    // the decompressed bytes are compared.
    place_main_section(test_support::synthetic_game().main_section);
    clear_main_bss();
}

// The child starts with a copy of this fixture's state, and nothing it changes comes back.
// Counters such as created_threads() must therefore be read inside the steps.
platform::ForkedCallResult BootCheckTest::in_child(const std::function<void()>& steps) {
    return platform::run_forked(steps);
}

std::uint32_t BootCheckTest::created_threads() { return g_fake.created_threads; }
std::uint32_t BootCheckTest::registered_events() { return g_fake.registered_events; }

}  // namespace hook_tests
