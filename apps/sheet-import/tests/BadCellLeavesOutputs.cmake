# Runs sheet-import as the build and the designers do: a rerun over the same sheets writes the
# same bytes, and a sheet with a bad cell ends with exit code 1, a message naming the file, line
# and column, and every earlier output left as it was.
#   cmake -DIMPORTER=<sheet-import> -DSHEETS=<data/sheets> -DWORK=<scratch folder> -P BadCellLeavesOutputs.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${SHEETS}/" DESTINATION "${WORK}/sheets")

function(snapshot folder out)
  file(GLOB_RECURSE files RELATIVE "${folder}" "${folder}/*")
  list(SORT files)
  set(text "")
  foreach(f IN LISTS files)
    file(SHA256 "${folder}/${f}" sum)
    string(APPEND text "${f} ${sum}\n")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND "${IMPORTER}" --quiet "${WORK}/sheets" "${WORK}/out" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the sample sheets did not import (${rc}): ${err}")
endif()
snapshot("${WORK}/out" first)
if(first STREQUAL "")
  message(FATAL_ERROR "the import wrote nothing")
endif()

execute_process(COMMAND "${IMPORTER}" --quiet "${WORK}/sheets" "${WORK}/out" RESULT_VARIABLE rc ERROR_VARIABLE err)
snapshot("${WORK}/out" second)
if(NOT rc EQUAL 0 OR NOT first STREQUAL second)
  message(FATAL_ERROR "a rerun changed the outputs (${rc}): ${err}")
endif()

# A driver whose overtaking cell is not a number, in the fifth column.
file(APPEND "${WORK}/sheets/Drivers.csv" "Ada,AD,g-new,1,ten,1,1,1,1,1,1,1,1,1,icon,0,0,0,0\r\n")
execute_process(COMMAND "${IMPORTER}" --quiet "${WORK}/sheets" "${WORK}/out" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "a bad cell must end with exit code 1, not ${rc}")
endif()
if(NOT err MATCHES "Drivers\\.csv:[0-9]+:5: column 'overtaking' needs a whole number, not 'ten'")
  message(FATAL_ERROR "the message does not name file, line and column: ${err}")
endif()
snapshot("${WORK}/out" after)
if(NOT first STREQUAL after)
  message(FATAL_ERROR "a failed import changed the outputs")
endif()
