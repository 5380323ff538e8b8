# JUCE's VST 3 hosting (juce_audio_processors), compiled once into a static
# library for the programs that load the bundle as a host does: its tests and
# the render tool's plug-in mode. The modules under it are not compiled again:
# it links the one GUI build of the tree (corvana_juce_gui, which the editor
# links too) and the one juce_audio_basics build. The bundle links its own
# copy of those libraries; it exports nothing but its entry points, so a host
# process holds two separate JUCE copies that never bind to each other.
# Debian's JUCE does not bundle libpng, libjpeg or zlib: the libraries under
# it take them through pkg-config.
if(NOT TARGET corvana_juce_hosting AND CORVANA_WITH_GUI)
    include("${CMAKE_CURRENT_LIST_DIR}/../JuceGui.cmake")
    include("${CMAKE_CURRENT_LIST_DIR}/../JuceAudioBasics.cmake")
    set(_hosting_module /usr/share/juce/modules/juce_audio_processors)
    # JUCE's package names the SDK headers its hosting code includes.
    if(TARGET corvana_juce_gui AND TARGET corvana_juce_audio_basics AND TARGET juce::juce_vst3_headers
       AND TARGET juce::juce_lilv_headers)
        add_library(corvana_juce_hosting STATIC
            "${_hosting_module}/juce_audio_processors.cpp"
            "${_hosting_module}/juce_audio_processors_ara.cpp"
            "${_hosting_module}/juce_audio_processors_lv2_libs.cpp")
        set_target_properties(corvana_juce_hosting PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_compile_definitions(corvana_juce_hosting PUBLIC
            JUCE_PLUGINHOST_VST3=1
            JUCE_PLUGINHOST_VST=0
            JUCE_PLUGINHOST_LV2=0
            JUCE_PLUGINHOST_LADSPA=0
            JUCE_PLUGINHOST_AU=0
            JUCE_MODULE_AVAILABLE_juce_audio_processors=1)
        target_compile_options(corvana_juce_hosting PRIVATE -w)
        target_link_libraries(corvana_juce_hosting PRIVATE juce::juce_vst3_headers juce::juce_lilv_headers
                                                   PUBLIC corvana_juce_gui corvana_juce_audio_basics)
    else()
        message(STATUS "JUCE's audio processors or the GUI libraries under them not found: no VST 3 hosting")
    endif()
endif()
