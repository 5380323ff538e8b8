# Every unit of the user-interface targets starts by parsing JUCE's GUI
# headers, Boost.Signals2 and much of the standard library: about 3 s of each
# unit's compile, 1 to 16 s. With g++ those targets share precompiled headers
# instead (the test programs' with GoogleTest too), each built once and reused
# by every target of its kind. A source that must define something before
# those headers is named with corvana_source_before_pch().
option(CORVANA_PCH "Precompile the user-interface targets' common headers (g++ only)" ON)

set(_corvana_pch_headers
    <juce_gui_basics/juce_gui_basics.h>
    <boost/signals2.hpp>
    <algorithm>
    <filesystem>
    <fstream>
    <functional>
    <map>
    <memory>
    <sstream>
    <string>
    <vector>)

function(corvana_source_before_pch source)
    get_filename_component(source "${source}" ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY CORVANA_PCH_SKIPPED_SOURCES "${source}")
endfunction()

# The flags a target's usage requirements give it: its precompiled header
# must be built with them and no more.
function(_corvana_pch_usage_flags usage definitions_out options_out)
    set(definitions "")
    set(options "")
    foreach(used IN LISTS usage)
        if(NOT TARGET "${used}")
            continue()
        endif()
        get_target_property(defs ${used} INTERFACE_COMPILE_DEFINITIONS)
        if(defs)
            list(APPEND definitions ${defs})
        endif()
        get_target_property(opts ${used} INTERFACE_COMPILE_OPTIONS)
        if(opts)
            list(APPEND options ${opts})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES definitions)
    list(SORT definitions)
    list(REMOVE_DUPLICATES options)
    list(SORT options)
    set(${definitions_out} ${definitions} PARENT_SCOPE)
    set(${options_out} ${options} PARENT_SCOPE)
endfunction()

# Each kind of user-interface target (library or test program, and the macros
# its usage requirements define: g++ takes a precompiled header only where
# every macro it was built with is defined alike and no other that its headers
# name) builds the headers once with exactly those flags, and every target of
# that kind reuses them. Kinds of few units go without: each header takes
# about 13 s and 350 MB to build.
function(corvana_precompile_gui_headers)
    if(NOT CORVANA_PCH OR NOT TARGET corvana_juce_gui OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    corvana_collect_targets(targets)
    get_property(skipped GLOBAL PROPERTY CORVANA_PCH_SKIPPED_SOURCES)
    set(kinds "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(imported ${target} IMPORTED)
        # JUCE's own units set up its configuration before its headers.
        if(imported OR target MATCHES "^corvana_juce_")
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        if(NOT sources)
            continue()
        endif()
        list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
        list(LENGTH sources units)
        if(units EQUAL 0)
            continue()
        endif()
        corvana_target_usage(${target} usage)
        if(NOT corvana_juce_gui IN_LIST usage)
            continue()
        endif()
        if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
            set(kind library)
        elseif(type STREQUAL "EXECUTABLE")
            corvana_is_test_program(${target} test_program)
            if(NOT test_program)
                continue()
            endif()
            set(kind tests)
        else()
            continue()
        endif()
        _corvana_pch_usage_flags("${usage}" definitions options)
        string(SHA1 key "${kind}|${definitions}|${options}")
        string(SUBSTRING "${key}" 0 10 key)
        if(NOT key IN_LIST kinds)
            list(APPEND kinds ${key})
            set(kind_${key} ${kind})
            set(targets_${key} "")
            set(units_${key} 0)
        endif()
        list(APPEND targets_${key} ${target})
        if(NOT DEFINED links_${key})
            get_target_property(links_${key} ${target} LINK_LIBRARIES)
        endif()
        math(EXPR units_${key} "${units_${key}} + ${units}")
        get_target_property(source_dir ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${source_dir}")
            if(source IN_LIST skipped)
                set_source_files_properties("${source}" TARGET_DIRECTORY ${target}
                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endforeach()
    endforeach()

    set(dir "${CMAKE_BINARY_DIR}/pch")
    set(shared 0)
    set(owners 0)
    foreach(key IN LISTS kinds)
        if(units_${key} LESS 20)
            continue()
        endif()
        set(headers ${_corvana_pch_headers})
        if(kind_${key} STREQUAL "tests")
            list(APPEND headers <gtest/gtest.h>)
        endif()
        list(LENGTH targets_${key} count)
        if(count EQUAL 1)
            target_precompile_headers(${targets_${key}} PRIVATE ${headers})
        else()
            # An object library that links what the first of them links: the
            # same usage requirements, none of its own definitions, no link
            # step for the others to wait on.
            list(GET targets_${key} 0 first)
            set(owner ${first}_pch)
            file(WRITE "${dir}/${owner}.cpp.in" "// Builds the user-interface targets' precompiled headers.\n")
            configure_file("${dir}/${owner}.cpp.in" "${dir}/${owner}.cpp" COPYONLY)
            add_library(${owner} OBJECT "${dir}/${owner}.cpp")
            target_link_libraries(${owner} PRIVATE ${links_${key}})
            target_precompile_headers(${owner} PRIVATE ${headers})
            if(kind_${key} STREQUAL "tests")
                # Compiled as the programs' units are.
                set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
                target_compile_options(${owner} PRIVATE -fPIE ${CORVANA_TEST_PROGRAM_OPTIONS})
            endif()
            foreach(target IN LISTS targets_${key})
                target_precompile_headers(${target} REUSE_FROM ${owner})
            endforeach()
        endif()
        math(EXPR shared "${shared} + ${count}")
        math(EXPR owners "${owners} + 1")
    endforeach()
    message(STATUS "Precompiled headers: ${shared} user-interface targets share ${owners}")
endfunction()
