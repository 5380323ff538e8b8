# The image store of the user interface. The header-only size reader needs
# no JUCE, so every tree builds and fuzzes it; the image manager itself uses
# JUCE's image cache and drawables (GUI tree only).
find_package(Boost 1.74 REQUIRED COMPONENTS filesystem)

add_library(imageheader STATIC "${CMAKE_CURRENT_LIST_DIR}/src/images/ImageFileSize.cpp")
set_target_properties(imageheader PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(imageheader PUBLIC "${PROJECT_SOURCE_DIR}/jucevantrellib/include")

if(TARGET corvana_juce_gui)
    add_library(uiimages STATIC
        "${CMAKE_CURRENT_LIST_DIR}/src/images/ImageDecoding.cpp"
        "${CMAKE_CURRENT_LIST_DIR}/src/images/VantrelImageManager.cpp")
    set_target_properties(uiimages PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(uiimages PUBLIC "${PROJECT_SOURCE_DIR}/jucevantrellib/include")
    target_link_libraries(uiimages PUBLIC imageheader basictools corvana_juce_gui Boost::filesystem)
endif()

if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
    set(_image_tests "${CMAKE_CURRENT_LIST_DIR}/tests/Images")
    corvana_add_gtest(imageheader_tests LABEL unit
        SOURCES "${_image_tests}/ImageFileSizeTests.cpp"
        LIBS imageheader)

    if(TARGET uiimages)
        corvana_add_gtest(uiimages_tests LABEL unit XVFB
            SOURCES
                "${_image_tests}/ImageManagerTests.cpp"
                "${_image_tests}/PredefinedImagesTests.cpp"
            LIBS uiimages)
        target_include_directories(uiimages_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}/tests")
        target_compile_definitions(uiimages_tests PRIVATE
            CORVANA_UI_RESOURCES="${CMAKE_BINARY_DIR}/resources"
            CORVANA_IMAGE_FIXTURES="${_image_tests}/fixtures")
        # The assembled resources come from tools/, configured after this folder.
        function(_corvana_uiimages_resources)
            if(TARGET corvana_ui_resources)
                add_dependencies(uiimages_tests corvana_ui_resources)
            endif()
        endfunction()
        cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _corvana_uiimages_resources)
    endif()
endif()
