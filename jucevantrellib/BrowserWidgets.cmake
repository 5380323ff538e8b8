# The preset browser's widgets (editable buttons, filter items, the combobox, the search
# bar and its result dialog) over the GUI-free maths in widgetmodels and the search
# filters of the catalogue; their tests run under a virtual display.
target_sources(declarativeui PRIVATE
    src/widgets/EditableButton.cpp
    src/widgets/ToolbarPresenters.cpp
    src/widgets/FilterItem.cpp
    src/widgets/BrowserCombobox.cpp
    src/widgets/SmartSearchBar.cpp
    src/widgets/SearchResultDialog.cpp
    src/widgets/SmartFilledComponent.cpp
    src/widgets/SmartFilledVariants.cpp
    src/widgets/PresetBrowserResultList.cpp
    src/widgets/PresetBrowser.cpp
    src/widgets/DropPresetComponent.cpp
    src/widgets/PresetSavePopup.cpp
    src/widgets/PresetInfoViewer.cpp
    src/widgets/BrowserWidgetCreators.cpp
    src/widgets/PresetPopupMenu.cpp
    src/widgets/PresetLoaderComponent.cpp
    src/widgets/PresetMultiLoaderComponent.cpp
    src/widgets/BrowserToolbarPreset.cpp
    src/widgets/SimpleBrowserToolbarPreset.cpp)
# The search bar and the filter lists read and change the browser's filter models.
target_link_libraries(declarativeui PUBLIC widgetmodels presetdatabase)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
    set(_bw_tests "${CMAKE_CURRENT_LIST_DIR}/tests/widgets")
    corvana_add_gtest(browserwidgets_tests LABEL unit XVFB
        SOURCES "${_bw_tests}/EditableButtonTests.cpp"
        LIBS declarativeui ui_test_support)
    # The combobox lists the names of a real catalogue.
    if(TARGET presetdatabase)
        target_sources(browserwidgets_tests PRIVATE "${_bw_tests}/BrowserComboboxTests.cpp"
            "${_bw_tests}/SearchBarTests.cpp" "${_bw_tests}/FilterListTests.cpp"
            "${_bw_tests}/ResultListDropTests.cpp"
            "${_bw_tests}/PresetSavePopupTests.cpp" "${_bw_tests}/PresetPopupMenuTests.cpp"
            "${_bw_tests}/PresetInfoViewerTests.cpp"
            "${_bw_tests}/PresetEditFailureTests.cpp"
            "${_bw_tests}/PresetLoaderTests.cpp"
            "${_bw_tests}/PresetBrowserWindowTests.cpp"
            "${_bw_tests}/PresetSelectorsTests.cpp"
            "${_bw_tests}/BrowserFragmentsTests.cpp"
            "${_bw_tests}/BrowserToolbarPresetTests.cpp"
            "${_bw_tests}/BrowserButtonTests.cpp"
            "${_bw_tests}/ToolbarPresentersTests.cpp")
        target_link_libraries(browserwidgets_tests PRIVATE presetdatabase testsupport presettreegen
            testsupport_fsfault)
        target_include_directories(browserwidgets_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}/tests")
    endif()
    target_compile_definitions(browserwidgets_tests PRIVATE CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui"
        CORVANA_SELECTORS_GALLERY="${CMAKE_CURRENT_LIST_DIR}/tests/data/gui/preset_selectors.xml")
    # The browser window's description with every part it looks up.
    target_compile_definitions(browserwidgets_tests PRIVATE
        CORVANA_PRESET_BROWSER_GALLERY="${CMAKE_CURRENT_LIST_DIR}/tests/data/gui/preset_browser.xml")
endif()

# The playlist views: the list with its rows and drops, and the live view,
# over the playlist controller of the preset catalogue.
target_sources(declarativeui PRIVATE
    src/widgets/PlaylistRows.cpp
    src/widgets/PlaylistComponent.cpp
    src/widgets/PlaylistComponentDrag.cpp
    src/widgets/PlaylistLivePanel.cpp)
target_link_libraries(declarativeui PUBLIC presetdatabase)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support AND TARGET presetdatabase)
    corvana_add_gtest(playlistviews_tests LABEL unit XVFB
        SOURCES "${CMAKE_CURRENT_LIST_DIR}/tests/widgets/PlaylistViewsTests.cpp"
                "${CMAKE_CURRENT_LIST_DIR}/tests/widgets/RefusedPlaylistChangesTests.cpp"
        LIBS declarativeui ui_test_support presetdatabase testsupport)
    target_include_directories(playlistviews_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}/tests")
    target_compile_definitions(playlistviews_tests PRIVATE CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui")
endif()
