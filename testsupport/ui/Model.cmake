# The GUI-free part of the user-interface test support: the fake parameter
# model and the fake parameter manager of the editor's controllers.
# Included by the user-interface library once its targets exist.
add_library(ui_test_model STATIC "${CMAKE_CURRENT_LIST_DIR}/FakeParamModel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/FakeParamManager.cpp")
target_include_directories(ui_test_model PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(ui_test_model PUBLIC uilanguage wrapperlib midiassignment)
