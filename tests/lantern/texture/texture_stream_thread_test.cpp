// What a stream batch takes from the stream queue: the newest requests first, no more than one
// submission carries, the older ones left queued in their order for the next taker.

#include "lantern/src/texture/texture_stream_thread.h"

#include <gtest/gtest.h>

#include <string>

namespace Lantern {
namespace {

std::vector<std::string> pathsOf(const std::vector<TextureStreamRequest>& requests) {
    std::vector<std::string> paths;
    for (const TextureStreamRequest& request : requests) paths.push_back(request.path);
    return paths;
}

TEST(TextureStreamBatch, TakesTheNewestRequestsFirstAndLeavesTheRestQueued) {
    std::deque<TextureStreamRequest> queue;
    const std::size_t count = TextureStreamBatch::MaximumRequests + 2;
    for (std::size_t i = 0; i < count; i++) queue.push_back({0, std::to_string(i), i % 2 == 0, nullptr, 7});
    TextureStreamBatch batch;
    batch.take(queue);
    ASSERT_EQ(batch.requests().size(), TextureStreamBatch::MaximumRequests);
    EXPECT_EQ(batch.requests().front().path, std::to_string(count - 1));
    EXPECT_EQ(batch.requests().back().path, "2");
    EXPECT_EQ(batch.requests().front().preload, (count - 1) % 2 == 0) << "the request travels whole";
    EXPECT_EQ(batch.requests().front().generation, 7u);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.front().path, "0");

    TextureStreamBatch next;
    next.take(queue);
    EXPECT_EQ(pathsOf(next.requests()), (std::vector<std::string>{"1", "0"}));
    EXPECT_TRUE(queue.empty());
    next.take(queue);
    EXPECT_EQ(next.requests().size(), 2u) << "nothing more to take";
}

}  // namespace
}  // namespace Lantern
