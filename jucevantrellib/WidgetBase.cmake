# The widget base (buttons, panels, messages, the log view) joins the UI
# builder's library over its GUI-free logic; its tests run under a virtual
# display.
target_sources(declarativeui PRIVATE
    src/widgets/WidgetBaseCreators.cpp
    src/widgets/ButtonControlled.cpp
    src/widgets/CircularButton.cpp
    src/widgets/LoggerOutputView.cpp)
target_link_libraries(declarativeui PUBLIC widgetlogic corvana_juce_gui_extra)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
    set(_wb_tests "${CMAKE_CURRENT_LIST_DIR}/tests/widgets")
    corvana_add_gtest(widgetbase_tests LABEL unit XVFB
        SOURCES
            "${_wb_tests}/LoggerOutputViewTests.cpp"
            "${_wb_tests}/ButtonTests.cpp"
            "${_wb_tests}/BoundButtonTests.cpp"
        LIBS declarativeui ui_test_support)
endif()
