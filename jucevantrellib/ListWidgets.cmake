# The list widgets of the parameter controls: the list of child components
# ("sclist") and the virtual result list with its header and footer, which
# other subsystems' lists derive from, and the small preset browsers. Their selection rules and arithmetic
# are in widgetlogic; the widgets' tests form one binary under a virtual
# display.
target_sources(declarativeui PRIVATE
    src/widgets/SCList.cpp
    src/widgets/ResultList.cpp
    src/widgets/ResultListHeader.cpp
    src/widgets/ResultListFooter.cpp
    src/widgets/LocalPresetComboboxBrowser.cpp
    src/widgets/MsegPresetBrowser.cpp
    src/widgets/VelocityCurvePopupMenu.cpp)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
    set(_lw_tests "${CMAKE_CURRENT_LIST_DIR}/tests/widgets")
    corvana_add_gtest(listwidgets_tests LABEL unit XVFB
        SOURCES
            "${_lw_tests}/SCListTests.cpp"
            "${_lw_tests}/ResultListTests.cpp"
            "${_lw_tests}/ListWidgetsGalleryTests.cpp"
            "${_lw_tests}/LocalPresetBrowserTests.cpp"
            "${_lw_tests}/MsegPresetBrowserTests.cpp"
            "${_lw_tests}/VelocityCurvePopupMenuTests.cpp"
        LIBS declarativeui ui_test_support)
    target_compile_definitions(listwidgets_tests PRIVATE
        CORVANA_LIST_WIDGETS_GALLERY="${_lw_tests}/data/list_widgets.xml"
        CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui")
endif()
