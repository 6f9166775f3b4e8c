# Project targets. Sources are collected by folder so that adding a file
# needs no edit here.

set(TK7_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# --- core library: everything under src/ except program entry points -------
file(GLOB_RECURSE TK7_CORE_SOURCES CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/src/*.cpp")
list(FILTER TK7_CORE_SOURCES EXCLUDE REGEX "/Main\\.cpp$")
add_library(tk7_core STATIC ${TK7_CORE_SOURCES})
target_include_directories(tk7_core PUBLIC "${CMAKE_SOURCE_DIR}/src")
target_compile_options(tk7_core PRIVATE ${TK7_WARNINGS})
target_link_libraries(tk7_core PUBLIC tk7_juce)

# JSON from outside is read by a parser made for untrusted input (skin/JsonReader.cpp).
pkg_check_modules(TK7_SIMDJSON REQUIRED simdjson)
set_source_files_properties("${CMAKE_SOURCE_DIR}/src/skin/JsonReader.cpp" PROPERTIES
  INCLUDE_DIRECTORIES "${TK7_SIMDJSON_INCLUDE_DIRS}" COMPILE_OPTIONS "${TK7_SIMDJSON_CFLAGS_OTHER}")
target_link_libraries(tk7_core PRIVATE ${TK7_SIMDJSON_LINK_LIBRARIES})


# Embedded resource archives, when the resource pipeline is present.
include("${CMAKE_SOURCE_DIR}/cmake/Resources.cmake" OPTIONAL)
if(TARGET tk7_resources)
  target_link_libraries(tk7_core PUBLIC tk7_resources)
endif()

# --- programs ---------------------------------------------------------------
# One program: the editor, whose entry also installs the firmware tool.
add_executable(TK7-Raze "${CMAKE_SOURCE_DIR}/src/tool/Main.cpp")
target_compile_options(TK7-Raze PRIVATE ${TK7_WARNINGS})
target_link_libraries(TK7-Raze PRIVATE tk7_core)

# --- the simulated unit -------------------------------------------------------
file(GLOB_RECURSE TK7_SIM_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/sim/*.cpp")
list(FILTER TK7_SIM_SOURCES EXCLUDE REGEX "/Main\\.cpp$")
if(TK7_SIM_SOURCES)
  add_library(tk7_sim STATIC ${TK7_SIM_SOURCES})
  target_include_directories(tk7_sim PUBLIC "${CMAKE_SOURCE_DIR}/tests")
  target_compile_options(tk7_sim PRIVATE ${TK7_WARNINGS})
  target_link_libraries(tk7_sim PUBLIC tk7_core)
  if(EXISTS "${CMAKE_SOURCE_DIR}/tests/sim/Main.cpp")
    add_executable(tk7_sim_unit "${CMAKE_SOURCE_DIR}/tests/sim/Main.cpp")
    target_link_libraries(tk7_sim_unit PRIVATE tk7_sim)
  endif()
endif()

# --- tests: one binary per folder under tests/ ------------------------------
if(TK7_BUILD_TESTS)
  enable_testing()
  set(TK7_TEST_FOLDERS "" CACHE STRING "The folders of tests/ whose test binaries are built (empty: every one)")
  find_package(GTest REQUIRED)
  include(GoogleTest)
  file(GLOB TK7_SUPPORT_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")
  add_library(tk7_test_support STATIC ${TK7_SUPPORT_SOURCES})
  target_include_directories(tk7_test_support PUBLIC "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(tk7_test_support PUBLIC tk7_core GTest::gtest GTest::gmock)
  if(TARGET tk7_sim)
    target_link_libraries(tk7_test_support PUBLIC tk7_sim)
  endif()

  file(GLOB TK7_TEST_DIRS LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/*")
  foreach(dir ${TK7_TEST_DIRS})
    get_filename_component(name "${dir}" NAME)
    if(NOT IS_DIRECTORY "${dir}" OR name STREQUAL "support" OR name STREQUAL "sim" OR name STREQUAL "fixtures"
       OR name STREQUAL "fuzz")
      continue()
    endif()
    # A configuration may build the test binaries of some folders only (the
    # ThreadSanitizer run takes those where threads meet).
    if(TK7_TEST_FOLDERS AND NOT name IN_LIST TK7_TEST_FOLDERS)
      continue()
    endif()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
    if(NOT srcs)
      continue()
    endif()
    add_executable(test_${name} ${srcs})
    target_compile_options(test_${name} PRIVATE ${TK7_WARNINGS})
    target_link_libraries(test_${name} PRIVATE tk7_test_support)
    gtest_discover_tests(test_${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "TK7_SOURCE_DIR=${CMAKE_SOURCE_DIR};TK7_BINARY_DIR=${CMAKE_BINARY_DIR}"
                 TIMEOUT 300)
  endforeach()
endif()

# --- benchmarks ---------------------------------------------------------------
if(TK7_BUILD_BENCHMARKS)
  file(GLOB TK7_BENCH_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/benchmarks/*.cpp")
  if(TK7_BENCH_SOURCES)
    find_package(benchmark REQUIRED)
    # The window benchmarks share the tests' preparation of a bare X server.
    # The download and exchange benchmarks use the tests' loopback service.
    add_executable(tk7_benchmarks ${TK7_BENCH_SOURCES} "${CMAKE_SOURCE_DIR}/tests/support/WindowManagerAtoms.cpp"
                   "${CMAKE_SOURCE_DIR}/tests/support/HttpsTestService.cpp")
    target_include_directories(tk7_benchmarks PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    target_link_libraries(tk7_benchmarks PRIVATE tk7_core benchmark::benchmark)
    # The reference FFT the portable engine is measured against; the benchmark binary only.
    pkg_check_modules(TK7_FFTW REQUIRED IMPORTED_TARGET fftw3)
    target_link_libraries(tk7_benchmarks PRIVATE PkgConfig::TK7_FFTW)
    if(TARGET tk7_sim)
      target_link_libraries(tk7_benchmarks PRIVATE tk7_sim)
    endif()
  endif()
endif()
