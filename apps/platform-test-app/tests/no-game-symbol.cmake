# The test app links no part of the game's composition root: no symbol of pitlune::Game.
# cmake -DAPP=<program> -P no-game-symbol.cmake
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -C ${APP} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${APP}")
endif()
string(REGEX MATCHALL "[^\n]*pitlune::Game[:>,)&* ][^\n]*" found "${symbols}")
if(found)
  list(LENGTH found n)
  list(GET found 0 first)
  message(FATAL_ERROR "${n} symbols of pitlune::Game in ${APP}, the first: ${first}")
endif()
