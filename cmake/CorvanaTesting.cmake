# Test and benchmark helpers.
#
#   corvana_add_gtest(<name> LABEL unit|integration SOURCES ... [LIBS ...] [XVFB] [GL])
#       A GoogleTest executable, linked with the test support library and the
#       allocation counter, every case registered with CTest (120 s timeout).
#       XVFB: every case (and the discovery) runs under xvfb-run -a.
#       GL: as XVFB, on a 1920 x 1080 screen of 24 bits with Mesa's software
#       renderer (LIBGL_ALWAYS_SOFTWARE=1) and OpenGL forced on it
#       (CORVANA_OPENGL=1), for the OpenGL tests.
#       PROPERTIES: further CTest properties of every case.
#
#   corvana_comma_locale(<out-var>)
#       The CTest properties of tests that switch the process to a locale
#       whose decimal separator is a comma: a fixture compiles de_DE.UTF-8
#       into <build>/locale (localedef, no root, the system is not changed)
#       and the cases run with LOCPATH pointing there, so
#       setlocale(LC_ALL, "de_DE.UTF-8") succeeds on a fresh machine. Pass
#       the variable to corvana_add_gtest's PROPERTIES.
#
#   corvana_add_bench(<name> SOURCES ... [LIBS ...] [ARGS ...])
#       A benchmark program, registered as one CTest test labelled "bench"
#       that runs once briefly and fails only when the program fails.

# Every GUI test, benchmark and replay runs under "${CORVANA_XVFB_RUN};-a":
# xvfb-run -a through a wrapper that gives each run its own start display, so
# parallel runs do not race for one display number.
find_program(CORVANA_XVFB_RUN_PROGRAM xvfb-run)
if(CORVANA_XVFB_RUN_PROGRAM)
    set(CORVANA_XVFB_RUN "${PROJECT_SOURCE_DIR}/scripts/xvfb-run-test.sh" CACHE INTERNAL "")
endif()

function(corvana_add_gtest name)
    cmake_parse_arguments(ARG "XVFB;GL" "LABEL" "SOURCES;LIBS;PROPERTIES" ${ARGN})
    if(NOT ARG_LABEL)
        set(ARG_LABEL unit)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} testsupport testsupport_alloc GTest::gmock GTest::gtest_main
                                          Threads::Threads ${CMAKE_DL_LIBS})
    # Libraries loaded with dlopen resolve operator new to the counter.
    set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
    # gtest_discover_tests reads the emulator when it is called.
    if(ARG_XVFB OR ARG_GL)
        find_program(CORVANA_XVFB_RUN xvfb-run)
        if(CORVANA_XVFB_RUN AND ARG_GL)
            set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
                "env;LIBGL_ALWAYS_SOFTWARE=1;CORVANA_OPENGL=1;${CORVANA_XVFB_RUN};-a;-s;-screen 0 1920x1080x24")
        elseif(CORVANA_XVFB_RUN)
            set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CORVANA_XVFB_RUN};-a")
        endif()
    endif()
    gtest_discover_tests(${name}
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
        PROPERTIES TIMEOUT 120 LABELS ${ARG_LABEL} ${ARG_PROPERTIES}
        DISCOVERY_TIMEOUT 60)
endfunction()

function(corvana_comma_locale out)
    set(_folder "${CMAKE_BINARY_DIR}/locale")
    get_property(_defined GLOBAL PROPERTY CORVANA_COMMA_LOCALE_DEFINED)
    if(NOT _defined)
        set_property(GLOBAL PROPERTY CORVANA_COMMA_LOCALE_DEFINED ON)
        find_program(CORVANA_LOCALEDEF localedef REQUIRED)
        add_test(NAME comma_locale_setup
            COMMAND sh -c "test -f \"$1/de_DE.UTF-8/LC_NUMERIC\" || { mkdir -p \"$1\" && \"$2\" -i de_DE -f UTF-8 -c \"$1/de_DE.UTF-8\"; }"
                    sh "${_folder}" "${CORVANA_LOCALEDEF}")
        set_tests_properties(comma_locale_setup PROPERTIES FIXTURES_SETUP comma_locale TIMEOUT 120 LABELS unit)
    endif()
    set(${out} FIXTURES_REQUIRED comma_locale ENVIRONMENT "LOCPATH=${_folder}" PARENT_SCOPE)
endfunction()

function(corvana_add_bench name)
    cmake_parse_arguments(ARG "GBENCH" "" "SOURCES;LIBS;ARGS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Threads::Threads)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/bench")
    if(ARG_GBENCH)
        find_package(benchmark REQUIRED)
        target_link_libraries(${name} PRIVATE benchmark::benchmark)
        if(NOT ARG_ARGS)
            set(ARG_ARGS --benchmark_min_time=0.01)
        endif()
    endif()
    add_test(NAME ${name} COMMAND ${name} ${ARG_ARGS})
    # Benchmarks that host the plug-in must not touch the user's own folders,
    # nor each other's catalogue and concert file when they run at once.
    set(_user "${CMAKE_BINARY_DIR}/bench-user/${name}")
    # A benchmark repeats its work until its figures hold: beside other work,
    # with a share of a core, it takes several times as long as alone.
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS bench
        ENVIRONMENT "XDG_DATA_HOME=${_user}/data;XDG_CONFIG_HOME=${_user}/config")
endfunction()
