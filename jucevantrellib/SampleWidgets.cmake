# The sample widgets join the UI builder's library over the GUI-free sample
# file reader (soundfile); their tests run under a virtual display.
if(TARGET soundfile)
    target_sources(declarativeui PRIVATE
        src/widgets/SampleLoader.cpp
        src/widgets/SampleMarker.cpp
        src/widgets/SampleWaveformViewer.cpp
        src/widgets/SampleWidgetCreators.cpp)
    target_link_libraries(declarativeui PUBLIC soundfile)
    if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
        corvana_add_gtest(samplewidgets_tests LABEL unit XVFB
            SOURCES "${CMAKE_CURRENT_LIST_DIR}/tests/widgets/SampleLoaderTests.cpp"
                "${CMAKE_CURRENT_LIST_DIR}/tests/widgets/SampleViewTests.cpp"
            LIBS declarativeui ui_test_support PkgConfig::CORVANA_SNDFILE
            PROPERTIES TIMEOUT 30)
        target_include_directories(samplewidgets_tests PRIVATE
            "${CMAKE_CURRENT_LIST_DIR}/tests/Dialogs" "${CMAKE_CURRENT_LIST_DIR}/tests/WidgetModels/soundfile")
        target_compile_definitions(samplewidgets_tests PRIVATE CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui")
    endif()
else()
    # The builder registers the sample widgets in every GUI tree.
    message(FATAL_ERROR "the sample widgets need the sample file reader (soundfile)")
endif()
