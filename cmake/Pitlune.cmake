# Helpers shared by every room.
#
# pitlune_room(<target>
#   [DETERMINISTIC]            # feeds a race: strict float rules
#   [TSAN]                     # the tests are threaded: also run them under ThreadSanitizer
#   [DEPS <targets>...]        # public link dependencies
#   [TEST_DEPS <targets>...]   # extra links for the room's test binary
#   [SOURCES <files>...]       # explicit sources (default: *.cpp of the folder)
#   [TEST_DIRS <folders>...]   # the test sources' folders (default: the folder's tests/)
# )
# Builds a static library from the folder's *.cpp and, when tests/*.cpp exist, one
# GoogleTest binary <target>_tests registered with CTest.

set(PITLUNE_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Werror)

# Float rules of everything that feeds a race: no contraction into fused multiply-add and
# no fast-math (code generation), and implicit widening or narrowing of floats is an error
# (a source rule). A deterministic library carries the code-generation pair as a usage
# requirement: its headers hold inline race arithmetic, and every target that includes them
# (tests, tools, benchmarks, the client, the backend sync) must compile that code exactly as
# the library does, or a prediction drifts from the race server's result. The source rule
# stays with the race's own targets (its libraries, their tests and the determinism
# programs), which compile every race header under it; code outside the race mixes float
# and double on purpose (the backend's JSON numbers are doubles).
set(PITLUNE_FLOAT_CODEGEN_FLAGS -ffp-contract=off -fno-fast-math)
set(PITLUNE_FLOAT_SOURCE_FLAGS -Werror=double-promotion -Werror=float-conversion)
set(PITLUNE_DETERMINISM_FLAGS ${PITLUNE_FLOAT_CODEGEN_FLAGS} ${PITLUNE_FLOAT_SOURCE_FLAGS})

# The optimisation level of the test binaries' own sources, appended after the build's flags (so
# it overrides their level there): empty, the default, keeps the build's level. The main build and
# the sanitizer build set -O0: it cuts a third of a test compile, and the tests' time is spent in
# the libraries they call, which keep the build's level. Headers that key their inline code on
# __OPTIMIZE__ would then differ between a test and the library it links (simdjson turns on its
# development checks without it, and the wire tests fail), so the test sources are compiled with
# SIMDJSON_DEVELOPMENT_CHECKS=0 (the main build's level names it; the sanitizer build sets it for
# every unit). Race arithmetic inlined into a test is the same at any level under
# the race's float rules (the gcc -O0 determinism build checks it). The sanitizer_faults test
# checks that each level given here still reports every planted fault.
set(PITLUNE_TEST_OPT_FLAGS "" CACHE STRING "Flags appended to the test binaries' own compiles (the main and sanitizer builds: -O0)")

# The optimisation level of the libraries of the rooms listed in PITLUNE_LIGHT_ROOMS, appended
# after the build's flags as the test level is: empty, the default, keeps the build's level. The
# sanitizer build sets -O0. Its instrumented compiles there cost about half as much at -O0 (a
# third as much for the socket code), and the tests of those rooms spend their time waiting on
# the fixture servers and the frame clock, not computing: a booted-program test under the
# sanitizers takes under a second of processor time in half a minute. The rooms whose code the
# tests and the fuzz targets do spend processor time in (the race simulation, the race and its
# network layers, the wire records, the engine and the foundations) keep the build's level. The
# sanitizer_faults test checks that -O0 still reports every planted fault (the test level).
set(PITLUNE_LIGHT_OPT_FLAGS "" CACHE STRING "Flags appended to the compiles of the PITLUNE_LIGHT_ROOMS libraries (the sanitizer build: -O0)")
set(PITLUNE_LIGHT_ROOMS app boot apps features testing debug platform analytics backend media ui)
# The thread-sanitizer build runs no fuzzer, so the wire records, which keep -O1 in the sanitizer
# build for the fuzz targets, need it there only where the tests compute in them: every library and
# program takes the light level, in every room but PITLUNE_LIGHT_KEEP_ROOMS, and except what
# compiles the race's own code under its source rule. The kept rooms are those the threaded race
# tests compute in (the race simulation and its network layer, the live race, the engine's frame
# loop and the foundations): with the engine and the foundations at -O0 too, the live race's tests
# took 30 to 120 % longer under ThreadSanitizer, the wire at -O0 moved them within the noise.
option(PITLUNE_LIGHT_EVERY_ROOM "Give PITLUNE_LIGHT_OPT_FLAGS to the libraries and programs of every room but PITLUNE_LIGHT_KEEP_ROOMS, not only PITLUNE_LIGHT_ROOMS, except the race's code under its source rule (the TSan build)" OFF)
set(PITLUNE_LIGHT_KEEP_ROOMS race sim net engine foundation base)

# Every test binary whose room is marked TSAN; scripts/run-tsan builds just these.
add_custom_target(pitlune_tsan_tests)

# A library passes the code-generation pair on to everything linking it; the source rule
# applies to its own sources only.
function(pitlune_strict_floats target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_compile_options(${target} INTERFACE ${PITLUNE_FLOAT_CODEGEN_FLAGS})
  elseif(type STREQUAL "EXECUTABLE")
    target_compile_options(${target} PRIVATE ${PITLUNE_DETERMINISM_FLAGS})
  else()
    target_compile_options(${target} PUBLIC ${PITLUNE_FLOAT_CODEGEN_FLAGS}
      PRIVATE ${PITLUNE_FLOAT_SOURCE_FLAGS})
  endif()
endfunction()

function(pitlune_room target)
  cmake_parse_arguments(R "DETERMINISTIC;TSAN" "" "DEPS;TEST_DEPS;SOURCES;TEST_DIRS" ${ARGN})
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
    if(NOT R_DETERMINISTIC)
      set(join_heavy "")
      if(target IN_LIST PITLUNE_LIBRARIES_JOINING_HEAVY)
        set(join_heavy JOIN_HEAVY)
      endif()
      pitlune_units(${target} "${srcs}" ${PITLUNE_UNITY_BATCH} srcs LIBRARY ${join_heavy})
    endif()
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
    if(R_DETERMINISTIC)
      pitlune_strict_floats(${target})
    endif()
  endif()

  set(test_dirs ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  if(R_TEST_DIRS)
    set(test_dirs ${R_TEST_DIRS})
  endif()
  pitlune_test_binary(${target}_tests "${test_dirs}" ${target}
    ${R_DETERMINISTIC_FLAG} ${R_TSAN_FLAG} TEST_DEPS ${R_TEST_DEPS})
endfunction()

# Sources compiled together: a test binary's light sources are compiled up to PITLUNE_TEST_UNITY_BATCH
# at a time in one unit, a library's up to PITLUNE_UNITY_BATCH, which parses GoogleTest, the standard
# library and the room's headers once instead of once per file (the parse of the tree's headers is most
# of a compile here, for each build: debug, sanitizers, shipped). Each unit is a generated file that
# includes its sources by their path in the tree, so its text is the same in every checkout and a
# clean clone reuses the compiler cache; scripts/unit-pack chooses each unit's sources so that none
# of their namespace-scope names, macros or inner namespaces meet. A library's sources stay alone when
# they are heavy (listed in scripts/compile-memory.tsv: joined, their memory would add up; a test
# binary joins its heavy sources too, see pitlune_test_binary), as does any source listed in
# cmake/units-alone.txt (a line ending in / names every source directly in that folder). The race's
# own libraries (DETERMINISTIC) are always compiled one source at a time: their code generation is
# what the race server's build compiles, and the determinism builds check it file by file.
# The libraries that compile against the composed game's shared precompiled header (CMakeLists.txt)
# join their heavy sources too: the header is most of each compile's memory and it is loaded once
# per unit, so a unit of them takes little more than the largest (those that see the debug-tools
# switch still stay alone).
set(PITLUNE_LIBRARIES_JOINING_HEAVY pitlune_app_game pitlune_boot pitlune_features_modules)
set(PITLUNE_TEST_UNITY_BATCH 12 CACHE STRING "Test sources compiled together in one unit (0 or 1: each alone)")
set(PITLUNE_UNITY_BATCH 10 CACHE STRING "A library's sources compiled together in one unit (0 or 1: each alone)")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/units-alone.txt PITLUNE_UNITS_ALONE REGEX "^[^#]")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../scripts/compile-memory.tsv PITLUNE_HEAVY_COMPILES REGEX "^[^#]")
set_property(DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/.. APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/units-alone.txt ${CMAKE_CURRENT_LIST_DIR}/../scripts/compile-memory.tsv)
# A library source that sees the debug-tools switch (pitlune_config/DebugTools.h, directly or through
# the tree's headers) compiles differently in the release build; alone, it is the only compile the
# release build redoes, and every joined unit comes from the main build's cache.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/../scripts/check-layers
    --sees pitlune_config/DebugTools.h
  OUTPUT_VARIABLE PITLUNE_SWITCH_SOURCES RESULT_VARIABLE sees_status)
if(NOT sees_status EQUAL 0)
  message(FATAL_ERROR "scripts/check-layers --sees failed")
endif()
string(REPLACE "\n" ";" PITLUNE_SWITCH_SOURCES "${PITLUNE_SWITCH_SOURCES}")

# pitlune_units(<target> <sources> <batch> <out> [LIBRARY]): <out> is the target's sources, the
# light ones joined <batch> at a time into generated units; a library's sources that see the
# debug-tools switch stay alone.
function(pitlune_units name srcs batch out)
  cmake_parse_arguments(U "LIBRARY;JOIN_HEAVY" "" "" ${ARGN})
  if(batch LESS 2)
    set(${out} ${srcs} PARENT_SCOPE)
    return()
  endif()
  set(alone "")
  set(joined "")
  foreach(src IN LISTS srcs)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    get_filename_component(base ${src} NAME)
    string(REGEX REPLACE "([.+])" "\\\\\\1" base_re "${base}")
    set(heavy FALSE)
    foreach(line IN LISTS PITLUNE_HEAVY_COMPILES)
      if(U_JOIN_HEAVY)
        break()
      endif()
      if(line MATCHES "CMakeFiles/${name}\\.dir/(.*/)?${base_re}\\.o$")
        set(heavy TRUE)
        break()
      endif()
    endforeach()
    get_filename_component(folder ${rel} DIRECTORY)
    if(heavy OR rel MATCHES "^\\.\\./" OR rel IN_LIST PITLUNE_UNITS_ALONE OR "${folder}/" IN_LIST PITLUNE_UNITS_ALONE
       OR (U_LIBRARY AND rel IN_LIST PITLUNE_SWITCH_SOURCES))
      list(APPEND alone ${src})
    else()
      list(APPEND joined ${rel})
    endif()
  endforeach()
  list(LENGTH joined count)
  if(count LESS 2)
    set(${out} ${srcs} PARENT_SCOPE)
    return()
  endif()
  # The joined sources are packed into units once every target is known (pitlune_pack_units, at the
  # end of the top-level CMakeLists.txt): one scripts/unit-pack run for the whole tree.
  set_property(GLOBAL APPEND PROPERTY PITLUNE_UNIT_TARGETS ${name})
  set_property(GLOBAL PROPERTY PITLUNE_UNIT_BATCH_${name} ${batch})
  set_property(GLOBAL PROPERTY PITLUNE_UNIT_DIR_${name} ${CMAKE_CURRENT_BINARY_DIR})
  set_property(GLOBAL PROPERTY PITLUNE_UNIT_SOURCES_${name} ${joined})
  set(${out} ${alone} PARENT_SCOPE)
endfunction()

# pitlune_join_test_sources(<test binary>...): joins the named test binaries' sources into units as
# pitlune_units does, heavy ones too, once the calling folder's CMakeLists.txt has been read (so the
# sources that its later target_sources lines add are joined as well). For the client program's tests:
# each parses the headers of the whole composed game, which is most of its compile, so one unit of
# several takes little more memory than the largest of them and a fraction of their processor time.
# cmake/units-alone.txt still keeps a source alone.
function(pitlune_join_test_sources)
  pitlune_join_sources_at_end(TEST ${ARGN})
endfunction()
# pitlune_join_library_sources(<library>...): pitlune_units(... LIBRARY) on each library's sources once
# the calling folder's CMakeLists.txt has been read, so those its later target_sources lines add are
# joined too (heavy sources and those that see the debug-tools switch stay alone, as in any library).
function(pitlune_join_library_sources)
  pitlune_join_sources_at_end(LIBRARY ${ARGN})
endfunction()
function(pitlune_join_sources_at_end kind)
  # A deferred call reads its arguments when it runs, so the names are written into it now.
  string(REPLACE ";" " " targets "${ARGN}")
  cmake_language(EVAL CODE "cmake_language(DEFER CALL pitlune_join_sources_now ${kind} ${targets})")
endfunction()
function(pitlune_join_sources_now kind)
  foreach(t IN LISTS ARGN)
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    set(full "")
    foreach(src IN LISTS srcs)
      if(NOT IS_ABSOLUTE ${src})
        set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
      endif()
      list(APPEND full ${src})
    endforeach()
    if(kind STREQUAL "TEST")
      pitlune_units(${t} "${full}" ${PITLUNE_TEST_UNITY_BATCH} kept JOIN_HEAVY)
    else()
      pitlune_units(${t} "${full}" ${PITLUNE_UNITY_BATCH} kept LIBRARY)
    endif()
    set_property(TARGET ${t} PROPERTY SOURCES ${kept})
  endforeach()
endfunction()

# pitlune_pack_units(): gives each target that pitlune_units left sources to join its units.
# scripts/unit-pack chooses each unit's sources so that none of their namespace-scope names, macros
# or inner namespaces meet; each unit is a generated file in the target's build folder.
function(pitlune_pack_units)
  get_property(targets GLOBAL PROPERTY PITLUNE_UNIT_TARGETS)
  if(NOT targets)
    return()
  endif()
  set(manifest "")
  foreach(t IN LISTS targets)
    get_property(batch GLOBAL PROPERTY PITLUNE_UNIT_BATCH_${t})
    get_property(srcs GLOBAL PROPERTY PITLUNE_UNIT_SOURCES_${t})
    string(REPLACE ";" " " srcs "${srcs}")
    string(APPEND manifest "${t}\t${batch}\t${srcs}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/unit-manifest.txt CONTENT "${manifest}")
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/unit-pack
      --manifest ${PROJECT_BINARY_DIR}/unit-manifest.txt
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE packed RESULT_VARIABLE pack_status)
  if(NOT pack_status EQUAL 0)
    message(FATAL_ERROR "scripts/unit-pack failed on ${PROJECT_BINARY_DIR}/unit-manifest.txt")
  endif()
  string(STRIP "${packed}" packed)
  string(REPLACE "\n" ";" unit_lines "${packed}")
  foreach(line IN LISTS unit_lines)
    string(REPLACE "\t" ";" fields "${line}")
    list(GET fields 0 t)
    list(GET fields 1 members)
    string(REPLACE " " ";" members "${members}")
    list(LENGTH members members_count)
    if(members_count EQUAL 1)
      target_sources(${t} PRIVATE ${PROJECT_SOURCE_DIR}/${members})
      continue()
    endif()
    if(NOT DEFINED index_${t})
      set(index_${t} 0)
    endif()
    set(text "")
    foreach(rel IN LISTS members)
      string(APPEND text "#include \"${rel}\"\n")
    endforeach()
    get_property(dir GLOBAL PROPERTY PITLUNE_UNIT_DIR_${t})
    set(unit ${dir}/${t}_unit_${index_${t}}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "${text}")
    target_sources(${t} PRIVATE ${unit})
    # g++ takes a source included into a unit for a header, and warns of a type with file-scope
    # linkage used in a type it sees there (a coroutine's frame, say); in a unit that is no fault.
    set_source_files_properties(${unit} TARGET_DIRECTORY ${t} PROPERTIES
      COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>")
    math(EXPR index_${t} "${index_${t}} + 1")
  endforeach()
endfunction()

# pitlune_test_binary(<name> <tests folders> <library> [DETERMINISTIC] [TSAN] [TEST_DEPS ...])
# One GoogleTest binary from the *.cpp of its tests folders, registered with CTest under <name>.
function(pitlune_test_binary name dir lib)
  cmake_parse_arguments(T "DETERMINISTIC;TSAN" "" "TEST_DEPS" ${ARGN})
  set(test_srcs "")
  foreach(d IN LISTS dir)
    file(GLOB d_srcs CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND test_srcs ${d_srcs})
  endforeach()
  list(GET dir 0 dir)
  if(NOT PITLUNE_TESTS OR NOT test_srcs)
    return()
  endif()
  # Heavy test sources are joined too (JOIN_HEAVY): a test source's memory is mostly the parse of the
  # headers its neighbours share, so a unit of several takes little more than the largest of them.
  # Seven of the game's tests of 1.2 to 1.8 GB alone (67 s of processor time under g++) compiled in
  # 20 s and 2.1 GB as one unit.
  pitlune_units(${name} "${test_srcs}" ${PITLUNE_TEST_UNITY_BATCH} units JOIN_HEAVY)
  add_executable(${name} ${units})
  target_link_libraries(${name} PRIVATE ${lib} ${T_TEST_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${PITLUNE_WARNINGS})
  if(T_DETERMINISTIC)
    pitlune_strict_floats(${name})
  endif()
  # The two folders come from a generated source of their own; the test sources see only a
  # call (cmake/TestPaths.h), so their command lines hold no checkout path and a clean clone
  # reuses the compiler cache of another.
  set(paths_src ${CMAKE_CURRENT_BINARY_DIR}/${name}_paths.cpp)
  file(CONFIGURE OUTPUT ${paths_src} CONTENT
"#include \"cmake/TestPaths.h\"
const char* pitlune::testpaths::SourceDir() { return \"${PROJECT_SOURCE_DIR}\"; }
const char* pitlune::testpaths::TestData() { return \"${dir}/data\"; }
")
  target_sources(${name} PRIVATE ${paths_src})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE "SHELL:-include cmake/TestPaths.h")
  target_compile_definitions(${name} PRIVATE
    "PITLUNE_SOURCE_DIR=pitlune::testpaths::SourceDir()"
    "PITLUNE_TEST_DATA=pitlune::testpaths::TestData()")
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

# Every executable of the tree that links GoogleTest, whichever room's CMakeLists.txt made it.
function(pitlune_collect_test_binaries dir out)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(libs ${t} LINK_LIBRARIES)
      if(libs MATCHES "GTest::")
        list(APPEND found ${t})
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    pitlune_collect_test_binaries(${sub} sub_found)
    list(APPEND found ${sub_found})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every library of the tree under <dir>, whichever room's CMakeLists.txt made it.
function(pitlune_collect_libraries dir out)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    pitlune_collect_libraries(${sub} sub_found)
    list(APPEND found ${sub_found})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Gives the libraries of PITLUNE_LIGHT_ROOMS their level (PITLUNE_LIGHT_OPT_FLAGS), and their
# programs too (the client's and the tools' main sources: the client's main.cpp cost 45 s of
# processor time at -O1 in the sanitizer build, and the programs run their rooms' libraries,
# which have the level already); called once all rooms are added. Test binaries keep the test
# level, and a program that compiles the race's own code under its source rule (the determinism
# programs, the track author) keeps the build's level, as the race's libraries do.
function(pitlune_apply_light_level)
  if(NOT PITLUNE_LIGHT_OPT_FLAGS)
    return()
  endif()
  foreach(room IN LISTS PITLUNE_LIGHT_ROOMS)
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${room})
      message(FATAL_ERROR "PITLUNE_LIGHT_ROOMS names ${room}, which is no folder of the tree")
    endif()
  endforeach()
  separate_arguments(level UNIX_COMMAND "${PITLUNE_LIGHT_OPT_FLAGS}")
  pitlune_collect_libraries(${PROJECT_SOURCE_DIR} libraries)
  foreach(t IN LISTS libraries)
    get_target_property(dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    string(REGEX REPLACE "/.*" "" room "${rel}")
    get_target_property(options ${t} COMPILE_OPTIONS)
    if(room IN_LIST PITLUNE_LIGHT_ROOMS
       OR (PITLUNE_LIGHT_EVERY_ROOM AND NOT room IN_LIST PITLUNE_LIGHT_KEEP_ROOMS
           AND NOT options MATCHES "-Werror=double-promotion"))
      set_property(TARGET ${t} APPEND PROPERTY COMPILE_OPTIONS ${level})
    endif()
  endforeach()
  pitlune_collect_programs(${PROJECT_SOURCE_DIR} programs)
  foreach(t IN LISTS programs)
    get_target_property(dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    string(REGEX REPLACE "/.*" "" room "${rel}")
    get_target_property(options ${t} COMPILE_OPTIONS)
    if((room IN_LIST PITLUNE_LIGHT_ROOMS
        OR (PITLUNE_LIGHT_EVERY_ROOM AND NOT room IN_LIST PITLUNE_LIGHT_KEEP_ROOMS))
       AND NOT options MATCHES "-Werror=double-promotion")
      set_property(TARGET ${t} APPEND PROPERTY COMPILE_OPTIONS ${level})
    endif()
  endforeach()
endfunction()

# Every program of the tree under <dir> that is no test binary (pitlune_collect_test_binaries).
function(pitlune_collect_programs dir out)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(libs ${t} LINK_LIBRARIES)
      if(NOT libs MATCHES "GTest::")
        list(APPEND found ${t})
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    pitlune_collect_programs(${sub} sub_found)
    list(APPEND found ${sub_found})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Gives every test binary the test sources' level (PITLUNE_TEST_OPT_FLAGS); called once all rooms
# are added, so binaries made outside pitlune_test_binary (the client's) get it too. The libraries
# they link keep the build's level.
function(pitlune_apply_test_level)
  if(NOT PITLUNE_TEST_OPT_FLAGS OR NOT PITLUNE_TESTS)
    return()
  endif()
  pitlune_collect_test_binaries(${PROJECT_SOURCE_DIR} binaries)
  separate_arguments(level UNIX_COMMAND "${PITLUNE_TEST_OPT_FLAGS}")
  foreach(t IN LISTS binaries)
    set_property(TARGET ${t} APPEND PROPERTY COMPILE_OPTIONS ${level})
  endforeach()
endfunction()

# Precompiled headers shared by a group of targets: the owner precompiles the headers once and
# each user compiles against the owner's precompiled header (REUSE_FROM), so the composed game's
# header (about 8 s of processor time and 1 GB in every compile that includes it) is parsed once
# per group instead of once per translation unit. The users must compile with the owner's flags:
# g++ checks the macros and options the header was built with (-Winvalid-pch, an error under
# -Werror), so a user whose flags drift from its owner's fails its build instead of compiling
# without it. Headers are named as the tree's include lines name them and written in angle
# brackets, so the generated header reads the same in every checkout; none of them may see the
# debug-tools switch (the release build would then build another header and miss the cache).
# The race's own libraries and tests never take one: their units compile exactly as the race
# server's build compiles them. CMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds every unit without
# them (each source includes what it uses; the header only saves the parse).
#
# ccache caches such compiles only when it may ignore __DATE__/__TIME__ and the defines before
# the header (sloppiness pch_defines,time_macros) and a header made in the same second as its
# use (include_file_mtime,include_file_ctime); the group's compiles run ccache with those
# settings, every other compile keeps the user's. clang writes no time stamp into its
# precompiled header with -fno-pch-timestamp, so a fresh build folder's header hashes the same.
option(PITLUNE_PRECOMPILED_HEADERS "Share precompiled headers in the groups pitlune_share_precompiled_headers names" ON)
set(PITLUNE_PCH_SLOPPINESS pch_defines,time_macros,include_file_mtime,include_file_ctime)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -Xclang -fno-pch-timestamp)
endif()
# A precompiled header is the first thing its compile reads: g++ refuses one after any token,
# so the test binaries' forced include of cmake/TestPaths.h moves into the header itself.
set(PITLUNE_TEST_PATHS_INCLUDE "SHELL:-include cmake/TestPaths.h")

# pitlune_share_precompiled_headers(<owner> HEADERS <header>... [USERS <target>...]): called once
# every room is added; targets this build does not have (PITLUNE_ONLY_ROOMS) are skipped.
function(pitlune_share_precompiled_headers owner)
  cmake_parse_arguments(P "" "" "HEADERS;USERS" ${ARGN})
  if(NOT PITLUNE_PRECOMPILED_HEADERS OR CMAKE_DISABLE_PRECOMPILE_HEADERS OR NOT TARGET ${owner})
    return()
  endif()
  set(users "")
  foreach(t IN LISTS P_USERS)
    if(TARGET ${t})
      list(APPEND users ${t})
    endif()
  endforeach()
  set(headers "")
  get_target_property(owner_options ${owner} COMPILE_OPTIONS)
  set(owner_paths FALSE)
  if(PITLUNE_TEST_PATHS_INCLUDE IN_LIST owner_options)
    set(owner_paths TRUE)
    list(APPEND headers <cmake/TestPaths.h>)
  endif()
  foreach(h IN LISTS P_HEADERS)
    list(APPEND headers <${h}>)
  endforeach()
  target_precompile_headers(${owner} PRIVATE ${headers})
  foreach(t IN ITEMS ${owner} ${users})
    get_target_property(options ${t} COMPILE_OPTIONS)
    if(options MATCHES "-Werror=double-promotion")
      message(FATAL_ERROR "${t} compiles the race's own code: it takes no precompiled header")
    endif()
    if(PITLUNE_TEST_PATHS_INCLUDE IN_LIST options)
      if(NOT owner_paths)
        message(FATAL_ERROR "${t} includes cmake/TestPaths.h and ${owner}'s precompiled header does not")
      endif()
      list(REMOVE_ITEM options ${PITLUNE_TEST_PATHS_INCLUDE})
      set_property(TARGET ${t} PROPERTY COMPILE_OPTIONS ${options})
    endif()
    if(NOT t STREQUAL owner)
      target_precompile_headers(${t} REUSE_FROM ${owner})
    endif()
    if(CCACHE_PROGRAM)
      set_property(TARGET ${t} PROPERTY CXX_COMPILER_LAUNCHER
        ${PROJECT_SOURCE_DIR}/scripts/compile-launcher ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=${PITLUNE_PCH_SLOPPINESS} ${CCACHE_PROGRAM})
    endif()
    # A test binary's generated source of paths declares two functions and needs no header.
    get_target_property(srcs ${t} SOURCES)
    foreach(src IN LISTS srcs)
      if(src MATCHES "_paths\\.cpp$")
        set_source_files_properties(${src} TARGET_DIRECTORY ${t} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# The sanitizer build compiles every library with the fuzzer's coverage (-fsanitize=fuzzer-no-link)
# for the libFuzzer targets; a library that no fuzz target links, directly or through another,
# is compiled without it (test fixtures, sample data, tools' own code): the fuzz binaries are
# made of exactly the objects they were, and the coverage callbacks cost 11-18 % of an
# instrumented compile and run in the tests for nothing. The AddressSanitizer and
# UndefinedBehaviorSanitizer checks stay in every object. Called once fuzz/ is added.
function(pitlune_fuzz_coverage_where_fuzzed)
  if(NOT PITLUNE_FUZZ OR NOT CMAKE_CXX_FLAGS MATCHES "fuzzer-no-link" OR NOT TARGET pitlune_fuzz_targets)
    return()
  endif()
  get_target_property(fuzzers pitlune_fuzz_targets MANUALLY_ADDED_DEPENDENCIES)
  set(linked "")
  set(pending ${fuzzers})
  while(pending)
    list(POP_FRONT pending t)
    foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(deps ${t} ${prop})
      if(NOT deps)
        continue()
      endif()
      foreach(dep IN LISTS deps)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
        if(TARGET ${dep} AND NOT dep IN_LIST linked)
          get_target_property(aliased ${dep} ALIASED_TARGET)
          if(aliased)
            set(dep ${aliased})
          endif()
          if(NOT dep IN_LIST linked)
            list(APPEND linked ${dep})
            list(APPEND pending ${dep})
          endif()
        endif()
      endforeach()
    endforeach()
  endwhile()
  pitlune_collect_libraries(${PROJECT_SOURCE_DIR} libraries)
  if(PITLUNE_LIGHT_OPT_FLAGS)
    separate_arguments(light_level UNIX_COMMAND "${PITLUNE_LIGHT_OPT_FLAGS}")
  endif()
  foreach(t IN LISTS libraries)
    if(NOT t IN_LIST linked)
      set_property(TARGET ${t} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=fuzzer-no-link)
      # Nor does such a library's code run under a fuzzer: outside the light rooms (the wire's
      # economy samples, 76 s at -O1, the log's secret watch) it takes the light rooms' level
      # too, unless it compiles the race's own code.
      get_target_property(dir ${t} SOURCE_DIR)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
      string(REGEX REPLACE "/.*" "" room "${rel}")
      get_target_property(options ${t} COMPILE_OPTIONS)
      if(light_level AND NOT room IN_LIST PITLUNE_LIGHT_ROOMS AND NOT options MATCHES "-Werror=double-promotion")
        set_property(TARGET ${t} APPEND PROPERTY COMPILE_OPTIONS ${light_level})
      endif()
    endif()
  endforeach()
endfunction()

# Under clang, the test binaries that take no precompiled header yet, outside the race's rooms,
# share one of GoogleTest and GoogleMock, owned by the first of them: clang takes a header built
# under another binary's macros (g++ does not, and would need one per binary, which its 1.7 s
# parse of them does not repay). Under the sanitizers that parse is about 2.3 s of each test
# compile, loading the header 0.2 s. Called after the other groups.
function(pitlune_share_test_framework_header)
  if(NOT PITLUNE_TESTS OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  pitlune_collect_test_binaries(${PROJECT_SOURCE_DIR} binaries)
  set(owner "")
  set(users "")
  foreach(t IN LISTS binaries)
    get_target_property(options ${t} COMPILE_OPTIONS)
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reused ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(options MATCHES "-Werror=double-promotion" OR own OR reused)
      continue()
    endif()
    # Its own code-generation options (an -O level or -f flag of its own would make clang refuse
    # the header): a binary whose options differ from the owner's keeps its own parse.
    set(codegen "")
    foreach(o IN LISTS options)
      if(o MATCHES "^-[Of]")
        list(APPEND codegen ${o})
      endif()
    endforeach()
    if(NOT owner AND PITLUNE_TEST_PATHS_INCLUDE IN_LIST options)
      set(owner ${t})
      set(owner_codegen "${codegen}")
    elseif(owner AND "${codegen}" STREQUAL "${owner_codegen}")
      list(APPEND users ${t})
    endif()
  endforeach()
  if(owner)
    pitlune_share_precompiled_headers(${owner} HEADERS gtest/gtest.h gmock/gmock.h USERS ${users})
  endif()
endfunction()

# Under g++, a test binary with at least PITLUNE_OWN_TEST_HEADER_COMPILES compiles (its units once
# packed, beside its generated source of paths) and no precompiled header yet takes one of its own
# of GoogleTest and GoogleMock: g++ refuses a header built under another binary's macros, so each
# builds its own (about 5 s of processor time, 110 MB), which pays where the parse it saves (about
# 1.5 s a compile at the test level) is repeated four times or more.
# The race's test binaries (its source rule) keep their compile lines. Called after
# pitlune_pack_units, when a binary's compiles are known.
set(PITLUNE_OWN_TEST_HEADER_COMPILES 4 CACHE STRING "Under g++, a test binary with this many compiles or more precompiles GoogleTest for itself (0: none does)")
function(pitlune_own_test_framework_headers)
  if(NOT PITLUNE_TESTS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR PITLUNE_OWN_TEST_HEADER_COMPILES LESS 1)
    return()
  endif()
  pitlune_collect_test_binaries(${PROJECT_SOURCE_DIR} binaries)
  foreach(t IN LISTS binaries)
    get_target_property(options ${t} COMPILE_OPTIONS)
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reused ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(options MATCHES "-Werror=double-promotion" OR own OR reused
       OR NOT PITLUNE_TEST_PATHS_INCLUDE IN_LIST options)
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    list(FILTER srcs EXCLUDE REGEX "_paths\\.cpp$")
    list(LENGTH srcs compiles)
    if(compiles GREATER_EQUAL PITLUNE_OWN_TEST_HEADER_COMPILES)
      pitlune_share_precompiled_headers(${t} HEADERS gtest/gtest.h gmock/gmock.h)
    endif()
  endforeach()
endfunction()
