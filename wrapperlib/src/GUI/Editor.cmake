# The plug-in's editor. Two targets:
#   editorlogic    the editor's parts that need no window (value texts,
#                  assignment records, parameter names and their listing);
#                  every tree builds and tests it;
#   corvanaeditor  the editor's classes (GUI tree only), a static library of
#                  their own that the bundle links when the GUI is built.
# Configured once every folder is read, after the edit controller, which the
# editor calls.
#
# One source list per part of the editor, so each grows on its own.
set(_corvana_editor_dir "${PROJECT_SOURCE_DIR}/wrapperlib/src/GUI")
set(_corvana_editor_tests "${PROJECT_SOURCE_DIR}/wrapperlib/tests/GUI")
# GUI parameter controller and plug-in UI builder.
set(CORVANA_EDITOR_PARAMS_SOURCES
    "${_corvana_editor_dir}/VuzurGuiParamController.cpp"
    "${_corvana_editor_dir}/VuzurUIBuilder.cpp")
set(CORVANA_EDITOR_VIEW_SOURCES
    "${_corvana_editor_dir}/VuzurBaseView.cpp"
    "${_corvana_editor_dir}/platform/linux/LinuxPlatform.cpp")
# It asks JUCE for its X11 declarations before JUCE's headers.
corvana_source_before_pch("${_corvana_editor_dir}/platform/linux/LinuxPlatform.cpp")
set(CORVANA_EDITOR_ROOT_SOURCES
    "${_corvana_editor_dir}/VuzurViewComp.cpp"
    "${_corvana_editor_dir}/VuzurRootView.cpp"
    "${_corvana_editor_dir}/VuzurSlotUIBuilder.cpp"
    "${_corvana_editor_dir}/ComputerKeyboard.cpp"
    "${_corvana_editor_dir}/UiMap.cpp"
    "${_corvana_editor_dir}/ControllerEditor.cpp")
set(CORVANA_EDITOR_SELECTOR_SOURCES
    "${_corvana_editor_dir}/ParamSelector.cpp")

if(TARGET wrapperlib AND TARGET midiassignment AND NOT TARGET editorlogic)
    add_library(editorlogic STATIC
        "${_corvana_editor_dir}/GuiParamText.cpp"
        "${_corvana_editor_dir}/ParamInfoDump.cpp")
    set_target_properties(editorlogic PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(editorlogic PUBLIC "${PROJECT_SOURCE_DIR}/wrapperlib/include"
        PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
    target_link_libraries(editorlogic PUBLIC wrapperlib midiassignment basictools)
    if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
        corvana_comma_locale(_corvana_editor_comma_locale)
        corvana_add_gtest(editorlogic_tests LABEL unit
            SOURCES
                "${_corvana_editor_tests}/GuiParamTextTests.cpp"
                "${_corvana_editor_tests}/ParamInfoDumpTests.cpp"
            LIBS editorlogic testsupport
            PROPERTIES ${_corvana_editor_comma_locale})
        target_include_directories(editorlogic_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
        target_include_directories(editorlogic_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/tests")
        target_compile_definitions(editorlogic_tests PRIVATE
            CORVANA_EDITOR_TEST_DATA="${_corvana_editor_tests}/data")
    endif()
endif()

if(NOT CORVANA_WITH_GUI OR NOT TARGET editorlogic OR NOT TARGET corvanacontroller OR NOT TARGET declarativeui
   OR NOT TARGET corvana_juce_gui OR TARGET corvanaeditor)
    return()
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(CORVANA_XCB REQUIRED IMPORTED_TARGET xcb xcb-res)

add_library(corvanaeditor STATIC
    ${CORVANA_EDITOR_PARAMS_SOURCES}
    ${CORVANA_EDITOR_VIEW_SOURCES}
    ${CORVANA_EDITOR_ROOT_SOURCES}
    ${CORVANA_EDITOR_SELECTOR_SOURCES})
set_target_properties(corvanaeditor PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(corvanaeditor PUBLIC "${PROJECT_SOURCE_DIR}/wrapperlib/include"
    PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
target_link_libraries(corvanaeditor PUBLIC editorlogic corvanacontroller declarativeui corvana_juce_gui vst3support
    PRIVATE PkgConfig::CORVANA_XCB)
if(TARGET Corvana)
    target_link_libraries(Corvana PRIVATE corvanaeditor)
    target_compile_definitions(Corvana PRIVATE CORVANA_BUNDLE_EDITOR=1)
endif()

if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
    find_package(X11 REQUIRED)
    corvana_add_gtest(editorview_tests LABEL unit XVFB
        SOURCES "${_corvana_editor_tests}/EditorViewTests.cpp"
        LIBS corvanaeditor testsupport X11::X11 X11::Xtst X11::XRes)
    target_include_directories(editorview_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src"
                                                        "${PROJECT_SOURCE_DIR}/jucevantrellib/src")
    target_include_directories(editorview_tests PRIVATE "${PROJECT_SOURCE_DIR}/platform/vst3/tests")
    # The discovery gives one label to every case; the OpenGL ones get "gl"
    # too, read by CTest after it.
    file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/editorview_gl_labels.cmake"
        "set_tests_properties(EditorViewOpenGLTest.HidingAndShowingTheViewWhileAFrameWaitsNeverHangs\n"
        "    PROPERTIES LABELS \"unit;gl\" ENVIRONMENT \"LIBGL_ALWAYS_SOFTWARE=1;CORVANA_OPENGL=1\")\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_BINARY_DIR}/editorview_gl_labels.cmake")

    # The controls' parameter controller and the plug-in's UI builder over
    # the fake parameter manager, one case under the comma locale.
    set(CORVANA_EDITOR_PARAMS_TESTS
        "${_corvana_editor_tests}/GuiParamControllerTests.cpp"
        "${_corvana_editor_tests}/VuzurUIBuilderTests.cpp")
    corvana_comma_locale(_corvana_editor_gui_comma_locale)
    corvana_add_gtest(corvanaeditor_tests LABEL unit XVFB
        SOURCES ${CORVANA_EDITOR_PARAMS_TESTS}
        LIBS corvanaeditor ui_test_support ui_test_model
        PROPERTIES ${_corvana_editor_gui_comma_locale})
    target_include_directories(corvanaeditor_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
    target_include_directories(corvanaeditor_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/tests" "${_corvana_editor_tests}")

    # The root view component, the computer-keyboard player's JUCE side and
    # the UI map under the GUI test environment.
    if(TARGET ui_test_support)
        corvana_add_gtest(editor_root_tests LABEL unit XVFB
            SOURCES
                "${PROJECT_SOURCE_DIR}/wrapperlib/tests/editor/VuzurViewCompTests.cpp"
                "${PROJECT_SOURCE_DIR}/wrapperlib/tests/editor/ComputerKeyboardFocusTests.cpp"
            LIBS corvanaeditor ui_test_support)
        target_include_directories(editor_root_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
    endif()

    # The real controller opening its editor in process.
    if(TARGET presettreegen)
        corvana_add_gtest(editor_creation_tests LABEL unit XVFB
            SOURCES
                "${PROJECT_SOURCE_DIR}/wrapperlib/tests/controller/ControllerHarness.cpp"
                "${PROJECT_SOURCE_DIR}/wrapperlib/tests/editor/EditorCreationTests.cpp"
            LIBS corvanaeditor presettreegen)
        target_include_directories(editor_creation_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
        target_include_directories(editor_creation_tests PRIVATE
            "${PROJECT_SOURCE_DIR}/wrapperlib/tests" "${PROJECT_SOURCE_DIR}/wrapperlib/tests/controller")
        target_compile_definitions(editor_creation_tests PRIVATE
            CORVANA_CONTENT_FILE="${PROJECT_SOURCE_DIR}/resources/Corvana.xml"
            CORVANA_CONTROLLER_FIXTURES="${PROJECT_SOURCE_DIR}/wrapperlib/tests/controller/fixtures"
            CORVANA_MAPPING_FILE="${PROJECT_SOURCE_DIR}/resources/mapping.pref.xml")
    endif()

    # The parameter selector on the real mapping manager, with the product
    # window's macro strip.
    corvana_add_gtest(paramselector_tests LABEL unit XVFB
        SOURCES "${PROJECT_SOURCE_DIR}/wrapperlib/tests/GUI/ParamSelectorTests.cpp"
        LIBS corvanaeditor ui_test_support ui_test_model)
    target_include_directories(paramselector_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
    target_include_directories(paramselector_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/tests")
    target_compile_definitions(paramselector_tests PRIVATE
        CORVANA_CONTENT_FILE="${PROJECT_SOURCE_DIR}/resources/Corvana.xml"
        CORVANA_MAPPING_FILE="${PROJECT_SOURCE_DIR}/resources/mapping.pref.xml"
        CORVANA_EDITOR_OUTPUT="${CMAKE_BINARY_DIR}/ui")
endif()
