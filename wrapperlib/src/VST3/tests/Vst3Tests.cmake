# Headless host tests of the built bundle (loaded with dlopen).
corvana_add_gtest(vst3_bundle_tests LABEL integration
    SOURCES "${CMAKE_CURRENT_LIST_DIR}/BundleTests.cpp"
    LIBS vst3host vst3sdk wrapperlib)
target_include_directories(vst3_bundle_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}")
add_dependencies(vst3_bundle_tests Corvana)
target_compile_definitions(vst3_bundle_tests PRIVATE
    CORVANA_BUNDLE_BINARY="$<TARGET_FILE:Corvana>"
    CORVANA_CONTENT_XML="${PROJECT_SOURCE_DIR}/resources/Corvana.xml")
