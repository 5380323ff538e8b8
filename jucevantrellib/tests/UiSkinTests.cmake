# The skin layer's tests: one binary, each case run under xvfb-run -a (one
# binary serves every user-interface test, and some need a display).
set(_skin_tests "${CMAKE_CURRENT_LIST_DIR}/Skin")
corvana_add_gtest(uiskin_tests LABEL unit XVFB
    SOURCES
        "${_skin_tests}/ColourTests.cpp"
        "${_skin_tests}/FontTests.cpp"
        "${_skin_tests}/DrawableTests.cpp"
        "${_skin_tests}/DrawablePaintTests.cpp"
        "${_skin_tests}/RealContentTests.cpp"
    LIBS uiskin)
target_include_directories(uiskin_tests PRIVATE
    "${CMAKE_CURRENT_LIST_DIR}" "${CMAKE_CURRENT_LIST_DIR}/DeclarativeUI")
target_compile_definitions(uiskin_tests PRIVATE
    CORVANA_SYSTEM_FONTS="/usr/share/fonts/truetype"
    CORVANA_UI_RESOURCES="${CMAKE_BINARY_DIR}/resources")

# The assembled resources come from tools/, configured after this folder.
function(_corvana_uiskin_resources)
    if(TARGET corvana_ui_resources)
        add_dependencies(uiskin_tests corvana_ui_resources)
    endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _corvana_uiskin_resources)
