#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib::Widgets
{

// What the local preset browser's menu shows: the factory presets, a
// separator, the user presets (each sub-folder under its own header), then
// the optional save entries and the custom entry. Item ids count from 1 in
// list order, so id - 1 is the preset's index in the manager's lists.
namespace LocalPresetMenuModel
{

constexpr int32_t kNoId = std::numeric_limits<int32_t>::max();

struct SEntry
{
    enum class EKind
    {
        kHeader,
        kSeparator,
        kPreset,
        kSave,
        kSaveAs,
        kCustom
    };
    EKind mKind = EKind::kPreset;
    int32_t mId = 0;
    std::string mText;
    bool mDeletable = false;
    bool mCurrent = false;
    bool mEnabled = true;
};

struct SMenu
{
    std::vector<SEntry> mEntries;
    int32_t mSaveId = kNoId;
    int32_t mSaveAsId = kNoId;
    int32_t mCustomId = kNoId;
};

SMenu Build(const std::vector<std::string>& factory, const std::vector<std::string>& user, int selectedIndex,
            const std::string& header, bool showSave, const std::string& customItem);

// The index of name in factory then user (whole entries), -1 when absent.
int IndexOfName(const std::vector<std::string>& factory, const std::vector<std::string>& user,
                const std::string& name);

// The name shortened for a width: while it does not fit and has at least 5
// characters, its last four become "..." (one character less per step).
// Counts characters, not bytes, so UTF-8 names are never cut inside one.
std::string Shorten(const std::string& name, const std::function<bool(const std::string&)>& fits);

// A name the user typed for a new preset: not empty, not "." or "..", no
// path separator.
bool IsAcceptableName(const std::string& name);

} // namespace LocalPresetMenuModel

} // namespace Vantrel::JuceVantrelLib::Widgets
