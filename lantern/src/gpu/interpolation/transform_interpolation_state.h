#pragma once

// What frame interpolation remembers of one transform from frame to frame: the last two
// decompositions of its matrix, the last move of its translation and which parts of it may be
// blended between the previous and the current frame. The matcher copies the state of a
// transform's partner forward every frame, so the history follows the transform.

#include "lantern/src/common/matrix_functions.h"
#include "lantern/src/common/shader_records.h"

#include <cstdint>

namespace Lantern {

struct TransformInterpolationState {
    TransformInterpolationState();

    // Mode 1 always passes, 0 never; mode 2 refuses a jump: a move that is both large and
    // much larger than the last one (or turns away from it) is not blended.
    void checkTranslation(const Matrix4& previous, const Matrix4& current, uint8_t mode);
    // Scale and skew in mode 2 only follow a rotation that is itself in mode 2.
    void checkRotation(const Matrix4& previous, const Matrix4& current, uint8_t rotationMode, uint8_t scaleMode,
                       uint8_t skewMode);
    void setFlag(uint8_t perspectiveMode);
    // Decomposes the current matrix into the other slot (zeroes when `decompose` is 0).
    void storeDecomposition(const Matrix4& matrix, uint8_t decompose);
    // The matrix between `previous` (weight 0) and `current` (weight 1).
    Matrix4& interpolate(Matrix4& out, float weight, const Matrix4& previous, const Matrix4& current, bool slerp) const;

    DecomposedMatrix slots[2];
    Float4 lastTranslationDelta = {};
    uint8_t currentSlot = 0;
    uint8_t translationOk = 0;
    uint8_t rotationOk = 0;
    uint8_t scaleOk = 0;
    uint8_t skewOk = 0;
    uint8_t perspectiveOk = 0;
    uint8_t decompositionUsable = 1;
};

}  // namespace Lantern
