if(TARGET samplesmanager AND NOT TARGET bench_samples)
    corvana_add_bench(bench_samples SOURCES "${CMAKE_CURRENT_LIST_DIR}/BenchSamples.cpp"
        LIBS samplesmanager testsupport)
    target_include_directories(bench_samples PRIVATE "${PROJECT_SOURCE_DIR}/bench"
        "${PROJECT_SOURCE_DIR}/wrapperlib/tests" "${PROJECT_SOURCE_DIR}/wrapperlib/tests/actions")
endif()
