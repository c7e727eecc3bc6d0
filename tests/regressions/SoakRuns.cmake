# SPDX-License-Identifier: MIT
# Reads a list of window soak runs (soak-runs): one run a line, its number,
# how many events and what it found, apart by single spaces; lines starting
# with # are comments, and empty lines are let be. Any other line stops with
# its number, so that no run is left out unseen. Run as a script
# (-DSOAK_RUNS=file -P SoakRuns.cmake) it prints the runs it read.
function(kreslivo_read_soak_runs path runs_var events_var)
  file(READ ${path} content)
  # A list splits at semicolons and pairs brackets; neither matters here.
  string(REGEX REPLACE "[][;]" "_" content "${content}")
  string(REGEX REPLACE "\n$" "" content "${content}")
  string(REPLACE "\n" ";" content "${content}")
  set(runs)
  set(events)
  set(line_number 0)
  foreach(line IN LISTS content)
    math(EXPR line_number "${line_number} + 1")
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^([0-9]+) ([0-9]+) [^\t ][^\t]*$")
      message(FATAL_ERROR "${path}:${line_number}: not a run, its number of events and what it "
                          "found, apart by single spaces: \"${line}\"")
    endif()
    list(APPEND runs ${CMAKE_MATCH_1})
    list(APPEND events ${CMAKE_MATCH_2})
  endforeach()
  set(${runs_var} ${runs} PARENT_SCOPE)
  set(${events_var} ${events} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  kreslivo_read_soak_runs(${SOAK_RUNS} runs events)
  foreach(run event IN ZIP_LISTS runs events)
    message("run ${run}, ${event} events")
  endforeach()
endif()
