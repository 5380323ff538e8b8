if(TARGET Corvana AND TARGET corvana_test_host AND TARGET corvanacontroller AND NOT TARGET bench_plugin)
    corvana_add_bench(bench_plugin
        SOURCES "${PROJECT_SOURCE_DIR}/bench/controller/BenchPlugin.cpp"
        LIBS corvana_test_host testsupport
        ARGS --runs 3)
    add_dependencies(bench_plugin Corvana)
    target_compile_definitions(bench_plugin PRIVATE CORVANA_BUNDLE_DIR="${CORVANA_BUNDLE_DIR}")
    if(CORVANA_XVFB_RUN)
        # The editor's figures need a screen the editor fits at full size.
        set_target_properties(bench_plugin PROPERTIES CROSSCOMPILING_EMULATOR
            "${CORVANA_XVFB_RUN};-a;-s;-screen 0 1920x1200x24")
        set_tests_properties(bench_plugin PROPERTIES TIMEOUT 300)
    endif()
endif()
