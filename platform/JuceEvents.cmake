# JUCE's message loop (juce_events over juce_core), compiled once into a small
# static library. It needs no GUI library, so it is built in every tree.
# Debian's JUCE does not bundle zlib: juce_core takes the system's through
# pkg-config.
if(NOT TARGET corvana_juce_events)
    # JUCE's module targets are defined once per configuration: another
    # folder (the test host's) may have found them first.
    if(NOT TARGET juce::juce_events)
        find_package(JUCE CONFIG QUIET)
    endif()
    find_package(PkgConfig QUIET)
    if(TARGET juce::juce_events AND PkgConfig_FOUND)
        pkg_check_modules(CORVANA_ZLIB QUIET IMPORTED_TARGET zlib)
    endif()
    if(TARGET juce::juce_events AND TARGET PkgConfig::CORVANA_ZLIB)
        add_library(corvana_juce_events STATIC)
        set_target_properties(corvana_juce_events PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_link_libraries(corvana_juce_events PRIVATE juce::juce_events)
        set(_corvana_juce_definitions
            JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
            JUCE_STANDALONE_APPLICATION=0
            JUCE_USE_CURL=0
            # JUCE's page view; on Linux it opens GTK and WebKit at run time.
            JUCE_WEB_BROWSER=1
            JUCE_INCLUDE_ZLIB_CODE=0
            JUCE_DISPLAY_SPLASH_SCREEN=0
            JUCE_MODAL_LOOPS_PERMITTED=1
            JUCE_MODULE_AVAILABLE_juce_core=1
            JUCE_MODULE_AVAILABLE_juce_events=1
            $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
            $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
        target_compile_definitions(corvana_juce_events PUBLIC ${_corvana_juce_definitions})
        # Consumers get the headers and settings, not the module sources again.
        target_include_directories(corvana_juce_events SYSTEM PUBLIC /usr/share/juce/modules)
        target_link_libraries(corvana_juce_events PUBLIC PkgConfig::CORVANA_ZLIB Threads::Threads ${CMAKE_DL_LIBS} rt)
    else()
        message(STATUS "JUCE's juce_events not found: the preset manager base is not built")
    endif()
endif()
