# The point and envelope editors join the UI builder's library over their
# GUI-free curve maths (widgetmodels); their tests run under a virtual display.
target_sources(declarativeui PRIVATE
    src/widgets/DraggablePoint.cpp
    src/widgets/IMultiPointEnvelopeEditor.cpp
    src/widgets/BasicMultiPointEnvelopEditor.cpp
    src/widgets/EnvelopeCreators.cpp
    src/widgets/LoopableMultipointEnvelopEditor.cpp
    src/widgets/NoteCurveEditor.cpp
    src/widgets/ADSREnvelope.cpp
    src/widgets/MsegShapeDrawer.cpp
    src/widgets/ParamEQEditor.cpp
    src/widgets/MultiBandEQ.cpp
    src/widgets/quillane1/DeprecatedParamEQ.cpp
    src/widgets/quillane1/DeprecatedBasicCurveEditor.cpp
    src/widgets/quillane1/DeprecatedVelocityCurveEditor.cpp
    src/widgets/quillane1/BrowsableVelocityEditor.cpp
    src/widgets/BasicCurveEditor.cpp
    src/widgets/VelocityCurveEditor.cpp
    src/widgets/VelocityCurveParts.cpp)
target_link_libraries(declarativeui PUBLIC widgetmodels velocityprofiles)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
    set(_env_tests "${CMAKE_CURRENT_LIST_DIR}/tests/widgets")
    corvana_add_gtest(envelopes_tests LABEL unit XVFB
        SOURCES
            "${_env_tests}/DraggablePointTests.cpp"
            "${_env_tests}/EnvelopeEngineTests.cpp"
            "${_env_tests}/NoteCurveEditorTests.cpp"
            "${_env_tests}/MultiSegmentEditorTests.cpp"
            "${_env_tests}/LoopableEditorTests.cpp"
            "${_env_tests}/ADSREnvelopeTests.cpp"
            "${_env_tests}/MsegShapeToolsTests.cpp"
            "${_env_tests}/EnvelopesGalleryTests.cpp"
            "${_env_tests}/ParamEQEditorTests.cpp"
            "${_env_tests}/MultiBandEQTests.cpp"
            "${_env_tests}/DeprecatedParamEQTests.cpp"
            "${_env_tests}/CurvesGalleryTests.cpp"
            "${_env_tests}/BasicCurveEditorTests.cpp"
            "${_env_tests}/VelocityCurveEditorTests.cpp"
            "${_env_tests}/DeprecatedCurveEditorsTests.cpp"
            "${_env_tests}/BrowsableVelocityEditorTests.cpp"
        LIBS declarativeui ui_test_support)
    target_compile_definitions(envelopes_tests PRIVATE CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui"
        CORVANA_ENVELOPE_GALLERY="${CMAKE_CURRENT_LIST_DIR}/tests/data/gui/envelopes.xml"
        CORVANA_CURVES_GALLERY="${CMAKE_CURRENT_LIST_DIR}/tests/data/gui/curves.xml"
        CORVANA_QUILLANE_GALLERY="${CMAKE_CURRENT_LIST_DIR}/tests/data/gui/Quillane_gui.xml")
endif()

# The gallery's generated images (tools/, configured after this folder).
function(_corvana_envelope_resources)
    if(TARGET envelopes_tests AND TARGET corvana_ui_resources)
        add_dependencies(envelopes_tests corvana_ui_resources)
        target_compile_definitions(envelopes_tests PRIVATE CORVANA_UI_RESOURCES="${CMAKE_BINARY_DIR}/resources")
    endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _corvana_envelope_resources)
