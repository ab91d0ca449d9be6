# Impression-level ad revenue end to end: a headless launch on stand-ins that
# pay values of their own, with the embedded project service as the
# collector. Every paid event reaches the collector as an "impression" event
# with the network's value in micros, its currency and the format.
#   cmake -DSPINTOPS=<binary> -DWORK=<scratch folder> -P AdRevenueEvents.cmake
cmake_policy(SET CMP0057 NEW) # IN_LIST
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/paying.json"
  "{\"admob\":{\"paid\":{\"micros\":2500,\"currency\":\"EUR\"}},\"ironsource\":{\"paid\":{\"micros\":4200}}}")

execute_process(COMMAND "${SPINTOPS}" run --headless --seconds 40 --seed 4 --data-dir "${WORK}/data"
    --consent-answer accept --ad-profile "${WORK}/paying.json"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the launch ended with ${status}:\n${out}${err}")
endif()
string(REGEX MATCHALL "GameAnalytics: Impression Event -> [^\n]+" logged "${out}${err}")
list(LENGTH logged logged_count)

execute_process(COMMAND "${SPINTOPS}" service events --data-dir "${WORK}/data/project-service" --category impression
  RESULT_VARIABLE status OUTPUT_VARIABLE events ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "service events ended with ${status}: ${err}")
endif()

set(seen "")
string(REPLACE "\n" ";" lines "${events}")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  string(JSON name GET "${line}" event ad_network_name)
  string(JSON micros GET "${line}" event impression_data value_micros)
  string(JSON currency GET "${line}" event impression_data currency)
  string(JSON format GET "${line}" event impression_data adunit_format)
  if(name STREQUAL "admob")
    set(want "2500;EUR")
    set(revenue "0.0025")
  elseif(name STREQUAL "ironsource")
    set(want "4200;USD")
    set(revenue "0.0042")
  else()
    message(FATAL_ERROR "an impression of an unknown network '${name}': ${line}")
  endif()
  # The value in the currency's units, as the collector stored it.
  if(NOT "${micros};${currency}" STREQUAL want OR NOT line MATCHES "\"publisher_revenue\":${revenue}[,}]")
    message(FATAL_ERROR "${name} ${format}: ${micros} micros ${currency}; expected ${want} (${revenue})\n${line}")
  endif()
  list(APPEND seen "${name}:${format}")
endforeach()
list(LENGTH seen stored_count)
# The launch app-open (AdMob) and the menu's banner (IronSource) at least.
if(NOT "admob:app_open" IN_LIST seen OR NOT "ironsource:banner" IN_LIST seen)
  message(FATAL_ERROR "impressions stored: '${seen}', expected the launch app-open and the banner\n${out}${err}")
endif()
if(NOT stored_count EQUAL logged_count)
  message(FATAL_ERROR "${logged_count} paid event(s) logged, ${stored_count} stored")
endif()
message(STATUS "impressions at the collector: ${seen}")
