# Runs the include check on a tree with known crossings and expects it to fail
# naming each of them, and nothing else.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -P ${CHECK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with crossings")
endif()
set(expected
  "src/mediation/Facade.cpp: layer 'mediation' may not include \"shell/core/GameManager.h\" (layer 'shell')"
  "src/shell/Relative.cpp: layer 'shell' may not include \"../match/Top.h\" (layer 'match')"
  "tools/project-service/Server.cpp: layer 'project_service' may not include <shell/save/SaveData.h> (layer 'shell')"
  "content/Scene.cpp: layer 'content' may not include \"backend/null/NullBackend.h\" (layer 'backend_null')"
  "src/shell/Ads.cpp: layer 'shell' may not include \"sdk/admob/MobileAds.h\": outside the face of 'sdk' it may use (sdk/native/)"
  "src/match/Save.cpp: layer 'match' may not include \"shell/save/SaveData.h\": outside the face of 'shell' it may use (shell/core/ shell/gameplay/PFM_GamePlay.h)"
  "6 include(s) cross the layer matrix")
foreach(line IN LISTS expected)
  string(FIND "${out}" "${line}" pos)
  if(pos EQUAL -1)
    message(FATAL_ERROR "missing from the check's report: ${line}")
  endif()
endforeach()
