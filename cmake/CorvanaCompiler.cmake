# Compiler settings shared by every target of the project.

find_program(CORVANA_CCACHE ccache)
if(CORVANA_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${CORVANA_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CORVANA_CCACHE}")
endif()

# Each deliverable keeps its own copy of the core utilities: hidden visibility
# and no GNU unique symbols stop the dynamic loader from merging singletons
# (clang never makes unique symbols, and has no flag for them).
add_compile_options(
    -fvisibility=hidden
    -fvisibility-inlines-hidden
    $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-fno-gnu-unique>
    -Wall
    -Wextra)
# clang before 15 names the dispatcher of a cloned member function so that
# calls from other units do not link: targets with such functions define
# CORVANA_TARGET_CLONES=0 there.
set(CORVANA_NO_TARGET_CLONES OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 15)
    set(CORVANA_NO_TARGET_CLONES ON)
endif()
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

if(CORVANA_SANITIZE AND CORVANA_TSAN)
    message(FATAL_ERROR "CORVANA_SANITIZE and CORVANA_TSAN exclude each other")
endif()

if(CORVANA_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
    add_compile_definitions(CORVANA_TSAN=1)
endif()

if(CORVANA_SANITIZE)
    # Float-to-integer overflow is undefined behaviour that g++'s "undefined"
    # group leaves out (clang's has it): outside values meet such conversions.
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
    add_compile_definitions(CORVANA_SANITIZE=1)
endif()

# The fuzzing tree (scripts/fuzz.sh): clang with libFuzzer's coverage on top of
# the sanitizer flags above; the fuzz targets link libFuzzer itself.
if(CORVANA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT CORVANA_SANITIZE)
        message(FATAL_ERROR "CORVANA_FUZZ needs clang and CORVANA_SANITIZE=ON")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_compile_definitions(CORVANA_FUZZ=1)
endif()
# The sanitizer tree of scripts/test.sh: the fuzz targets are libFuzzer
# programs, so the clang build of each is checked, but only their own sources
# carry coverage (libFuzzer's everywhere would double the tests' time).
if(CORVANA_FUZZ_PROGRAMS AND (NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT CORVANA_SANITIZE))
    message(FATAL_ERROR "CORVANA_FUZZ_PROGRAMS needs clang and CORVANA_SANITIZE=ON")
endif()
