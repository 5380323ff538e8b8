# The sound store's pack files: the guarded install of a downloaded pack and
# the download services that fetch packs into the store's temporary folder.
# No GUI module, so every tree builds and tests them.
if(TARGET presetdatabase)
    find_package(Poco REQUIRED COMPONENTS Foundation)
    target_sources(presetdatabase PRIVATE
        src/SoundStore/PackInstallGuard.cpp
        src/SoundStore/StorePackStates.cpp
        src/SoundStore/Local/LocalPackService.cpp
        src/SoundStore/Local/ScriptedPackService.cpp)
    target_link_libraries(presetdatabase PUBLIC Poco::Foundation)
endif()
