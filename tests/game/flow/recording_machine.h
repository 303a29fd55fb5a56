#pragma once
// A machine for recordings: the core services' heap and lists, the game's inflater, the save
// code's recording routines, and the Controller Pak service as recording fakes whose notes are
// host byte vectors (a load copies a note into a fresh heap block owned by the handle's data
// cell, a flush succeeds unless told otherwise). Helpers build a finished run's header with its
// three planes, as the race code leaves it, and pack it with zlib the same way for comparison.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "tests/game/core_services/core_services_machine.h"
#include "tests/support/guest_harness/fake_guest_function.h"

namespace flow_test {

inline constexpr std::uint32_t kPlaneTrack = 2;
inline constexpr float kTrackLimit = 50.0f;       // seconds, for track 2
inline constexpr std::uint32_t kCapacity = 3600;  // trunc(60 x (10 + 50))
inline constexpr std::uint32_t kRecordingScratch = 0x80500000u;

class RecordingMachine : public core_services_test::CoreServicesTest {
protected:
    RecordingMachine();

    // The raw run of `frames` steps: three planes of `frames` bytes each, back to back.
    static std::vector<std::uint8_t> raw_run(std::uint32_t frames, std::uint32_t seed);
    // zlib's raw deflate of `raw` with the recordings' settings, and its inflate.
    static std::vector<std::uint8_t> zlib_pack(const std::vector<std::uint8_t>& raw);
    static std::vector<std::uint8_t> zlib_unpack(const std::vector<std::uint8_t>& packed, std::size_t limit);

    // A finished run's 88-byte header at a scratch address with its raw body (three planes of
    // kCapacity bytes in one heap block) holding `raw`; returns the header's address.
    std::uint32_t finished_run(const std::vector<std::uint8_t>& raw, float time, std::uint8_t track,
                               std::uint8_t variant, const char* name);
    // buffer_deflate_store on it; the pages byte is written to `pages`.
    std::uint32_t pack(std::uint32_t header, std::uint8_t* pages = nullptr);

    std::vector<std::uint8_t> bytes(std::uint32_t address, std::size_t length);
    void put(std::uint32_t address, const std::vector<std::uint8_t>& data);
    std::uint32_t record_of(std::uint32_t cell) { return runtime::mem_u32(rdram(), cell); }
    std::uint32_t data_of(std::uint32_t cell);

    // A save handle of port `port` whose note holds `note` (a handle cell and its record).
    std::uint32_t note_handle(std::uint32_t port, const std::vector<std::uint8_t>& note);
    std::vector<std::uint8_t>& note_of(std::uint32_t handle) { return notes_.at(handle); }

    std::vector<std::uint32_t> deleted;   // handles given to pak_note_delete
    std::vector<std::uint32_t> released;  // handles given to pak_note_release_buffer
    bool flush_fails = false;
    test_support::FakeGuestFunction create_;

private:
    test_support::FakeGuestFunction load_;
    test_support::FakeGuestFunction request_save_;
    test_support::FakeGuestFunction flush_;
    test_support::FakeGuestFunction port_flush_;
    test_support::FakeGuestFunction release_;
    test_support::FakeGuestFunction delete_;
    std::map<std::uint32_t, std::vector<std::uint8_t>> notes_;
    std::uint32_t next_scratch_ = kRecordingScratch;
};

}  // namespace flow_test
