// Blending a transform between two game frames needs more than the two matrices: a jump cut
// must not be smeared over the in-between frames, and a matrix whose decomposition flipped sign
// between frames must not spin half a turn. The state keeps the little history that decides
// both, and blends either the decomposed parts or, where decomposition is off or failed, the
// rows of the matrix.

#include "lantern/src/gpu/interpolation/transform_interpolation_state.h"

#include <algorithm>
#include <cmath>

namespace Lantern {

namespace {

constexpr float SmallLength = 0.000001f;

float length3(const Float4& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

float absoluteDot4(const Float4& a, const Float4& b) {
    return std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]);
}

// Hamilton product a * b of quaternions stored as (x, y, z, w).
Float4 quaternionProduct(const Float4& a, const Float4& b) {
    return {
        a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
        a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

}  // namespace

TransformInterpolationState::TransformInterpolationState() = default;

void TransformInterpolationState::checkTranslation(const Matrix4& previous, const Matrix4& current, uint8_t mode) {
    if (mode != 2) {
        translationOk = mode == 1 ? 1 : 0;
        lastTranslationDelta = {};
        return;
    }
    const Float4 delta = {current.m[3][0] - previous.m[3][0], current.m[3][1] - previous.m[3][1],
                          current.m[3][2] - previous.m[3][2], 0.0f};
    const float lastLength = length3(lastTranslationDelta);
    const float deltaLength = length3(delta);
    const float lastScale = std::max(SmallLength, lastLength);
    const float deltaScale = std::max(SmallLength, deltaLength);
    float cosine = 0.0f;
    for (int i = 0; i < 3; i++) cosine += (lastTranslationDelta[i] / lastScale) * (delta[i] / deltaScale);
    cosine = std::max(SmallLength, cosine);
    const float reach = deltaLength / cosine;
    translationOk = (reach < 5.0f || reach / lastScale < 10.0f) ? 1 : 0;
    lastTranslationDelta = delta;
}

void TransformInterpolationState::checkRotation(const Matrix4&, const Matrix4&, uint8_t rotationMode, uint8_t scaleMode,
                                                uint8_t skewMode) {
    scaleOk = scaleMode == 1 ? 1 : 0;
    skewOk = skewMode == 1 ? 1 : 0;
    if (rotationMode != 2) {
        rotationOk = rotationMode == 1 ? 1 : 0;
        return;
    }
    rotationOk = 1;
    if (scaleMode == 2) scaleOk = 1;
    if (skewMode == 2) skewOk = 1;
}

void TransformInterpolationState::setFlag(uint8_t perspectiveMode) { perspectiveOk = perspectiveMode == 1 ? 1 : 0; }

void TransformInterpolationState::storeDecomposition(const Matrix4& matrix, uint8_t decompose) {
    const uint8_t other = currentSlot ^ 1;
    // Decomposed in place: the slot is the state's own, no temporary to copy over it.
    DecomposedMatrix& slot = slots[other];
    slot = DecomposedMatrix();
    if (decompose != 0) {
        slot.valid = decomposeMatrix(matrix, slot.rotation, slot.scale, slot.skew, slot.translation, slot.perspective,
                                     slot.flipped)
                         ? 1
                         : 0;
    }
    currentSlot = other;
    decompositionUsable = decompose;
}

Matrix4& TransformInterpolationState::interpolate(Matrix4& out, float weight, const Matrix4& previous,
                                                  const Matrix4& current, bool slerp) const {
    const DecomposedMatrix& now = slots[currentSlot];
    if (decompositionUsable == 0 || now.valid == 0 || slots[currentSlot ^ 1].valid == 0) {
        return interpolateMatrixByParts(out, previous, current, translationOk != 0, rotationOk != 0, perspectiveOk != 0,
                                        weight);
    }
    DecomposedMatrix before = slots[currentSlot ^ 1];
    if (before.flipped != now.flipped) {
        // Negating the scale of two axes is the same matrix as a half turn about the third;
        // pick the reading of the earlier matrix whose rotation is nearest the current one.
        static const Float4 halfTurns[3] = {
            {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
        const Float4 rotation = before.rotation;
        const Float4 scale = before.scale;
        float best = absoluteDot4(rotation, now.rotation);
        for (int axis = 0; axis < 3; axis++) {
            const Float4 candidate = quaternionProduct(rotation, halfTurns[axis]);
            const float closeness = absoluteDot4(candidate, now.rotation);
            if (closeness > best) {
                best = closeness;
                before.rotation = candidate;
                before.scale = scale;
                before.scale[(axis + 1) % 3] = -scale[(axis + 1) % 3];
                before.scale[(axis + 2) % 3] = -scale[(axis + 2) % 3];
            }
        }
    }
    DecomposedMatrix blended;
    interpolateDecomposed(blended, before, now, weight, translationOk != 0, rotationOk != 0, scaleOk != 0, skewOk != 0,
                          perspectiveOk != 0, slerp);
    return composeMatrix(out, blended.rotation, blended.scale, blended.skew, blended.translation, blended.perspective);
}

}  // namespace Lantern
