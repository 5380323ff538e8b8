# The display widgets (rulers, meters, scopes) join the UI builder's library
# over their GUI-free maths; their tests form one binary under a virtual
# display with Mesa's software renderer (the scope's live OpenGL frame).
target_sources(declarativeui PRIVATE
    src/widgets/KeyboardsAndMetersCreators.cpp
    src/widgets/ResultListInfos.cpp
    src/widgets/TimeRuler.cpp
    src/widgets/VuMeter.cpp
    src/widgets/VuMeterPeakDisplay.cpp
    src/widgets/AngularVuMeter.cpp
    src/widgets/SyncedTimeRuler.cpp
    src/widgets/Oscilloscope.cpp
    src/widgets/OpenGLOscilloscope.cpp
    src/widgets/Histogram.cpp
    src/widgets/FeedbackTracer.cpp
    src/widgets/WaveformDisplay.cpp
    src/widgets/LiveClock.cpp)
# The oscilloscopes read the feedback streams' rings of basictools.
target_link_libraries(declarativeui PUBLIC widgetmodels)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
    set(_dw_tests "${CMAKE_CURRENT_LIST_DIR}/tests/widgets")
    corvana_add_gtest(displaywidgets_tests LABEL unit GL
        SOURCES
            "${_dw_tests}/TimeRulerTests.cpp"
            "${_dw_tests}/ResultListInfosTests.cpp"
            "${_dw_tests}/MeterTests.cpp"
            "${_dw_tests}/ScopeTests.cpp"
            "${_dw_tests}/DisplayTests.cpp"
            "${_dw_tests}/HistogramTests.cpp"
            "${_dw_tests}/GalleryTests.cpp"
        LIBS declarativeui ui_test_support)
    target_compile_definitions(displaywidgets_tests PRIVATE
        CORVANA_DISPLAY_GALLERY="${CMAKE_CURRENT_LIST_DIR}/tests/data/gui/displays.xml"
        CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui")
endif()

# The meter tests' images come from a skin-generator source rendered into the
# build tree's test data (tools/, configured after this folder).
function(_corvana_displaywidgets_meter_images)
    if(TARGET displaywidgets_tests AND TARGET corvana-skin-gen)
        set(_source "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/data/meter/meter.xml")
        set(_root "${CMAKE_BINARY_DIR}/testdata/display")
        add_custom_command(OUTPUT "${_root}/meter/vu1.png"
            COMMAND corvana-skin-gen "${PROJECT_SOURCE_DIR}/resources/skin-src/skins.xml" "${_root}" "${_source}"
            DEPENDS corvana-skin-gen "${_source}"
            COMMENT "Rendering the meter test images"
            VERBATIM)
        add_custom_target(corvana_meter_test_images DEPENDS "${_root}/meter/vu1.png")
        add_dependencies(displaywidgets_tests corvana_meter_test_images)
        target_compile_definitions(displaywidgets_tests PRIVATE CORVANA_METER_IMAGES="${_root}/meter")
    endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _corvana_displaywidgets_meter_images)
