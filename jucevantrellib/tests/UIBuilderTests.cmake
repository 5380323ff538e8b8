# The UI builder's tests: fixture descriptions in temporary resource folders
# built by a test builder over the fake parameter model, and the product's
# own description; one binary, each case under xvfb-run -a.
target_sources(ui_test_support PRIVATE "${PROJECT_SOURCE_DIR}/testsupport/ui/BuilderSupport.cpp"
    "${PROJECT_SOURCE_DIR}/testsupport/ui/ProductWindow.cpp" "${PROJECT_SOURCE_DIR}/testsupport/ui/WindowChecks.cpp"
    "${PROJECT_SOURCE_DIR}/testsupport/ui/WidgetBuilder.cpp")
set(_uib_tests "${CMAKE_CURRENT_LIST_DIR}/DeclarativeUI")
corvana_add_gtest(uibuilder_tests LABEL unit XVFB
    SOURCES
        "${_uib_tests}/BuildSequenceTests.cpp"
        "${_uib_tests}/BuilderSectionsTests.cpp"
        "${_uib_tests}/BuilderActionsTests.cpp"
        "${_uib_tests}/RootViewTests.cpp"
        "${_uib_tests}/ProductWindowTests.cpp"
        "${_uib_tests}/PresetFailureMessageTests.cpp"
        "${_uib_tests}/LayoutTests.cpp"
    LIBS declarativeui ui_test_support)
target_include_directories(uibuilder_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}" "${_uib_tests}"
    "${PROJECT_SOURCE_DIR}/wrapperlib/tests")
target_compile_definitions(uibuilder_tests PRIVATE
    CORVANA_CONTENT_FILE="${PROJECT_SOURCE_DIR}/resources/Corvana.xml"
    CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui")

# The root view in a window on the virtual display: the OpenGL context, its
# shaders and the tree's OpenGL pass under Mesa's software renderer, and the
# product's window drawn with and without OpenGL.
corvana_add_gtest(rootview_tests LABEL unit GL
    SOURCES "${_uib_tests}/RootViewOpenGLTests.cpp" "${_uib_tests}/ProductWindowOpenGLTests.cpp"
            "${_uib_tests}/PreviewToolTests.cpp" "${_uib_tests}/DebugToolbarTests.cpp"
    LIBS declarativeui ui_test_support)
add_dependencies(rootview_tests corvana-ui-preview)
target_include_directories(rootview_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}" "${_uib_tests}"
    "${PROJECT_SOURCE_DIR}/wrapperlib/tests")
target_compile_definitions(rootview_tests PRIVATE
    CORVANA_UI_PREVIEW="$<TARGET_FILE:corvana-ui-preview>"
    CORVANA_DEBUG_GUI="${_uib_tests}/data/debug_gui.xml"
    CORVANA_CONTENT_FILE="${PROJECT_SOURCE_DIR}/resources/Corvana.xml"
    CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui")

# The animations' frames come from skin-generator sources (tools/,
# configured after this folder).
function(_corvana_uibuilder_skingen)
    if(TARGET skingen)
        target_sources(uibuilder_tests PRIVATE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/DeclarativeUI/AnimationTests.cpp")
        target_link_libraries(uibuilder_tests PRIVATE skingen)
        target_compile_definitions(uibuilder_tests PRIVATE
            CORVANA_ANIMATION_DATA="${CMAKE_CURRENT_FUNCTION_LIST_DIR}/DeclarativeUI/data/animation")
    endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _corvana_uibuilder_skingen)
