if(TARGET corvanaeditor AND NOT TARGET bench_gui_params)
    corvana_add_bench(bench_gui_params
        SOURCES
            "${CMAKE_CURRENT_LIST_DIR}/BenchGuiParams.cpp"
            "${PROJECT_SOURCE_DIR}/wrapperlib/tests/controller/ControllerHarness.cpp"
        LIBS corvanaeditor testsupport GTest::gtest)
    target_include_directories(bench_gui_params PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
    target_include_directories(bench_gui_params PRIVATE
        "${PROJECT_SOURCE_DIR}/wrapperlib/tests" "${PROJECT_SOURCE_DIR}/wrapperlib/tests/controller")
    target_compile_definitions(bench_gui_params PRIVATE
        CORVANA_CONTENT_FILE="${PROJECT_SOURCE_DIR}/resources/Corvana.xml"
        CORVANA_MAPPING_FILE="${PROJECT_SOURCE_DIR}/resources/mapping.pref.xml")
    if(CORVANA_XVFB_RUN)
        set_target_properties(bench_gui_params PROPERTIES CROSSCOMPILING_EMULATOR "${CORVANA_XVFB_RUN};-a")
    endif()
endif()
