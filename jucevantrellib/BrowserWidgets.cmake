# The preset browser's widgets (editable buttons and filter items) over the
# GUI-free maths in widgetmodels; their tests run under a virtual display.
target_sources(declarativeui PRIVATE
    src/widgets/EditableButton.cpp
    src/widgets/FilterItem.cpp)
target_link_libraries(declarativeui PUBLIC widgetmodels)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
    set(_bw_tests "${CMAKE_CURRENT_LIST_DIR}/tests/widgets")
    corvana_add_gtest(browserwidgets_tests LABEL unit XVFB
        SOURCES "${_bw_tests}/EditableButtonTests.cpp"
        LIBS declarativeui ui_test_support)
    target_compile_definitions(browserwidgets_tests PRIVATE CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui")
endif()
