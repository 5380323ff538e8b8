#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// "saltrino-wavedrawer": an organ's row of drawbar pictures, one per bound
// parameter, each sliding down (and slightly outwards) as its value falls.
// A press or drag anywhere sets the nearest drawbar from the mouse height;
// with the command key the first drawbar touched stays the edited one.
class SaltrinoWaveDrawer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    SaltrinoWaveDrawer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<uint32_t>& paramIds, const std::string& imagePath, int sliderCount);

    // Throws CException for a missing "image" or "nb-sliders" and a count
    // that is not a number of 0 to 128.
    static SaltrinoWaveDrawer* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                      DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    // Throws CException when a picture is missing.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(uint32_t paramId) override;

    bool IsUnbound() const { return mUnbound; }
    int GetReferenceWidth() const { return mReferenceWidth; }
    int GetHeldSlider() const { return mHeldSlider; }
    // The picture of slider i (0 first), null before the build.
    DeclarativeUI::SmartComponent* GetSlider(int index) const;
    int GetRestingX(int index) const;

private:
    void TakeReferenceWidth();
    float Scale() const;
    void Place(uint32_t paramId);
    int Nearest(const juce::MouseEvent& event) const;
    void Edit(const juce::MouseEvent& event);

    std::vector<uint32_t> mIds;
    int mSliderCount;
    bool mBuilt = false;
    bool mUnbound = false;
    int mReferenceWidth = 0;
    std::string mImageFolder;
    std::map<uint32_t, DeclarativeUI::SmartComponent*> mSliders;
    std::map<uint32_t, int> mSliderX;
    int mHeldSlider = -1;
};

} // namespace Vantrel::JuceVantrelLib
