# Shaders written in HLSL, compiled to SPIR-V at build time, checked with spirv-val and
# embedded as a header holding a uint32_t array. One rule serves every shader:
# - vertex shaders are compiled with --invert-y, so that they keep the HLSL clip-space
#   convention (y up) on Vulkan;
# - DUAL_SOURCE moves a pixel shader's second output to Location 0, Index 1 for dual-source
#   blending (the HLSL front end ignores vk::index);
# - SPECIALIZATION marks a source of the run-time SPIR-V specializer: it is optimised with its
#   loops unrolled (the specializer takes none) and checked by the specializer's own parser.

# All three are needed to build at all, so a missing one is an error everywhere. Python comes
# from cmake/SystemLibraries.cmake.
velkor_require_package(find_program GLSLANG_VALIDATOR glslangValidator DEBIAN glslang-tools)
velkor_require_package(find_program SPIRV_VAL spirv-val DEBIAN spirv-tools)
velkor_require_package(find_program SPIRV_OPT spirv-opt DEBIAN spirv-tools)

set(VELKOR_SPIRV_TOOL ${CMAKE_CURRENT_LIST_DIR}/spirv_tool.py)

# velkor_spirv_header(<out-variable> SOURCE <hlsl> STAGE <vert|frag|comp> ENTRY <name>
#                     VARIABLE <array name> HEADER <path of the generated header>
#                     [DEFINES <NAME=VALUE>...] [DEPENDS <included files>...]
#                     [DUAL_SOURCE] [SPECIALIZATION])
# Appends the generated header to <out-variable> in the caller's scope. SPECIALIZATION needs
# the target `lantern_spirv_parse_check` (lantern/src/gpu/shaders/CMakeLists.txt).
function(velkor_spirv_header out)
  cmake_parse_arguments(ARG "DUAL_SOURCE;SPECIALIZATION" "SOURCE;STAGE;ENTRY;VARIABLE;HEADER" "DEFINES;DEPENDS"
                        ${ARGN})
  get_filename_component(header_dir ${ARG_HEADER} DIRECTORY)
  set(spv ${ARG_HEADER}.spv)
  set(compile_options -D -V -S ${ARG_STAGE} -e ${ARG_ENTRY})
  if(ARG_STAGE STREQUAL "vert")
    list(APPEND compile_options --invert-y)
  endif()
  foreach(define IN LISTS ARG_DEFINES)
    list(APPEND compile_options -D${define})
  endforeach()
  set(steps COMMAND ${GLSLANG_VALIDATOR} ${compile_options} ${ARG_SOURCE} -o ${spv})
  set(depends ${ARG_SOURCE} ${ARG_DEPENDS} ${VELKOR_SPIRV_TOOL})
  if(ARG_DUAL_SOURCE)
    list(APPEND steps COMMAND ${Python3_EXECUTABLE} ${VELKOR_SPIRV_TOOL} dual-source ${spv} ${spv})
  endif()
  if(ARG_SPECIALIZATION)
    list(APPEND steps COMMAND ${SPIRV_OPT} -O --loop-unroll ${spv} -o ${spv})
    list(APPEND steps COMMAND $<TARGET_FILE:lantern_spirv_parse_check> ${spv})
    list(APPEND depends lantern_spirv_parse_check)
  endif()
  list(APPEND steps COMMAND ${SPIRV_VAL} --target-env vulkan1.2 ${spv})
  list(APPEND steps COMMAND ${Python3_EXECUTABLE} ${VELKOR_SPIRV_TOOL} embed ${spv} ${ARG_HEADER} ${ARG_VARIABLE})
  add_custom_command(
    OUTPUT ${ARG_HEADER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${header_dir}
    ${steps}
    DEPENDS ${depends}
    COMMENT "Compiling ${ARG_SOURCE} (${ARG_ENTRY}) to SPIR-V"
    VERBATIM)
  set(${out} ${${out}} ${ARG_HEADER} PARENT_SCOPE)
endfunction()

# The DXIL halves, for Direct3D 12: made only when a DXIL compiler is given (a program taking
# -T <profile> [-E <entry>] -D<name>=<value> -Fo <output> <source>). Without one the build holds
# SPIR-V alone and reports Direct3D 12 as not available.
set(VELKOR_DXIL_COMPILER "" CACHE FILEPATH
    "DXIL shader compiler that makes the Direct3D 12 halves of the shaders; empty builds without Direct3D 12")
if(VELKOR_DXIL_COMPILER AND NOT EXISTS ${VELKOR_DXIL_COMPILER})
  message(FATAL_ERROR "VELKOR_DXIL_COMPILER names ${VELKOR_DXIL_COMPILER}, which does not exist.")
endif()

# velkor_dxil_header(<out-variable> SOURCE <hlsl> PROFILE <target profile> [ENTRY <name>]
#                    VARIABLE <array name> HEADER <path of the generated header>
#                    [DEFINES <NAME=VALUE>...] [DEPENDS <included files>...])
# Compiles one shader or library to a DXIL container, checks that it is one, and embeds it as a
# header holding a uint32_t array. Appends the header to <out-variable> in the caller's scope.
function(velkor_dxil_header out)
  cmake_parse_arguments(ARG "" "SOURCE;PROFILE;ENTRY;VARIABLE;HEADER" "DEFINES;DEPENDS" ${ARGN})
  get_filename_component(header_dir ${ARG_HEADER} DIRECTORY)
  set(container ${ARG_HEADER}.dxil)
  set(compile_options -T ${ARG_PROFILE})
  if(ARG_ENTRY)
    list(APPEND compile_options -E ${ARG_ENTRY})
  endif()
  foreach(define IN LISTS ARG_DEFINES)
    list(APPEND compile_options -D${define})
  endforeach()
  add_custom_command(
    OUTPUT ${ARG_HEADER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${header_dir}
    COMMAND ${VELKOR_DXIL_COMPILER} ${compile_options} -Fo ${container} ${ARG_SOURCE}
    COMMAND ${Python3_EXECUTABLE} ${VELKOR_SPIRV_TOOL} embed-dxil ${container} ${ARG_HEADER} ${ARG_VARIABLE}
    DEPENDS ${ARG_SOURCE} ${ARG_DEPENDS} ${VELKOR_SPIRV_TOOL}
    COMMENT "Compiling ${ARG_SOURCE} (${ARG_PROFILE}) to DXIL"
    VERBATIM)
  set(${out} ${${out}} ${ARG_HEADER} PARENT_SCOPE)
endfunction()
