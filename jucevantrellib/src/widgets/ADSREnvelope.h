#pragma once

#include "WidgetModels/AdsrMaths.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/actions/IMouseBoundsScrollComp.h"
#include "jucevantrellib/widgets/DraggablePoint.h"

#include <boost/signals2/signal.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// An attack-decay-sustain-release envelope drawn through five points, four
// of them draggable (P1 ends the delay, P2 the attack, P3 the decay at the
// sustain level, P4 the release). Every position comes from the bound
// parameters and every drag writes them back; the widget keeps no envelope
// of its own. A status 0..3 (slot "adsrenvelope_status") makes it dimmed,
// shown, highlighted or editable when several envelopes share one area.
// Message thread only.
class ADSREnvelope : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlled,
                     public DraggablePoint::Owner,
                     public IMouseBoundsScrollComp
{
public:
    static constexpr int kPointCount = 5;
    static constexpr int kPointReferenceSize = 26;
    static constexpr float kMaxPointSize = 64.0f;

    // Throws CException when attack, decay, sustain or release has no
    // parameter among the titles.
    ADSREnvelope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<uint32_t>& paramIds, const std::vector<std::string>& titles,
                 bool shiftDrag);
    ~ADSREnvelope() override;

    // The builder of "adsrenvelope".
    static ADSREnvelope* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared);

    void SetStatus(int status);
    int GetStatus() const { return mStatus; }
    uint32_t GetRoleId(int role) const;
    float GetRoleValue(int role) const;
    bool HasDelay() const { return mHasDelay; }
    DraggablePoint* GetPoint(int i) const;
    juce::Point<int> GetPointCentre(int i) const;
    float GetSustainWidth() const { return mSustainWidth; }
    const juce::Path& GetEnvelopePath() const { return mEnvelopePath; }

    void SetEnvelopeIndex(int index) { mEnvelopeIndex = index; }
    void SetSustainStyle(int style, float size);
    void SetUsingRates(bool on) { mUsingRates = on; }
    void SetLinearTime(bool on) { mLinearTime = on; }
    void SetDrawGlow(bool on) { mDrawGlow = on; }
    void SetPrettyAlpha(bool on) { mPrettyAlpha = on; }
    void SetDefaultColour(juce::Colour colour) { mDefaultColour = colour; }
    void SetHighlightColour(juce::Colour colour) { mHighlightColour = colour; }
    void SetFakeCurve(float curve) { mFakeCurve = curve; }

    // IViewControlled
    void UpdateViewFromModel(uint32_t paramId) override;
    // DraggablePoint::Owner
    void PointDragged(DraggablePoint* point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint* point, int index, juce::Point<int> centre,
                       const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint* point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    float GetAutoZoomExtent() override;
    // IMouseBoundsScrollComp: P1..P4 for 1..4.
    DraggablePoint* GetDraggablePoint(int index) override;

    bool hitTest(int x, int y) override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;

private:
    static std::vector<uint32_t> CheckedIds(const std::vector<uint32_t>& ids,
                                            const std::vector<std::string>& titles);
    int Segments() const { return mHasDelay ? 4 : 3; }
    float Share() const;
    float RealValue(int role, float position);
    float RealMax(int role);
    float Normalise(int role, float real);
    float NormalisedValue(int role);
    bool IsBound(int role) const;
    // Recomputes a bound role's value; true when it changed.
    bool RecomputeRoleValue(int role);
    void PlaceRolePoints(int role);
    void MoveCentreX(int i, int x);
    void MoveCentreY(int i, int y);
    int RoleInt(int role) const;
    float CurveOf(int role, bool fake) const;
    float DragTime(int role, float fraction);
    void Write(int role, bool refresh, float value);
    void Tell(int role, float value);
    float LastPointPosition();
    void AskedLastPointPosition();
    void AppendSegment(juce::Path& path, juce::Point<float> from, juce::Point<float> to, float k) const;
    void RebuildEnvelopePath();
    juce::Colour MarkerColour() const;

    int mStatus = 3;
    juce::Colour mDefaultColour{0x4C6551D0u};
    juce::Colour mHighlightColour{0x0000A8FFu};
    bool mDrawGlow = true;
    bool mPrettyAlpha = false;
    float mFakeCurve = 0.0f;
    int mEnvelopeIndex = -1;
    int mReferenceHeight = 1;
    float mPressX = 0.0f;
    std::array<uint32_t, WidgetModels::kAdsrRoleCount> mRoleIds{};
    std::array<float, WidgetModels::kAdsrRoleCount> mRoleValues{};
    std::array<std::unique_ptr<DraggablePoint>, kPointCount> mPoints;
    bool mUsingRates = false;
    bool mLinearTime = true;
    bool mHasDelay = false;
    int mSustainStyle = 0;
    float mSustainSize = 0.0f;
    float mSustainWidth = 0.0f;
    bool mShiftDrag = false;
    juce::Path mEnvelopePath;
    boost::signals2::signal<void(double)> mLastPointSignal;
};

} // namespace Vantrel::JuceVantrelLib
