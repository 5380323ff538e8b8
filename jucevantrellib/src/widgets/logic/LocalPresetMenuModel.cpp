/*
 * Builds the entries of a preset menu and handles the preset names shown or typed there. Build
 * runs one id counter through the factory list, the user list and then the optional commands, so
 * an id maps straight back to a list index. IndexOfName uses that same factory-then-user
 * numbering, which is also what Build expects as selectedIndex.
 */
#include "widgets/logic/LocalPresetMenuModel.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib::Widgets::LocalPresetMenuModel
{

namespace
{

// The id is passed by reference so that the user list continues where the factory list stopped.
// Headers use no id.
void AddList(SMenu& menu, const std::vector<std::string>& list, bool deletable, int selectedIndex,
             int32_t& id)
{
    std::string folder;
    for (const std::string& entry : list)
    {
        std::string name = entry;
        // Only the first slash splits: "Bass/Sub/Deep" goes under the header "Bass" as "Sub/Deep".
        const size_t slash = entry.find('/');
        if (slash != std::string::npos)
        {
            const std::string entryFolder = entry.substr(0, slash);
            name = entry.substr(slash + 1);
            // Compares with the previous folder only, so entries of one folder must be adjacent or
            // its header appears again.
            if (entryFolder != folder)
            {
                menu.mEntries.push_back({SEntry::EKind::kHeader, 0, entryFolder});
            }
            folder = entryFolder;
        }
        SEntry item{SEntry::EKind::kPreset, id, name, deletable};
        // A selectedIndex of -1 gives 0, which matches no preset because ids start at 1.
        item.mCurrent = id == selectedIndex + 1;
        menu.mEntries.push_back(item);
        ++id;
    }
}

size_t CharacterCount(const std::string& text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts characters.
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u; }));
}

// The byte length of the first n characters.
size_t BytesOfCharacters(const std::string& text, size_t n)
{
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if ((static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u)
        {
            if (seen == n)
            {
                return i;
            }
            ++seen;
        }
    }
    return text.size();
}

} // namespace

SMenu Build(const std::vector<std::string>& factory, const std::vector<std::string>& user, int selectedIndex,
            const std::string& header, bool showSave, const std::string& customItem)
{
    SMenu menu;
    if (!header.empty())
    {
        menu.mEntries.push_back({SEntry::EKind::kHeader, 0, header});
    }
    int32_t id = 1;
    AddList(menu, factory, false, selectedIndex, id);
    menu.mEntries.push_back({SEntry::EKind::kSeparator});
    AddList(menu, user, true, selectedIndex, id);
    if (showSave)
    {
        menu.mEntries.push_back({SEntry::EKind::kSeparator});
        // With 3 factory and 2 user presets, Save gets 6, Save As 7 and the custom entry 8, or 6
        // without the save entries.
        menu.mSaveId = id++;
        SEntry save{SEntry::EKind::kSave, menu.mSaveId, "Save"};
        // Factory presets and -1 leave Save disabled. The cast matters: compared with an unsigned
        // size, -1 would count as huge.
        save.mEnabled = selectedIndex >= static_cast<int>(factory.size());
        menu.mEntries.push_back(save);
        menu.mSaveAsId = id++;
        menu.mEntries.push_back({SEntry::EKind::kSaveAs, menu.mSaveAsId, "Save As"});
    }
    if (!customItem.empty())
    {
        menu.mEntries.push_back({SEntry::EKind::kSeparator});
        menu.mCustomId = id++;
        menu.mEntries.push_back({SEntry::EKind::kCustom, menu.mCustomId, customItem});
    }
    return menu;
}

int IndexOfName(const std::vector<std::string>& factory, const std::vector<std::string>& user,
                const std::string& name)
{
    // Factory is searched first, so it wins when both lists hold the same name.
    const auto inFactory = std::find(factory.begin(), factory.end(), name);
    if (inFactory != factory.end())
    {
        return static_cast<int>(inFactory - factory.begin());
    }
    const auto inUser = std::find(user.begin(), user.end(), name);
    if (inUser != user.end())
    {
        return static_cast<int>(factory.size()) + static_cast<int>(inUser - user.begin());
    }
    return -1;
}

std::string Shorten(const std::string& name, const std::function<bool(const std::string&)>& fits)
{
    std::string text = name;
    // "Warm Pad" becomes "Warm...", then "War...", and at the shortest "W...". That has four
    // characters, so the loop ends even if it still does not fit.
    while (!fits(text) && CharacterCount(text) >= 5)
    {
        const size_t keep = CharacterCount(text) - 4;
        text = text.substr(0, BytesOfCharacters(text, keep)) + "...";
    }
    return text;
}

bool IsAcceptableName(const std::string& name)
{
    // A slash in a name would be taken for a folder by AddList.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

} // namespace Vantrel::JuceVantrelLib::Widgets::LocalPresetMenuModel
