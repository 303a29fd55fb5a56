#pragma once
// The one way the programs fetch anything from the release service: an HTTPS GET that talks
// only to the allowed hosts on the allowed port, follows at most five redirects itself under
// the same checks, caps the body and can be cancelled between reads. Every failure is a
// std::runtime_error carrying the sentence for the user.
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "tools/shared/release_source.h"

namespace velkor::tools {

inline constexpr std::uint64_t kReleaseListCap = 4194304;  // 4 MiB

// Called after every received piece with the number of body bytes received so far.
using DownloadProgress = std::function<void(std::uint64_t)>;

// Sees each piece of the body as it is kept, before the progress call (to digest the body
// while it arrives).
using PieceObserver = std::function<void(std::span<const std::uint8_t>)>;

// The body of a status-200 response to `url`, at most `maximum` bytes (a body of exactly the
// maximum is accepted). `cancel`, when given, is tested before each request and between reads.
std::vector<std::uint8_t> https_get(std::string_view url, std::uint64_t maximum, const ReleaseSource& source,
                                    const std::atomic<bool>* cancel = nullptr, const DownloadProgress& progress = {},
                                    const PieceObserver& observe = {});

}  // namespace velkor::tools
