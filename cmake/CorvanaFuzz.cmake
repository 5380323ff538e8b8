# Fuzz targets, one per reader of outside input.
#
#   corvana_add_fuzz_target(<name> SOURCES ... [LIBS ...] [CORPUS dir...])
#       SOURCES hold one LLVMFuzzerTestOneInput. The executable is fuzz_<name>:
#       in the fuzzing tree (CORVANA_FUZZ, scripts/fuzz.sh) and the sanitizer
#       tree of scripts/test.sh (CORVANA_FUZZ_PROGRAMS) a libFuzzer
#       program; in every other tree a replay program that feeds it each file
#       of the folders and files it is given. CTest runs either as
#       "fuzz.<name>" over the CORPUS folders and fuzz/regressions/<name>/
#       (the libFuzzer program through scripts/fuzz-replay.sh).
#       The folders are also written to <build>/fuzz/<name>.corpus, one a
#       line, where scripts/fuzz.sh finds the seeds of a long run.

set(_corvana_fuzz_replay_main "${CMAKE_CURRENT_LIST_DIR}/../fuzz/ReplayMain.cpp")

function(corvana_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;CORPUS" ${ARGN})
    if(NOT ARG_SOURCES)
        message(FATAL_ERROR "corvana_add_fuzz_target(${name}): SOURCES missing")
    endif()
    set(target fuzz_${name})
    if(CORVANA_FUZZ OR CORVANA_FUZZ_PROGRAMS)
        add_executable(${target} ${ARG_SOURCES})
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
        if(NOT CORVANA_FUZZ)
            target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
        endif()
    else()
        add_executable(${target} ${ARG_SOURCES} "${_corvana_fuzz_replay_main}")
    endif()
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} Threads::Threads ${CMAKE_DL_LIBS})

    set(folders)
    foreach(folder IN LISTS ARG_CORPUS)
        get_filename_component(folder "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        list(APPEND folders "${folder}")
    endforeach()
    set(regressions "${PROJECT_SOURCE_DIR}/fuzz/regressions/${name}")
    if(EXISTS "${regressions}")
        list(APPEND folders "${regressions}")
    endif()
    if(NOT folders)
        message(FATAL_ERROR "corvana_add_fuzz_target(${name}): no CORPUS folder and no regression inputs")
    endif()
    string(JOIN "\n" lines ${folders})
    file(WRITE "${CMAKE_BINARY_DIR}/fuzz/${name}.corpus" "${lines}\n")

    if(CORVANA_FUZZ OR CORVANA_FUZZ_PROGRAMS)
        add_test(NAME fuzz.${name} COMMAND "${PROJECT_SOURCE_DIR}/scripts/fuzz-replay.sh"
            "$<TARGET_FILE:${target}>" ${folders})
    else()
        add_test(NAME fuzz.${name} COMMAND ${target} ${folders})
    endif()
    # Readers that look for user folders find empty ones of their own.
    set(user "${CMAKE_BINARY_DIR}/fuzz-user/${name}")
    set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 300 LABELS fuzz
        ENVIRONMENT "XDG_DATA_HOME=${user}/data;XDG_CONFIG_HOME=${user}/config")
endfunction()
