if(TARGET corvanacontroller AND NOT TARGET bench_concerts)
    corvana_add_bench(bench_concerts
        SOURCES "${PROJECT_SOURCE_DIR}/bench/concerts/BenchConcerts.cpp"
        LIBS corvanacontroller testsupport
        ARGS --playlists 2 --presets 8)
endif()
