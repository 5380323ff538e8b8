# JUCE's GUI modules (juce_data_structures, juce_graphics, juce_gui_basics,
# juce_gui_extra and, with CORVANA_WITH_OPENGL, juce_opengl) compiled once into
# one static library over corvana_juce_events: the one JUCE GUI build of the
# user-interface side. All of them in one target, because juce_gui_basics
# compiles its X11 embedding only when juce_gui_extra is known to be there, so
# every module and every user must see the same module definitions. Only with CORVANA_WITH_GUI; the
# sanitizer trees go without it. Debian's JUCE does not bundle libpng and
# libjpeg, so they come through pkg-config. The X extensions are on: an editor
# in a host window needs display scales, screens, cursors and shared images.
if(CORVANA_WITH_GUI AND NOT TARGET corvana_juce_gui)
    include("${CMAKE_CURRENT_LIST_DIR}/JuceEvents.cmake")
    find_package(PkgConfig QUIET)
    if(PkgConfig_FOUND)
        pkg_check_modules(CORVANA_GUI_DEPS QUIET IMPORTED_TARGET freetype2 fontconfig x11 libpng libjpeg)
        # The page view's headers only: JUCE opens GTK and WebKit itself.
        pkg_check_modules(CORVANA_WEBVIEW QUIET webkit2gtk-4.0 gtk+-x11-3.0)
        if(CORVANA_WITH_OPENGL)
            pkg_check_modules(CORVANA_GL QUIET IMPORTED_TARGET gl)
        endif()
    endif()
    if(TARGET corvana_juce_events AND TARGET PkgConfig::CORVANA_GUI_DEPS)
        add_library(corvana_juce_gui STATIC
            /usr/share/juce/modules/juce_data_structures/juce_data_structures.cpp
            /usr/share/juce/modules/juce_graphics/juce_graphics.cpp
            /usr/share/juce/modules/juce_gui_basics/juce_gui_basics.cpp
            /usr/share/juce/modules/juce_gui_extra/juce_gui_extra.cpp)
        set_target_properties(corvana_juce_gui PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_compile_definitions(corvana_juce_gui PUBLIC
            JUCE_MODULE_AVAILABLE_juce_data_structures=1
            JUCE_MODULE_AVAILABLE_juce_graphics=1
            JUCE_MODULE_AVAILABLE_juce_gui_basics=1
            JUCE_MODULE_AVAILABLE_juce_gui_extra=1
            JUCE_INCLUDE_PNGLIB_CODE=0 JUCE_INCLUDE_JPEGLIB_CODE=0
            JUCE_USE_XRANDR=1 JUCE_USE_XINERAMA=1 JUCE_USE_XSHM=1 JUCE_USE_XRENDER=1 JUCE_USE_XCURSOR=1)
        target_compile_options(corvana_juce_gui PRIVATE -w)
        if(NOT CORVANA_WEBVIEW_FOUND)
            message(FATAL_ERROR "webkit2gtk-4.0 and gtk+-x11-3.0 headers not found (scripts/install-deps.sh)")
        endif()
        set_source_files_properties(/usr/share/juce/modules/juce_gui_extra/juce_gui_extra.cpp
            TARGET_DIRECTORY corvana_juce_gui PROPERTIES COMPILE_OPTIONS "${CORVANA_WEBVIEW_CFLAGS}")
        target_link_libraries(corvana_juce_gui PUBLIC corvana_juce_events PkgConfig::CORVANA_GUI_DEPS)
        if(TARGET PkgConfig::CORVANA_GL)
            target_sources(corvana_juce_gui PRIVATE /usr/share/juce/modules/juce_opengl/juce_opengl.cpp)
            target_compile_definitions(corvana_juce_gui PUBLIC JUCE_MODULE_AVAILABLE_juce_opengl=1 CORVANA_WITH_OPENGL=1)
            target_link_libraries(corvana_juce_gui PUBLIC PkgConfig::CORVANA_GL)
        else()
            target_compile_definitions(corvana_juce_gui PUBLIC CORVANA_WITH_OPENGL=0)
            if(CORVANA_WITH_OPENGL)
                message(STATUS "libGL not found: the user interface draws without OpenGL")
            endif()
        endif()
    else()
        message(STATUS "JUCE's GUI modules or their libraries not found: the user-interface libraries are not built")
    endif()
endif()

# JUCE's extra GUI module (colour selector, page view) for the libraries that
# use it: it is compiled once, in corvana_juce_gui, so every user sees one build.
if(TARGET corvana_juce_gui AND NOT TARGET corvana_juce_gui_extra)
    add_library(corvana_juce_gui_extra INTERFACE)
    target_link_libraries(corvana_juce_gui_extra INTERFACE corvana_juce_gui)
endif()
