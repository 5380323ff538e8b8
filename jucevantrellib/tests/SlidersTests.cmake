# The slider views, composer, features and factory: synthesised mouse events
# over the fake parameter model, pixel probes of painted views and the
# product's own knobs, under a virtual display.
set(_sl_tests "${CMAKE_CURRENT_LIST_DIR}/sliders")
corvana_add_gtest(sliders_tests LABEL unit XVFB
    SOURCES
        "${_sl_tests}/SliderBaseTests.cpp"
        "${_sl_tests}/SliderRegionTests.cpp"
        "${_sl_tests}/ProductSlidersTests.cpp"
        "${_sl_tests}/ImageSliderTests.cpp"
        "${_sl_tests}/SliderFeatureTests.cpp"
        "${_sl_tests}/SliderModulationTests.cpp"
        "${_sl_tests}/TextSliderTests.cpp"
        "${_sl_tests}/ModFixtureTests.cpp"
        "${_sl_tests}/KnobGalleryTests.cpp"
    LIBS declarativeui ui_test_support)
target_compile_definitions(sliders_tests PRIVATE
    CORVANA_CONTENT_FILE="${PROJECT_SOURCE_DIR}/resources/Corvana.xml"
    CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui"
    MOD_FIXTURE_CONTENT="${_sl_tests}/data/ModFixture.xml"
    MOD_FIXTURE_GUI="${_sl_tests}/data/ModFixture_gui.xml"
    CORVANA_KNOB_FEATURES_GALLERY="${CMAKE_CURRENT_LIST_DIR}/widgets/data/knobs_second_group.xml")
