#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/widgets/IMultiPointEnvelopeEditor.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The element "multisegment": the multi-point envelope engine over plug-in
// parameters. For N = "max-points", list entries 0 .. 2N - 1 are the points'
// X and Y (X of point i at 2i), and with "has-tension" entries 2N .. 3N - 2
// the segments' tensions. Role parameters anywhere in the list, recognised
// by name, carry the point count ("EnvelopLastActivePointIndex" exactly), the
// edited point and its coordinates ("Edited Point", "Edited X", "Edited Y"),
// the playback phase ("Feedback Current Phase", "Current Phase Position"),
// "Bipolar", "Added Point", "Removed Point", "LinkFirstAndLast",
// "Snap To Grid" and the random amounts ("RandX<k>", "RandY<k>", k from 1).
// Adds a snapping grid, a phase marker, four display states chosen by the
// "Status" slot and the edit rules "zero-first-last", "link-first-last" and
// "zero-last-y". Message thread only.
class BasicMultiPointEnvelopEditor : public IMultiPointEnvelopeEditor, public DeclarativeUI::IViewControlled
{
public:
    // The segment of an editor without tension: it takes no clicks.
    class NotBendableSegment : public BendableSegment
    {
    public:
        NotBendableSegment(const std::string& name, IMultiPointEnvelopeEditor* editor, int index);
    };

    static BasicMultiPointEnvelopEditor* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    BasicMultiPointEnvelopEditor(const std::string& name,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<uint32_t>& paramIds);

    using IMultiPointEnvelopeEditor::InitFromXML;
    virtual void InitFromXML(const SParameterAttribute& parameters, const DeclarativeUI::XmlNode* node,
                             DeclarativeUI::SShared& shared);

    int GetActivePointCount() override;
    float GetPointXValue(int i) override;
    float GetPointYValue(int i) override;
    float GetSegmentTension(int k) override;
    float GetRandomXValue(int i) override;
    float GetRandomYValue(int i) override;
    float XPixelToValue(int x, int previousIndex) override;
    float YPixelToValue(int y) override;
    int XValueToPixel(int i) override;
    int YValueToPixel(int i) override;
    void SendPointValues(int i) override;
    void SendPointCount() override;
    void SendTension(int k) override;
    void SendRandomness(int i) override;
    void SendAddedPoint(int i) override;
    void SendRemovedPoint(int i) override;
    bool CanRemoveLastPoint(int i, bool notify) override;
    void PointDoubleClicked(DraggablePoint* point, int i, const juce::MouseEvent& event) override;
    void MovePoint(int x, int y, int i, bool send, bool push) override;
    void SetBipolar(bool bipolar) override;
    void SetEditedPoint(int i, bool send = false) override;
    std::unique_ptr<BendableSegment> CreateSegment(const std::string& name, int k) override;
    int ConstrainX(int i, int x, bool push) override;
    void UpdateTensionFromSegment(int k) override;
    void UpdatePointComponent(int i) override;
    void EmitPointMoved(int i) override;
    void DrawContent(juce::Graphics& g) override;

    void UpdateViewFromModel(uint32_t paramId) override;
    virtual float ReadXParameter(uint32_t id);
    virtual float ReadYParameter(uint32_t id);
    void BuildParameterTables();
    virtual void SetStatus(int status);
    void SendLastPointPosition();

    int GetStatus() const { return mStatus; }
    int GetGridSize() const { return mGridSize; }
    bool IsSnapping() const { return mSnap; }
    bool IsLinkingFirstAndLast() const { return mLinkFirstAndLast; }
    int GetEditorIndex() const { return mEditorIndex; }
    float GetFillAlpha() const { return mFillAlpha; }
    bool IsDrawingGlow() const { return mDrawGlow; }
    bool IsDrawingAlpha() const { return mDrawAlpha; }
    juce::Colour GetOwnSegmentColour() const { return mOwnSegmentColour; }
    // The phase marker's bounds; empty when no marker is drawn.
    juce::Rectangle<float> GetPhaseMarkerBounds();

protected:
    // UpdateViewFromModel for the edited point's coordinates, the phase
    // marker, the first-and-last link, a point's and a randomness parameter.
    void OnEditedXChanged(uint32_t id);
    void OnEditedYChanged(uint32_t id);
    void OnPhaseChanged(bool segment);
    void OnLinkChanged();
    void OnPointParamChanged(int index);
    void OnRandomParamChanged(int entry);
    uint32_t IdAt(int index) const;
    void WriteAt(int index, float value);
    float ReadAt(int index);
    int ReadItemAt(int index);
    // i / (m - 1) for a parameter of m items; 0 with one item or none.
    float ItemValue(int index, int i);
    // i / (N - 1); 0 when N is 1.
    float PointIndexValue(int i) const;
    // The parameter names of the element, by list position.
    std::vector<std::string> ParamNames(const SParameterAttribute& parameters);
    void SetYAndSend(int i, float y);
    void WriteEditedXY();

    float mMagnetism = 0.2f;
    std::vector<int> mPointParams;
    std::vector<int> mTensionParams;
    std::vector<int> mRandomParams;
    int mCountRole = -1;
    int mEditedPointRole = -1;
    int mEditedXRole = -1;
    int mEditedYRole = -1;
    int mBipolarRole = -1;
    int mAddedRole = -1;
    int mRemovedRole = -1;
    int mLinkRole = -1;
    bool mInvertLink = false;
    int mSnapRole = -1;
    int mPhaseSegmentRole = -1;
    int mPhasePositionRole = -1;
    uint64_t mPhaseSegment = 0;
    float mPhasePosition = 0.0f;
    bool mHasTension = true;
    bool mLinkFirstAndLast = false;
    bool mZeroFirstAndLast = false;
    bool mSnap = false;
    int mGridSize = -1;
    bool mDisplayGrid = true;
    bool mZeroLastY = false;
    int mEditorIndex = 1;
    int mStatus = 3;
    juce::Colour mOwnSegmentColour;
    juce::Colour mDisplayColour = juce::Colours::transparentBlack;
    juce::Colour mHighlightColour = juce::Colours::transparentBlack;
    boost::signals2::signal<void(double)> mSendLastPtPosition;
};

} // namespace Vantrel::JuceVantrelLib
