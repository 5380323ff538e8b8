#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/widgets/OpenGLRenderedSmartComponent.h"

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class HighlightContainer;

// The dark layer over the panel while tips are shown: it covers everything
// but the tipped containers that are showing and a few always-uncovered
// components (LEDs). A container or LED destroyed before the overlay is
// skipped. Message thread only.
class HighlightOverlay : public OpenGLRenderedSmartComponent
{
public:
    static constexpr const char* kName = "Highlight Overlay";

    static HighlightOverlay* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared);

    HighlightOverlay(const std::string& name, std::vector<std::string> ledNames);

    void AddHighlightContainer(HighlightContainer* container);
    // Takes the uncovered areas out of the list (overlay coordinates).
    void ExcludeHighlights(juce::RectangleList<int>& area);
    size_t GetNumContainers() const { return mContainers.size(); }
    const std::vector<std::string>& GetLedNames() const { return mLedNames; }
    size_t GetNumLeds() const { return mLeds.size(); }

    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void DrawContent(juce::Graphics& g) override;
    void OpenComponent(const std::string& argument) override;
    void CloseComponent(const std::string& argument) override;

private:
    std::vector<juce::Component::SafePointer<HighlightContainer>> mContainers;
    std::vector<juce::Component::SafePointer<DeclarativeUI::SmartComponent>> mLeds;
    std::vector<std::string> mLedNames;
};

} // namespace Vantrel::JuceVantrelLib
