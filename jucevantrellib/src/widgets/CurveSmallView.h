#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The element "curve-small-view": a read-only display of the curve a data
// parameter holds (N floats in -1..1), shown in optional steps, with the
// parts a reader recently passed lit and fading ("Tracking"), and trails of
// up to 32 readers ("Remanence"). Parameters play roles by their titles:
// "Curve" (required), "Remanence", "Quantization", "Tracking", "Active".
// Message thread only.
class CurveSmallView : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum ERole
    {
        kCurve,
        kRemanence,
        kQuantization,
        kTracking,
        kActive,
        kRoleCount
    };
    static constexpr int kReaderRows = 32;

    static CurveSmallView* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                  DeclarativeUI::SShared& shared);

    CurveSmallView(const std::string& name, const std::vector<uint32_t>& paramIds,
                   const std::vector<std::string>& titles, juce::Colour lineColour,
                   DeclarativeUI::IParameterControllerGenerator* generator);

    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void UpdateViewFromModel(uint32_t paramId) override;

    void UpdateRemanence();
    bool IsCurveParamDataValid();
    void UpdateTracking();
    void AdvanceTrackingAges();

    uint32_t GetRoleId(ERole role) const { return mRoleIds[role]; }
    bool IsBound(ERole role) const { return mRoleIds[role] != kInvalidId; }
    int GetSampleCount() const { return mSampleCount; }
    int GetColumnCount() const { return mColumnCount; }
    int GetStepCount() const { return mStepCount; }
    bool IsActive() const { return mActive; }
    int GetTrackedIndex() const { return mLastTracked; }
    const std::vector<int32_t>& GetAges() const { return mAges; }
    const juce::Path& GetCurvePath() const { return mCurvePath; }
    const juce::Path& GetDotPath() const { return mDotPath; }
    const std::vector<juce::Path>& GetRemanencePaths() const { return mRemanencePaths; }
    juce::Colour GetLineColour() const { return mLineColour; }
    juce::Colour GetTrailColour() const { return mTrailColour; }

protected:
    // The curve block as floats; empty (and logged) when it is not valid.
    std::vector<float> ReadCurve();
    // The step count from "Quantization" when bound; the step width.
    int ReadStepWidth();
    int RowOf(float value) const;
    float ReferenceScale() const;

    juce::Path mCurvePath;
    std::vector<juce::Path> mRemanencePaths;
    juce::Path mDotPath;
    int mSampleCount = 0;
    float mHalf = 0.0f;
    int mColumnCount = 0;
    int mStepCount = 0;
    std::vector<int32_t> mAges;
    int mDirection = 0;
    int32_t mLastTracked = 0;
    int mReferenceHeight = 0;
    juce::Colour mLineColour;
    juce::Colour mTrailColour;
    juce::ColourGradient mTrackingGradient;
    bool mActive = true;
    std::array<uint32_t, kRoleCount> mRoleIds{};
};

} // namespace Vantrel::JuceVantrelLib
