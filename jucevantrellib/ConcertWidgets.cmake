# The concert widgets (panel, list and rows, name popup, drag cue) and the
# playlist workflow enhancer, over the GUI-free concert rules in widgetmodels;
# their tests run under a virtual display.
target_sources(declarativeui PRIVATE
    src/widgets/ProjectItemComponent.cpp
    src/widgets/ProjectList.cpp
    src/widgets/ProjectPanel.cpp
    src/widgets/ProjectSavePopup.cpp
    src/widgets/ProjectDragAndDropHelper.cpp
    src/widgets/PlaylistWorkflowEnhancer.cpp
    src/widgets/ConcertWidgetCreators.cpp)
target_link_libraries(declarativeui PUBLIC widgetmodels presetdatabase)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
    corvana_add_gtest(concertwidgets_tests LABEL unit XVFB
        SOURCES "${CMAKE_CURRENT_LIST_DIR}/tests/widgets/ConcertWidgetsTests.cpp"
        LIBS declarativeui ui_test_support testsupport)
    target_compile_definitions(concertwidgets_tests PRIVATE CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui"
        CORVANA_CONTENT_FILE="${PROJECT_SOURCE_DIR}/resources/Corvana.xml")
endif()
