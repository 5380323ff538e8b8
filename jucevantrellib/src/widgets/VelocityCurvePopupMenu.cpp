/*
 * Builds a popup menu of preset rows that it owns itself, and keeps it open across deletions. A
 * row's menu id is its position in mItems plus one, so the id that comes back from showing the
 * menu can go straight to GetItem or DeletePreset. RequestDelete only sets a flag; ShowMenu reads
 * it once the menu has closed, deletes the chosen row, rebuilds and shows the menu again.
 */
#include "widgets/VelocityCurvePopupMenu.h"

#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "widgets/logic/PresetFilePaths.h"

#include <cstdio>
#include <filesystem>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

VelocityCurvePopupMenu::VelocityCurvePopupMenu(const std::string& presetsFolder)
    : mUserFolder(presetsFolder + "/User")
{
}

// Null for an id outside 1 to the row count, which covers both 0 for a dismissed menu and the id
// of "Save As", and also for a gap that SetItem left.
VelocityCurvePopupItem* VelocityCurvePopupMenu::GetItem(int k) const
{
    return k >= 1 && k <= static_cast<int>(mItems.size()) ? mItems[static_cast<size_t>(k - 1)].get()
                                                          : nullptr;
}

juce::Colour VelocityCurvePopupMenu::CurrentRowColour(juce::Colour highlight)
{
    // Cuts each channel's distance to 255 by a factor of 1.2 and drops the fraction: 135 is 120
    // away, which becomes 100 and gives 155, while 0 gives 42 and 255 stays. Alpha is passed on
    // unchanged.
    const auto brighter = [](juce::uint8 c)
    { return static_cast<juce::uint8>(255.0f - (255.0f - static_cast<float>(c)) / 1.2f); };
    return juce::Colour(brighter(highlight.getRed()), brighter(highlight.getGreen()),
                        brighter(highlight.getBlue()), highlight.getAlpha());
}

void VelocityCurvePopupMenu::StyleItem(VelocityCurvePopupItem& item) const
{
    item.SetFont(mItemFont);
    item.SetHoverColour(mHighlightColour);
    item.setRepaintsOnMouseActivity(!mHighlightColour.isTransparent());
    item.SetTextColour(mTextColour);
    item.mSelectedTextColour = mSelectedTextColour;
    if (item.mCurrent)
    {
        item.SetBgColour(CurrentRowColour(mHighlightColour));
    }
    // A row that has no width yet gets 160, since AddItemToMenu passes the row's own width on to
    // the menu.
    item.setSize(item.getWidth() > 0 ? item.getWidth() : 160, mItemHeight);
}

void VelocityCurvePopupMenu::AddItemToMenu(int id, VelocityCurvePopupItem& item)
{
    addCustomItem(id, item, item.getWidth(), mItemHeight, true, nullptr,
                  juce::String::fromUTF8(item.getName().toRawUTF8()));
}

void VelocityCurvePopupMenu::SetItem(int k, const std::string& name, bool userPreset, bool current)
{
    if (k < 1)
    {
        return;
    }
    // The menu only points at its rows: it lets go of them before any goes.
    clear();
    // Cuts off rows after k and fills skipped positions with null: k = 3 on five rows leaves
    // three, and the third is then replaced. The loops over mItems therefore test for null.
    mItems.resize(static_cast<size_t>(k));
    auto item = std::make_unique<VelocityCurvePopupItem>(name, userPreset);
    item->mMenu = this;
    item->mCurrent = current;
    StyleItem(*item);
    mItems[static_cast<size_t>(k - 1)] = std::move(item);
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        if (mItems[i] != nullptr)
        {
            AddItemToMenu(static_cast<int>(i) + 1, *mItems[i]);
        }
    }
}

bool VelocityCurvePopupMenu::DeletePreset(int k)
{
    VelocityCurvePopupItem* item = GetItem(k);
    if (item == nullptr || !item->IsUserProfile())
    {
        return false;
    }
    const std::string name = item->getName().toStdString();
    // Only the user's own file, never one found along the search path.
    const std::string path = Widgets::ConfinedPresetFile(mUserFolder, name, ".vel");
    if (path.empty())
    {
        UILog("gui", 3, "Velocity curve presets: refused to delete '", name, "' outside ", mUserFolder);
        return false;
    }
    std::error_code error;
    // A missing file or a directory of that name stops here, and the row stays in the list.
    if (!std::filesystem::is_regular_file(path, error) || !std::filesystem::remove(path, error))
    {
        UILog("gui", 3, "Velocity curve presets: could not delete ", path);
        return false;
    }
    // Destroys the row and moves later ones down by one id, so the menu must have been cleared
    // before, as ShowMenu does, and be rebuilt afterwards.
    mItems.erase(mItems.begin() + (k - 1));
    return true;
}

void VelocityCurvePopupMenu::RebuildMenu()
{
    addSectionHeader("Velocity Curve Presets");
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        if (mItems[i] != nullptr)
        {
            AddItemToMenu(static_cast<int>(i) + 1, *mItems[i]);
        }
    }
    addSeparator();
    // The first id after the rows: 5 with four presets, and 4 once one of them is deleted.
    addItem(static_cast<int>(mItems.size()) + 1, "Save As", true, false);
}

int VelocityCurvePopupMenu::ShowMenu(juce::Component& attachTo, int& counter)
{
    // Becomes null when the component is destroyed, which can happen while the menu is open.
    const juce::Component::SafePointer<juce::Component> target(&attachTo);
    for (;;)
    {
        const int result =
            IMenuRunner::Get().Show(*this, juce::PopupMenu::Options().withTargetComponent(&attachTo));
        // A target closed with its editor ends the loop: nothing to show it on again.
        if (target == nullptr)
        {
            mDeleteRequested = false;
            return 0;
        }
        if (!mDeleteRequested)
        {
            return result;
        }
        // Reset before the next round, or an ordinary choice there would be taken for a deletion.
        mDeleteRequested = false;
        clear();
        // Only a deletion that happened lowers the caller's count.
        if (DeletePreset(result))
        {
            --counter;
        }
        RebuildMenu();
    }
}

} // namespace Vantrel::JuceVantrelLib
