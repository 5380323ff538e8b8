# The parameter controls (knobs and faders, combo boxes, text boxes, spinners,
# labels, the click-and-drag selector) join the UI builder's library over the
# widget base; their arithmetic is in widgetlogic, their tests form one binary
# under a virtual display.
target_sources(declarativeui PRIVATE
    src/widgets/ParameterControlCreators.cpp
    src/widgets/Combobox.cpp
    src/widgets/TimerReset.cpp
    src/widgets/GlobalMouseHandler.cpp
    src/widgets/Slider.cpp
    src/widgets/DoubleSlider.cpp
    src/widgets/TextBox.cpp
    src/widgets/TextBoxControlled.cpp
    src/widgets/HoverableSlider.cpp
    src/widgets/SliderTogglable.cpp
    src/widgets/Spinner.cpp
    src/widgets/ParamLabel.cpp
    src/widgets/ComboboxCustom.cpp
    src/widgets/ClickAndDragSelector.cpp
    src/widgets/OpenGLSlider.cpp
    src/widgets/Joystick.cpp
    src/widgets/XYParameterPin.cpp
    src/widgets/VocalFilterComponentXY.cpp
    src/widgets/VantrelXYController.cpp
    src/widgets/GraduationComponent.cpp
    src/widgets/RangeSelector.cpp
    src/widgets/FileDropTarget.cpp
    src/widgets/FileNavigator.cpp)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
    set(_pc_tests "${CMAKE_CURRENT_LIST_DIR}/tests/widgets")
    corvana_add_gtest(parametercontrols_tests LABEL unit GL
        SOURCES
            "${_pc_tests}/ParameterControlsGalleryTests.cpp"
            "${_pc_tests}/ComboboxTests.cpp"
            "${_pc_tests}/KnobFaderTests.cpp"
            "${_pc_tests}/GlobalMouseHandlerTests.cpp"
            "${_pc_tests}/OpenGLKnobTests.cpp"
            "${_pc_tests}/TextBoxTests.cpp"
            "${_pc_tests}/SpinnerAndLabelTests.cpp"
            "${_pc_tests}/ComboboxCustomTests.cpp"
            "${_pc_tests}/ClickAndDragSelectorTests.cpp"
            "${_pc_tests}/XYControlsTests.cpp"
            "${_pc_tests}/GraduationTests.cpp"
            "${_pc_tests}/RangeSelectorTests.cpp"
            "${_pc_tests}/FileDropTargetTests.cpp"
            "${_pc_tests}/FileNavigatorTests.cpp"
        LIBS declarativeui ui_test_support)
    target_compile_definitions(parametercontrols_tests PRIVATE
        CORVANA_PARAMETER_CONTROLS_GALLERY="${_pc_tests}/data/parameter_controls.xml"
        CORVANA_PARAMETER_CONTROLS_GALLERY_2="${_pc_tests}/data/parameter_controls_2.xml"
        CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui")
endif()
