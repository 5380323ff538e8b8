#pragma once

#include "jucevantrellib/SoundStore/Local/LocalCatalogue.h"
#include "jucevantrellib/SoundStore/Local/LocalPackService.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <map>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// The store's catalogue from a local mirror folder (catalogue.json,
// packs/, icons/). The mirror is the "mirror" setting of store.json in the
// per-user configuration folder (relative to that folder unless absolute),
// else "store-mirror" beside the resources; a missing mirror is an empty
// catalogue. Checks the file every 5 s on the message thread and reads it
// again when its size or modification time changed.
class LocalCatalogueSource : public ICatalogueSource, private juce::Timer
{
public:
    static constexpr int kCheckIntervalMs = 5000;

    LocalCatalogueSource() = default;
    ~LocalCatalogueSource() override;

    void Start(SoundStoreController& store) override;
    // Reads the catalogue now and hands it to the store: every pack, then
    // the removal of the others, then the update. A malformed file is
    // logged and leaves the stored catalogue as it was.
    void Refresh();

    // The mirror folder the next read uses.
    static std::string FindMirrorFolder();
    const std::string& GetMirrorFolder() const { return mMirror; }
    // The pack of the last catalogue read; null when it has none.
    const SLocalCataloguePack* FindPack(int32_t productId) const;
    // The pack service's look-up over FindPack: a product's archive with its
    // size and SHA-256; false for a product without an archive. The source
    // must outlive the service's requests.
    PackArchiveLookup GetArchiveLookup() const;

private:
    void timerCallback() override;
    // The catalogue file's size and time, empty when there is none.
    static std::string Signature(const std::string& path);
    void Deliver(const SLocalCatalogue& catalogue);

    SoundStoreController* mStore = nullptr;
    std::string mMirror;
    std::string mSignature;
    bool mRead = false;
    std::map<int32_t, SLocalCataloguePack> mPacks;
};

} // namespace Vantrel::JuceVantrelLib
