# The built-in cabinet responses of the amplifier head: the generator and the
# library of the data it writes at build time, included by the effects
# library.
include_guard(GLOBAL)

set(_cabinets_dir "${CMAKE_CURRENT_LIST_DIR}")
set(_cabinets_out "${CMAKE_BINARY_DIR}/generated/cabinets/CabinetImpulseData.cpp")

find_package(PkgConfig REQUIRED)
pkg_check_modules(CABINETS_FFTW3 REQUIRED IMPORTED_TARGET fftw3)

add_executable(cabinet_generator "${_cabinets_dir}/CabinetGenerator.cpp")
target_link_libraries(cabinet_generator PRIVATE PkgConfig::CABINETS_FFTW3 m)
# The numbers must not depend on the build type or the processor: no fused
# multiply-adds, fixed optimisation, and FFTW without SIMD kernels.
target_compile_options(cabinet_generator PRIVATE -O2 -ffp-contract=off)

add_custom_command(
    OUTPUT "${_cabinets_out}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/generated/cabinets"
    COMMAND cabinet_generator "${_cabinets_out}"
    DEPENDS cabinet_generator
    COMMENT "Generating the cabinet responses"
    VERBATIM)

add_library(cabinetimpulses STATIC "${_cabinets_out}")
target_include_directories(cabinetimpulses PUBLIC "${_cabinets_dir}/include")
set_target_properties(cabinetimpulses PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden)
