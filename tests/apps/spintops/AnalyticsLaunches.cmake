# The game's analytics end to end: two headless launches from a fresh data
# folder, each with its embedded project service as the collector. The first
# launch sends "first_open" then "app_start", the second only "app_start",
# as the same player in its second session; no analytics secret key, ad
# network key or publisher signature ends up in the log or in any file of the
# data folder.
#   cmake -DSPINTOPS=<binary> -DRESOURCES=<resources folder> -DWORK=<scratch folder> -P AnalyticsLaunches.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

file(READ "${RESOURCES}/VeltoGames/Adwick/AWSettings.json" settings)
set(secrets "")
foreach(store Google_IDs Apple_IDs Amazon_IDs)
  string(JSON key GET "${settings}" ${store} GASecretKey)
  list(APPEND secrets "${key}")
  string(JSON key GET "${settings}" ${store} ISKey)
  list(APPEND secrets "${key}")
endforeach()
string(JSON key GET "${settings}" UserSignature)
list(APPEND secrets "${key}")

set(log "")
foreach(seed 7 8)
  execute_process(COMMAND "${SPINTOPS}" run --headless --seconds 10 --seed ${seed} --data-dir "${WORK}/data"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "launch with seed ${seed} ended with ${status}:\n${out}${err}")
  endif()
  string(APPEND log "${out}${err}")
endforeach()

execute_process(COMMAND "${SPINTOPS}" service events --data-dir "${WORK}/data/project-service" --category design
  RESULT_VARIABLE status OUTPUT_VARIABLE events ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "service events ended with ${status}: ${err}")
endif()

# The launch events in the order the collector stored them, with their sessions.
set(launches "")
set(users "")
string(REPLACE "\n" ";" lines "${events}")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  string(JSON id GET "${line}" event event_id)
  if(id STREQUAL "first_open" OR id STREQUAL "app_start")
    string(JSON session GET "${line}" event session_num)
    string(JSON user GET "${line}" event user_id)
    list(APPEND launches "${id}@${session}")
    list(APPEND users "${user}")
  endif()
endforeach()
if(NOT launches STREQUAL "first_open@1;app_start@1;app_start@2")
  message(FATAL_ERROR "launch events: '${launches}', expected first_open then app_start, then app_start alone\n${events}")
endif()
list(REMOVE_DUPLICATES users)
list(LENGTH users user_count)
if(NOT user_count EQUAL 1)
  message(FATAL_ERROR "the two launches were different players: ${users}")
endif()

# Each launch ends as a player's quit does: its app_quit and session_end reach the collector.
set(quits 0)
foreach(line IN LISTS lines)
  if(line MATCHES "\"event_id\": *\"app_quit\"")
    math(EXPR quits "${quits} + 1")
  endif()
endforeach()
if(NOT quits EQUAL 2)
  message(FATAL_ERROR "${quits} app_quit event(s) reached the collector, expected one per launch\n${events}")
endif()
execute_process(COMMAND "${SPINTOPS}" service events --data-dir "${WORK}/data/project-service" --category session_end
  RESULT_VARIABLE status OUTPUT_VARIABLE ends ERROR_VARIABLE err)
string(REGEX MATCHALL "session_end" found "${ends}")
list(LENGTH found end_count)
if(NOT status EQUAL 0 OR end_count LESS 2)
  message(FATAL_ERROR "session_end events at the collector: ${end_count}, expected one per launch (${err})\n${ends}")
endif()

file(GLOB_RECURSE files "${WORK}/data/*")
foreach(secret IN LISTS secrets)
  string(FIND "${log}" "${secret}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "a key or the signature (${secret}) reached the log")
  endif()
  foreach(f IN LISTS files)
    file(STRINGS "${f}" hits REGEX "${secret}")
    if(hits)
      message(FATAL_ERROR "a key or the signature (${secret}) is stored in ${f}")
    endif()
  endforeach()
endforeach()
message(STATUS "first_open once, app_start on each launch; no secret in the log or the data folder")
