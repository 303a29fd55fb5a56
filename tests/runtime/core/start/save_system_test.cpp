/*
 * Drives the save system through cartridge DMA, the way a game does, and checks what reaches the
 * disk. A DMA write changes save memory and asks for a file write, and a saving thread gathers
 * such requests into batches. Tests either flush to force the pending write or wait for the
 * counter of completed writes to move. Each start() loads the file again, and stop() has to come
 * before the next start().
 */
#include "runtime/start/save_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/monotonic_clock.h"
#include "runtime/base/error_reporting.h"
#include "runtime/base/exit_flag.h"
#include "runtime/base/guest_memory.h"
#include "runtime/base/safe_file.h"
#include "runtime/hardware/cartridge_dma.h"
#include "runtime/os/external_messages.h"
#include "runtime/start/game_registry.h"
#include "runtime/start/game_status.h"
#include "runtime/start/stored_cartridge.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace {

using test_support::ScratchFolder;

// Both DMA directions go through this one guest buffer, so a dma_read overwrites what a dma_write
// left there.
constexpr std::uint32_t kBuffer = 0x80100000u;
constexpr const char* kGameId = "savegame";

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Waits for `condition`, with a bound that only guards against a hang.
template <typename Condition>
bool eventually(Condition condition) {
    // 20'000'000'000 nanoseconds is 20 seconds.
    std::uint64_t deadline = platform::monotonic_nanoseconds() + 20'000'000'000ull;
    // The condition runs once per poll and at least once, so a condition with a side effect, such
    // as moving the batch clock, repeats it until the wait ends.
    while (!condition()) {
        if (platform::monotonic_nanoseconds() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

std::vector<std::string> g_errors;
void record_error(const char* text) { g_errors.emplace_back(text); }

// A batch clock that moves only when a test moves it.
std::atomic<std::int64_t> g_batch_clock_microseconds{0};
// The value behind this clock is atomic because the saving thread may read it while a test moves
// it.
std::chrono::steady_clock::time_point manual_batch_clock() {
    return std::chrono::steady_clock::time_point(std::chrono::microseconds(g_batch_clock_microseconds.load()));
}
void move_batch_clock(std::chrono::microseconds by) { g_batch_clock_microseconds.fetch_add(by.count()); }

class SaveSystem : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::reset_game_status();
        runtime::set_data_folder_path(folder_.path());
        runtime::request_game_start(kGameId, "");
        // Gives 32768 bytes of save memory. The type is chosen before start(), and a test that
        // needs another one changes it first.
        runtime::set_save_type(runtime::SaveType::Sram);
        runtime::connect_stored_cartridge();
        runtime::set_error_message_callback(record_error);
        g_errors.clear();
        guestos::reset_external_messages();
        // Some tests write save files here before the save system has started, and an output
        // stream does not create folders.
        std::filesystem::create_directories(folder_ / "saves");
    }
    void TearDown() override {
        // Stops the thread before its clock, window and error callback are replaced. Tests that
        // already stopped, or never started, pass through here too, so stopping must also work
        // with nothing running.
        stop();
        runtime::set_save_batch_window(std::chrono::milliseconds(10));
        runtime::set_save_batch_clock(nullptr);
        runtime::set_error_message_callback(nullptr);
        runtime::reset_game_status();
        runtime::set_save_type(runtime::SaveType::None);
        guestos::reset_external_messages();
    }

    void start() { runtime::start_save_system(machine_.rdram(), kGameId); }
    // The exit flag has to be up while the save system stops and down again afterwards, otherwise
    // the next start() would begin with an exit already requested.
    void stop() {
        runtime::set_exit_flag();
        runtime::stop_save_system();
        runtime::clear_exit_flag();
    }

    // A cartridge DMA write of `text` into save memory at `offset`.
    void dma_write(std::uint32_t offset, std::string_view text) {
        std::vector<std::uint8_t> bytes = bytes_of(text);
        // DMA moves data between guest memory and the cartridge, so the text has to be in guest
        // memory first.
        runtime::copy_to_guest(machine_.rdram(), kBuffer, bytes.data(), bytes.size());
        runtime::do_dma(machine_.rdram(), 0, kBuffer, runtime::kCartSaveBase + offset,
                        static_cast<std::uint32_t>(bytes.size()), 1);
    }
    std::string dma_read(std::uint32_t offset, std::uint32_t length) {
        runtime::do_dma(machine_.rdram(), 0, kBuffer, runtime::kCartSaveBase + offset, length,
                        runtime::kPiDirectionRead);
        std::string text(length, '\0');
        runtime::copy_from_guest(machine_.rdram(), kBuffer, reinterpret_cast<std::uint8_t*>(text.data()), length);
        return text;
    }

    std::filesystem::path save_path() const { return folder_ / "saves" / "savegame.bin"; }
    // Reads the file on disk, not save memory, so a result here proves that a write was completed.
    std::string saved_prefix(std::size_t length) const { return folder_.read("saves/savegame.bin").substr(0, length); }

    ScratchFolder folder_;
    test_support::GuestMachine machine_;
};

// The last row is a value outside those named above it and gets no save memory, the same as None.
TEST_F(SaveSystem, SaveMemoryIsSizedBySaveType) {
    const std::pair<runtime::SaveType, std::uint32_t> sizes[] = {
        {runtime::SaveType::None, 0},           {runtime::SaveType::Eeprom4k, 512},
        {runtime::SaveType::Eeprom16k, 2048},   {runtime::SaveType::Sram, 32768},
        {runtime::SaveType::Flashram, 131072},  {runtime::SaveType::AllowAll, 131072},
        {static_cast<runtime::SaveType>(9), 0},
    };
    for (auto [type, size] : sizes) EXPECT_EQ(runtime::save_buffer_size(type), size);
}

TEST_F(SaveSystem, BurstOfWritesProducesOneFileWrite) {
    constexpr auto kWindow = std::chrono::milliseconds(500);
    runtime::set_save_batch_window(kWindow);
    runtime::set_save_batch_clock(manual_batch_clock);  // the writes land within the window, however slow
    start();
    // The counter is compared with its earlier value because it is not reset for each test.
    std::uint64_t before = runtime::completed_save_writes();
    // Writes one letter per offset, a at 0 up to e at 4, which together read abcde.
    for (int i = 0; i < 5; ++i) dma_write(static_cast<std::uint32_t>(i), std::string(1, static_cast<char>('a' + i)));
    // Let the window pass, as often as it takes the saving thread to notice.
    ASSERT_TRUE(eventually([&] {
        // Moves the clock on every poll, because a single step could come before the thread has
        // taken the start time of its batch.
        move_batch_clock(kWindow);
        return runtime::completed_save_writes() != before;
    }));
    runtime::flush_save_file();
    // The flush finds nothing pending and adds no write, so the five requests cost exactly one.
    EXPECT_EQ(runtime::completed_save_writes(), before + 1);
    EXPECT_EQ(saved_prefix(5), "abcde");
    // The whole save memory is written, although only five bytes of it changed.
    EXPECT_EQ(std::filesystem::file_size(save_path()), 32768u);
}

TEST_F(SaveSystem, ABatchEndsAfter128Requests) {
    // 120 seconds is longer than the 20 seconds eventually() waits, so a write that depended on
    // the window would fail the test.
    runtime::set_save_batch_window(std::chrono::seconds(120));  // only the count can end the batch
    start();
    std::uint64_t before = runtime::completed_save_writes();
    for (int i = 0; i < 128; ++i) dma_write(static_cast<std::uint32_t>(i), "x");
    ASSERT_TRUE(eventually([&] { return runtime::completed_save_writes() == before + 1; }));
    EXPECT_EQ(saved_prefix(128), std::string(128, 'x'));
}

TEST_F(SaveSystem, SaveDataIsLoadedFromTheFileOrElseItsBackup) {
    struct Case {
        const char* what;
        const char* file;    // null: no file; "<dir>": a folder stands in its place
        const char* backup;  // null: no backup
        std::string expected;
    };
    const Case cases[] = {
        {"file", "FILE", "BACK", "FILE"},
        {"unreadable file", "<dir>", "BACK", "BACK"},
        {"missing file", nullptr, "BACK", "BACK"},
        {"nothing", nullptr, nullptr, std::string(4, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all also deletes the folder that the unreadable case leaves in place of the file.
        std::filesystem::remove_all(save_path());
        std::filesystem::remove_all(runtime::append_path_suffix(save_path(), ".bak"));
        if (c.file != nullptr && std::string(c.file) == "<dir>") {
            std::filesystem::create_directories(save_path());
        } else if (c.file != nullptr) {
            // Four letters and 32764 zero bytes make up the full 32768 bytes of this save type.
            std::ofstream(save_path(), std::ios::binary) << c.file << std::string(32768 - 4, '\0');
        }
        if (c.backup != nullptr) {
            std::ofstream(runtime::append_path_suffix(save_path(), ".bak"), std::ios::binary)
                << c.backup << std::string(32768 - 4, '\0');
        }
        start();
        EXPECT_EQ(dma_read(0, 4), c.expected);
        stop();
    }
}

TEST_F(SaveSystem, AWriteKeepsThePreviousFileAsBackup) {
    start();
    dma_write(0, "ONE");
    // Flushing between the two writes keeps them apart. In a single batch they would produce one
    // file write and there would be no earlier file to back up.
    runtime::flush_save_file();
    EXPECT_FALSE(std::filesystem::exists(runtime::append_path_suffix(save_path(), ".bak"))) << "nothing to back up";
    dma_write(0, "TWO");
    runtime::flush_save_file();
    EXPECT_EQ(saved_prefix(3), "TWO");
    EXPECT_EQ(folder_.read("saves/savegame.bin.bak").substr(0, 3), "ONE");
    EXPECT_FALSE(std::filesystem::exists(runtime::append_path_suffix(save_path(), ".temp")));
}

TEST_F(SaveSystem, AnInterruptedWriteLeavesThePreviousSaveAndIsReported) {
    for (runtime::SafeWriteStep step :
         {runtime::SafeWriteStep::AfterTemporaryWrite, runtime::SafeWriteStep::AfterBackup}) {
        SCOPED_TRACE(static_cast<int>(step));
        std::filesystem::remove_all(folder_ / "saves");
        g_errors.clear();
        start();
        dma_write(0, "OLD");
        runtime::flush_save_file();

        // Interrupts just one write, so the later attempt in the same round goes through.
        runtime::interrupt_next_safe_write(step);
        dma_write(0, "NEW");
        runtime::flush_save_file();
        EXPECT_EQ(saved_prefix(3), "OLD");
        ASSERT_EQ(g_errors.size(), 1u);
        // rfind from position 0 can match only at the start, so this checks the beginning of the
        // message and leaves the rest open.
        EXPECT_EQ(g_errors[0].rfind("Failed to write to the save file.", 0), 0u);
        stop();

        start();  // what a restarted game would load
        // Save memory held NEW when the write failed, so reading OLD shows that the restart loaded
        // the file.
        EXPECT_EQ(dma_read(0, 3), "OLD");
        dma_write(0, "NEW");  // the next request writes again
        runtime::flush_save_file();
        EXPECT_EQ(saved_prefix(3), "NEW");
        stop();
    }
}

TEST_F(SaveSystem, ChangingTheSaveFileWritesPendingDataFirst) {
    start();
    dma_write(0, "A");
    std::filesystem::create_directories(folder_ / "saves" / "slot");
    std::ofstream(folder_ / "saves" / "slot" / "other.bin", std::ios::binary) << "OTHER";
    // No flush comes before this call, so the A found in the old file was written by the change
    // itself.
    runtime::change_save_file("slot", "other");
    EXPECT_EQ(saved_prefix(1), "A");
    EXPECT_EQ(runtime::get_save_file_path(), folder_ / "saves" / "slot" / "other.bin");
    // Save memory now holds the new file's data in place of the A.
    EXPECT_EQ(dma_read(0, 5), "OTHER");
}

TEST_F(SaveSystem, WithoutSaveMemoryNoFileIsWritten) {
    runtime::set_save_type(runtime::SaveType::None);
    start();
    // Asks for a write directly, since there is no save memory for a DMA to change.
    runtime::signal_save_write_request();
    runtime::flush_save_file();
    EXPECT_FALSE(std::filesystem::exists(save_path()));
}

}  // namespace
