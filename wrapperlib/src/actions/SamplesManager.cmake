# The samples manager and the sample side of preset bundles: no toolkit, so
# every tree builds and tests it. Included by the edit controller's file,
# which links it.
set(_corvana_samples_dir "${PROJECT_SOURCE_DIR}/wrapperlib/src/actions")
if(TARGET wrapperlib AND TARGET presetmodel AND TARGET uilanguage AND NOT TARGET samplesmanager)
    find_package(Poco REQUIRED COMPONENTS Foundation)
    add_library(samplesmanager STATIC
        ${_corvana_samples_dir}/SamplesManager.cpp
        ${_corvana_samples_dir}/SamplesManagerBundles.cpp)
    target_include_directories(samplesmanager PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
    set_target_properties(samplesmanager PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(samplesmanager PUBLIC wrapperlib presetmodel uilanguage Poco::Foundation)

    if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
        set(_corvana_samples_tests "${PROJECT_SOURCE_DIR}/wrapperlib/tests/actions")
        corvana_add_gtest(samplesmanager_tests LABEL unit
            SOURCES
                ${_corvana_samples_tests}/SamplesManagerTests.cpp
                ${_corvana_samples_tests}/SamplesBundleTests.cpp
            LIBS samplesmanager testsupport)
        target_include_directories(samplesmanager_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
        target_include_directories(samplesmanager_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/tests")
    endif()
endif()

# The missing-sample popup over the real manager (GUI tree, on a virtual display).
if(TARGET samplesmanager AND TARGET declarativeui AND TARGET ui_test_support
   AND (BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND NOT TARGET samplespopup_tests)
    corvana_add_gtest(samplespopup_tests LABEL unit XVFB
        SOURCES "${PROJECT_SOURCE_DIR}/wrapperlib/tests/actions/SamplesPopupTests.cpp"
        LIBS samplesmanager declarativeui ui_test_support)
    target_include_directories(samplespopup_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
    target_include_directories(samplespopup_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/tests"
        "${PROJECT_SOURCE_DIR}/jucevantrellib/tests/Dialogs")
endif()
