if(TARGET Corvana AND TARGET vst3host AND NOT TARGET bench_instantiate)
    corvana_add_bench(bench_instantiate
        SOURCES "${PROJECT_SOURCE_DIR}/bench/bench_instantiate/BenchInstantiate.cpp"
        LIBS vst3host vst3sdk ${CMAKE_DL_LIBS}
        ARGS --runs 2 --instances 3)
    target_include_directories(bench_instantiate PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/tests/vst3")
    add_dependencies(bench_instantiate Corvana)
    target_compile_definitions(bench_instantiate PRIVATE CORVANA_BUNDLE_BINARY="$<TARGET_FILE:Corvana>")
endif()
