// The verified download of a 128 MiB setup program from the loopback release server (fetch
// over TLS, SHA-256 of the bytes, the staging file written and flushed, the rename), against
// the least any download of it must do: a bare libcurl transfer of the same URL into memory
// and one SHA-256 of the bytes. What the ratio shows is the cost of the client's checks, the
// pieces and the durable store on top of the transfer itself.
//
// Both sides go through the same loopback server, whose speed swings with the machine's load,
// so each repetition is one round that runs both back to back (which goes first alternates),
// and the comparison is the median of the rounds' ratios.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/sha.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/ratio_report.h"
#include "port/updates/verified_download.h"
#include "tests/support/programs/release_server.h"
#include "tools/shared/hex_digest.h"

namespace {

constexpr std::size_t kAssetSize = 128u << 20;
constexpr int kRounds = 9;

struct Fixture {
    std::unique_ptr<test_support::ReleaseServer> server;
    std::filesystem::path data;
    velkor::updates::Release release;
};

Fixture& fixture() {
    static Fixture made = [] {
        Fixture f;
        f.server = std::make_unique<test_support::ReleaseServer>();
        std::vector<std::uint8_t> bytes(kAssetSize);
        std::uint32_t state = 0x13579BDFu;
        for (std::uint8_t& byte : bytes) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(state >> 24);
        }
        const std::filesystem::path asset = f.server->folder() / "setup.bin";
        std::ofstream(asset, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        test_support::ReleaseRoute route;
        route.body_file = asset;
        f.server->route("/setup", route);
        f.data = f.server->folder() / "player data";
        std::filesystem::create_directories(f.data);
        f.release = {"v0.4.0", test_support::ReleaseServer::url("127.0.0.3", "/setup"),
                     velkor::tools::hex_digest(bytes, "SHA256"), "", kAssetSize};
        return f;
    }();
    return made;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::optional<double> timed_verified_download() {
    Fixture& f = fixture();
    std::filesystem::remove_all(f.data / velkor::updates::kUpdateCacheFolder);
    std::atomic<bool> cancel{false};
    const auto start = std::chrono::steady_clock::now();
    try {
        velkor::updates::download_release(f.release, f.data, cancel, {}, velkor::tools::release_source());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return seconds_since(start);
}

size_t keep_body(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::vector<std::uint8_t>*>(user);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

std::optional<double> timed_bare_transfer() {
    Fixture& f = fixture();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::uint8_t> body;
    body.reserve(kAssetSize);
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, f.release.download_url.c_str());
    curl_easy_setopt(easy, CURLOPT_CAINFO, velkor::tools::release_source().ca_file.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    CURLcode code = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(body.data(), body.size(), digest);
    benchmark::DoNotOptimize(digest);
    if (code != CURLE_OK || body.size() != kAssetSize) return std::nullopt;
    return seconds_since(start);
}

void BM_VerifiedDownloadRound(benchmark::State& state) {
    static int rounds_run = 0;
    const bool ours_first = rounds_run++ % 2 == 0;
    std::optional<double> ours;
    std::optional<double> reference;
    for (auto _ : state) {
        if (ours_first) ours = timed_verified_download();
        reference = timed_bare_transfer();
        if (!ours_first) ours = timed_verified_download();
    }
    if (!ours || !reference) {
        state.SkipWithError("A download failed.");
        return;
    }
    state.counters["ours_s"] = *ours;
    state.counters["bare_transfer_s"] = *reference;
    state.counters["ratio"] = *ours / *reference;
}

BENCHMARK(BM_VerifiedDownloadRound)->Iterations(1)->Repetitions(kRounds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    bench_support::RatioReport report;
    report.label = "verified download / bare libcurl transfer and SHA-256, 128 MiB over loopback TLS";
    report.ours = "BM_VerifiedDownloadRound";
    report.reference = "BM_VerifiedDownloadRound";
    report.figure = bench_support::Figure::real_time;
    report.paired = bench_support::PairedRounds{"ours_s", "bare_transfer_s", "ratio"};
    report.goal = 1.2;
    int result = bench_support::run_with_ratios(argc, argv, {report});
    fixture().server.reset();
    return result;
}
