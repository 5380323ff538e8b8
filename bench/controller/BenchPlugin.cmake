if(TARGET Corvana AND TARGET corvana_juce_hosting AND TARGET corvanacontroller AND NOT TARGET bench_plugin)
    corvana_add_bench(bench_plugin
        SOURCES "${PROJECT_SOURCE_DIR}/bench/controller/BenchPlugin.cpp"
        LIBS corvana_juce_hosting testsupport
        ARGS --runs 3)
    add_dependencies(bench_plugin Corvana)
    target_compile_definitions(bench_plugin PRIVATE CORVANA_BUNDLE_DIR="${CORVANA_BUNDLE_DIR}")
    if(CORVANA_XVFB_RUN)
        set_tests_properties(bench_plugin PROPERTIES TIMEOUT 300)
    endif()
endif()
