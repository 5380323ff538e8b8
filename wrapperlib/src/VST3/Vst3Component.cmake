# The VST 3 audio component and the plug-in bundle Corvana.vst3. Included once
# every folder has been read, because it needs the whole plug-in shell.

set(_vst3_dir "${CMAKE_CURRENT_LIST_DIR}")
set(_vst3_missing "")
foreach(_needed vst3support vst3entry vst3sdk vst3host wrapperlib processorbridge presetmodel jucevantrellib
                midiassignment midiconfigfiles hardwaremidi factory_prefmidi corvana_juce_events presetdatabase)
    if(NOT TARGET ${_needed})
        list(APPEND _vst3_missing ${_needed})
    endif()
endforeach()
if(_vst3_missing)
    message(STATUS "VST 3 audio component not built; missing: ${_vst3_missing}")
    return()
endif()

# The audio component, factory records and preset wrapper.
add_library(vst3component STATIC
    "${_vst3_dir}/BaseProcessor.cpp"
    "${_vst3_dir}/BaseProcessorParams.cpp"
    "${_vst3_dir}/BaseProcessorState.cpp"
    "${_vst3_dir}/ControllerChannel.cpp"
    "${_vst3_dir}/FactoryRecords.cpp"
    "${_vst3_dir}/PluginFiles.cpp"
    "${_vst3_dir}/PresetExport.cpp"
    "${_vst3_dir}/PresetManager.cpp"
    "${_vst3_dir}/PresetParamWrapper.cpp")
set_target_properties(vst3component PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(vst3component PUBLIC "${PROJECT_SOURCE_DIR}/wrapperlib/include"
    PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
# The edit controller base refers to the SDK's plug-in view and its interface
# id: compiled in place (the view unless the SDK target already carries it)
# as objects, so that every consumer links them whatever the archive order.
add_library(vst3sdk_pluginview OBJECT "${PROJECT_SOURCE_DIR}/platform/vst3/PlugViewIds.cpp")
get_target_property(_sdk_sources vst3sdk SOURCES)
list(FILTER _sdk_sources INCLUDE REGEX "pluginview\\.cpp$")
if(NOT _sdk_sources)
    target_sources(vst3sdk_pluginview PRIVATE "${CORVANA_VST3_SDK_DIR}/public.sdk/source/common/pluginview.cpp")
    set_source_files_properties("${CORVANA_VST3_SDK_DIR}/public.sdk/source/common/pluginview.cpp"
        TARGET_DIRECTORY vst3sdk_pluginview PROPERTIES COMPILE_OPTIONS "-w")
endif()
set_target_properties(vst3sdk_pluginview PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(vst3sdk_pluginview PRIVATE vst3sdk)
target_sources(vst3component INTERFACE $<TARGET_OBJECTS:vst3sdk_pluginview>)
# The controllers file's reader and JUCE's MIDI devices (for the connected
# controller) come with the hardware MIDI output; its JUCE modules sit on the
# same message-loop copy as the rest of the bundle.
target_link_libraries(vst3component PUBLIC
    vst3support processorbridge wrapperlib jucevantrellib presetmodel midiassignment midiconfigfiles
    hardwaremidi vst3sdk corvana_juce_events basictools presetdatabase concertarchive)

# The bundle: Contents/x86_64-linux/Corvana.so beside the processor library and
# the tone engine, Contents/Resources/ with the content description.
set(CORVANA_BUNDLE_DIR "${CMAKE_BINARY_DIR}/Corvana.vst3" CACHE INTERNAL "The plug-in bundle in the build tree")
set(_bundle_binaries "${CORVANA_BUNDLE_DIR}/Contents/x86_64-linux")
set(_bundle_resources "${CORVANA_BUNDLE_DIR}/Contents/Resources")
add_library(Corvana MODULE "${_vst3_dir}/Factory.cpp")
target_include_directories(Corvana PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
target_link_libraries(Corvana PRIVATE vst3entry vst3component)
set_target_properties(Corvana PROPERTIES
    PREFIX ""
    OUTPUT_NAME Corvana
    LIBRARY_OUTPUT_DIRECTORY "${_bundle_binaries}"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    BUILD_RPATH "$ORIGIN"
    INSTALL_RPATH "$ORIGIN"
    BUILD_WITH_INSTALL_RPATH ON)
corvana_restrict_exports(Corvana SYMBOLS GetPluginFactory ModuleEntry ModuleExit)

add_custom_command(TARGET Corvana POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${_bundle_resources}"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${PROJECT_SOURCE_DIR}/resources/Corvana.xml"
            "${_bundle_resources}/Corvana.xml"
    VERBATIM)
foreach(_resource log.conf Corvana_actions.xml mapping.pref.xml)
    if(EXISTS "${PROJECT_SOURCE_DIR}/resources/${_resource}")
        add_custom_command(TARGET Corvana POST_BUILD
            COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${PROJECT_SOURCE_DIR}/resources/${_resource}"
                    "${_bundle_resources}/${_resource}"
            VERBATIM)
    endif()
endforeach()
# The user-interface description in every tree; its images and fonts where
# the GUI tree builds them. Copied on every build, so the bundle never keeps
# an older image or description.
set(_ui_copies
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${_bundle_resources}"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${PROJECT_SOURCE_DIR}/resources/Corvana_gui.xml"
            "${_bundle_resources}/Corvana_gui.xml"
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${PROJECT_SOURCE_DIR}/resources/gui_xml"
            "${_bundle_resources}/gui_xml")
get_property(_ui_resources GLOBAL PROPERTY CORVANA_UI_RESOURCES_DIR)
if(_ui_resources AND TARGET corvana_ui_resources)
    foreach(_folder bitmap fonts amp)
        list(APPEND _ui_copies COMMAND "${CMAKE_COMMAND}" -E copy_directory "${_ui_resources}/${_folder}"
             "${_bundle_resources}/${_folder}")
    endforeach()
endif()
add_custom_target(corvana_bundle_ui_resources ${_ui_copies} VERBATIM)
if(TARGET corvana_ui_resources)
    add_dependencies(corvana_bundle_ui_resources corvana_ui_resources)
endif()
add_dependencies(Corvana corvana_bundle_ui_resources)
foreach(_resource controllers presets)
    if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/resources/${_resource}")
        add_custom_command(TARGET Corvana POST_BUILD
            COMMAND "${CMAKE_COMMAND}" -E copy_directory "${PROJECT_SOURCE_DIR}/resources/${_resource}"
                    "${_bundle_resources}/${_resource}"
            VERBATIM)
    endif()
endforeach()
# The factory MIDI-learn file, generated from the content description, copied
# whenever it is regenerated.
get_property(_factory_prefmidi GLOBAL PROPERTY CORVANA_FACTORY_PREFMIDI)
add_custom_command(OUTPUT "${_bundle_resources}/plugin.prefmidi.xml"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${_bundle_resources}"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${_factory_prefmidi}" "${_bundle_resources}/plugin.prefmidi.xml"
    DEPENDS "${_factory_prefmidi}" factory_prefmidi
    VERBATIM)
add_custom_target(corvana_bundle_prefmidi DEPENDS "${_bundle_resources}/plugin.prefmidi.xml")
add_dependencies(Corvana corvana_bundle_prefmidi)
# The generated factory content (init preset, featured list) into
# Contents/Resources/presets/, from which a new presets root is seeded.
get_property(_factory_presets GLOBAL PROPERTY CORVANA_FACTORY_PRESETS_DIR)
if(_factory_presets AND TARGET corvana_factory_presets)
    add_dependencies(Corvana corvana_factory_presets)
    add_custom_command(TARGET Corvana POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -E copy_directory "${_factory_presets}" "${_bundle_resources}/presets"
        VERBATIM)
endif()

# The demo concert into Contents/Resources/projects/reserved/, from which the
# per-user projects folder is seeded once.
get_property(_factory_projects GLOBAL PROPERTY CORVANA_FACTORY_PROJECTS_DIR)
if(_factory_projects AND TARGET corvana_demo_concert)
    add_dependencies(Corvana corvana_demo_concert)
    add_custom_command(TARGET Corvana POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -E copy_directory "${_factory_projects}" "${_bundle_resources}/projects"
        VERBATIM)
endif()

# The processor and tone-engine libraries beside the bundle's binary, copied
# on every build: a change to one of them alone does not relink the bundle.
set(_library_copies COMMAND "${CMAKE_COMMAND}" -E make_directory "${_bundle_binaries}")
set(_libraries)
foreach(_library corvanaProcessor toneengine)
    if(TARGET ${_library})
        list(APPEND _libraries ${_library})
        list(APPEND _library_copies
             COMMAND "${CMAKE_COMMAND}" -E copy_if_different "$<TARGET_FILE:${_library}>" "${_bundle_binaries}/")
    endif()
endforeach()
if(_libraries)
    add_custom_target(corvana_bundle_libraries ${_library_copies} VERBATIM)
    add_dependencies(corvana_bundle_libraries ${_libraries})
    add_dependencies(Corvana corvana_bundle_libraries)
endif()

# Installed for the user running the target (their ~/.vst3, replaced as a
# whole) by a target of its own, system-wide by the install rule.
install(DIRECTORY "${CORVANA_BUNDLE_DIR}" DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS)
add_custom_target(install-vst3-user
    COMMAND "${CMAKE_COMMAND}" -DBUNDLE=${CORVANA_BUNDLE_DIR} -P "${_vst3_dir}/InstallUserBundle.cmake"
    DEPENDS Corvana
    VERBATIM)

# The render tool's default mode renders through this bundle.
if(TARGET corvana-render)
    add_dependencies(corvana-render Corvana)
endif()

if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
    include("${PROJECT_SOURCE_DIR}/wrapperlib/tests/vst3/Vst3Tests.cmake" OPTIONAL)
endif()
