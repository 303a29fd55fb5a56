// The inspector's fabricated frames: the records go where the interpreter would put them.
#include "tests/support/renderer/fabricated_workload.h"

namespace test_support {

// The pair list starts empty, so a test calls pair() before projection(), and projection() before
// drawCall(): the later two write to the last pair without checking that there is one.
FabricatedWorkload::FabricatedWorkload() : workload_(std::make_unique<Lantern::Workload>()) {
    workload_->framebufferPairs.clear();
}

FabricatedWorkload& FabricatedWorkload::pair(std::uint32_t colorAddress, std::uint32_t depthAddress) {
    Lantern::FramebufferPair pair;
    pair.colorImageAddress = colorAddress;
    pair.colorImagePixelSize = 2;
    pair.colorImageWidth = 320;
    pair.depthImageAddress = depthAddress;
    workload_->framebufferPairs.push_back(pair);
    // The count is a separate field from the vector, so it is set again after every push to keep
    // the two equal.
    workload_->framebufferPairCount = std::uint32_t(workload_->framebufferPairs.size());
    return *this;
}

FabricatedWorkload& FabricatedWorkload::projection(std::uint32_t kind, std::uint32_t transformsIndex) {
    workload_->framebufferPairs.back().addProjection(transformsIndex, kind);
    return *this;
}

FabricatedWorkload& FabricatedWorkload::drawCall(const Lantern::DrawCall& drawCall) {
    workload_->framebufferPairs.back().addDrawCall(drawCall);
    workload_->drawCallCount++;
    return *this;
}

// Corners come in threes, since the division drops a remainder from triangleCount. Six corners on
// empty lists give faceIndexStart 0, two triangles and indices 0 to 5; the next call then starts
// at 6.
FabricatedWorkload& FabricatedWorkload::screenTriangles(const std::vector<std::array<float, 3>>& corners) {
    Lantern::DrawData& data = workload_->drawData;
    Lantern::DrawCall call;
    call.faceIndexStart = std::uint32_t(data.srcFaceIndices.size());
    call.triangleCount = std::uint32_t(corners.size() / 3);
    for (const std::array<float, 3>& corner : corners) {
        // The index is taken before the position is pushed, so it names the slot the corner is
        // about to fill.
        data.srcFaceIndices.push_back(std::uint32_t(data.screenPositions.size()));
        data.screenPositions.push_back({corner[0], corner[1], corner[2], 1.0f});
    }
    return drawCall(call);
}

FabricatedWorkload& FabricatedWorkload::rectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                                                  std::int32_t bottom) {
    Lantern::DrawCall call;
    call.triangleCount = 1;
    // The rectangle is stored in quarter pixels: a right edge of 10 becomes 40.
    call.rect = Lantern::SubpixelRect(left * 4, top * 4, right * 4, bottom * 4);
    return drawCall(call);
}

// The numbers count from 0 in recording order, and projections and draw calls start again from 0
// in each parent.
Lantern::DrawCall& FabricatedWorkload::call(std::uint32_t pair, std::uint32_t projection, std::uint32_t drawCall) {
    return workload_->framebufferPairs.at(pair).projections.at(projection).drawCalls.at(drawCall);
}

}  // namespace test_support
