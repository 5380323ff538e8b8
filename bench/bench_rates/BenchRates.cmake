if(TARGET Corvana AND TARGET vst3host AND NOT TARGET bench_rates)
    corvana_add_bench(bench_rates
        SOURCES "${PROJECT_SOURCE_DIR}/bench/bench_rates/BenchRates.cpp"
        LIBS vst3host vst3sdk ${CMAKE_DL_LIBS}
        ARGS --runs 1 --seconds 0.25)
    target_include_directories(bench_rates PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/tests/vst3")
    add_dependencies(bench_rates Corvana)
    target_compile_definitions(bench_rates PRIVATE CORVANA_BUNDLE_BINARY="$<TARGET_FILE:Corvana>")
endif()
