# JUCE's VST 3 hosting (juce_audio_processors and the GUI modules under it),
# compiled once into a static library for the programs that load the bundle
# as a host does: its tests and the render tool's plug-in mode. Debian's JUCE
# does not bundle libpng, libjpeg or zlib: they come through pkg-config.
if(NOT TARGET corvana_juce_hosting AND CORVANA_WITH_GUI)
    # Another folder may have found JUCE already; its module targets are
    # visible wherever it was found first.
    if(NOT TARGET juce::juce_audio_processors)
        find_package(JUCE CONFIG QUIET)
    endif()
    find_package(PkgConfig QUIET)
    if(TARGET juce::juce_audio_processors AND PkgConfig_FOUND)
        pkg_check_modules(CORVANA_JUCE_HOSTING_DEPS QUIET IMPORTED_TARGET libpng libjpeg zlib freetype2 x11)
        # Same page-view setting as the editor's JUCE build; headers only.
        pkg_check_modules(CORVANA_HOSTING_WEBVIEW QUIET webkit2gtk-4.0 gtk+-x11-3.0)
    endif()
    if(TARGET juce::juce_audio_processors AND TARGET PkgConfig::CORVANA_JUCE_HOSTING_DEPS)
        add_library(corvana_juce_hosting STATIC)
        set_target_properties(corvana_juce_hosting PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_link_libraries(corvana_juce_hosting PRIVATE juce::juce_audio_processors)
        set(_hosting_definitions
            JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
            JUCE_STANDALONE_APPLICATION=0
            JUCE_PLUGINHOST_VST3=1
            JUCE_PLUGINHOST_VST=0
            JUCE_PLUGINHOST_LV2=0
            JUCE_PLUGINHOST_LADSPA=0
            JUCE_PLUGINHOST_AU=0
            JUCE_WEB_BROWSER=1
            JUCE_USE_CURL=0
            JUCE_INCLUDE_ZLIB_CODE=0
            JUCE_INCLUDE_PNGLIB_CODE=0
            JUCE_INCLUDE_JPEGLIB_CODE=0
            JUCE_DISPLAY_SPLASH_SCREEN=0
            JUCE_MODAL_LOOPS_PERMITTED=1
            JUCE_MODULE_AVAILABLE_juce_core=1
            JUCE_MODULE_AVAILABLE_juce_events=1
            JUCE_MODULE_AVAILABLE_juce_data_structures=1
            JUCE_MODULE_AVAILABLE_juce_graphics=1
            JUCE_MODULE_AVAILABLE_juce_gui_basics=1
            JUCE_MODULE_AVAILABLE_juce_gui_extra=1
            JUCE_MODULE_AVAILABLE_juce_audio_basics=1
            JUCE_MODULE_AVAILABLE_juce_audio_processors=1
            $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
            $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
        target_compile_definitions(corvana_juce_hosting PUBLIC ${_hosting_definitions})
        target_compile_options(corvana_juce_hosting PRIVATE -w ${CORVANA_HOSTING_WEBVIEW_CFLAGS})
        target_include_directories(corvana_juce_hosting SYSTEM PUBLIC /usr/share/juce/modules)
        target_link_libraries(corvana_juce_hosting PUBLIC
            PkgConfig::CORVANA_JUCE_HOSTING_DEPS Threads::Threads ${CMAKE_DL_LIBS} rt)
    else()
        message(STATUS "JUCE's audio processors or their packages not found: no VST 3 hosting")
    endif()
endif()
