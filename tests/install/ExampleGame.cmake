# The kits as another game gets them: installed into a scratch prefix, then
# examples/minimal-game configured against it with find_package, built, and
# run headless (it exits 0 only after a menu, a level and an interstitial).
# -DBUILD=<this build> -DSOURCE=<project root> -DWORK=<scratch folder>
file(REMOVE_RECURSE ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/RunStep.cmake)

run("install" ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
foreach(f lib/cmake/Playframe/PlayframeConfig.cmake lib/cmake/Playframe/PlayframeConfigVersion.cmake
          lib/cmake/Adwick/AdwickConfig.cmake include/spintops/shell/startup/StartupSequence.h
          include/spintops/mediation/core/Adwick.h bin/spintops share/spintops/resources/sdk/ad-profiles.json)
  if(NOT EXISTS ${WORK}/prefix/${f})
    message(FATAL_ERROR "the install has no ${f}")
  endif()
endforeach()

set(launcher "")
find_program(CCACHE ccache)
if(CCACHE)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${CCACHE})
endif()
run("configuring the example" ${CMAKE_COMMAND} -S ${SOURCE}/examples/minimal-game -B ${WORK}/example -G Ninja
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_PREFIX_PATH=${WORK}/prefix ${launcher})
run("building the example" ${CMAKE_COMMAND} --build ${WORK}/example)
# Nothing of the source tree may help: the example reads the installed resources.
run("the example's headless run" ${CMAKE_COMMAND} -E env --unset=SPINTOPS_RESOURCE_DIR
    ${WORK}/example/minimal-game --headless --seconds 30 --data-dir ${WORK}/data)
if(NOT output MATCHES "minimal-game: [1-9][0-9]* menu\\(s\\), [1-9][0-9]* level\\(s\\), [1-9][0-9]* interstitial\\(s\\)")
  message(FATAL_ERROR "unexpected summary:\n${output}")
endif()
message(STATUS "${output}")
