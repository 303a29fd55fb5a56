#pragma once

// What the texture cache asks of the shader library: the compute program that decodes TMEM
// contents into a texture. The library lives above the texture cache and hands it this view.

#include "lantern/src/common/shader_program.h"

namespace Lantern {

class DecodeProgramService {
public:
    virtual ~DecodeProgramService() = default;
    virtual const ShaderProgram& tmemDecodeProgram() const = 0;
};

}  // namespace Lantern
