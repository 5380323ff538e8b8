# JUCE's audio buffers and MIDI messages (juce_audio_basics over juce_core),
# compiled once into a static library over corvana_juce_events: the hardware
# MIDI output and the VST 3 hosting share it. It needs no GUI library, so it
# is built in every tree.
if(NOT TARGET corvana_juce_audio_basics)
    include("${CMAKE_CURRENT_LIST_DIR}/JuceEvents.cmake")
    if(TARGET corvana_juce_events AND EXISTS /usr/share/juce/modules/juce_audio_basics/juce_audio_basics.cpp)
        add_library(corvana_juce_audio_basics STATIC /usr/share/juce/modules/juce_audio_basics/juce_audio_basics.cpp)
        set_target_properties(corvana_juce_audio_basics PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_compile_definitions(corvana_juce_audio_basics PUBLIC JUCE_MODULE_AVAILABLE_juce_audio_basics=1)
        target_compile_options(corvana_juce_audio_basics PRIVATE -w)
        target_link_libraries(corvana_juce_audio_basics PUBLIC corvana_juce_events)
    else()
        message(STATUS "JUCE's juce_audio_basics not found: no MIDI output and no VST 3 hosting")
    endif()
endif()
