# The dialogs' tests: the real builder, scripted menus, file pickers and
# modal loops, images probed at a few pixels; one binary under xvfb-run -a.
set(_dialog_tests "${CMAKE_CURRENT_LIST_DIR}/Dialogs")
corvana_add_gtest(dialogs_tests LABEL unit GL
    SOURCES
        "${_dialog_tests}/VantrelDialogTests.cpp"
        "${_dialog_tests}/MessagePopupTests.cpp"
        "${_dialog_tests}/SampleMissingPopupTests.cpp"
        "${_dialog_tests}/ParamMidiAssignDialogTests.cpp"
        "${_dialog_tests}/TutoFocusCompTests.cpp"
        "${_dialog_tests}/ToolbarMidiConfigTests.cpp"
        "${_dialog_tests}/TutorialActionTests.cpp"
        "${_dialog_tests}/GalleryTests.cpp"
    LIBS declarativeui ui_test_support)
target_include_directories(dialogs_tests PRIVATE "${_dialog_tests}" "${PROJECT_SOURCE_DIR}/wrapperlib/tests")
target_compile_definitions(dialogs_tests PRIVATE
    CORVANA_DIALOG_GALLERY="${CMAKE_CURRENT_LIST_DIR}/data/gui"
    CORVANA_RESOURCES_SOURCE="${PROJECT_SOURCE_DIR}/resources"
    CORVANA_CONTENT_FILE="${PROJECT_SOURCE_DIR}/resources/Corvana.xml")
