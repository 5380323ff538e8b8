# The smart component's tests: one binary over ui_test_support, each case run
# under xvfb-run -a.
set(_dui_tests "${CMAKE_CURRENT_LIST_DIR}/DeclarativeUI")
corvana_add_gtest(declarativeui_tests LABEL unit XVFB
    SOURCES
        "${_dui_tests}/UiTestSupportTests.cpp"
        "${_dui_tests}/SmartComponentTests.cpp"
        "${_dui_tests}/SmartComponentAttributeTests.cpp"
        "${_dui_tests}/SmartComponentSignalsTests.cpp"
        "${_dui_tests}/SmartComponentPaintTests.cpp"
        "${_dui_tests}/SmartComponentProductTests.cpp"
        "${_dui_tests}/CableTests.cpp"
        "${_dui_tests}/OpenGLRecordingTests.cpp"
    LIBS declarativeui ui_test_support)
target_include_directories(declarativeui_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}" "${_dui_tests}")

# The stand-in sliders draw strips that the skin generator renders (tools/,
# configured after this folder).
function(_corvana_declarativeui_skingen)
    if(TARGET skingen)
        target_sources(declarativeui_tests PRIVATE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/DeclarativeUI/SmartComponentVariantsTests.cpp")
        target_link_libraries(declarativeui_tests PRIVATE skingen)
    endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _corvana_declarativeui_skingen)
