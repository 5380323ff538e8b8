# The user install into a HOME of its own over a stale bundle: the stale file
# goes, the new files are there, nothing is left beside the bundle.
#   cmake -DSCRIPT=InstallUserBundle.cmake -DWORK=<empty folder> -P InstallUserBundleTest.cmake
file(REMOVE_RECURSE "${WORK}")
set(_source "${WORK}/build/Corvana.vst3")
set(_home "${WORK}/home")
file(WRITE "${_source}/Contents/x86_64-linux/Corvana.so" "new library")
file(WRITE "${_source}/Contents/Resources/fresh.xml" "<fresh/>")
file(WRITE "${_home}/.vst3/Corvana.vst3/Contents/x86_64-linux/Corvana.so" "old library")
file(WRITE "${_home}/.vst3/Corvana.vst3/Contents/Resources/stale.xml" "<stale/>")
file(WRITE "${_home}/.vst3/Other.vst3/keep.txt" "another plug-in")

execute_process(COMMAND "${CMAKE_COMMAND}" -E env "HOME=${_home}"
                        "${CMAKE_COMMAND}" "-DBUNDLE=${_source}" -P "${SCRIPT}"
                RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "the install failed: ${_out}")
endif()
set(_installed "${_home}/.vst3/Corvana.vst3")
file(READ "${_installed}/Contents/x86_64-linux/Corvana.so" _library)
if(NOT _library STREQUAL "new library")
    message(FATAL_ERROR "the library was not replaced: '${_library}'")
endif()
if(NOT EXISTS "${_installed}/Contents/Resources/fresh.xml")
    message(FATAL_ERROR "a new file is missing")
endif()
if(EXISTS "${_installed}/Contents/Resources/stale.xml")
    message(FATAL_ERROR "a file of the old bundle stayed")
endif()
if(NOT EXISTS "${_home}/.vst3/Other.vst3/keep.txt")
    message(FATAL_ERROR "another bundle was touched")
endif()
file(GLOB _beside LIST_DIRECTORIES true RELATIVE "${_home}/.vst3" "${_home}/.vst3/*" "${_home}/.vst3/.*")
list(SORT _beside)
if(NOT _beside STREQUAL "Corvana.vst3;Other.vst3")
    message(FATAL_ERROR "left beside the bundle: ${_beside}")
endif()

# Without a HOME there is nowhere to install: refused, nothing written.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=HOME
                        "${CMAKE_COMMAND}" "-DBUNDLE=${_source}" -P "${SCRIPT}"
                RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
if(_result EQUAL 0 OR NOT _out MATCHES "HOME is not set")
    message(FATAL_ERROR "an install without HOME did not fail: ${_out}")
endif()
file(REMOVE_RECURSE "${WORK}")
