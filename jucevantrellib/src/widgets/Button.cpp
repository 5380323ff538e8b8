#include "widgets/Button.h"

#include "AFont.h"
#include "DeclarativeUI/ISmartComponentListener.h"

#include <vector>

namespace Vantrel::JuceVantrelLib
{

Button::Button(const std::string& name) : SmartComponent(name) {}

Button::~Button() = default;

void Button::SetToggleState(bool on)
{
    if (on == mToggleState)
    {
        return;
    }
    mToggleState = on;
    // A copy: a listener may remove itself while it is told.
    const std::vector<DeclarativeUI::ISmartComponentListener*> listeners(GetListeners().begin(),
                                                                         GetListeners().end());
    for (DeclarativeUI::ISmartComponentListener* listener : listeners)
    {
        listener->onSmartComponentToggled(this);
    }
}

void Button::SetIconText(const std::string& glyphs)
{
    mIconText = glyphs;
    LayoutChildren();
    repaint();
}

void Button::DrawContent(juce::Graphics& g)
{
    SmartComponent::DrawContent(g);
    const char* imageName = (IsHovered() || mToggleState) && HasImage("img-on") ? "img-on" : "img-off";
    if (HasImage(imageName))
    {
        if (const juce::Image* image = FindImage(imageName); image != nullptr && image->isValid())
        {
            g.drawImage(*image, getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
        }
    }
    if (mIconText.empty() || getHeight() <= 0)
    {
        return;
    }
    if (!mIconFontSet)
    {
        mIconFont = AFont::GetInstance()->GetFont("Vantrel.ttf");
        mIconFontSet = true;
    }
    const float size = static_cast<float>(getHeight()) * 0.6f;
    g.setFont(mIconFont.withHeight(size));
    g.setColour(GetEnabledTextColour().getARGB() == 0x00FFFFFFu ? juce::Colours::white
                                                                : GetEnabledTextColour());
    g.drawText(juce::String::fromUTF8(mIconText.c_str(), static_cast<int>(mIconText.size())),
               juce::Rectangle<int>(getHeight() / 4, 0, getHeight(), getHeight()),
               juce::Justification::centred, false);
}

} // namespace Vantrel::JuceVantrelLib
