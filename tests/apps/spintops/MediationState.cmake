# `run --headless --scene inspector --mediation-state FILE`: the inspector's
# document written at quit, after a forced AdMob failure under the flaky
# profile: both networks started, AdMob's last error a failed load, the
# inspector's test mode in the event log.
#   cmake -DSPINTOPS=<binary> -DWORK=<scratch folder> -P MediationState.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${SPINTOPS}" run --headless --scene inspector --seconds 20 --seed 5 --ad-profile flaky
    --data-dir "${WORK}/data" --mediation-state "${WORK}/state.json"
    --script "press Inspector/Canvas/Modes/AdMobErrorButton\npress Inspector/Canvas/Modes/StartButton\nwait 10\nquit"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the run ended with ${status}:\n${out}${err}")
endif()
file(READ "${WORK}/state.json" state)
foreach(network AdMob IronSource)
  string(JSON started GET "${state}" networks ${network} started)
  if(NOT started)
    message(FATAL_ERROR "${network} not started:\n${state}")
  endif()
endforeach()
string(JSON error ERROR_VARIABLE no_error GET "${state}" networks AdMob last_error text)
if(no_error OR NOT error MATCHES "Error 2|ailed")
  message(FATAL_ERROR "AdMob's last error: '${error}' (${no_error})")
endif()
string(FIND "${state}" "Inspector: the next load of admob will fail with error 2" logged)
if(logged EQUAL -1)
  message(FATAL_ERROR "the test mode is not in the event log")
endif()
foreach(key last_walks last_shows retries placements ad_timer banner_position mrec_position analytics events)
  string(JSON type ERROR_VARIABLE missing TYPE "${state}" ${key})
  if(missing)
    message(FATAL_ERROR "no '${key}' in the state")
  endif()
endforeach()
message(STATUS "mediation state: AdMob's last error '${error}'")
