# The sound store's widgets (the store page, the store's result list and
# header, the pack tiles), registered by RegisterStoreWidgetCreators over the
# store models of presetdatabase; their tests run under a virtual display.
target_sources(declarativeui PRIVATE
    src/widgets/SoundStore.cpp
    src/widgets/StoreResultList.cpp
    src/widgets/PackInfoViewer.cpp
    src/widgets/PurchasablePacksFilter.cpp
    src/widgets/StoreWidgetCreators.cpp)
target_link_libraries(declarativeui PUBLIC presetdatabase)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
    set(_sw_tests "${CMAKE_CURRENT_LIST_DIR}/tests/widgets")
    corvana_add_gtest(storewidgets_tests LABEL unit XVFB
        SOURCES "${_sw_tests}/StoreResultListTests.cpp" "${_sw_tests}/PackInfoViewerTests.cpp"
        "${_sw_tests}/PurchasablePacksFilterTests.cpp"
        LIBS declarativeui ui_test_support presetdatabase testsupport)
    target_include_directories(storewidgets_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}/tests")
    # The store's descriptions live with the test data of the store page.
    target_compile_definitions(storewidgets_tests PRIVATE CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui"
        CORVANA_PACK_INFO_VIEWER_XML="${PROJECT_SOURCE_DIR}/tests/data/gui/store/pack_info_viewer.xml"
        CORVANA_TEST_GUI_DATA="${PROJECT_SOURCE_DIR}/tests/data/gui")
    # The store page built from its description over a real store controller.
    corvana_add_gtest(soundstoreview_tests LABEL unit XVFB
        SOURCES "${_sw_tests}/SoundStoreViewTests.cpp"
        LIBS declarativeui ui_test_support presetdatabase testsupport)
    target_include_directories(soundstoreview_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}/tests"
        "${CMAKE_CURRENT_LIST_DIR}/tests/PresetBrowser" "${CMAKE_CURRENT_LIST_DIR}/tests/SoundStore")
    target_compile_definitions(soundstoreview_tests PRIVATE CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui"
        CORVANA_STORE_PAGE="${PROJECT_SOURCE_DIR}/tests/data/gui/store/soundstore.xml")
endif()
