#pragma once

#include "jucevantrellib/Preset/PresetData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::Tools
{

struct SPresetTreeOptions
{
    std::string mRoot;
    int mCount = 100;
    uint64_t mSeed = 1;
    // Adds files a scan must skip or survive (dot files, wrong depths,
    // unreadable presets, links, a case-variant pack folder).
    bool mHostile = false;
    // Presets of the product's size instead of lean ones.
    bool mFull = false;
};

// One file of the tree and what a correct catalogue holds for it.
struct SPresetTreeEntry
{
    std::string mPath;
    // "preset", "renamed", "one-letter", "link-inside": a visible identity;
    // "unreadable": in a factory pack a row whose identity cannot be shown,
    // in a user pack no row (the scan moves it to "Damaged/"); every other kind
    // ("dot-file", "wrong-depth", "link-outside") has no row at all.
    std::string mKind;
    bool mCatalogued = false;
    bool mVisible = false;
    Vantrel::JuceVantrelLib::PresetDataId mExpected;
};

struct SPresetTree
{
    std::vector<SPresetTreeEntry> mEntries;
    // Catalogue paths of the featured presets, in their order.
    std::vector<std::string> mFeatured;
    // The instrument folders written below the root.
    std::vector<std::string> mInstrumentFolders;
    // The instrument ids of the presets.
    std::vector<uint32_t> mInstruments;
};

// Writes the tree (deterministic for one seed) and answers its manifest.
SPresetTree GeneratePresetTree(const SPresetTreeOptions& options);
// The manifest as JSON.
void WritePresetTreeManifest(const SPresetTree& tree, const std::string& path);

} // namespace Vantrel::Tools
