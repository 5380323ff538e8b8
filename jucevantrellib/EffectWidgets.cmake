# The effect widgets (pedalboard, stomp row, stomp cable, effect screens,
# module manager, matrix rows, voice lamps and partial selector) join the UI
# builder's library over their GUI-free slot rules (widgetmodels); their
# tests run under a virtual display.
target_sources(declarativeui PRIVATE
    src/widgets/EffectWidgetCreators.cpp
    src/widgets/EffectPedals.cpp
    src/widgets/Stomps.cpp
    src/widgets/EffectScreens.cpp
    src/widgets/ModuleManager.cpp
    src/widgets/MatrixLine.cpp
    src/widgets/VoiceModulator.cpp
    src/widgets/PartialSelector.cpp)
target_link_libraries(declarativeui PUBLIC widgetmodels)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
    set(_fx_tests "${CMAKE_CURRENT_LIST_DIR}/tests/widgets")
    corvana_add_gtest(effect_widgets_tests LABEL unit XVFB
        SOURCES
            "${_fx_tests}/EffectPedalsTests.cpp"
            "${_fx_tests}/StompsTests.cpp"
            "${_fx_tests}/EffectScreensTests.cpp"
            "${_fx_tests}/ModuleManagerTests.cpp"
            "${_fx_tests}/MatrixLineTests.cpp"
            "${_fx_tests}/EffectWidgetsGalleryTests.cpp"
            "${_fx_tests}/VoiceModulatorTests.cpp"
            "${_fx_tests}/PartialSelectorTests.cpp"
        LIBS declarativeui ui_test_support)
    target_compile_definitions(effect_widgets_tests PRIVATE CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui"
        CORVANA_EFFECT_GALLERY="${CMAKE_CURRENT_LIST_DIR}/tests/data/gui/effect_widgets.xml")
endif()
