# The edit controller as a static library of its own, linked by the plug-in
# bundle; configured after every folder because it needs the MIDI-learn model
# and its files, the hardware MIDI output, the preset manager base and the
# audio component's library (the plug-in's preset manager is compiled there).
set(_corvana_controller_dir "${PROJECT_SOURCE_DIR}/wrapperlib/src/VST3")
include("${PROJECT_SOURCE_DIR}/wrapperlib/src/actions/SamplesManager.cmake")
if(TARGET wrapperlib AND TARGET vst3sdk AND TARGET vst3support AND TARGET corvana_juce_events
   AND TARGET midiassignment AND TARGET midiconfigfiles AND TARGET hardwaremidi AND TARGET presetmodel
   AND TARGET jucevantrellib AND TARGET uilanguage AND TARGET vst3component AND TARGET vst3sdk_pluginview AND TARGET presetdatabase
   AND TARGET samplesmanager AND TARGET paramactions
   AND NOT TARGET corvanacontroller)
    add_library(corvanacontroller STATIC
        ${_corvana_controller_dir}/BaseController.cpp
        ${_corvana_controller_dir}/BaseControllerActions.cpp
        ${_corvana_controller_dir}/BaseControllerDisplays.cpp
        ${_corvana_controller_dir}/BaseControllerEditor.cpp
        ${_corvana_controller_dir}/ComputerKeyboardNotes.cpp
        ${_corvana_controller_dir}/BaseControllerSlots.cpp
        ${_corvana_controller_dir}/DisplayRules.cpp
        ${_corvana_controller_dir}/BaseControllerInit.cpp
        ${_corvana_controller_dir}/BaseControllerMessages.cpp
        ${_corvana_controller_dir}/BaseControllerMidi.cpp
        ${_corvana_controller_dir}/HostChangeQueue.cpp
        ${_corvana_controller_dir}/ControllerStepQueue.cpp
        ${_corvana_controller_dir}/BaseControllerState.cpp
        ${_corvana_controller_dir}/ProjectManager.cpp
        ${_corvana_controller_dir}/ProjectModule.cpp
        ${_corvana_controller_dir}/ParamActionFactory.cpp
        ${_corvana_controller_dir}/ActionsFileWalker.cpp
        ${_corvana_controller_dir}/HostKeyColourNotifier.cpp
        ${_corvana_controller_dir}/ControllerSamples.cpp)
    target_include_directories(corvanacontroller PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
    set_target_properties(corvanacontroller PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    # The audio component's library and this one refer to each other (the
    # factory creates the controller, the controller uses the preset manager
    # compiled there): CMake repeats the two static libraries on link lines.
    target_link_libraries(corvanacontroller PUBLIC wrapperlib vst3support midiassignment midiconfigfiles
        hardwaremidi presetmodel jucevantrellib uilanguage vst3component corvana_juce_events presetdatabase
        samplesmanager paramactions)
    # The SDK's plug-in view that the edit controller base refers to, as the
    # audio component's target compiles it.
    target_sources(corvanacontroller INTERFACE $<TARGET_OBJECTS:vst3sdk_pluginview>)

    # The factory's controller record creates this controller.
    if(TARGET vst3component)
        target_link_libraries(vst3component PUBLIC corvanacontroller)
    endif()

    if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
        set(_corvana_controller_tests "${PROJECT_SOURCE_DIR}/wrapperlib/tests/controller")
        if(NOT TARGET presettreegen)
            add_subdirectory("${PROJECT_SOURCE_DIR}/tools/gen-preset-tree" "${CMAKE_BINARY_DIR}/gen-preset-tree-lib")
        endif()
        corvana_add_gtest(corvanacontroller_tests LABEL unit
            SOURCES
                ${_corvana_controller_tests}/ControllerHarness.cpp
                ${_corvana_controller_tests}/ControllerLifecycleTests.cpp
                ${_corvana_controller_tests}/ControllerInitTests.cpp
                ${_corvana_controller_tests}/ControllerEditTests.cpp
                ${_corvana_controller_tests}/ControllerHostThreadTests.cpp
                ${_corvana_controller_tests}/HostChangeQueueTests.cpp
                ${_corvana_controller_tests}/ControllerStepQueueTests.cpp
                ${_corvana_controller_tests}/ControllerMidiTests.cpp
                ${_corvana_controller_tests}/ControllerLearnTests.cpp
                ${_corvana_controller_tests}/ControllerStateTests.cpp
                ${_corvana_controller_tests}/ControllerPresetTests.cpp
                ${_corvana_controller_tests}/ControllerActionsTests.cpp
                ${_corvana_controller_tests}/ControllerParamActionsTests.cpp
                ${_corvana_controller_tests}/HostKeyColourTests.cpp
                ${_corvana_controller_tests}/ControllerDisplayTests.cpp
                ${_corvana_controller_tests}/ControllerSlotTests.cpp
                ${_corvana_controller_tests}/ControllerMappingTests.cpp
                ${_corvana_controller_tests}/ComputerKeyboardTests.cpp
                ${_corvana_controller_tests}/ControllerEditorTests.cpp
                ${_corvana_controller_tests}/ControllerSideFilesTests.cpp
                ${_corvana_controller_tests}/ControllerSharedFilesTests.cpp
                ${_corvana_controller_tests}/PresetTreeTests.cpp
                ${_corvana_controller_tests}/ControllerCleanStartTests.cpp
            LIBS corvanacontroller presettreegen)
        target_include_directories(corvanacontroller_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
        target_include_directories(corvanacontroller_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/tests")
        # Two thousand restores of a full state back to back, for the sanitizer
        # trees to see what one frees under the next: long by nature there, and
        # beside other work minutes. CTest reads this after the discovery.
        file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/controller_timeouts.cmake"
            "set_tests_properties(StateTest.RestoresBackToBackKeepTheLastOne PROPERTIES TIMEOUT 600)\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_BINARY_DIR}/controller_timeouts.cmake")

        # One start of the real controller in a process of its own, as an
        # unprivileged user when root runs it (PresetTreeStart.h runs it).
        add_executable(corvana_preset_tree_start
            ${_corvana_controller_tests}/PresetTreeStart.cpp
            ${_corvana_controller_tests}/ControllerHarness.cpp)
        target_link_libraries(corvana_preset_tree_start PRIVATE corvanacontroller testsupport Threads::Threads
            ${CMAKE_DL_LIBS})
        target_include_directories(corvana_preset_tree_start PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src"
            "${PROJECT_SOURCE_DIR}/wrapperlib/tests")
        target_compile_definitions(corvana_preset_tree_start PRIVATE
            CORVANA_CONTENT_FILE="${PROJECT_SOURCE_DIR}/resources/Corvana.xml"
            CORVANA_MAPPING_FILE="${PROJECT_SOURCE_DIR}/resources/mapping.pref.xml")
        # Saves of the preferences and the MIDI-learn copy in a process of
        # its own, killed or stopped by the shared-files tests.
        add_executable(corvana_settings_saver ${_corvana_controller_tests}/SettingsSaver.cpp)
        target_link_libraries(corvana_settings_saver PRIVATE corvanacontroller)
        add_dependencies(corvanacontroller_tests corvana_preset_tree_start corvana_settings_saver)
        target_compile_definitions(corvanacontroller_tests PRIVATE
            CORVANA_PRESET_TREE_START="$<TARGET_FILE:corvana_preset_tree_start>"
            CORVANA_SETTINGS_SAVER="$<TARGET_FILE:corvana_settings_saver>")

        # The plug-in's preset manager, parameter wrapper, preset-host export,
        # archives and projects against recording fakes and real files.
        set(_corvana_preset_tests "${PROJECT_SOURCE_DIR}/wrapperlib/tests/presets")
        find_package(ZLIB REQUIRED)
        corvana_add_gtest(pluginpresets_tests LABEL unit
            SOURCES
                ${_corvana_preset_tests}/PresetParamWrapperTests.cpp
                ${_corvana_preset_tests}/PluginPresetManagerTests.cpp
                ${_corvana_preset_tests}/PresetExportTests.cpp
                ${_corvana_preset_tests}/FolderArchiveTests.cpp
                ${_corvana_preset_tests}/ProjectManagerTests.cpp
                ${_corvana_preset_tests}/ConcertRefusalTests.cpp
                ${_corvana_preset_tests}/ConcertCrashTests.cpp
                ${_corvana_preset_tests}/ConcertTwoInstancesTests.cpp
                ${_corvana_preset_tests}/ConcertLiveEntryTests.cpp
            LIBS vst3component testsupport ZLIB::ZLIB)
        target_include_directories(pluginpresets_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
        target_include_directories(pluginpresets_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/tests")
        # The preset bar's commands and their test stand-ins, for this one
        # file: the preset library's sources share folder names with ours.
        set_source_files_properties(${_corvana_preset_tests}/ConcertLiveEntryTests.cpp PROPERTIES
            INCLUDE_DIRECTORIES "${PROJECT_SOURCE_DIR}/jucevantrellib/src;${PROJECT_SOURCE_DIR}/jucevantrellib/tests/PresetBrowser")
        # One start and one concert change in a process of its own, stopped
        # at a chosen rename by the concert crash tests.
        add_executable(corvana_concert_step ${_corvana_preset_tests}/ConcertStep.cpp)
        target_link_libraries(corvana_concert_step PRIVATE vst3component testsupport testsupport_fsfault)
        target_include_directories(corvana_concert_step PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src"
            "${PROJECT_SOURCE_DIR}/wrapperlib/tests")
        add_dependencies(pluginpresets_tests corvana_concert_step)
        target_compile_definitions(pluginpresets_tests PRIVATE
            CORVANA_CONCERT_STEP="$<TARGET_FILE:corvana_concert_step>")
        get_property(_demo_projects GLOBAL PROPERTY CORVANA_FACTORY_PROJECTS_DIR)
        if(_demo_projects AND TARGET corvana_demo_concert)
            add_dependencies(pluginpresets_tests corvana_demo_concert)
            target_compile_definitions(pluginpresets_tests PRIVATE CORVANA_PROJECTS_RESOURCES="${_demo_projects}")
        endif()
        target_compile_definitions(corvanacontroller_tests PRIVATE
            CORVANA_CONTENT_FILE="${PROJECT_SOURCE_DIR}/resources/Corvana.xml"
            CORVANA_GUI_DESCRIPTION="${PROJECT_SOURCE_DIR}/resources/Corvana_gui.xml"
            CORVANA_GUI_FRAGMENTS="${PROJECT_SOURCE_DIR}/resources/gui_xml"
            CORVANA_MAPPING_FILE="${PROJECT_SOURCE_DIR}/resources/mapping.pref.xml"
            CORVANA_CONTROLLER_FIXTURES="${_corvana_controller_tests}/fixtures")

        # The controller inside the built bundle, hosted by JUCE's VST 3 classes
        # (their own JUCE copy: a test executable of its own).
        if(TARGET Corvana AND TARGET corvana_test_host AND TARGET audioanalysis)
            corvana_add_gtest(corvanacontroller_hosting_tests LABEL integration
                SOURCES ${_corvana_controller_tests}/ControllerHostingTests.cpp
                LIBS corvana_test_host audioanalysis)
            target_include_directories(corvanacontroller_hosting_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
            add_dependencies(corvanacontroller_hosting_tests Corvana)
            target_include_directories(corvanacontroller_hosting_tests PRIVATE
                "${PROJECT_SOURCE_DIR}/wrapperlib/tests/vst3")
            target_compile_definitions(corvanacontroller_hosting_tests PRIVATE
                CORVANA_BUNDLE_DIR="${CORVANA_BUNDLE_DIR}")
            if(CORVANA_XVFB_RUN)
                set_target_properties(corvanacontroller_hosting_tests PROPERTIES
                    CROSSCOMPILING_EMULATOR "${CORVANA_XVFB_RUN};-a")
            endif()
        endif()
    endif()
elseif(NOT TARGET corvanacontroller)
    message(STATUS "Edit controller not built: it needs the plug-in shell, the VST 3 layers, JUCE's "
                   "message loop and MIDI modules, the MIDI-learn model and its files, the preset manager "
                   "base and the audio component")
endif()
