# Bad command lines: each row is "<expected exit status>|<arguments...>".
# A refused line exits 2 with a short message and leaves nothing behind; a
# run that cannot write its output exits 1 and says why.
#   cmake -DSPINTOPS=<binary> -DWORK=<scratch folder> -P CommandLineTable.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/a-file" "x")
file(WRITE "${WORK}/bad-profile.json" "{\"admob\": {\"thread\": \"fast\"}}")
file(WRITE "${WORK}/my-profile.json" "{\"all\": {\"formats\": {\"*\": {\"fill\": 0.5}}}}")
string(REPEAT "9" 310 huge)
string(REPEAT " " 300000 spaces)
file(WRITE "${WORK}/huge-profile.json" "{${spaces}}")
execute_process(COMMAND mkfifo "${WORK}/fifo")
file(MAKE_DIRECTORY "${WORK}/fifo-log")
execute_process(COMMAND mkfifo "${WORK}/fifo-log/spintops.log")

set(rows
  "2|run|--headless|--seconds|nan"
  "2|run|--headless|--seconds|-nan"
  "2|run|--headless|--seconds|inf"
  "2|run|--headless|--seconds|-1"
  "2|run|--headless|--seconds|1e308"
  "2|run|--headless|--seconds|${huge}"
  "2|run|--headless|--seconds|0x10"
  "2|run|--headless|--seconds|"
  "2|run|--headless|--seed|-1"
  "2|run|--headless|--seed|18446744073709551616"
  "2|run|--headless|--seed|${huge}"
  "2|run|--headless|--seed|1.5"
  "2|run|--headless|--seed|1e3"
  "2|run|--headless|--data-dir|${WORK}/a-file"
  "2|simulate|--max-seconds|nan"
  "2|simulate|--max-seconds|0"
  "2|simulate|--max-seconds|1e308"
  "2|simulate|--matches|0"
  "2|simulate|--matches|1.5"
  "2|simulate|--matches|99999999999"
  "2|simulate|--jobs|0"
  "2|simulate|--jobs|257"
  "2|simulate|--trace|${WORK}/missing/trace.jsonl"
  "2|play|--frames|0"
  "2|play|--frames|nan"
  "2|play|--frames|10|--screenshot|${WORK}/missing/deep/shot.png"
  "2|play|--screenshot|${WORK}/shot.png"
  "2|run|--headless|--seconds|0|--mediation-state|${WORK}/missing/state.json"
  "2|save|show|--data-dir|${WORK}/a-file"
  "2|save|reset|--data-dir|${WORK}/a-file"
  "2|save"
  "2|run|--no-such-option"
  "2|run|--headless|--seconds|0|--ad-profile|no-such-preset"
  "2|run|--headless|--seconds|0|--ad-profile|${WORK}/bad-profile.json"
  "2|simulate|--matches|1|--ad-profile|${WORK}/a-file"
  "2|play|--frames|1|--ad-profile|${WORK}/missing/profile.json"
  "2|play|--frames|1|--ad-preview|video"
  "2|play|--frames|1|--scene|GamePlay"
  "2|run|--headless|--seconds|0|--notification-permission|maybe"
  "2|run|--headless|--seconds|0|--consent-profile|"
  "2|run|--headless|--seconds|0|--consent-profile|/dev/zero"
  "2|run|--headless|--seconds|0|--consent-profile|${WORK}/fifo"
  "2|play|--frames|1|--consent-profile|${WORK}/huge-profile.json"
  "0|run|--headless|--seconds|0|--offline|--log-file|--data-dir|${WORK}/fifo-log"
  "1|service|--port|0|--data-dir|${WORK}/service|--record|/dev/zero"
  "1|service|--port|0|--data-dir|${WORK}/service|--record|${WORK}/fifo"
  "0|run|--headless|--seconds|0|--data-dir|${WORK}/data|--ad-profile|${WORK}/my-profile.json"
  "2"
  "0|run|--headless|--seconds|0|--seed|18446744073709551615|--data-dir|${WORK}/data"
  "0|--help"
  "0|run|--headless|--seconds|0.1|--data-dir|${WORK}/data|--ad-profile|fill"
  "0|run|--headless|--seconds|0.1|--data-dir|${WORK}/data|--ad-profile|flaky"
  "0|run|--headless|--seconds|0.1|--data-dir|${WORK}/data|--ad-profile|nofill"
  "0|run|--headless|--seconds|0.1|--data-dir|${WORK}/data|--ad-profile|offline"
  "0|run|--headless|--seconds|0.1|--data-dir|${WORK}/data|--ad-profile|slow"
  "0|run|--headless|--seconds|0.1|--data-dir|${WORK}/data|--ad-profile|expiring"
  "0|simulate|--matches|1|--seed|3|--max-seconds|1|--ad-profile|hostile"
  "1|simulate|--matches|1|--seed|3|--max-seconds|5|--trace|/dev/full"
  "1|simulate|--matches|2|--jobs|2|--seed|3|--max-seconds|5|--trace|/dev/full"
  "1|run|--headless|--seconds|0.1|--offline|--data-dir|${WORK}/data|--mediation-state|/dev/full"
)

set(failures "")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" args "${row}")
  list(POP_FRONT args expected)
  execute_process(COMMAND ${SPINTOPS} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  string(LENGTH "${err}" errLength)
  if(NOT rc STREQUAL expected)
    string(APPEND failures "  [${row}] exit ${rc}, expected ${expected}: ${err}\n")
  elseif(expected STREQUAL "2" AND (errLength EQUAL 0 OR errLength GREATER 300))
    string(APPEND failures "  [${row}] message of ${errLength} characters: ${err}\n")
  elseif(expected STREQUAL "1" AND NOT err MATCHES "couldn't be written: No space left on device|data file .* couldn't be opened: it is not a regular file|cannot write '/dev/full': it is a device, not a regular file")
    string(APPEND failures "  [${row}] does not say why it failed: ${err}\n")
  endif()
endforeach()
# Every command, the nested ones too, answers --version with the game's
# version, and its --help shows the options' defaults.
execute_process(COMMAND ${SPINTOPS} --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT version MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+")
  string(APPEND failures "  [--version] printed '${version}'\n")
endif()
foreach(command "play" "run" "simulate" "merge" "save" "save show" "save reset" "service" "service reviews" "service events")
  string(REPLACE " " ";" args "${command}")
  execute_process(COMMAND ${SPINTOPS} ${args} --version RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
    OUTPUT_STRIP_TRAILING_WHITESPACE TIMEOUT 60)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL version)
    string(APPEND failures "  [${command} --version] exit ${rc}, printed '${out}' ${err}\n")
  endif()
endforeach()
set(helpDefaults
  "simulate|--max-seconds[^\n]*=600"
  "simulate|--matches[^\n]*=1"
  "simulate|--seed[^\n]*default: from the clock"
  "run|--seconds[^\n]*=10"
  "play|--notification-permission[^\n]*=grant"
  "play|--ad-profile[^\n]*\n?[^\n]*default: fill"
  "service|--port[^\n]*=8420"
  "service|--data-dir[^\n]*\n?[^\n]*default: "
  "service events|--data-dir[^\n]*\n?[^\n]*default: "
  "save show|--data-dir[^\n]*\n?[^\n]*default: ")
foreach(row IN LISTS helpDefaults)
  string(REPLACE "|" ";" parts "${row}")
  list(GET parts 0 command)
  list(GET parts 1 pattern)
  string(REPLACE " " ";" args "${command}")
  execute_process(COMMAND ${SPINTOPS} ${args} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "${pattern}")
    string(APPEND failures "  [${command} --help] exit ${rc}, no default shown as /${pattern}/\n")
  endif()
endforeach()

if(EXISTS "${WORK}/missing")
  string(APPEND failures "  a refused path was created: ${WORK}/missing\n")
endif()
if(failures)
  message(FATAL_ERROR "Command lines not handled as expected:\n${failures}")
endif()
