# The unity build (VELKOR_UNITY_BUILD): sources compiled in batches of VELKOR_UNITY_BATCH_SIZE,
# one compiler run per batch. A source that defines a file-local name (a constant, a helper, an
# alias) that a neighbour in its batch defines differently is compiled on its own.

# velkor_exclude_from_unity_build(<directory> <source>...): every target of <directory> and of
# the folders below it compiles the given sources (paths relative to the calling folder) on their
# own, and the sources generated into the build's tests/port/generated folder too.
function(velkor_exclude_from_unity_build directory)
  set(excluded ${ARGN})
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    velkor_exclude_from_unity_build(${subdirectory} ${excluded})
  endforeach()
  foreach(source IN LISTS excluded)
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${source} DIRECTORY ${directory}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(target_sources ${target} SOURCES)
    foreach(source IN LISTS target_sources)
      if(source MATCHES "^${PROJECT_BINARY_DIR}/tests/port/generated/")
        set_source_files_properties(${source} DIRECTORY ${directory} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()
