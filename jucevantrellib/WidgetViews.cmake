# The widget base's view helpers (the zoomable view and its viewport, the
# colour flasher) join the UI builder's library; their logic is in
# widgetlogic, their tests run under a virtual display.
target_sources(declarativeui PRIVATE
    src/widgets/WidgetViewCreators.cpp
    src/widgets/ZoomableComponent.cpp
    src/widgets/ComponentFlasher.cpp
    src/widgets/HighlightContainer.cpp
    src/widgets/HighlightMenu.cpp
    src/widgets/HighlightOverlay.cpp
    src/widgets/Ribbon.cpp
    src/widgets/WebBrowser.cpp)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
    set(_wv_tests "${CMAKE_CURRENT_LIST_DIR}/tests/widgets")
    corvana_add_gtest(widgetviews_tests LABEL unit XVFB
        SOURCES
            "${_wv_tests}/ZoomableComponentTests.cpp"
            "${_wv_tests}/ComponentFlasherTests.cpp"
            "${_wv_tests}/PresetTipsTests.cpp"
            "${_wv_tests}/ProductPagesTests.cpp"
            "${_wv_tests}/ProductTipsTests.cpp"
            "${_wv_tests}/RibbonTests.cpp"
            "${_wv_tests}/WebBrowserTests.cpp"
            "${_wv_tests}/WidgetViewsGalleryTests.cpp"
        LIBS declarativeui ui_test_support)
    target_compile_definitions(widgetviews_tests PRIVATE
        CORVANA_WIDGET_VIEWS_GALLERY="${_wv_tests}/data/widget_views.xml"
        CORVANA_CONTENT_FILE="${PROJECT_SOURCE_DIR}/resources/Corvana.xml"
        CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui")
endif()
