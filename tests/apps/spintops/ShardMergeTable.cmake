# Split runs refused with the reason, exit status 2: bad shard specs, an
# environment `--shard auto` cannot read, and parts that do not make one run
# (missing, repeated, cut short, of another seed, player or version).
# Each row: "<environment: NAME=VALUE joined by ",", or ->|<reason (regex)>|<arguments...>".
#   cmake -DSPINTOPS=<binary> -DWORK=<scratch folder> -P ShardMergeTable.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(failures "")

# Parts of small runs (matches cut at 5 game seconds: quick timeouts).
function(part name)
  execute_process(COMMAND ${SPINTOPS} simulate --matches 4 --max-seconds 5 --json --quiet ${ARGN}
    RESULT_VARIABLE rc OUTPUT_FILE "${WORK}/${name}.jsonl" ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "part ${name}: exit ${rc}\n${err}")
  endif()
endfunction()
part(a0 --seed 3 --shard 0/2)
part(a1 --seed 3 --shard 1/2)
part(seed4 --seed 4 --shard 1/2)
part(idle --seed 3 --shard 1/2 --player idle)
part(thirds --seed 3 --shard 1/3)
file(READ "${WORK}/a1.jsonl" a1)
string(REPLACE "\"version\":\"" "\"version\":\"0.0.0-" other "${a1}")
file(WRITE "${WORK}/version.jsonl" "${other}")
string(REGEX REPLACE "\n[^\n]*\"aggregate\"[^\n]*\n$" "\n" cut "${a1}")
file(WRITE "${WORK}/cut.jsonl" "${cut}")
file(WRITE "${WORK}/garbage.jsonl" "not json\n")

set(rows
  "-|numbered from 0|simulate|--seed|1|--json|--shard|2/2"
  "-|expected i/n|simulate|--seed|1|--json|--shard|x"
  "-|at least 1|simulate|--seed|1|--json|--shard|0/0"
  "-|neither a Slurm array task.*nor a Kubernetes Indexed Job|simulate|--seed|1|--json|--shard|auto"
  "JOB_COMPLETION_INDEX=1|gives the index but not the count|simulate|--seed|1|--json|--shard|auto"
  "SLURM_ARRAY_TASK_ID=1|SLURM_ARRAY_TASK_COUNT=.unset.|simulate|--seed|1|--json|--shard|auto"
  "SLURM_ARRAY_TASK_ID=5,SLURM_ARRAY_TASK_COUNT=4|numbered from 0|simulate|--seed|1|--json|--shard|auto"
  "-|--json|simulate|--seed|1|--shard|0/2"
  "-|--seed|simulate|--json|--shard|0/2"
  "-|not a save file|simulate|--save|${WORK}/garbage.jsonl"
  "-|1 of 2 missing|merge|${WORK}/a0.jsonl"
  "-|both part 1/2|merge|${WORK}/a0.jsonl|${WORK}/a1.jsonl|${WORK}/a1.jsonl"
  "-|another run.*seed 4 vs 3|merge|${WORK}/a0.jsonl|${WORK}/seed4.jsonl"
  "-|another run.*player idle vs wander|merge|${WORK}/a0.jsonl|${WORK}/idle.jsonl"
  "-|another run.*version 0.0.0-|merge|${WORK}/a0.jsonl|${WORK}/version.jsonl"
  "-|split in two ways|merge|${WORK}/a0.jsonl|${WORK}/thirds.jsonl"
  "-|cut short|merge|${WORK}/a0.jsonl|${WORK}/cut.jsonl"
  "-|neither a match summary nor the aggregate|merge|${WORK}/garbage.jsonl"
  "-|cannot be read|merge|${WORK}/missing.jsonl"
)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" args "${row}")
  list(POP_FRONT args envs reason)
  if(envs STREQUAL "-")
    set(envs "")
  endif()
  string(REPLACE "," ";" envs "${envs}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SLURM_ARRAY_TASK_ID --unset=SLURM_ARRAY_TASK_COUNT
      --unset=SLURM_ARRAY_TASK_MIN --unset=JOB_COMPLETION_INDEX ${envs} ${SPINTOPS} ${args}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc STREQUAL "2")
    string(APPEND failures "  [${row}] exit ${rc}, expected 2: ${err}\n")
  elseif(NOT err MATCHES "${reason}")
    string(APPEND failures "  [${row}] the reason is not given: ${err}\n")
  elseif(NOT out STREQUAL "")
    string(APPEND failures "  [${row}] printed a run anyway: ${out}\n")
  endif()
endforeach()

# The parts that do make one run merge to what one machine prints.
execute_process(COMMAND ${SPINTOPS} merge "${WORK}/a1.jsonl" "${WORK}/a0.jsonl" RESULT_VARIABLE rc OUTPUT_VARIABLE merged ERROR_VARIABLE err)
execute_process(COMMAND ${SPINTOPS} simulate --matches 4 --max-seconds 5 --json --quiet --seed 3 OUTPUT_VARIABLE whole)
if(NOT rc STREQUAL "0" OR NOT merged STREQUAL whole)
  string(APPEND failures "  merge of both parts: exit ${rc} ${err}\n${merged}\n  vs the whole run:\n${whole}\n")
endif()
if(failures)
  message(FATAL_ERROR "Split runs not handled as expected:\n${failures}")
endif()
