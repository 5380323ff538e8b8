# The actions that route signals and position, link and group views: built
# from description snippets by the real builder against probe components and
# the fake parameter model; one binary, each case under xvfb-run -a.
target_sources(ui_test_support PRIVATE "${PROJECT_SOURCE_DIR}/testsupport/ui/ActionProbes.cpp"
    "${PROJECT_SOURCE_DIR}/testsupport/ui/ActionsSnippet.cpp")
set(_act_tests "${CMAKE_CURRENT_LIST_DIR}/actions")
corvana_add_gtest(actions_tests LABEL unit XVFB
    SOURCES
        "${_act_tests}/ActionTestSupportTests.cpp"
        "${_act_tests}/ActionFrameTests.cpp"
        "${_act_tests}/SignalDispatcherTests.cpp"
        "${_act_tests}/DataDispatcherTests.cpp"
        "${_act_tests}/DiscreteConverterTests.cpp"
        "${_act_tests}/PositionerTests.cpp"
        "${_act_tests}/LinkedViewTests.cpp"
        "${_act_tests}/ListeningActionsTests.cpp"
        "${_act_tests}/LifetimeTests.cpp"
        "${_act_tests}/CopyTests.cpp"
        "${_act_tests}/ScrollTests.cpp"
        "${_act_tests}/ProductActionsTests.cpp"
        "${_act_tests}/TourVeilTests.cpp"
    LIBS declarativeui ui_test_support)
target_include_directories(actions_tests PRIVATE "${_act_tests}")

# The sweep of the product window's buttons clicks through the X server
# (XTest): the test host's X session, built over this binary's JUCE.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(CORVANA_ACTIONS_X QUIET IMPORTED_TARGET x11 xtst)
endif()
if(TARGET PkgConfig::CORVANA_ACTIONS_X)
    target_sources(actions_tests PRIVATE "${_act_tests}/ClickableButtonsTests.cpp"
        "${PROJECT_SOURCE_DIR}/testsupport/host/XSession.cpp")
    target_include_directories(actions_tests PRIVATE "${PROJECT_SOURCE_DIR}/testsupport/host/include")
    target_link_libraries(actions_tests PRIVATE PkgConfig::CORVANA_ACTIONS_X)
endif()
target_compile_definitions(actions_tests PRIVATE CORVANA_CONTENT_FILE="${PROJECT_SOURCE_DIR}/resources/Corvana.xml"
    CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui")
