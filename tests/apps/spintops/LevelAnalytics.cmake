# The levels' analytics end to end: three levels played headless (the
# autopilot steering, a script pressing on), then the embedded collector's
# events as `service events --category progression|resource` prints them.
# Each level sends Start with its number, then Complete or Fail with it; the
# next level's number follows from the outcome (a win moves on, a loss
# repeats it); each level's coins come as a resource Source of the amount it
# paid (10 per level number on a win, 10 on a loss).
#   cmake -DSPINTOPS=<binary> -DWORK=<scratch folder> -P LevelAnalytics.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

set(win "Gameplay/LevelUi/GameWinDialogue/Panel/")
set(loss "Gameplay/LevelUi/GameLooseDialogue/Panel/")
execute_process(COMMAND "${SPINTOPS}" run --headless --seconds 1500 --seed 3 --data-dir "${WORK}" --autopilot
  --script "press MainMenu/Canvas/PlayButton; press ${win}NextButton|${loss}RetryButton; press ${win}NextButton|${loss}RetryButton; press ${win}MenuButton|${loss}MenuButton; expect PlayerSelection/Canvas; wait 3; quit"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the three-level run ended with ${status}:\n${out}${err}")
endif()

function(events category out_var)
  execute_process(COMMAND "${SPINTOPS}" service events --data-dir "${WORK}" --category ${category}
    RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "service events --category ${category} ended with ${status}: ${err}")
  endif()
  set(ids "")
  string(REPLACE "\n" ";" lines "${text}")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      continue()
    endif()
    string(JSON id GET "${line}" event event_id)
    if(id MATCHES "^Start:")
      string(JSON score GET "${line}" event score)
      string(APPEND id ":${score}")
    elseif(category STREQUAL "resource")
      string(JSON amount GET "${line}" event amount)
      string(REGEX REPLACE "\\.0*$" "" amount "${amount}")
      string(APPEND id "=${amount}")
    endif()
    list(APPEND ids "${id}")
  endforeach()
  set(${out_var} "${ids}" PARENT_SCOPE)
endfunction()

events(progression progression)
events(resource resources)

# What the three levels should have sent, from their own outcomes.
set(expected "")
set(rewards "")
set(level 1)
set(ends "")
foreach(id IN LISTS progression)
  if(id MATCHES "^(Complete|Fail):level:([0-9]+)$")
    list(APPEND ends "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(LENGTH ends ended)
if(NOT ended EQUAL 3)
  message(FATAL_ERROR "expected three level ends, got '${progression}'")
endif()
foreach(end IN LISTS ends)
  list(APPEND expected "Start:level:${level}" "${end}:level:${level}")
  if(end STREQUAL "Complete")
    math(EXPR amount "10 * ${level}")
    list(APPEND rewards "Source:coins:reward:level_win=${amount}")
    math(EXPR level "${level} + 1")
  else()
    list(APPEND rewards "Source:coins:reward:level_loss=10")
  endif()
endforeach()
if(NOT progression STREQUAL expected)
  message(FATAL_ERROR "progression events: '${progression}'\n expected '${expected}'")
endif()
if(NOT resources STREQUAL rewards)
  message(FATAL_ERROR "resource events: '${resources}'\n expected '${rewards}'")
endif()
message(STATUS "progression: ${progression}; resources: ${resources}")
