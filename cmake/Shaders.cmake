# Shaders written in HLSL, compiled to SPIR-V at build time, checked with spirv-val and
# embedded as a header holding a uint32_t array.

# Both are needed to build at all, so a missing one is an error everywhere; it names the
# Debian package that provides it.
foreach(tool IN ITEMS "GLSLANG_VALIDATOR;glslangValidator;glslang-tools" "SPIRV_VAL;spirv-val;spirv-tools")
  list(GET tool 0 variable)
  list(GET tool 1 program)
  list(GET tool 2 package)
  find_program(${variable} ${program})
  if(NOT ${variable})
    message(FATAL_ERROR
      "${program} was not found; it comes with the Debian package ${package} and the shaders need it. "
      "Install the packages listed in .ci/packages.txt with .ci/install-packages.")
  endif()
endforeach()

# velkor_spirv_header(<out-variable> SOURCE <hlsl> STAGE <vert|frag|comp> ENTRY <name>
#                     VARIABLE <array name> HEADER <path of the generated header>)
# Appends the generated header to <out-variable> in the caller's scope.
function(velkor_spirv_header out)
  cmake_parse_arguments(ARG "" "SOURCE;STAGE;ENTRY;VARIABLE;HEADER" "" ${ARGN})
  get_filename_component(header_dir ${ARG_HEADER} DIRECTORY)
  set(spv ${ARG_HEADER}.spv)
  add_custom_command(
    OUTPUT ${ARG_HEADER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${header_dir}
    COMMAND ${GLSLANG_VALIDATOR} -D -V -S ${ARG_STAGE} -e ${ARG_ENTRY} ${ARG_SOURCE} -o ${spv}
    COMMAND ${SPIRV_VAL} ${spv}
    COMMAND ${GLSLANG_VALIDATOR} -D -V -S ${ARG_STAGE} -e ${ARG_ENTRY} --vn ${ARG_VARIABLE} ${ARG_SOURCE} -o ${ARG_HEADER}
    DEPENDS ${ARG_SOURCE}
    COMMENT "Compiling ${ARG_SOURCE} (${ARG_ENTRY}) to SPIR-V"
    VERBATIM)
  set(${out} ${${out}} ${ARG_HEADER} PARENT_SCOPE)
endfunction()
