#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/WidgetModels/EqualiserMaths.h"
#include "jucevantrellib/widgets/DraggablePoint.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// How "param-eq" looks.
struct SParamEQAttribute
{
    juce::Colour mColour{0x00000000u};
    int mPointSize = 10;
    int mDbLines = 2;
    int mFreqLines = 1;
    bool mDrawGrid = true;
    bool mDrawGlow = false;
    bool mInvertedQ = false;
    std::string mPinImage;
};

// The five-band parametric equaliser editor: a low shelf, three peaks and a
// high shelf, one draggable point per band (frequency across, gain up and
// down, Q with the right button on a peak) over the combined response of the
// bands that are on. Every gesture writes the band's parameters; every
// parameter change re-reads all bands. Message thread only.
class ParamEQ : public DeclarativeUI::SmartComponent,
                public DeclarativeUI::IViewControlled,
                public DraggablePoint::Owner
{
public:
    static constexpr int kBandCount = 5;
    static constexpr int kRequiredParams = 18;
    static constexpr int kPointReferenceSize = 26;

    // Throws std::runtime_error for fewer than one frequency line.
    ParamEQ(const std::string& name, const SParamEQAttribute& attributes,
            DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<uint32_t>& paramIds);
    ~ParamEQ() override;

    // The builder of "param-eq"; refuses fewer than 18 parameters.
    static ParamEQ* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                           DeclarativeUI::SShared& shared);
    // Throws CException for a pin image that cannot be found.
    static SParamEQAttribute GetParamEQAttribute(const DeclarativeUI::XmlNode* node,
                                                 const DeclarativeUI::SShared& shared);

    // IViewControlled
    void UpdateViewFromModel(uint32_t paramId) override;
    // DraggablePoint::Owner
    void PointDragged(DraggablePoint* point, int band, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint* point, int band, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointDoubleClicked(DraggablePoint* point, int band, const juce::MouseEvent& event) override;

    void SetActiveBand(int band);
    int GetSelectedBand() const { return mSelectedBand; }
    int GetPointSize() const;
    DraggablePoint* GetPoint(int band) const;
    const WidgetModels::ParamEqMaths::SBand& GetBand(int band) const
    {
        return mBands[static_cast<size_t>(band)];
    }
    const WidgetModels::SBiquad& GetSection(int band) const { return mSections[static_cast<size_t>(band)]; }
    const WidgetModels::ParamEqMaths::SCurve& GetCurve() const { return mCurve; }
    WidgetModels::ParamEqMaths Maths() const { return {getWidth(), getHeight()}; }
    const juce::Path& GetCurvePath() const { return mCurvePath; }

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void DrawContent(juce::Graphics& g) override;

private:
    // The parameter positions of a band's frequency, gain, Q (-1 for a
    // shelf) and on switch.
    struct SRoles
    {
        int mFrequency, mGain, mQ, mOn;
    };
    static const SRoles kRoles[kBandCount];

    uint32_t IdAt(int position) const;
    float ValueAt(int position);
    void UpdateBand(int band);
    void UpdateCoefficients();
    void UpdateResponseCurve();
    void DrawFrequencyGrid(juce::Graphics& g, const WidgetModels::ParamEqMaths& maths, float k);
    void DrawGainGrid(juce::Graphics& g, const WidgetModels::ParamEqMaths& maths, float k);

    SParamEQAttribute mAttributes;
    std::vector<uint32_t> mIds;
    std::array<WidgetModels::ParamEqMaths::SBand, kBandCount> mBands{};
    std::array<WidgetModels::SBiquad, kBandCount> mSections{};
    std::array<std::unique_ptr<DraggablePoint>, kBandCount> mPoints;
    uint32_t mSelectedBandId = kInvalidId;
    int mSelectedBand = 0;
    float mPressQ = 0.0f;
    int mReferenceHeight = 0;
    juce::Colour mGridColour;
    WidgetModels::ParamEqMaths::SCurve mCurve;
    juce::Path mCurvePath;
    juce::Path mAreaPath;
};

} // namespace Vantrel::JuceVantrelLib
