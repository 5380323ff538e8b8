# The patch-cable manager and its jacks join the UI builder's library over
# the GUI-free patching rules (widgetmodels); their tests run under a
# virtual display.
target_sources(declarativeui PRIVATE
    src/widgets/CableWidgetCreators.cpp
    src/widgets/CableEndpoints.cpp
    src/widgets/CableManager.cpp)
target_link_libraries(declarativeui PUBLIC widgetmodels)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
    corvana_add_gtest(cable_widgets_tests LABEL unit XVFB
        SOURCES
            "${CMAKE_CURRENT_LIST_DIR}/tests/widgets/CableEndpointsTests.cpp"
            "${CMAKE_CURRENT_LIST_DIR}/tests/widgets/CableManagerTests.cpp"
            "${CMAKE_CURRENT_LIST_DIR}/tests/widgets/ModularGalleryTests.cpp"
        LIBS declarativeui ui_test_support)
    target_include_directories(cable_widgets_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}/tests/Dialogs")
    target_compile_definitions(cable_widgets_tests PRIVATE CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui"
        CORVANA_MODULAR_GALLERY="${CMAKE_CURRENT_LIST_DIR}/tests/data/gui/modular.xml")
endif()
