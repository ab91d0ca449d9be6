# Links out of the data folder, one row for every file and folder the game
# owns: a link to an outside folder, to an outside file, and a dangling one.
# Each round runs the game (with its log file and embedded service) and then
# checks that the outside tree is exactly as it was and that nothing the
# game read through a link (an outside user id) turns up in its data folder.
#   cmake -DSPINTOPS=<binary> -DWORK=<scratch folder> -P DataFolderLinks.cmake
cmake_policy(SET CMP0009 NEW) # GLOB_RECURSE does not go through links
cmake_policy(SET CMP0054 NEW)
file(REMOVE_RECURSE "${WORK}")

# "<round>|<owned path>|folder, file or dangling"
set(rows
  "folders|veltoads|folder"
  "folders|analytics|folder"
  "service-folder|project-service|folder"
  "files|veltoads/4301|folder"
  "files|analytics/events.jsonl|file"
  "files|analytics/state.json|file"
  "files|spintops.log|file"
  "files|preferences.json|file"
  "files|SaveData.sav|file"
  "files|CampaignsData.json|file"
  "files|LocalNotifications.json|file"
  "service-files|project-service/reviews.db|file"
  "service-files|project-service/events.db|file"
  "service-files|project-service/reviews.db-journal|file"
  "dangling|veltoads|dangling"
  "dangling|analytics/events.jsonl|dangling"
  "dangling|analytics/state.json|dangling"
  "dangling|spintops.log|dangling"
  "dangling|CampaignsData.json|dangling"
  "service-dangling|project-service/events.db|dangling"
)

set(outsideUser "outside-user-0000")
set(state "{\"user_id\": \"${outsideUser}\", \"session_num\": 41}\n")

function(snapshot folder out)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${folder}/*")
  list(SORT entries)
  set(text "")
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${entry}")
      string(APPEND text "${entry}/\n")
    else()
      file(SHA256 "${entry}" hash)
      string(APPEND text "${entry} ${hash}\n")
    endif()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(failures "")
set(rounds "")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 round)
  list(APPEND rounds ${round})
endforeach()
list(REMOVE_DUPLICATES rounds)

foreach(round IN LISTS rounds)
  set(data "${WORK}/${round}/data")
  set(outside "${WORK}/${round}/outside")
  file(MAKE_DIRECTORY "${data}/analytics" "${data}/veltoads" "${data}/project-service" "${outside}")
  foreach(row IN LISTS rows)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 rowRound)
    list(GET fields 1 owned)
    list(GET fields 2 kind)
    if(NOT rowRound STREQUAL round)
      continue()
    endif()
    string(REPLACE "/" "_" name "${owned}")
    file(REMOVE_RECURSE "${data}/${owned}")
    if(kind STREQUAL "folder")
      file(MAKE_DIRECTORY "${outside}/${name}/photos")
      file(WRITE "${outside}/${name}/notes.txt" "keep\n")
      file(WRITE "${outside}/${name}/state.json" "${state}")
      file(WRITE "${outside}/${name}/events.jsonl" "{\"category\": \"user\", \"user_id\": \"${outsideUser}\"}\n")
    elseif(kind STREQUAL "file")
      file(WRITE "${outside}/${name}" "${state}")
    endif()
    file(CREATE_LINK "${outside}/${name}" "${data}/${owned}" SYMBOLIC)
  endforeach()
  snapshot("${outside}" before)
  execute_process(COMMAND ${SPINTOPS} run --headless --seconds 60 --seed 7 --log-file --data-dir "${data}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  snapshot("${outside}" after)
  if(NOT before STREQUAL after)
    string(APPEND failures "  [${round}] the outside folder changed (exit ${rc}):\nbefore:\n${before}after:\n${after}\n")
  endif()
  if(NOT rc MATCHES "^[0-9]+$")
    string(APPEND failures "  [${round}] the game did not end: ${rc}\n")
  endif()
  # Read through a link, the outside user id would be sent with every event.
  file(GLOB_RECURSE written "${data}/*")
  foreach(file IN LISTS written)
    if(IS_SYMLINK "${file}")
      continue()
    endif()
    file(STRINGS "${file}" hits REGEX "${outsideUser}")
    if(hits)
      string(APPEND failures "  [${round}] ${file} holds the outside user id\n")
    endif()
  endforeach()
  if(NOT "${out}${err}" MATCHES "leads out of the data folder")
    string(APPEND failures "  [${round}] no log line says a link was refused\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "Links out of the data folder were followed:\n${failures}")
endif()
