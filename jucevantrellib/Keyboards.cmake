# The playable keyboards join the UI builder's library over their GUI-free
# maths (widgetmodels); their tests form one binary under a virtual display.
target_sources(declarativeui PRIVATE src/widgets/Keyboard.cpp src/widgets/SoftKeyboard.cpp
    src/widgets/IModifierSource.cpp src/widgets/PianoRoll.cpp
    src/widgets/KeyboardSelector.cpp src/widgets/SaltrinoWaveDrawer.cpp
    src/widgets/EightPositionsKeyboard.cpp)
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND TARGET ui_test_support)
    set(_kb_tests "${CMAKE_CURRENT_LIST_DIR}/tests/widgets")
    corvana_add_gtest(keyboardwidgets_tests LABEL unit XVFB
        SOURCES
            "${_kb_tests}/KeyboardTests.cpp"
            "${_kb_tests}/SoftKeyboardTests.cpp"
            "${_kb_tests}/PianoRollTests.cpp"
            "${_kb_tests}/KeyboardSelectorTests.cpp"
            "${_kb_tests}/SaltrinoWaveDrawerTests.cpp"
            "${_kb_tests}/EightPositionsKeyboardTests.cpp"
        LIBS declarativeui ui_test_support)
    target_compile_definitions(keyboardwidgets_tests PRIVATE
        CORVANA_KEYBOARD_GALLERY="${CMAKE_CURRENT_LIST_DIR}/tests/data/gui/keyboards.xml")
endif()

# The product keyboard's generated images (tools/, configured after this folder).
function(_corvana_keyboard_resources)
    if(TARGET keyboardwidgets_tests AND TARGET corvana_ui_resources)
        add_dependencies(keyboardwidgets_tests corvana_ui_resources)
        target_compile_definitions(keyboardwidgets_tests PRIVATE
            CORVANA_UI_RESOURCES="${CMAKE_BINARY_DIR}/resources"
            CORVANA_UI_OUTPUT="${CMAKE_BINARY_DIR}/ui")
    endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _corvana_keyboard_resources)
