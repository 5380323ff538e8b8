# The VST 3 SDK sources that ship with Debian's JUCE modules, compiled in place
# (never copied): interfaces, base classes, parameters, host message classes.
set(CORVANA_VST3_SDK_DIR "/usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK"
    CACHE PATH "VST 3 SDK inside Debian's JUCE module sources")
if(EXISTS "${CORVANA_VST3_SDK_DIR}/pluginterfaces/base/funknown.cpp" AND NOT TARGET vst3sdk)
    set(_sdk "${CORVANA_VST3_SDK_DIR}")
    add_library(vst3sdk STATIC
        ${_sdk}/pluginterfaces/base/conststringtable.cpp
        ${_sdk}/pluginterfaces/base/coreiids.cpp
        ${_sdk}/pluginterfaces/base/funknown.cpp
        ${_sdk}/pluginterfaces/base/ustring.cpp
        ${_sdk}/base/source/baseiids.cpp
        ${_sdk}/base/source/fbuffer.cpp
        ${_sdk}/base/source/fdebug.cpp
        ${_sdk}/base/source/fobject.cpp
        ${_sdk}/base/source/fstreamer.cpp
        ${_sdk}/base/source/fstring.cpp
        ${_sdk}/base/source/updatehandler.cpp
        ${_sdk}/base/thread/source/flock.cpp
        ${_sdk}/public.sdk/source/common/memorystream.cpp
        ${_sdk}/public.sdk/source/vst/hosting/hostclasses.cpp
        ${_sdk}/public.sdk/source/vst/hosting/pluginterfacesupport.cpp
        ${_sdk}/public.sdk/source/vst/vstbus.cpp
        ${_sdk}/public.sdk/source/vst/vstcomponent.cpp
        ${_sdk}/public.sdk/source/vst/vstcomponentbase.cpp
        ${_sdk}/public.sdk/source/vst/vsteditcontroller.cpp
        ${_sdk}/public.sdk/source/vst/vstinitiids.cpp
        ${_sdk}/public.sdk/source/vst/vstparameters.cpp)
    set_target_properties(vst3sdk PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(vst3sdk SYSTEM PUBLIC "${_sdk}")
    target_compile_definitions(vst3sdk PUBLIC $<IF:$<CONFIG:Debug>,DEVELOPMENT=1,RELEASE=1>)
    target_compile_options(vst3sdk PRIVATE -w)
    target_link_libraries(vst3sdk PUBLIC Threads::Threads)
endif()
