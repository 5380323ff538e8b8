# The parameter binding, its attributes and the parameter-driven actions and
# components: one binary over the fake parameter model, each case under
# xvfb-run -a.
set(_pb_tests "${CMAKE_CURRENT_LIST_DIR}/DeclarativeUI")
corvana_add_gtest(parambinding_tests LABEL unit XVFB
    SOURCES
        "${_pb_tests}/ViewControlledTests.cpp"
        "${_pb_tests}/FunctionGeneratorTests.cpp"
        "${_pb_tests}/KnobMoverTests.cpp"
        "${_pb_tests}/BuilderToolsTests.cpp"
        "${_pb_tests}/ProductToolsTests.cpp"
    LIBS declarativeui ui_test_support)
target_include_directories(parambinding_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}" "${_pb_tests}"
    "${PROJECT_SOURCE_DIR}/wrapperlib/tests")
target_compile_definitions(parambinding_tests PRIVATE
    CORVANA_CONTENT_FILE="${PROJECT_SOURCE_DIR}/resources/Corvana.xml")
