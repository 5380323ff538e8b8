# Microseconds per source change of the data loader with its masks kept and
# with every file read again, and their ratio.
if(TARGET paramactions AND NOT TARGET bench_actions)
    corvana_add_bench(bench_actions SOURCES "${CMAKE_CURRENT_LIST_DIR}/BenchActions.cpp" LIBS paramactions testsupport)
    target_include_directories(bench_actions PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/tests")
endif()
