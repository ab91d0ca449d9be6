# One static library per layer; sources are picked up from the layer's folder
# so adding a file never needs a CMake edit.
function(spintops_layer name)
  cmake_parse_arguments(L "" "" "PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # A layer that has no code yet still links like one.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_PUBLIC_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_PUBLIC_DEPS} PRIVATE ${L_PRIVATE_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# One GoogleTest executable per layer; every test case becomes its own ctest
# entry so `ctest -j` spreads them over the cores.
function(spintops_test_suite name)
  # ENVIRONMENT_SET: one NAME=VALUE the suite's tests run with on top of the rest.
  cmake_parse_arguments(T "" "ENVIRONMENT_SET" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  set(props ENVIRONMENT "SPINTOPS_RESOURCE_DIR=${PROJECT_SOURCE_DIR}/resources")
  if(T_ENVIRONMENT_SET)
    # A property of its own: list values do not survive test discovery.
    string(FIND "${T_ENVIRONMENT_SET}" "=" eq)
    string(SUBSTRING "${T_ENVIRONMENT_SET}" 0 ${eq} var)
    math(EXPR rest "${eq} + 1")
    string(SUBSTRING "${T_ENVIRONMENT_SET}" ${rest} -1 value)
    set(modification "${var}=set:${value}")
    list(APPEND props ENVIRONMENT_MODIFICATION "${modification}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()
