include(${CMAKE_CURRENT_LIST_DIR}/LayerMatrix.cmake)
include(GNUInstallDirs)

# One static library per layer, spintops_<layer>; sources are picked up from the
# layer's folder so adding a file never needs a CMake edit. The layers it may use
# come from cmake/LayerMatrix.cmake; PUBLIC_DEPS and PRIVATE_DEPS name outside
# libraries only.
#
# A layer exports only its own folder: its include root is a folder in the build
# tree holding one link, <prefix> -> the layer's sources, so "shell/..." resolves
# for the shell and the layers above it and nowhere else.
function(spintops_layer name)
  cmake_parse_arguments(L "" "" "PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  string(REGEX REPLACE "^spintops_" "" layer "${name}")
  if(NOT DEFINED SPINTOPS_LAYER_${layer}_DIR)
    message(FATAL_ERROR "${name}: no layer '${layer}' in cmake/LayerMatrix.cmake")
  endif()
  set(layer_deps "")
  foreach(dep IN LISTS SPINTOPS_LAYER_${layer}_USES)
    list(APPEND layer_deps spintops_${dep})
  endforeach()

  set(include_root ${CMAKE_BINARY_DIR}/layers/${layer})
  set(prefix ${SPINTOPS_LAYER_${layer}_PREFIX})
  get_filename_component(link_parent ${include_root}/${prefix} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${SPINTOPS_LAYER_${layer}_DIR} ${include_root}/${prefix} SYMBOLIC)

  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # A layer that has no code yet still links like one.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE $<BUILD_INTERFACE:${include_root}>
      $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/spintops>)
    target_link_libraries(${name} INTERFACE ${layer_deps} ${L_PUBLIC_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  # Installed, every layer's headers sit under one root, by the same prefixes.
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${include_root}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/spintops>)
  target_link_libraries(${name} PUBLIC ${layer_deps} ${L_PUBLIC_DEPS} PRIVATE ${L_PRIVATE_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# One GoogleTest executable per layer; every test case becomes its own ctest
# entry so `ctest -j` spreads them over the cores. A layer with no tests yet
# still gets its executable, ready for the first test file.
function(spintops_test_suite name)
  # ENVIRONMENT_SET: one NAME=VALUE the suite's tests run with on top of the rest.
  # FIXTURES_REQUIRED: a ctest fixture every test of the suite needs set up first.
  # SERVICES_ON_LOOPBACK: the service addresses default to a closed loopback
  # port (tests/support/LoopbackServices.cpp), for suites that link the shared layer.
  cmake_parse_arguments(T "SERVICES_ON_LOOPBACK" "ENVIRONMENT_SET;FIXTURES_REQUIRED" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(T_SERVICES_ON_LOOPBACK)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/LoopbackServices.cpp)
  endif()
  if(NOT srcs)
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/${name}_no_tests_yet.cpp)
    file(CONFIGURE OUTPUT ${srcs} CONTENT "// ${name} has no test files yet.\n")
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  # Line tables are enough for the suites' own code (backtraces and sanitizer
  # reports keep file and line; the code under test keeps its full debug
  # info), and they take a quarter off the suites' compile time.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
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
  if(T_FIXTURES_REQUIRED)
    list(APPEND props FIXTURES_REQUIRED ${T_FIXTURES_REQUIRED})
  endif()
  # Case names come from the suites' name generators; the values printed as
  # bytes are no names.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${props})
endfunction()
