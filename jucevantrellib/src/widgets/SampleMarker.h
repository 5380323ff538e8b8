#pragma once

#include "WidgetModels/SampleMarkerModel.h"
#include "WidgetModels/SnapshotExchange.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The element "samplemarker": a transparent overlay over a sample's
// waveform with the trim range and the loop as vertical lines with
// triangular handles, and read-only lines for the tune and feedback
// positions; the area outside the trim range is dimmed. Drags and arriving
// values keep sample start <= loop start, loop start + the minimum loop
// length <= loop end <= sample end. The message thread publishes one
// snapshot per change; the OpenGL frame (or the plain painting) draws it.
class SampleMarker : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct SFrame
    {
        std::array<float, 4> mPositions{};
        std::array<WidgetModels::SMarkerTriangle, 4> mHandles{};
        std::array<bool, 4> mHasHandle{};
        std::array<juce::Colour, 4> mColours{};
        int32_t mHovered = WidgetModels::kNoMarker;
        bool mLoopActive = false;
        bool mTuneBound = false;
        float mTune = 0.5f;
        float mFeedback = 0.0f;
        float mZoomStart = 0.0f;
        float mZoomLength = 1.0f;
        int mWidth = 0;
        int mHeight = 0;
    };

    // Role index -> index in the parameter list, or -1.
    using Roles = std::array<int, WidgetModels::kSampleMarkerRoleCount>;

    static SampleMarker* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared);

    SampleMarker(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<uint32_t>& paramIds, const Roles& roles);

    void UpdateViewFromModel(uint32_t paramId) override;
    void SetMarkerFromParameter(uint32_t paramId, bool forced, float value);
    float GetMarkerPosition(int32_t marker) const { return mModel.GetPosition(marker); }
    void RebuildHandle(int32_t marker);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void LayoutChildren() override;
    void DrawContent(juce::Graphics& g) override;
    void DrawOpenGL() override;
    bool RegisterSlotImpl(const std::string& name) override;

    void SetMinimumLoopFrames(int32_t frames) { mModel.SetMinimumLoopFrames(frames); }
    void SetMarkerHeightRatio(float ratio) { mHeightRatio = ratio; }
    void SetColours(juce::Colour sample, juce::Colour loop);

    int32_t GetHovered() const { return mHovered; }
    bool IsLoopActive() const { return mLoopActive; }
    bool IsUpdateLocked() const { return mUpdateLock; }
    const WidgetModels::SampleMarkerModel& GetModel() const { return mModel; }
    std::shared_ptr<const SFrame> TakeFrame() const { return mFrames.Take(); }

private:
    // The bound parameter of a role, or kInvalidId.
    uint32_t RoleParam(int32_t role) const;
    int32_t RoleOfParam(uint32_t paramId) const;
    // Places the moved markers and writes their bound parameters (notify
    // off); the last move is written only when writeLast.
    void ApplyMoves(const std::vector<WidgetModels::SampleMarkerModel::SMove>& moves, bool writeLast);
    void SetHovered(int32_t marker);
    void Publish();
    void Changed();

    WidgetModels::SampleMarkerModel mModel;
    std::array<juce::Colour, 4> mColours;
    std::array<WidgetModels::SMarkerTriangle, 4> mHandles{};
    std::array<bool, 4> mHasHandle{};
    int32_t mHovered = WidgetModels::kNoMarker;
    float mTune = 0.5f;
    float mFeedback = 0.0f;
    float mHeightRatio = 0.15f;
    Roles mRoles;
    bool mLoopActive = false;
    bool mUpdateLock = false;
    WidgetModels::SnapshotExchange<SFrame> mFrames;
};

} // namespace Vantrel::JuceVantrelLib
