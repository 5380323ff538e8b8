# The point and envelope editors join the UI builder's library over their
# GUI-free curve maths (widgetmodels); their tests run under a virtual display.
target_sources(declarativeui PRIVATE
    src/widgets/DraggablePoint.cpp
    src/widgets/IMultiPointEnvelopeEditor.cpp
    src/widgets/BasicMultiPointEnvelopEditor.cpp
    src/widgets/EnvelopeCreators.cpp
    src/widgets/NoteCurveEditor.cpp
    src/widgets/ADSREnvelope.cpp)
target_link_libraries(declarativeui PUBLIC widgetmodels)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
    set(_env_tests "${CMAKE_CURRENT_LIST_DIR}/tests/widgets")
    corvana_add_gtest(envelopes_tests LABEL unit XVFB
        SOURCES
            "${_env_tests}/DraggablePointTests.cpp"
            "${_env_tests}/EnvelopeEngineTests.cpp"
            "${_env_tests}/NoteCurveEditorTests.cpp"
            "${_env_tests}/MultiSegmentEditorTests.cpp"
            "${_env_tests}/ADSREnvelopeTests.cpp"
        LIBS declarativeui ui_test_support)
    target_compile_definitions(envelopes_tests PRIVATE CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui")
endif()
