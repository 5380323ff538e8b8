# Headless host tests of the built bundle (loaded with dlopen).
corvana_add_gtest(vst3_bundle_tests LABEL integration
    SOURCES "${CMAKE_CURRENT_LIST_DIR}/BundleTests.cpp"
    LIBS vst3host vst3sdk wrapperlib)
target_include_directories(vst3_bundle_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
target_include_directories(vst3_bundle_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}")
add_dependencies(vst3_bundle_tests Corvana)
target_compile_definitions(vst3_bundle_tests PRIVATE
    CORVANA_BUNDLE_BINARY="$<TARGET_FILE:Corvana>"
    CORVANA_BUNDLE_DIR="${CORVANA_BUNDLE_DIR}"
    CORVANA_CONTENT_XML="${PROJECT_SOURCE_DIR}/resources/Corvana.xml")
# The preset catalogue opens SQLite at run time: the bundle names no SQLite library.
add_test(NAME vst3_bundle.sqlite_not_linked
    COMMAND sh -c "readelf -d \"$1\" | grep -q 'NEEDED' && ! readelf -d \"$1\" | grep -q 'libsqlite'"
            sh "$<TARGET_FILE:Corvana>")
set_tests_properties(vst3_bundle.sqlite_not_linked PROPERTIES TIMEOUT 60 LABELS integration)

# Instances created and destroyed many times in one process, the bundle
# opened as a host opens it, by an executable that loads no library the
# processor library uses.
corvana_add_gtest(vst3_instance_cycle_tests LABEL integration
    SOURCES "${CMAKE_CURRENT_LIST_DIR}/InstanceCycleTests.cpp"
    LIBS vst3host vst3sdk
    PROPERTIES ENVIRONMENT "GLIBC_TUNABLES=glibc.malloc.tcache_count=0")
target_include_directories(vst3_instance_cycle_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}")
add_dependencies(vst3_instance_cycle_tests Corvana)
target_compile_definitions(vst3_instance_cycle_tests PRIVATE CORVANA_BUNDLE_BINARY="$<TARGET_FILE:Corvana>")

# The audio component in the test's own process, on the bridge's stub
# processor: what it hands the controller can be checked against the
# feedback-ring registry it comes from.
corvana_add_gtest(vst3_component_tests LABEL integration
    SOURCES "${CMAKE_CURRENT_LIST_DIR}/ComponentInProcessTests.cpp"
    LIBS vst3component vst3host)
target_include_directories(vst3_component_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
target_include_directories(vst3_component_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}")
if(TARGET bridgestub)
    add_dependencies(vst3_component_tests bridgestub)
    target_compile_definitions(vst3_component_tests PRIVATE BRIDGE_STUB_LIBRARY="$<TARGET_FILE:bridgestub>")
endif()

# The bundle loaded by JUCE's own VST 3 hosting classes, in a process whose
# message thread is the test's main thread; under a virtual display as a
# precaution (JUCE's GUI library is initialised).
include("${PROJECT_SOURCE_DIR}/platform/vst3/JuceHosting.cmake")
if(TARGET corvana_test_host AND TARGET audioanalysis)
    corvana_add_gtest(vst3_hosting_tests LABEL integration XVFB
        SOURCES "${CMAKE_CURRENT_LIST_DIR}/JuceHostingTests.cpp"
                "${CMAKE_CURRENT_LIST_DIR}/JuceHostingMidiChannelTests.cpp"
        LIBS corvana_test_host audioanalysis presetmodel)
    target_include_directories(vst3_hosting_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
    add_dependencies(vst3_hosting_tests Corvana)
    target_compile_definitions(vst3_hosting_tests PRIVATE CORVANA_BUNDLE_DIR="${CORVANA_BUNDLE_DIR}")
endif()

# The render tool's plug-in mode against its direct mode, run as a user runs it.
if(TARGET corvana-render AND TARGET corvana_test_host AND TARGET audioanalysis)
    corvana_add_gtest(corvana_render_plugin_tests LABEL integration XVFB
        SOURCES "${CMAKE_CURRENT_LIST_DIR}/RenderPluginModeTests.cpp"
                "${CMAKE_CURRENT_LIST_DIR}/PluginTimingTests.cpp"
                "${PROJECT_SOURCE_DIR}/tools/corvana-render/tests/TailRenderTests.cpp"
        LIBS renderhost audioanalysis corvana_test_host)
    target_include_directories(corvana_render_plugin_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
    target_include_directories(corvana_render_plugin_tests PRIVATE "${PROJECT_SOURCE_DIR}/tools/corvana-render/tests"
        "${PROJECT_SOURCE_DIR}/AudioFramework/include")
    add_dependencies(corvana_render_plugin_tests corvana-render Corvana)
    target_compile_definitions(corvana_render_plugin_tests PRIVATE
        CORVANA_TAIL_PLUGIN_MODE=1
        CORVANA_RENDER_PROGRAM="$<TARGET_FILE:corvana-render>"
        CORVANA_BUNDLE_DIR="${CORVANA_BUNDLE_DIR}"
        CORVANA_PROCESSOR_LIBRARY="$<TARGET_FILE:corvanaProcessor>"
        CORVANA_TONE_ENGINE_LIBRARY="$<TARGET_FILE:toneengine>"
        CORVANA_DEMO_MIDI="${PROJECT_SOURCE_DIR}/resources/demo/demo.mid")
    if(TARGET corvana-host)
        add_dependencies(corvana_render_plugin_tests corvana-host)
        target_compile_definitions(corvana_render_plugin_tests PRIVATE
            CORVANA_HOST_PROGRAM="$<TARGET_FILE:corvana-host>")
    endif()
endif()

# The built bundle in a host made of the SDK's hosting classes (no JUCE), whose
# connections accept messages on the host's thread only, as the SDK's do.
if(TARGET audioanalysis)
    corvana_add_gtest(vst3_sdkhost_tests LABEL integration
        SOURCES "${CMAKE_CURRENT_LIST_DIR}/SdkHostTests.cpp"
                "${CMAKE_CURRENT_LIST_DIR}/SdkHostMidiChannelTests.cpp"
                "${CMAKE_CURRENT_LIST_DIR}/SdkHostControllerTests.cpp"
                "${CMAKE_CURRENT_LIST_DIR}/SdkHostResetSoundTests.cpp"
                "${CMAKE_CURRENT_LIST_DIR}/StateWhilePlayingTests.cpp"
        LIBS vst3host vst3sdk audioanalysis presetmodel wrapperlib)
    target_include_directories(vst3_sdkhost_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
    target_include_directories(vst3_sdkhost_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}")
    add_dependencies(vst3_sdkhost_tests Corvana)
    target_compile_definitions(vst3_sdkhost_tests PRIVATE CORVANA_BUNDLE_BINARY="$<TARGET_FILE:Corvana>"
        CORVANA_SDKHOST_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data"
        CORVANA_CONTENT_XML="${PROJECT_SOURCE_DIR}/resources/Corvana.xml")
    # These play the bundle at fourteen rates, or at three rates in blocks of
    # one frame to thousands, or the amplifier through resets after ten seconds
    # of settling silence, or four seconds of a chord for each reset control
    # and value, with the effects off, the delay and the amplifier (10-40 s
    # alone in the sanitizer trees, the amplifier's resets the longest): long
    # by nature in the sanitizer trees, and beside other work minutes. CTest
    # reads this after the discovery.
    file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/sdkhost_timeouts.cmake"
        "set_tests_properties(SdkHostRates.EveryRatePlaysA4InTuneFromItsLatency\n"
        "    SdkHostRates.BlockSizesGiveTheSameOutputOnTheInnerTimeline\n"
        "    SdkHostResetSound.AllSoundsOffAndAllNotesOffFadeTheVoicesAndLeaveTheTails\n"
        "    SdkHostFixture.AResetMidTailLeavesNothingOfWhatPlayedBefore PROPERTIES TIMEOUT 600)\n"
        "set_tests_properties(SdkHostResetSound.AHostsResetLeavesTheAmplifierPoweredAndSilent\n"
        "    PROPERTIES TIMEOUT 1200)\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_BINARY_DIR}/sdkhost_timeouts.cmake")
endif()

# The editor's IPlugView contract in a raw X11 host of the test's own (GUI
# tree): the bundle loaded with dlopen, our parent window on a 1920 x 1200
# virtual screen, a recording frame with a poll() run loop, keys through XTest.
if(CORVANA_WITH_GUI AND CORVANA_XVFB_RUN)
    find_package(X11 QUIET)
endif()
# Beside it, the editor opened and closed many times on servers without a
# window manager: what the plug-in holds on the server (X-Resource), and a
# host without an X error handler, a child on a fresh server of its own.
if(CORVANA_WITH_GUI AND CORVANA_XVFB_RUN)
    find_program(CORVANA_XVFB_PROGRAM Xvfb)
endif()
if(CORVANA_WITH_GUI AND CORVANA_XVFB_RUN AND CORVANA_XVFB_PROGRAM AND TARGET X11::X11 AND TARGET X11::Xtst
   AND TARGET X11::XRes)
    add_executable(vst3_x11_harness_tests "${CMAKE_CURRENT_LIST_DIR}/X11HarnessTests.cpp"
                                          "${CMAKE_CURRENT_LIST_DIR}/X11ResourceTests.cpp")
    target_include_directories(vst3_x11_harness_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
    target_link_libraries(vst3_x11_harness_tests PRIVATE vst3host vst3sdk testsupport X11::X11 X11::Xtst X11::XRes
                                                         GTest::gtest_main Threads::Threads ${CMAKE_DL_LIBS})
    target_include_directories(vst3_x11_harness_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}"
                                                              "${PROJECT_SOURCE_DIR}/platform/vst3/tests")
    add_dependencies(vst3_x11_harness_tests Corvana)
    target_compile_definitions(vst3_x11_harness_tests PRIVATE CORVANA_BUNDLE_BINARY="$<TARGET_FILE:Corvana>")

    add_executable(vst3_bare_display_child "${CMAKE_CURRENT_LIST_DIR}/BareDisplayEditorChild.cpp")
    target_include_directories(vst3_bare_display_child PRIVATE "${CMAKE_CURRENT_LIST_DIR}"
                                                               "${PROJECT_SOURCE_DIR}/platform/vst3/tests")
    target_link_libraries(vst3_bare_display_child PRIVATE vst3host vst3sdk testsupport X11::X11 Threads::Threads
                                                          ${CMAKE_DL_LIBS})
    target_compile_definitions(vst3_bare_display_child PRIVATE CORVANA_BUNDLE_BINARY="$<TARGET_FILE:Corvana>")
    add_dependencies(vst3_x11_harness_tests vst3_bare_display_child)
    target_compile_definitions(vst3_x11_harness_tests PRIVATE
        CORVANA_XVFB_PROGRAM="${CORVANA_XVFB_PROGRAM}"
        CORVANA_BARE_DISPLAY_CHILD="$<TARGET_FILE:vst3_bare_display_child>")
    set_target_properties(vst3_x11_harness_tests PROPERTIES CROSSCOMPILING_EMULATOR
        "${CORVANA_XVFB_RUN};-a;-s;-screen 0 1920x1200x24")
    gtest_discover_tests(vst3_x11_harness_tests
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
        PROPERTIES TIMEOUT 120 LABELS integration ENVIRONMENT "CORVANA_OPENGL=0"
        DISCOVERY_TIMEOUT 60)
endif()

# The bundle instantiated headless in a process that stands in for the C
# library's connect, open and process creation, and records them. The
# sanitizers stand in for the same calls, so the trees with them skip it.
if(NOT CORVANA_SANITIZE AND NOT CORVANA_TSAN)
    corvana_add_gtest(vst3_quiet_load_tests LABEL integration
        SOURCES "${CMAKE_CURRENT_LIST_DIR}/QuietLoadTests.cpp"
        LIBS vst3host vst3sdk)
    target_include_directories(vst3_quiet_load_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
    target_include_directories(vst3_quiet_load_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}")
    add_dependencies(vst3_quiet_load_tests Corvana)
    target_compile_definitions(vst3_quiet_load_tests PRIVATE CORVANA_BUNDLE_BINARY="$<TARGET_FILE:Corvana>")
endif()

# The user install target's script, into a temporary HOME over a stale bundle.
add_test(NAME vst3_bundle.install_user_replaces_the_bundle
    COMMAND "${CMAKE_COMMAND}" "-DSCRIPT=${_vst3_dir}/InstallUserBundle.cmake"
            "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/install-user-test" -P "${CMAKE_CURRENT_LIST_DIR}/InstallUserBundleTest.cmake")
set_tests_properties(vst3_bundle.install_user_replaces_the_bundle PROPERTIES TIMEOUT 60 LABELS unit)
