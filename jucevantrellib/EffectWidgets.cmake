# The effect widgets (pedalboard, stomp row, stomp cable, effect screens,
# module manager, matrix rows, voice lamps and partial selector) join the UI
# builder's library over their GUI-free slot rules (widgetmodels); their
# tests run under a virtual display.
target_sources(declarativeui PRIVATE
    src/widgets/EffectWidgetCreators.cpp
    src/widgets/EffectPedals.cpp
    src/widgets/Stomps.cpp
    src/widgets/EffectScreens.cpp
    src/widgets/ModuleManager.cpp
    src/widgets/MatrixLine.cpp
    src/widgets/VoiceModulator.cpp
    src/widgets/PartialSelector.cpp)
target_link_libraries(declarativeui PUBLIC widgetmodels)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
    set(_fx_tests "${CMAKE_CURRENT_LIST_DIR}/tests/widgets")
    corvana_add_gtest(effect_widgets_tests LABEL unit XVFB
        SOURCES
            "${_fx_tests}/EffectPedalsTests.cpp"
            "${_fx_tests}/StompsTests.cpp"
            "${_fx_tests}/EffectScreensTests.cpp"
            "${_fx_tests}/ModuleManagerTests.cpp"
            "${_fx_tests}/MatrixLineTests.cpp"
            "${_fx_tests}/EffectWidgetsGalleryTests.cpp"
            "${_fx_tests}/VoiceModulatorTests.cpp"
            "${_fx_tests}/PartialSelectorTests.cpp"
        LIBS declarativeui ui_test_support)
    target_compile_definitions(effect_widgets_tests PRIVATE CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui"
        CORVANA_EFFECT_GALLERY="${CMAKE_CURRENT_LIST_DIR}/tests/data/gui/effect_widgets.xml")
    # The gallery's cable, cell and partial pictures come from the skin
    # generator, like the product's images; its target is made later (tools).
    set(_fx_images "${CMAKE_BINARY_DIR}/gallery/effect-widgets")
    target_compile_definitions(effect_widgets_tests PRIVATE CORVANA_EFFECT_IMAGES="${_fx_images}/effects")
    function(_corvana_effect_gallery_images source skins out)
        if(NOT TARGET corvana-skin-gen)
            return()
        endif()
        add_custom_command(OUTPUT "${out}/.images"
            COMMAND corvana-skin-gen "${skins}" "${out}" "${source}"
            COMMAND "${CMAKE_COMMAND}" -E touch "${out}/.images"
            DEPENDS corvana-skin-gen "${source}" "${skins}"
            COMMENT "Rendering the effect widgets' gallery images"
            VERBATIM)
        add_custom_target(effect_gallery_images DEPENDS "${out}/.images")
        add_dependencies(effect_widgets_tests effect_gallery_images)
    endfunction()
    # A deferred call reads its arguments when it runs: pass them as written now.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
        CALL _corvana_effect_gallery_images [[${CMAKE_CURRENT_LIST_DIR}/tests/data/gui/effect_widgets_images.xml]]
        [[${PROJECT_SOURCE_DIR}/resources/skin-src/skins.xml]] [[${_fx_images}]])")
endif()
