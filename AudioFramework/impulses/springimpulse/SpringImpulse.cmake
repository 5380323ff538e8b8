# The built-in spring-reverb response: the generator and the library of the
# data it writes at build time. Included both by this folder and by the effects
# library, which needs the data; whichever comes first defines the targets.
include_guard(GLOBAL)

set(_springimpulse_dir "${CMAKE_CURRENT_LIST_DIR}")
set(_springimpulse_out "${CMAKE_BINARY_DIR}/generated/springimpulse/SpringImpulseData.cpp")

add_executable(springimpulse_generator "${_springimpulse_dir}/SpringImpulseGenerator.cpp")
# The numbers must not depend on the build type: no contraction into fused
# multiply-adds, fixed optimisation.
target_compile_options(springimpulse_generator PRIVATE -O2 -ffp-contract=off)

add_custom_command(
    OUTPUT "${_springimpulse_out}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/generated/springimpulse"
    COMMAND springimpulse_generator "${_springimpulse_out}"
    DEPENDS springimpulse_generator
    COMMENT "Generating the spring-reverb impulse"
    VERBATIM)

add_library(springimpulse STATIC "${_springimpulse_out}")
target_include_directories(springimpulse PUBLIC "${_springimpulse_dir}/include")
set_target_properties(springimpulse PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden)
