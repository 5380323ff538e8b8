# The edit controller with the user-interface library's look-and-feel hooks
# registered (a test executable of its own; the controller's own tests run
# without them).
if(TARGET uiskin AND TARGET corvanacontroller AND (BUILD_TESTING OR NOT DEFINED BUILD_TESTING))
    corvana_add_gtest(controller_lookandfeel_tests LABEL unit XVFB
        SOURCES
            "${PROJECT_SOURCE_DIR}/wrapperlib/tests/controller/ControllerHarness.cpp"
            "${CMAKE_CURRENT_LIST_DIR}/Skin/ControllerLookAndFeelTests.cpp"
        LIBS corvanacontroller uiskin)
    target_include_directories(controller_lookandfeel_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
    target_include_directories(controller_lookandfeel_tests PRIVATE
        "${PROJECT_SOURCE_DIR}/wrapperlib/tests" "${PROJECT_SOURCE_DIR}/wrapperlib/tests/controller")
    target_compile_definitions(controller_lookandfeel_tests PRIVATE
        CORVANA_CONTENT_FILE="${PROJECT_SOURCE_DIR}/resources/Corvana.xml"
        CORVANA_MAPPING_FILE="${PROJECT_SOURCE_DIR}/resources/mapping.pref.xml")
endif()

# The MIDI assignment dialog over the real edit controller (the dialogs'
# own bindings on the fake parameter model).
if(TARGET declarativeui AND TARGET corvanacontroller AND TARGET ui_test_model
   AND (BUILD_TESTING OR NOT DEFINED BUILD_TESTING))
    corvana_add_gtest(dialogs_controller_tests LABEL unit XVFB
        SOURCES
            "${PROJECT_SOURCE_DIR}/wrapperlib/tests/controller/ControllerHarness.cpp"
            "${CMAKE_CURRENT_LIST_DIR}/Dialogs/ControllerDialogTests.cpp"
        LIBS corvanacontroller declarativeui ui_test_model)
    target_include_directories(dialogs_controller_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
    target_include_directories(dialogs_controller_tests PRIVATE
        "${PROJECT_SOURCE_DIR}/wrapperlib/tests" "${PROJECT_SOURCE_DIR}/wrapperlib/tests/controller")
    target_compile_definitions(dialogs_controller_tests PRIVATE
        CORVANA_CONTENT_FILE="${PROJECT_SOURCE_DIR}/resources/Corvana.xml"
        CORVANA_MAPPING_FILE="${PROJECT_SOURCE_DIR}/resources/mapping.pref.xml")
endif()
