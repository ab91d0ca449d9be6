# Runs the pictures check on a tree with one fault of each kind and expects it
# to fail naming each of them.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -P ${CHECK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with faulty pictures")
endif()
set(expected
  "README.md shows docs/missing.png, which does not exist"
  "README.md shows docs/hand-made.png, which scripts/capture_docs.sh has no recipe for"
  "README.md shows elsewhere.png, which is not under docs/"
  "scripts/capture_docs.sh makes never-shown.png, which no page shows"
  "docs/orphan.png is shown by no page")
foreach(line IN LISTS expected)
  string(FIND "${out}" "${line}" pos)
  if(pos EQUAL -1)
    message(FATAL_ERROR "missing from the check's report: ${line}")
  endif()
endforeach()
string(FIND "${out}" "docs/shown.png" pos)
if(NOT pos EQUAL -1)
  message(FATAL_ERROR "the check faulted the picture that is made and shown")
endif()
