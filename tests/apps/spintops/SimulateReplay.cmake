# `spintops simulate` replays exactly under a seed, with the mediation kit
# (`--ad-profile`) and without, through one worker or several. With ads every
# level's project record comes from a loopback address (the embedded service,
# or with --offline a loopback port where nothing answers), never the
# network; without, nothing is fetched. One job and several give the same summaries.
#   cmake -DSPINTOPS=<binary> -P SimulateReplay.cmake
set(failures "")

function(simulate label out_var)
  execute_process(
    COMMAND ${SPINTOPS} simulate --matches 3 --seed 5 --json ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc STREQUAL "0")
    string(APPEND failures "  ${label}: exit status ${rc}\n${err}\n")
  endif()
  # Progress goes to stderr, a line per tenth here (no terminal); stdout holds JSON lines only.
  if(NOT err MATCHES "Simulation: 3/3 matches \\(100 %\\)")
    string(APPEND failures "  ${label}: no progress on stderr\n")
  endif()
  if(out MATCHES "(^|\n)[^{\n]")
    string(APPEND failures "  ${label}: stdout holds more than JSON lines:\n${out}\n")
  endif()
  string(REGEX MATCHALL "fetching the project record from [^\n]+" fetches "${err}")
  list(LENGTH fetches count)
  if(label MATCHES "^no-ads" AND count GREATER 0)
    string(APPEND failures "  ${label}: ${count} record fetches logged, expected none without ads\n")
  elseif(NOT label MATCHES "^no-ads" AND count LESS 3)
    string(APPEND failures "  ${label}: ${count} record fetches logged, expected one per level\n")
  endif()
  foreach(fetch IN LISTS fetches)
    if(NOT fetch MATCHES "from http://127\\.0\\.0\\.1:[0-9]+/")
      string(APPEND failures "  ${label}: ${fetch}\n")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

foreach(variant "ads;--ad-profile;fill" "no-ads" "ads-jobs;--ad-profile;fill;--jobs;2" "ads-offline;--ad-profile;fill;--offline")
  list(POP_FRONT variant label)
  simulate("${label} (first)" first ${variant})
  simulate("${label} (again)" again ${variant})
  if(NOT first STREQUAL again)
    string(APPEND failures "  ${label}: the same seed gave other summaries\n  ${first}\n  ${again}\n")
  endif()
  set("run_${label}" "${first}")
  if(label STREQUAL "ads")
    if(NOT first MATCHES "\"app_open_shown\":1")
      string(APPEND failures "  ads: no level counted its launch app-open\n  ${first}\n")
    endif()
  endif()
endforeach()

# Every level launches from the same starting folder, so who plays it does not matter.
if(NOT run_ads STREQUAL run_ads-jobs)
  string(APPEND failures "  ads: one job and two gave other summaries\n  ${run_ads}\n  ${run_ads-jobs}\n")
endif()

if(failures)
  message(FATAL_ERROR "simulate replay:\n${failures}")
endif()
