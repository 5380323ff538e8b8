# The widget base (buttons, panels, messages, the log view) joins the UI
# builder's library over its GUI-free logic; its tests run under a virtual
# display.
target_sources(declarativeui PRIVATE
    src/widgets/WidgetBaseCreators.cpp
    src/widgets/BoundButtonLearn.cpp
    src/widgets/ButtonControlled.cpp
    src/widgets/CircularButton.cpp
    src/widgets/ConfirmationButton.cpp
    src/widgets/AWindow.cpp
    src/widgets/Led.cpp
    src/widgets/IStatusBar.cpp
    src/widgets/StatusBar.cpp
    src/widgets/StatusBarControlled.cpp
    src/widgets/CircularStatusBar.cpp
    src/widgets/LoggerOutputView.cpp
    src/widgets/MessageManager.cpp
    src/widgets/MessageManagerControlled.cpp
    src/widgets/Tooltip.cpp
    src/widgets/TooltipComponent.cpp
    src/widgets/OpenGLRenderedSmartComponent.cpp
    src/widgets/ModulableButton.cpp
    src/widgets/TextTooltipManager.cpp
    src/widgets/ParamTooltipManager.cpp
    src/widgets/ResizableTabbedGroup.cpp
    src/widgets/ResizableCornerComponent.cpp
    src/widgets/SlidingTabbedGroup.cpp
    src/widgets/BlurableComponent.cpp
    src/widgets/Shadower.cpp
    src/DeclarativeUI/TooltipManager.cpp)
target_link_libraries(declarativeui PUBLIC widgetlogic corvana_juce_gui_extra)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
    set(_wb_tests "${CMAKE_CURRENT_LIST_DIR}/tests/widgets")
    corvana_add_gtest(widgetbase_tests LABEL unit XVFB
        SOURCES
            "${_wb_tests}/LoggerOutputViewTests.cpp"
            "${_wb_tests}/ButtonTests.cpp"
            "${_wb_tests}/BoundButtonTests.cpp"
            "${_wb_tests}/PanelTests.cpp"
            "${_wb_tests}/StatusBarTests.cpp"
            "${_wb_tests}/WidgetGalleryTests.cpp"
            "${_wb_tests}/ConfirmationButtonTests.cpp"
            "${_wb_tests}/MessageManagerTests.cpp"
            "${_wb_tests}/TooltipTests.cpp"
            "${_wb_tests}/OpenGLRenderedTests.cpp"
            "${_wb_tests}/CopyIconTests.cpp"
            "${_wb_tests}/TabbedGroupTests.cpp"
            "${_wb_tests}/TabbedGroupVariantsTests.cpp"
            "${_wb_tests}/EffectsTests.cpp"
            "${_wb_tests}/WidgetGallery2Tests.cpp"
        LIBS declarativeui ui_test_support)
    target_compile_definitions(widgetbase_tests PRIVATE
        CORVANA_WIDGET_GALLERY="${_wb_tests}/data/widget_base_1.xml"
        CORVANA_WIDGET_GALLERY_2="${_wb_tests}/data/widget_base_2.xml"
        CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui")
    # The blur's shaders in a live context of Mesa's software renderer.
    corvana_add_gtest(widgetbase_gl_tests LABEL unit GL
        SOURCES "${_wb_tests}/BlurOpenGLTests.cpp"
        LIBS declarativeui ui_test_support)
    target_compile_definitions(widgetbase_gl_tests PRIVATE CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui")
endif()
