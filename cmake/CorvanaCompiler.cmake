# Compiler settings shared by every target of the project.

find_program(CORVANA_CCACHE ccache)
if(CORVANA_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${CORVANA_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CORVANA_CCACHE}")
endif()

# Each deliverable keeps its own copy of the core utilities: hidden visibility
# and no GNU unique symbols stop the dynamic loader from merging singletons.
add_compile_options(
    -fvisibility=hidden
    -fvisibility-inlines-hidden
    $<$<COMPILE_LANGUAGE:CXX>:-fno-gnu-unique>
    -Wall
    -Wextra)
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
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
    add_compile_definitions(CORVANA_SANITIZE=1)
endif()
