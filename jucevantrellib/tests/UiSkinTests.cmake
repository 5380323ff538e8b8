# The skin layer's tests: one binary, each case run under xvfb-run -a (one
# binary serves every user-interface test, and some need a display).
set(_skin_tests "${CMAKE_CURRENT_LIST_DIR}/Skin")
corvana_add_gtest(uiskin_tests LABEL unit XVFB
    SOURCES
        "${_skin_tests}/ColourTests.cpp"
        "${_skin_tests}/FontTests.cpp"
        "${_skin_tests}/DrawableTests.cpp"
        "${_skin_tests}/DrawablePaintTests.cpp"
    LIBS uiskin)
target_include_directories(uiskin_tests PRIVATE
    "${CMAKE_CURRENT_LIST_DIR}" "${CMAKE_CURRENT_LIST_DIR}/DeclarativeUI")
target_compile_definitions(uiskin_tests PRIVATE
    CORVANA_SYSTEM_FONTS="/usr/share/fonts/truetype")
