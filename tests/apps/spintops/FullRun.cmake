# The whole game headless, by scripted presses: splash, main menu, player
# selection, three levels (the idle top loses them quickly), back to the
# selection and the menu. The run must exit 0, every step must be done, and
# the screens must come in that order in its log.
#   cmake -DSPINTOPS=<binary> -DDATA=<data folder> -P FullRun.cmake
file(REMOVE_RECURSE "${DATA}")
set(win "Gameplay/LevelUi/GameWinDialogue/Panel")
set(loss "Gameplay/LevelUi/GameLooseDialogue/Panel")
string(JOIN "\n" script
  "press MainMenu/Canvas/TopsButton"
  "press PlayerSelection/Canvas/Actions/PlayButton"
  "press ${win}/NextButton|${loss}/RetryButton"
  "press ${win}/NextButton|${loss}/RetryButton"
  "press ${win}/MenuButton|${loss}/MenuButton"
  "press PlayerSelection/Canvas/BackButton"
  "expect MainMenu/Canvas"
  "quit")
execute_process(
  COMMAND ${SPINTOPS} run --headless --seconds 1800 --seed 7 --data-dir ${DATA} --script "${script}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
set(log "${out}${err}")

set(failures "")
if(NOT rc STREQUAL "0")
  string(APPEND failures "  exit status ${rc}, expected 0\n")
endif()
if(log MATCHES "could not be done")
  string(APPEND failures "  a script step could not be done\n")
endif()
# Only the screen lines, in the order they came.
string(REGEX MATCHALL "Screen: [A-Za-z]+" screens "${log}")
list(JOIN screens ", " order)
set(expected "Screen: Splash, Screen: MainMenu, Screen: PlayerSelection, Screen: GamePlay, Screen: GamePlay, Screen: GamePlay, Screen: PlayerSelection, Screen: MainMenu")
if(NOT order STREQUAL expected)
  string(APPEND failures "  screens: ${order}\n  expected: ${expected}\n")
endif()
if(NOT log MATCHES "Script: quit")
  string(APPEND failures "  the script did not reach its quit\n")
endif()
if(failures)
  message(FATAL_ERROR "The full headless run did not go as a player's would:\n${failures}")
endif()
message(STATUS "Full run: ${order}")
