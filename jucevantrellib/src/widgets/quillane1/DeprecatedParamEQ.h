#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/WidgetModels/EqualiserMaths.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// How the older slot view's "param-eq" looks.
struct DeprecatedParamEQAttributes
{
    juce::Colour mColour{0x00000000u};
    int mPointSize = 10;
    int mMinFrequency = 12;
    int mMaxFrequency = 20000;
    int mDbLines = 2;
    int mFreqLines = 11;
    std::array<int, 4> mBandMin{-1, -1, -1, -1};
    std::array<int, 4> mBandMax{-1, -1, -1, -1};
    bool mDrawGrid = true;
    bool mDrawGlow = false;
    std::string mPinImage;
};

// The four-band equaliser of the older slot views (low shelf, two peaks,
// high shelf over fourteen parameters): the combined response over a
// labelled grid and one handle per enabled band, dragged across for the
// frequency, up and down for the gain and, with the right button, for a
// peak's Q. Each drag is one edit gesture. Message thread only.
class DeprecatedParamEQ : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kRequiredParams = 14;

    DeprecatedParamEQ(const std::string& name, const DeprecatedParamEQAttributes& attributes,
                      DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<uint32_t>& paramIds);

    // The builder; refuses fewer than fourteen parameters and a display
    // range, grid or line count it cannot draw.
    static DeprecatedParamEQ* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared);
    static DeprecatedParamEQAttributes GetParamEQAttribute(const DeclarativeUI::XmlNode* node,
                                                           const DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(uint32_t paramId) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void DrawContent(juce::Graphics& g) override;

    int GetSelectedBand() const { return mSelectedBand; }
    WidgetModels::LegacyEqMaths Maths() const;
    // The handle centre of band 1 .. 4.
    juce::Point<int> HandleCentre(int band) const;
    const WidgetModels::LegacyEqMaths::SCurve& GetCurve() const { return mCurve; }
    const juce::Path& GetCurvePath() const { return mCurvePath; }

private:
    // Positions of each band's frequency, gain, Q (-1 for a shelf) and on.
    static const int kRoles[4][4];

    float Value(int position);
    void Write(int position, float value);
    void WriteFromMouse(const juce::MouseEvent& event, bool press);
    void ForEachGestureParam(int band, bool begin);
    void RebuildPaths();
    void DrawGrid(juce::Graphics& g, const WidgetModels::LegacyEqMaths& maths);

    DeprecatedParamEQAttributes mAttributes;
    std::vector<uint32_t> mIds;
    float mFrequency[4] = {0.0f, 0.3f, 0.5f, 0.7f};
    float mGain[4] = {0.6f, 0.6f, 0.6f, 0.6f};
    float mQ[2] = {0.5f, 0.5f};
    bool mOn[4] = {false, false, false, false};
    WidgetModels::SBiquad mSections[4];
    float mPressedQ = 0.0f;
    juce::Colour mGridColour;
    WidgetModels::LegacyEqMaths::SCurve mCurve;
    juce::Path mCurvePath;
    juce::Path mFillPath;
    int mSelectedBand = -1;
    int mReferenceHeight = 0;
    int mPinHeight = 0;
};

} // namespace Vantrel::JuceVantrelLib
