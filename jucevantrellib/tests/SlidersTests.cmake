# The slider views, composer, features and factory: synthesised mouse events
# over the fake parameter model, pixel probes of painted views, under a
# virtual display.
set(_sl_tests "${CMAKE_CURRENT_LIST_DIR}/sliders")
corvana_add_gtest(sliders_tests LABEL unit XVFB
    SOURCES
        "${_sl_tests}/SliderBaseTests.cpp"
    LIBS declarativeui ui_test_support)
