# Helpers shared by every room.
#
# pitlune_room(<target>
#   [DETERMINISTIC]            # feeds a race: strict float rules
#   [TSAN]                     # the tests are threaded: also run them under ThreadSanitizer
#   [DEPS <targets>...]        # public link dependencies
#   [TEST_DEPS <targets>...]   # extra links for the room's test binary
#   [SOURCES <files>...]       # explicit sources (default: *.cpp of the folder)
# )
# Builds a static library from the folder's *.cpp and, when tests/*.cpp exist, one
# GoogleTest binary <target>_tests registered with CTest.

set(PITLUNE_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

# Float rules of everything that feeds a race: no contraction into fused multiply-add,
# no fast-math, and implicit widening or narrowing of floats is an error.
set(PITLUNE_DETERMINISM_FLAGS
  -ffp-contract=off -fno-fast-math
  -Werror=double-promotion -Werror=float-conversion)

# Every test binary whose room is marked TSAN; scripts/run-tsan builds just these.
add_custom_target(pitlune_tsan_tests)

function(pitlune_strict_floats target)
  target_compile_options(${target} PRIVATE ${PITLUNE_DETERMINISM_FLAGS})
endfunction()

function(pitlune_room target)
  cmake_parse_arguments(R "DETERMINISTIC;TSAN" "" "DEPS;TEST_DEPS;SOURCES" ${ARGN})
  set(R_DETERMINISTIC_FLAG "")
  set(R_TSAN_FLAG "")
  if(R_DETERMINISTIC)
    set(R_DETERMINISTIC_FLAG DETERMINISTIC)
  endif()
  if(R_TSAN)
    set(R_TSAN_FLAG TSAN)
  endif()
  if(R_SOURCES)
    set(srcs ${R_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${R_DEPS})
    target_compile_options(${target} PRIVATE ${PITLUNE_WARNINGS})
    if(R_DETERMINISTIC)
      pitlune_strict_floats(${target})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${R_DEPS})
  endif()

  pitlune_test_binary(${target}_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests ${target}
    ${R_DETERMINISTIC_FLAG} ${R_TSAN_FLAG} TEST_DEPS ${R_TEST_DEPS})
endfunction()

# pitlune_test_binary(<name> <tests folder> <library> [DETERMINISTIC] [TSAN] [TEST_DEPS ...])
# One GoogleTest binary from <tests folder>/*.cpp, registered with CTest under <name>.
function(pitlune_test_binary name dir lib)
  cmake_parse_arguments(T "DETERMINISTIC;TSAN" "" "TEST_DEPS" ${ARGN})
  file(GLOB test_srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT PITLUNE_TESTS OR NOT test_srcs)
    return()
  endif()
  add_executable(${name} ${test_srcs})
  target_link_libraries(${name} PRIVATE ${lib} ${T_TEST_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${PITLUNE_WARNINGS})
  if(T_DETERMINISTIC)
    pitlune_strict_floats(${name})
  endif()
  target_compile_definitions(${name} PRIVATE
    PITLUNE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PITLUNE_TEST_DATA="${dir}/data")
  # One label at most: the discovered tests' property list cannot carry a list value.
  set(label_props "")
  if(T_TSAN)
    set(label_props LABELS tsan)
    add_dependencies(pitlune_tsan_tests ${name})
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ${label_props})
endfunction()
