# The editor's classes (GUI tree only): a static library of their own that the
# bundle links when the GUI is built. Configured once every folder is read,
# after the edit controller, which the editor calls.
#
# One source list per part of the editor, so each grows on its own.
set(_corvana_editor_dir "${PROJECT_SOURCE_DIR}/wrapperlib/src/GUI")
set(CORVANA_EDITOR_PARAMS_SOURCES)
set(CORVANA_EDITOR_VIEW_SOURCES
    "${_corvana_editor_dir}/VuzurBaseView.cpp"
    "${_corvana_editor_dir}/platform/linux/LinuxPlatform.cpp")
set(CORVANA_EDITOR_ROOT_SOURCES
    "${_corvana_editor_dir}/VuzurViewComp.cpp")
set(CORVANA_EDITOR_SELECTOR_SOURCES)

if(NOT CORVANA_WITH_GUI OR NOT TARGET corvanacontroller OR NOT TARGET declarativeui OR NOT TARGET corvana_juce_gui
   OR TARGET corvanaeditor)
    return()
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(CORVANA_XCB REQUIRED IMPORTED_TARGET xcb)

add_library(corvanaeditor STATIC
    ${CORVANA_EDITOR_PARAMS_SOURCES}
    ${CORVANA_EDITOR_VIEW_SOURCES}
    ${CORVANA_EDITOR_ROOT_SOURCES}
    ${CORVANA_EDITOR_SELECTOR_SOURCES})
set_target_properties(corvanaeditor PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(corvanaeditor PUBLIC "${PROJECT_SOURCE_DIR}/wrapperlib/src")
target_link_libraries(corvanaeditor PUBLIC corvanacontroller declarativeui corvana_juce_gui vst3support
    PRIVATE PkgConfig::CORVANA_XCB)

if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
    find_package(X11 REQUIRED)
    corvana_add_gtest(editorview_tests LABEL unit XVFB
        SOURCES "${_corvana_editor_dir}/tests/EditorViewTests.cpp"
        LIBS corvanaeditor X11::X11)
    target_include_directories(editorview_tests PRIVATE "${PROJECT_SOURCE_DIR}/platform/vst3/tests")
endif()
