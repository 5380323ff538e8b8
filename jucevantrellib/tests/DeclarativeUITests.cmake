# The smart component's tests: one binary over ui_test_support, each case run
# under xvfb-run -a.
set(_dui_tests "${CMAKE_CURRENT_LIST_DIR}/DeclarativeUI")
corvana_add_gtest(declarativeui_tests LABEL unit XVFB
    SOURCES
        "${_dui_tests}/UiTestSupportTests.cpp"
        "${_dui_tests}/SmartComponentTests.cpp"
        "${_dui_tests}/SmartComponentAttributeTests.cpp"
    LIBS declarativeui ui_test_support)
target_include_directories(declarativeui_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}" "${_dui_tests}")
