# The shader compiler wrapper as a library of its own. It needs nothing of the renderer but the
# render interface's shader formats, so the Windows build, which does not hold the renderer yet,
# builds it and runs its tests under wine.
velkor_library(velkor_lantern_shader_compiler ${CMAKE_CURRENT_LIST_DIR}/shader_compiler.cpp)
velkor_repository_headers(velkor_lantern_shader_compiler)
target_link_libraries(velkor_lantern_shader_compiler PRIVATE velkor_platform ${CMAKE_DL_LIBS})
