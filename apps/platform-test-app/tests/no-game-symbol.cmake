# The test app links no part of the game's composition root: no symbol of pitlune::Game.
# cmake -DAPP=<program> -P no-game-symbol.cmake
# The symbol list is filtered by grep: the binary holds hundreds of thousands of symbols, and a
# CMake regular expression over all of them took over a minute under the sanitizers.
find_program(NM nm REQUIRED)
find_program(GREP grep REQUIRED)
execute_process(COMMAND ${NM} -C ${APP}
                COMMAND ${GREP} -E "pitlune::Game[:>,)&* ]"
                OUTPUT_VARIABLE found RESULTS_VARIABLE statuses)
list(GET statuses 0 nm_status)
list(GET statuses 1 grep_status)
if(NOT nm_status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${APP}")
endif()
if(grep_status EQUAL 0)
  string(REGEX MATCHALL "[^\n]+" lines "${found}")
  list(LENGTH lines n)
  list(GET lines 0 first)
  message(FATAL_ERROR "${n} symbols of pitlune::Game in ${APP}, the first: ${first}")
elseif(NOT grep_status EQUAL 1)
  message(FATAL_ERROR "grep failed on the symbols of ${APP}")
endif()
