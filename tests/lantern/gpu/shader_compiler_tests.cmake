# The shader compiler wrapper's tests, with stand-ins for the two compiler libraries built under
# their own file names: both beside the test program, as they stand beside the renderer's code,
# both again in a folder of their own, and the compiler alone in another (its companion
# missing). The Windows build includes this file by itself.
set(LANTERN_SHADER_COMPILER_TEST_DIR ${PROJECT_BINARY_DIR}/tests/lantern/gpu)
velkor_test(lantern_shader_compiler_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shader_compiler_test.cpp
  LIBRARIES velkor_lantern_shader_compiler velkor_platform)
set_target_properties(lantern_shader_compiler_tests PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${LANTERN_SHADER_COMPILER_TEST_DIR})

function(lantern_compiler_stand_in target source file folder)
  add_library(${target} MODULE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${source})
  velkor_repository_headers(${target})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${file} SUFFIX ".dll"
    CXX_VISIBILITY_PRESET hidden LIBRARY_OUTPUT_DIRECTORY ${LANTERN_SHADER_COMPILER_TEST_DIR}/${folder})
  if(WIN32)
    # Like the programs, with no runtime library of the compiler to find beside it.
    target_link_options(${target} PRIVATE -static)
  endif()
  add_dependencies(lantern_shader_compiler_tests ${target})
endfunction()
lantern_compiler_stand_in(lantern_dxil_beside_stand_in dxil_stand_in.cpp dxil .)
lantern_compiler_stand_in(lantern_dxcompiler_beside_stand_in dxc_stand_in.cpp dxcompiler .)
lantern_compiler_stand_in(lantern_dxil_stand_in dxil_stand_in.cpp dxil compiler_stand_ins)
lantern_compiler_stand_in(lantern_dxcompiler_stand_in dxc_stand_in.cpp dxcompiler compiler_stand_ins)
lantern_compiler_stand_in(lantern_dxcompiler_alone_stand_in dxc_stand_in.cpp dxcompiler compiler_stand_in_alone)
