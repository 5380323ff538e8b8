# The fuzz target of the plug-in bundle's components: added once the bundle's
# targets exist (they are configured after every folder, see platform/vst3).
if(TARGET Corvana AND TARGET vst3host AND TARGET wrapperlib)
    corvana_add_fuzz_target(plugin_state SOURCES "${CMAKE_CURRENT_LIST_DIR}/plugin_state_fuzz.cpp"
        LIBS vst3host vst3sdk wrapperlib
        CORPUS "${CMAKE_CURRENT_LIST_DIR}/corpus/preset_archive")
    target_include_directories(fuzz_plugin_state PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/tests/vst3")
    add_dependencies(fuzz_plugin_state Corvana)
    target_compile_definitions(fuzz_plugin_state PRIVATE
        CORVANA_BUNDLE_BINARY="$<TARGET_FILE:Corvana>"
        CORVANA_CONTENT_XML="${PROJECT_SOURCE_DIR}/resources/Corvana.xml")
endif()

# The concert archives that users exchange: checked, then extracted.
if(TARGET vst3component)
    corvana_add_fuzz_target(concert_archive SOURCES "${CMAKE_CURRENT_LIST_DIR}/concert_archive_fuzz.cpp"
        LIBS vst3component
        CORPUS "${CMAKE_CURRENT_LIST_DIR}/corpus/concert_archive")
endif()

# The concert list, read when the edit controller starts and on every update.
if(TARGET corvanacontroller)
    corvana_add_fuzz_target(project_info SOURCES "${CMAKE_CURRENT_LIST_DIR}/project_info_fuzz.cpp"
        LIBS corvanacontroller
        CORPUS "${CMAKE_CURRENT_LIST_DIR}/corpus/project_info")
endif()

# The record of a concert change that a stopped host left, settled at start.
if(TARGET corvanacontroller)
    corvana_add_fuzz_target(project_change SOURCES "${CMAKE_CURRENT_LIST_DIR}/project_change_fuzz.cpp"
        LIBS corvanacontroller
        CORPUS "${CMAKE_CURRENT_LIST_DIR}/corpus/project_change")
endif()

# The parameter actions files, with their included files.
if(TARGET corvanacontroller)
    corvana_add_fuzz_target(actions_file SOURCES "${CMAKE_CURRENT_LIST_DIR}/actions_file_fuzz.cpp"
        LIBS corvanacontroller
        CORPUS "${CMAKE_CURRENT_LIST_DIR}/corpus/actions_file" "${PROJECT_SOURCE_DIR}/resources/Corvana_actions.xml")
endif()

# The parameter action elements of the actions files, created and driven
# over the actions' fake host.
if(TARGET paramactions)
    corvana_add_fuzz_target(param_actions SOURCES "${CMAKE_CURRENT_LIST_DIR}/param_actions_fuzz.cpp"
        LIBS paramactions
        CORPUS "${CMAKE_CURRENT_LIST_DIR}/corpus/param_actions")
    target_include_directories(fuzz_param_actions PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/tests")
    # The data loader's files, the input being the file a source change reads.
    corvana_add_fuzz_target(xml_data_file SOURCES "${CMAKE_CURRENT_LIST_DIR}/xml_data_file_fuzz.cpp"
        LIBS paramactions
        CORPUS "${CMAKE_CURRENT_LIST_DIR}/corpus/xml_data_file")
    target_include_directories(fuzz_xml_data_file PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/tests")
endif()

# The MIDI-assignment change that the audio component sends to the editor's
# controls: any size, any numbers.
if(TARGET editorlogic)
    corvana_add_fuzz_target(assignment_change SOURCES "${CMAKE_CURRENT_LIST_DIR}/assignment_change_fuzz.cpp"
        LIBS editorlogic
        CORPUS "${CMAKE_CURRENT_LIST_DIR}/corpus/assignment_change")
endif()

# The samples step of preset-bundle imports: record texts, entry and pack names.
if(TARGET samplesmanager)
    corvana_add_fuzz_target(samples_import SOURCES "${CMAKE_CURRENT_LIST_DIR}/samples_import_fuzz.cpp"
        LIBS samplesmanager
        CORPUS "${CMAKE_CURRENT_LIST_DIR}/corpus/samples_import")
endif()
