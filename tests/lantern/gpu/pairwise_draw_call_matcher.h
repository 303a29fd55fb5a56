#pragma once

// The interpolation matcher with its draw-call pairing done the straightforward way: every call
// of a hash against every previous call of that hash, every pair they offer scored, sorted and
// taken greedily. Its time grows with the square of the calls that share a hash, which is why
// the matcher does not pair this way; the tests hold the matcher's pairs to these.

#include "lantern/src/gpu/interpolation/interpolation_matcher.h"

namespace Lantern::testing {

class PairwiseDrawCallMatcher : public InterpolationMatcher {
public:
    void matchDrawCalls(WorkloadSlots& workloads, const InterpolationMatcher* previous, const ProjectionGroup& current,
                        const ProjectionGroup& before, bool& tilesChanged, bool& lookAtChanged) override;
};

}  // namespace Lantern::testing
