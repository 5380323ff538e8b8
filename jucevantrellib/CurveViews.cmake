# The curve view, the curve editor, the five-handle envelope editor, the
# envelope mixer, the modulation curve and the step sequencer join the UI builder's library over
# their GUI-free arithmetic (widgetmodels); their tests run under a virtual
# display.
target_sources(declarativeui PRIVATE
    src/widgets/CurveSmallView.cpp
    src/widgets/CurveEditor.cpp
    src/widgets/EnvelopeEditor.cpp
    src/widgets/EnvelopeMixer.cpp
    src/widgets/ModulationCurve.cpp
    src/widgets/StepSequencer.cpp
    src/widgets/CurveViewCreators.cpp)
target_link_libraries(declarativeui PUBLIC widgetmodels)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
    corvana_add_gtest(curveviews_tests LABEL unit XVFB
        SOURCES "${CMAKE_CURRENT_LIST_DIR}/tests/widgets/CurveEditorTests.cpp"
            "${CMAKE_CURRENT_LIST_DIR}/tests/widgets/EnvelopeEditorTests.cpp"
            "${CMAKE_CURRENT_LIST_DIR}/tests/widgets/EnvelopeMixerTests.cpp"
            "${CMAKE_CURRENT_LIST_DIR}/tests/widgets/ModulationCurveTests.cpp"
            "${CMAKE_CURRENT_LIST_DIR}/tests/widgets/StepSequencerTests.cpp"
            "${CMAKE_CURRENT_LIST_DIR}/tests/widgets/CurveViewsGalleryTests.cpp"
        LIBS declarativeui ui_test_support)
    target_compile_definitions(curveviews_tests PRIVATE CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui"
        CORVANA_CURVES_GALLERY="${CMAKE_CURRENT_LIST_DIR}/tests/data/gui/curves.xml")
endif()

# The gallery's generated images (tools/, configured after this folder).
function(_corvana_curve_view_resources)
    if(TARGET curveviews_tests AND TARGET corvana_ui_resources)
        add_dependencies(curveviews_tests corvana_ui_resources)
    endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _corvana_curve_view_resources)
