if(TARGET samplesmanager AND NOT TARGET bench_samples)
    corvana_add_bench(bench_samples SOURCES "${CMAKE_CURRENT_LIST_DIR}/BenchSamples.cpp"
        LIBS samplesmanager testsupport)
    target_include_directories(bench_samples PRIVATE "${PROJECT_SOURCE_DIR}/bench"
        "${PROJECT_SOURCE_DIR}/wrapperlib/tests" "${PROJECT_SOURCE_DIR}/wrapperlib/tests/actions")
endif()

# The sample waveform display: its reduction and its file loads.
if(TARGET soundfile AND NOT TARGET bench_waveform)
    # It writes its files with the library itself.
    find_package(PkgConfig REQUIRED)
    if(NOT TARGET PkgConfig::CORVANA_SNDFILE)
        pkg_check_modules(CORVANA_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
    endif()
    corvana_add_bench(bench_waveform SOURCES "${CMAKE_CURRENT_LIST_DIR}/BenchWaveform.cpp"
        LIBS soundfile testsupport PkgConfig::CORVANA_SNDFILE)
    target_include_directories(bench_waveform PRIVATE
        "${PROJECT_SOURCE_DIR}/jucevantrellib/tests/WidgetModels/soundfile")
endif()
