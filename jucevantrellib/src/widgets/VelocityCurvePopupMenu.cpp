#include "widgets/VelocityCurvePopupMenu.h"

#include "AFont.h"
#include "DeclarativeUI/IMenuRunner.h"
#include "DeclarativeUI/UILog.h"
#include "widgets/logic/PresetFilePaths.h"

#include <cstdio>
#include <filesystem>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

VelocityCurvePopupItem::VelocityCurvePopupItem(const std::string& presetName, bool userPreset)
    : SmartComponent(presetName), mUserPreset(userPreset)
{
}

void VelocityCurvePopupItem::mouseDown(const juce::MouseEvent& event)
{
    if (mUserPreset && mMenu != nullptr && static_cast<float>(event.x) > 0.93f * static_cast<float>(getWidth()))
    {
        mMenu->RequestDelete();
    }
}

void VelocityCurvePopupItem::DrawContent(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.fillAll(mHighlighted ? GetHoverColour() : GetBgColour());
    g.setColour(GetTextColour());
    g.setFont(GetFont());
    g.drawText(juce::String::fromUTF8(getName().toRawUTF8()), h / 2, 0, static_cast<int>(0.93 * w) - h / 2, h,
               juce::Justification::centredLeft, true);
    if (mUserPreset)
    {
        g.setFont(AFont::GetInstance()->GetFont("Vantrel.ttf").withHeight(0.6f * static_cast<float>(h)));
        g.drawText(juce::String::fromUTF8("\xEE\xA4\x85"), static_cast<int>(0.93 * w), 0, w - static_cast<int>(0.93 * w),
                   h, juce::Justification::centred, false);
    }
}

VelocityCurvePopupMenu::VelocityCurvePopupMenu(const std::string& presetsFolder) : mUserFolder(presetsFolder + "/User")
{
}

VelocityCurvePopupItem* VelocityCurvePopupMenu::GetItem(int k) const
{
    return k >= 1 && k <= static_cast<int>(mItems.size()) ? mItems[static_cast<size_t>(k - 1)].get() : nullptr;
}

void VelocityCurvePopupMenu::StyleItem(VelocityCurvePopupItem& item) const
{
    item.SetFont(mItemFont);
    item.SetTextColour(mTextColour);
    item.SetHoverColour(mHighlightColour.withAlpha(0.2f));
    item.setSize(item.getWidth() > 0 ? item.getWidth() : 160, mItemHeight);
}

void VelocityCurvePopupMenu::AddItemToMenu(int id, VelocityCurvePopupItem& item)
{
    addCustomItem(id, item, item.getWidth(), mItemHeight, true, nullptr,
                  juce::String::fromUTF8(item.getName().toRawUTF8()));
}

void VelocityCurvePopupMenu::SetItem(int k, const std::string& name, bool userPreset, bool highlighted)
{
    if (k < 1)
    {
        return;
    }
    // The menu only points at its rows: it lets go of them before any goes.
    clear();
    mItems.resize(static_cast<size_t>(k));
    auto item = std::make_unique<VelocityCurvePopupItem>(name, userPreset);
    item->mMenu = this;
    item->mHighlighted = highlighted;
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
    if (item == nullptr || !item->IsUserPreset())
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
    if (!std::filesystem::is_regular_file(path, error) || !std::filesystem::remove(path, error))
    {
        UILog("gui", 3, "Velocity curve presets: could not delete ", path);
        return false;
    }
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
    addItem(static_cast<int>(mItems.size()) + 1, "Save As", true, false);
}

int VelocityCurvePopupMenu::ShowMenu(juce::Component& attachTo, int& counter)
{
    for (;;)
    {
        const int result = IMenuRunner::Get().Show(*this, juce::PopupMenu::Options().withTargetComponent(&attachTo));
        if (!mDeleteRequested)
        {
            return result;
        }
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
