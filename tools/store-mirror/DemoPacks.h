#pragma once

// The packs of the demo store mirror: each preset is the init preset with
// the values listed here (normalised, by parameter name) in place of the
// defaults, written like the factory bank's.
#include "FactoryBank.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::StoreMirror
{

struct SDemoParent
{
    int32_t mId = 0;
    std::string mName;
};

struct SDemoPack
{
    int32_t mProductId = 0;
    std::string mName;
    bool mIsFree = false;
    bool mIsCurrentlyFree = false;
    std::string mDiscount;
    std::string mBaseline;
    std::string mSoundDesigner;
    std::string mDescription;
    std::vector<SDemoParent> mParents;
    // Each preset's pack is this pack (left empty in the table).
    std::vector<FactoryContent::SFactoryPreset> mPresets;
    // Names of the presets the store previews.
    std::vector<std::string> mPreviews;
    // Files of "Shared/<pack name>/" (name, content); none: no such folder.
    std::vector<std::pair<std::string, std::string>> mSharedFiles;
};

const std::vector<SDemoPack>& DemoPacks();

} // namespace Vantrel::StoreMirror
