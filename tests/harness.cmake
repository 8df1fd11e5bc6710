# The reliability harness: the kill loop, the monkey and the fuzz targets.
# `make test` and `.ci/run` run short fixed runs; `make soak` and
# `make fuzz` the long ones.

add_executable(kill_loop tests/soak/kill_loop.cpp)
target_link_libraries(kill_loop PRIVATE app source_assets)
add_test(NAME soak.kill_loop COMMAND kill_loop --trials 300)
# Two copies of the game on one folder, both killed in turn.
add_test(NAME soak.kill_loop_two_writers COMMAND kill_loop --trials 150 --writers 2)

add_executable(monkey tests/soak/monkey.cpp)
target_link_libraries(monkey PRIVATE app source_assets)
add_test(NAME soak.monkey COMMAND monkey --seed 2 --events 15000)
# Reproducers of seeds that once failed, replayed with every check.
file(GLOB MONKEY_CASES CONFIGURE_DEPENDS tests/soak/cases/*.txt)
foreach(case ${MONKEY_CASES})
  get_filename_component(case_name ${case} NAME_WE)
  add_test(NAME soak.monkey.${case_name} COMMAND monkey --replay ${case})
endforeach()

if(TARNWYK_FUZZ)
  # Executions of the CI run: about fifteen seconds each.
  set(FUZZ_RUNS_store 40000)
  set(FUZZ_RUNS_layout 150000)
  foreach(target store layout)
    add_executable(fuzz_${target} tests/fuzz/${target}_fuzz.cpp)
    target_link_libraries(fuzz_${target} PRIVATE app source_assets)
    target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
    add_test(NAME fuzz.${target}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/fuzz/run $<TARGET_FILE:fuzz_${target}>
                     ${CMAKE_SOURCE_DIR}/tests/fuzz/${target} short ${FUZZ_RUNS_${target}})
  endforeach()
endif()
