# scripts/balance_report.py on a small run with ads (players of four levels):
# an HTML page holding the report's PNG, and the PNG beside it; a file that
# is no run is refused with the reason.
#   cmake -DSPINTOPS=<binary> -DPYTHON=<python with matplotlib> -DREPORT=<script> -DWORK=<folder> -P BalanceReport.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND ${SPINTOPS} simulate --matches 8 --seed 3 --jobs 2 --progression 4 --ad-profile fill --json --quiet
  OUTPUT_FILE "${WORK}/run.jsonl" RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "the run failed (${rc}):\n${err}")
endif()
execute_process(COMMAND ${PYTHON} ${REPORT} "${WORK}/run.jsonl" -o "${WORK}/report.html"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc STREQUAL "0" OR NOT out MATCHES "8 matches")
  message(FATAL_ERROR "the report failed (${rc}):\n${out}${err}")
endif()
file(READ "${WORK}/report.png" signature LIMIT 8 HEX)
file(READ "${WORK}/report.html" page)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT page MATCHES "<img alt='balance report' src='data:image/png;base64,")
  message(FATAL_ERROR "no PNG report (signature ${signature})")
endif()
file(WRITE "${WORK}/not-a-run.jsonl" "{\"aggregate\":true}\n")
execute_process(COMMAND ${PYTHON} ${REPORT} "${WORK}/not-a-run.jsonl" -o "${WORK}/none.png"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc STREQUAL "0" OR NOT err MATCHES "holds no match summaries" OR EXISTS "${WORK}/none.png")
  message(FATAL_ERROR "a file without matches was not refused (${rc}): ${err}")
endif()
