# The sound store's models: the store controller, its catalogue, pack lists,
# search and result query, and the local catalogue source. No GUI module:
# they join the preset catalogue's library (the browser's creator builds the
# store controller), so every tree builds and tests them. Boost's JSON
# reader is header-only.
if(TARGET presetdatabase)
    find_package(Boost 1.74 REQUIRED)
    target_sources(presetdatabase PRIVATE
        src/SoundStore/SoundStorePackInfo.cpp
        src/SoundStore/StoreJson.cpp
        src/SoundStore/PurchasablePacksController.cpp
        src/SoundStore/SoundStoreController.cpp
        src/SoundStore/StoreCatalogue.cpp
        src/SoundStore/StoreLists.cpp
        src/SoundStore/PackIcons.cpp
        src/SoundStore/StorePages.cpp
        src/SoundStore/StoreResultSteps.cpp
        src/SoundStore/Local/LocalCatalogue.cpp
        src/SoundStore/Local/LocalCatalogueSource.cpp)
    # Pack icons are checked by their header's pixel size before decoding.
    target_link_libraries(presetdatabase PUBLIC Boost::headers PRIVATE imageheader)
endif()
