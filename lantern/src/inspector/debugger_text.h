#pragma once
// Every text the debugger shows for the console's enumerations and bit fields (the published
// graphics-binding names where one exists), the combiner formulas, the tree's labels, and the
// small writers of labelled values and matrices.
#include <cstdint>
#include <string>

#include "lantern/src/common/shader_records.h"
#include "lantern/src/hle/workload.h"

namespace Lantern {

class DebuggerWidgets;

std::string imageFormatName(std::uint8_t value);
std::string imageSizeName(std::uint8_t value);
std::string addressingName(std::uint8_t value);
const char* projectionKindName(std::uint32_t kind);
const char* viStatusTypeName(std::uint32_t status);
const char* viAntialiasingName(std::uint32_t status);

// Other mode low, each a whole line.
const char* alphaCompareLine(std::uint32_t otherModeL);
const char* coverageDestinationLine(std::uint32_t otherModeL);
const char* zSourceLine(std::uint32_t otherModeL);
const char* zModeLine(std::uint32_t otherModeL);

// Other mode high.
const char* cycleTypeName(std::uint32_t otherModeH);
const char* textureFilterName(std::uint32_t otherModeH);
const char* textureDetailName(std::uint32_t otherModeH);
const char* textureLUTName(std::uint32_t otherModeH);
const char* alphaDitherName(std::uint32_t otherModeH);
const char* rgbDitherName(std::uint32_t otherModeH);
const char* combinerKeyName(std::uint32_t otherModeH);
const char* textureLODName(std::uint32_t otherModeH);
const char* texturePerspectiveName(std::uint32_t otherModeH);

// Blender selectors (two bits).
const char* blenderColorName(std::uint32_t selector);   // P and M
const char* blenderAlphaName(std::uint32_t selector);   // A
const char* blenderFactorName(std::uint32_t selector);  // B

// One combiner cycle as "(A(a) - B(b)) * C(c) + D(d)". `first` and `second` are the set-combine
// command's two words.
std::string colorCombinerFormula(std::uint32_t first, std::uint32_t second, std::uint32_t cycle);
std::string alphaCombinerFormula(std::uint32_t first, std::uint32_t second, std::uint32_t cycle);

std::string framebufferPairLabel(std::uint32_t pairIndex);
// The projection's kind name, " #" and its index.
std::string projectionName(const Workload& workload, std::uint32_t pairIndex, std::uint32_t projectionIndex);

// A label line followed on the same line by a value's name.
void labelled(DebuggerWidgets& widgets, const std::string& label, const std::string& name);
void formatImageFormat(DebuggerWidgets& widgets, const std::string& label, std::uint8_t value);
void formatImageSize(DebuggerWidgets& widgets, const std::string& label, std::uint8_t value);
void formatMatrixFlags(DebuggerWidgets& widgets, const std::string& label, const MatrixGroup& group);
void printMatrix(DebuggerWidgets& widgets, const std::string& label, const Matrix4& matrix);

}  // namespace Lantern
