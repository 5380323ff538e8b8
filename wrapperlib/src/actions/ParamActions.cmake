# The parameter actions of the actions files and the host interface they use,
# without a GUI module (every tree builds and tests them); configured after
# every folder because the description language lives in jucevantrellib.
set(_corvana_actions_dir "${PROJECT_SOURCE_DIR}/wrapperlib/src/actions")
if(TARGET wrapperlib AND TARGET uilanguage AND TARGET presetmodel AND NOT TARGET paramactions)
    add_library(paramactions STATIC
        ${_corvana_actions_dir}/ActionReader.cpp
        ${_corvana_actions_dir}/ParamDispatcher.cpp
        ${_corvana_actions_dir}/ParamLinked.cpp
        ${_corvana_actions_dir}/ParamInfoModifier.cpp
        ${_corvana_actions_dir}/ParamReseter.cpp
        ${_corvana_actions_dir}/XMLDataLoader.cpp)
    target_include_directories(paramactions PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
    set_target_properties(paramactions PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(paramactions PUBLIC wrapperlib uilanguage presetmodel)

    if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
        set(_corvana_actions_tests "${PROJECT_SOURCE_DIR}/wrapperlib/tests/actions")
        corvana_add_gtest(paramactions_tests LABEL unit
            SOURCES
                ${_corvana_actions_tests}/ParamDispatcherTests.cpp
                ${_corvana_actions_tests}/ParamLinkedTests.cpp
                ${_corvana_actions_tests}/ParamInfoModifierTests.cpp
                ${_corvana_actions_tests}/ParamReseterTests.cpp
                ${_corvana_actions_tests}/XMLDataLoaderTests.cpp
            LIBS paramactions)
        target_include_directories(paramactions_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/src")
        target_include_directories(paramactions_tests PRIVATE "${PROJECT_SOURCE_DIR}/wrapperlib/tests")
    endif()
endif()
