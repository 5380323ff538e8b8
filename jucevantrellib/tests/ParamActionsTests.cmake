# The actions that act on parameters and presets join the actions' test
# binary: built from snippets by the real builder over the fake parameter
# model, local presets in real temporary folders.
target_sources(actions_tests PRIVATE
    "${_act_tests}/LocalPresetManagerTests.cpp"
    "${_act_tests}/ABComparisonTests.cpp"
    "${_act_tests}/ParamBlockSelectorTests.cpp"
    "${_act_tests}/ParamBlockModifierTests.cpp"
    "${_act_tests}/UnisonPolyConstrainerTests.cpp"
    "${_act_tests}/EnvelopePanelsTests.cpp"
    "${_act_tests}/ModulationManagerTests.cpp"
    "${_act_tests}/ModMatrixManagerTests.cpp")
target_compile_definitions(actions_tests PRIVATE
    CORVANA_PARAM_MODEL_DATA="${CMAKE_CURRENT_LIST_DIR}/data/actions/param_model")
