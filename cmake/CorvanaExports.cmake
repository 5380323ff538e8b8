# corvana_restrict_exports(<shared-library-target> SYMBOLS name...)
#
# Exports exactly the given symbols (a version script with "local: *"),
# keeps the static libraries it links out of its dynamic symbol table, refuses
# undefined symbols at link time, and registers a CTest check that the built
# library exports exactly these names and no GNU unique symbol.
function(corvana_restrict_exports target)
    cmake_parse_arguments(ARG "" "" "SYMBOLS" ${ARGN})
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}.exports.map")
    string(JOIN ";\n        " body ${ARG_SYMBOLS})
    file(WRITE "${script}" "{\n    global:\n        ${body};\n    local: *;\n};\n")
    target_link_options(${target} PRIVATE
        "-Wl,--version-script=${script}"
        "-Wl,--exclude-libs,ALL")
    # clang leaves the sanitizer runtime to the executable, so a sanitized
    # shared library has undefined runtime symbols by design.
    if(NOT (CORVANA_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
        target_link_options(${target} PRIVATE "-Wl,--no-undefined")
    endif()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}")
    string(JOIN "," allowed ${ARG_SYMBOLS})
    add_test(NAME ${target}.exports
        COMMAND "${PROJECT_SOURCE_DIR}/scripts/check-exports.sh" "$<TARGET_FILE:${target}>" "${allowed}")
    set_tests_properties(${target}.exports PROPERTIES TIMEOUT 120 LABELS unit)
endfunction()
