# Test programs that use the GPU or a window. GPU tests run on Mesa's software Vulkan driver
# with the Khronos validation layer on, both chosen here by environment, and fail on any
# validation message; tests with a window run under a virtual display of their own
# (cmake/with_virtual_display.sh).
# Needs GoogleTest (found by tests/), velkor_test_tool and velkor_virtual_display
# (cmake/TestTools.cmake), and velkor_threaded_test_properties, velkor_test_program and
# velkor_window_tests (tests/CMakeLists.txt).

velkor_virtual_display(VELKOR_VIRTUAL_DISPLAY "the GPU tests with a window" REQUIRED)
# Without the software driver or the validation layer no GPU test could run, or none would
# check anything: both are needed to build the tests at all.
velkor_require_package(find_library SOFTWARE_VULKAN_DRIVER vulkan_lvp DEBIAN mesa-vulkan-drivers)
velkor_require_package(find_file SOFTWARE_VULKAN_DRIVER_MANIFEST lvp_icd.${CMAKE_SYSTEM_PROCESSOR}.json
                       PATHS /usr/share/vulkan/icd.d NO_DEFAULT_PATH DEBIAN mesa-vulkan-drivers)
velkor_require_package(find_file VULKAN_VALIDATION_LAYER_MANIFEST VkLayer_khronos_validation.json
                       PATHS /usr/share/vulkan/explicit_layer.d NO_DEFAULT_PATH DEBIAN vulkan-validationlayers)

# What every GPU test process sees: the software driver, the validation layer with its
# synchronization checks, and under the sanitizer build the leak reports of the system's graphics
# libraries silenced. The software driver waits for all work at every barrier, so a missing or
# too narrow barrier draws correctly here and only the synchronization checks see it. The
# synchronization checks leave allocations behind at exit in the layer, which is unloaded by then
# so no suppression can name it: the sanitizer build runs without them, the default build with.
set(VELKOR_GPU_TEST_ENVIRONMENT
  "VK_ICD_FILENAMES=${SOFTWARE_VULKAN_DRIVER_MANIFEST}"
  "VK_DRIVER_FILES=${SOFTWARE_VULKAN_DRIVER_MANIFEST}"
  "VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/renderer/gpu_lsan_suppressions.txt:print_suppressions=0")
if(NOT VELKOR_SANITIZE)
  list(APPEND VELKOR_GPU_TEST_ENVIRONMENT
    "VK_LAYER_ENABLES=VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT")
endif()

# velkor_gpu_test(<name> [GPU] [WINDOW] [THREADED] [EACH_CASE] SOURCES ... LIBRARIES ...): a
# GoogleTest program run as velkor_test_program (tests/CMakeLists.txt) says. GPU and WINDOW
# programs are started through `cmake -E env` with the GPU environment (a list cannot pass
# through the properties of discovered tests); WINDOW programs run under a virtual display as
# well, and are window tests (velkor_window_tests). THREADED as for velkor_test
# (tests/CMakeLists.txt).
function(velkor_gpu_test name)
  cmake_parse_arguments(ARG "WINDOW;GPU;THREADED;EACH_CASE" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  velkor_warnings(${name})
  velkor_repository_headers(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main)
  set(runner)
  if(ARG_GPU OR ARG_WINDOW)
    set(runner ${CMAKE_COMMAND} -E env ${VELKOR_GPU_TEST_ENVIRONMENT})
  endif()
  if(ARG_WINDOW)
    list(APPEND runner ${VELKOR_VIRTUAL_DISPLAY})
  endif()
  if(runner)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${runner}")
  endif()
  if(VELKOR_SANITIZE AND (ARG_GPU OR ARG_WINDOW))
    # The loader unloads the driver when the instance goes; keeping it loaded lets leak
    # reports name the driver, so that the suppressions can match it.
    target_link_libraries(${name} PRIVATE -Wl,--no-as-needed ${SOFTWARE_VULKAN_DRIVER} -Wl,--as-needed)
  endif()
  set(properties)
  if(ARG_THREADED)
    velkor_threaded_test_properties(${name} properties)
  endif()
  set(each_case)
  if(ARG_EACH_CASE)
    set(each_case EACH_CASE)
  endif()
  velkor_test_program(${name} ${each_case} PROPERTIES ${properties})
  if(ARG_WINDOW)
    velkor_window_tests(${name})
  endif()
endfunction()
