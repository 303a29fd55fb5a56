#pragma once
// Small recorded frames for the inspector's tests, built record by record: pairs, projections
// and draw calls in drawing order, with the workload-wide lists they index filled by the test.
#include "lantern/src/hle/workload.h"

#include <cstdint>
#include <memory>

namespace test_support {

class FabricatedWorkload {
public:
    FabricatedWorkload();
    // A new pair (it becomes the current one) of a 320-wide 16-bit colour image.
    FabricatedWorkload& pair(std::uint32_t colorAddress, std::uint32_t depthAddress = 0);
    // A new projection of the current pair.
    FabricatedWorkload& projection(std::uint32_t kind, std::uint32_t transformsIndex = 0);
    // A draw call of the current projection; the workload counts it.
    FabricatedWorkload& drawCall(const Lantern::DrawCall& drawCall);
    // A triangle draw over three new screen-space vertices (x, y in pixels, z in 0..1), placed
    // after the face indices already recorded.
    FabricatedWorkload& screenTriangles(const std::vector<std::array<float, 3>>& corners);
    // A rectangle draw over [left, right] x [top, bottom] in whole pixels.
    FabricatedWorkload& rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

    Lantern::Workload& workload() { return *workload_; }
    Lantern::DrawCall& call(std::uint32_t pair, std::uint32_t projection, std::uint32_t drawCall);

private:
    std::unique_ptr<Lantern::Workload> workload_;
};

}  // namespace test_support
