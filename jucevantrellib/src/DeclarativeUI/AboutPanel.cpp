/*
 * Fills a panel with version and build texts and closes it on a click. Once the children are
 * loaded, the panel sets the texts that are still empty, then registers itself as listener on up
 * to two content components. Their click callback closes the panel, and their deletion callback
 * clears the matching pointer, so the destructor unregisters only from components that still
 * exist.
 */
#include "DeclarativeUI/AboutPanel.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

struct SAboutText
{
    const char* mSuffix;
    const char* mText;
};

constexpr SAboutText kTexts[] = {
    {"_Version", "1.2.0.1500"},
    {"_Name", "Corvana"},
    {"_BuildArch", "64"},
    {"_BuildTime", "_DEVBUILD"},
};

// The child entry of that name, or none.
SmartComponent* DirectChild(SmartComponent& parent, const std::string& name)
{
    // Searches one level only and skips null entries; the first match wins.
    for (int i = 0; i < parent.GetNumChildEntries(); ++i)
    {
        SmartComponent* child = parent.GetChild(i);
        if (child != nullptr && child->getName().toStdString() == name)
        {
            return child;
        }
    }
    return nullptr;
}

} // namespace

AboutPanel* AboutPanel::Create(const SCreationContext& context)
{
    return new AboutPanel(context.mName);
}

AboutPanel::AboutPanel(const std::string& name) : ATopLevelComponent(name, true, true, false, false, true)
{
    SetDarkeningParent(true);
}

AboutPanel::~AboutPanel()
{
    if (mContent != nullptr)
    {
        mContent->RemoveListener(this);
    }
    if (mScrollableContent != nullptr)
    {
        mScrollableContent->RemoveListener(this);
    }
}

void AboutPanel::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    const std::string name = getName().toStdString();
    for (const SAboutText& text : kTexts)
    {
        // The child's name starts with the panel's own: a panel "about" fills "about_Version".
        // Text already given is kept.
        SmartComponent* child = GetChildByName(name + text.mSuffix, true, 1);
        if (child != nullptr && child->GetText().empty())
        {
            child->SetText(text.mText);
        }
    }
    // Unlike the text children, these two have fixed names that do not follow the panel's name.
    mContent = DirectChild(*this, "AboutPanel_Content");
    mScrollableContent = GetChildByName("AboutPanel_ScrollableContent", true, 1);
    if (mContent != nullptr)
    {
        mContent->AddListener(this);
    }
    if (mScrollableContent != nullptr)
    {
        mScrollableContent->AddListener(this);
    }
}

void AboutPanel::onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&)
{
    CloseComponent(std::string());
}

void AboutPanel::onSmartComponentDeleted(SmartComponent* component)
{
    // Without this reset the destructor would call RemoveListener on a deleted component.
    if (component == mContent)
    {
        mContent = nullptr;
    }
    if (component == mScrollableContent)
    {
        mScrollableContent = nullptr;
    }
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
