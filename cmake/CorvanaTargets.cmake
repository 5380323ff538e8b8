# Passes over every target of the project once all of them exist.
#
#   corvana_collect_targets(<out-var>)
#       Every target defined in the project's folders.
#
#   corvana_target_usage(<target> <out-var>)
#       The targets whose usage requirements <target> compiles with.
#
#   corvana_is_test_program(<target> <out-var>)
#       TRUE for an executable that links GoogleTest outside bench/.
#
#   corvana_optimise_test_programs()
#       In the optimised trees the test programs' own units compile at -O1:
#       a third less time than -O3 (their cases, fixtures and tables are most
#       of the tree's code), while the libraries they test keep the tree's
#       optimisation. Deferred to the end of the configuration.

set(CORVANA_GTEST_TARGETS GTest::gtest GTest::gtest_main GTest::gmock GTest::gmock_main GTest::GTest GTest::Main
    gtest gtest_main)

function(corvana_collect_targets out)
    _corvana_collect_targets("${PROJECT_SOURCE_DIR}" targets)
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_corvana_collect_targets dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _corvana_collect_targets("${sub}" sub_targets)
        list(APPEND targets ${sub_targets})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The targets whose usage requirements a target compiles with: what it links,
# then what those pass on (a static library's private links, LINK_ONLY, pass
# on no compile flags; other generator expressions are not followed).
function(corvana_target_usage target out)
    set(pending "")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
        list(APPEND pending ${direct})
    endif()
    set(seen "")
    while(pending)
        list(POP_FRONT pending current)
        if(current MATCHES "\\$<" OR current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        if(NOT TARGET "${current}")
            continue()
        endif()
        get_target_property(aliased ${current} ALIASED_TARGET)
        if(aliased)
            list(APPEND pending ${aliased})
            continue()
        endif()
        get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
        if(iface)
            list(APPEND pending ${iface})
        endif()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(corvana_is_test_program target out)
    set(${out} FALSE PARENT_SCOPE)
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    get_target_property(source_dir ${target} SOURCE_DIR)
    if(NOT type STREQUAL "EXECUTABLE" OR imported OR source_dir MATCHES "^${PROJECT_SOURCE_DIR}/bench(/|$)")
        return()
    endif()
    corvana_target_usage(${target} usage)
    foreach(name IN LISTS CORVANA_GTEST_TARGETS)
        if(name IN_LIST usage)
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

# The options the test programs' own units add (after the tree's flags).
set(CORVANA_TEST_PROGRAM_OPTIONS "")
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
    set(CORVANA_TEST_PROGRAM_OPTIONS -O1)
endif()

function(corvana_optimise_test_programs)
    if(NOT CORVANA_TEST_PROGRAM_OPTIONS)
        return()
    endif()
    corvana_collect_targets(targets)
    foreach(target IN LISTS targets)
        corvana_is_test_program(${target} test_program)
        if(test_program)
            target_compile_options(${target} PRIVATE ${CORVANA_TEST_PROGRAM_OPTIONS})
        endif()
    endforeach()
endfunction()
