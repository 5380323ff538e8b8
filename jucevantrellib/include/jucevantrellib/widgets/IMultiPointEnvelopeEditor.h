#pragma once

#include "jucevantrellib/actions/IMouseBoundsScrollComp.h"
#include "jucevantrellib/widgets/DraggablePoint.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The engine of the envelope editors made of a variable number of points
// joined by bendable segments. It owns one DraggablePoint per point, one
// bend handle per segment and, when randomness is shown, one marker per
// point; it keeps the normalised values, keeps the points in order while they
// are dragged, adds a point on a click, removes one on a right click, bends
// segments along the exponential curve of EnvelopeCurve and builds the
// outline it draws. The concrete editor reads and writes its model through
// the hooks. Message thread only.
//
// Other names of the same operations, for readers coming from the older
// editors: GetActivePointCount = GetModelPointCount, GetPointXValue /
// GetPointYValue = GetModelPointX / Y, GetSegmentTension = GetModelSegmentBend,
// GetRandomXValue / Y = GetModelPointRandomX / Y; XPixelToValue / YPixelToValue
// = PixelToPointX / Y, XValueToPixel / YValueToPixel = PointXToPixel / YToPixel;
// SendPointValues = SendPointToModel, SendPointCount = SendPointCountToModel,
// SendTension = SendSegmentToModel, SendRandomness = SendPointRandomnessToModel,
// SendAddedPoint / SendRemovedPoint = OnPointAdded / OnPointRemoved,
// SendAllFrom = SendAllToModel; Refresh = RebuildPoints, SetEditedPoint =
// SetActivePoint, GetEditedPoint = GetActivePointIndex, ConstrainX =
// ConstrainPointX, UpdateTensionFromSegment = StoreSegmentBend,
// UpdatePointComponent(sFrom) = UpdatePointPosition(sFrom), RebuildPath =
// UpdatePath, EmitPointMoved = NotifyPointMoved, SetShowRandom =
// ShowRandomness, GetSegmentWidth / Height = GetSegmentHandleWidth / Height;
// UpdateSegment = PlaceSegmentHandle, CommitSegmentTension = the older
// UpdateSegment; InitFromXML = ReadAttributes; EnvelopeListener::OnPointAdded /
// OnPointRemoving / OnPointMoved = OnEnvelopePointAdded /
// CanRemoveEnvelopePoint / OnEnvelopePointMoved; DrawEnvelope is the drawing
// routine of DrawContent; GetDraggablePoint = GetPointComponent.
class IMultiPointEnvelopeEditor : public DeclarativeUI::SmartComponent,
                                  public DraggablePoint::Owner,
                                  public IMouseBoundsScrollComp
{
public:
    // The bend handle of segment k (between points k and k + 1), dragged up
    // and down to bend it.
    class BendableSegment : public DeclarativeUI::SmartComponent
    {
    public:
        BendableSegment(const std::string& name, IMultiPointEnvelopeEditor* editor, int index);
        void SetBend(float bend);
        float GetBend() const { return mBend; }
        int GetIndex() const { return mIndex; }

        void mouseEnter(const juce::MouseEvent& event) override;
        void mouseExit(const juce::MouseEvent& event) override;
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void mouseDoubleClick(const juce::MouseEvent& event) override;
        void DrawContent(juce::Graphics& g) override;

    protected:
        IMultiPointEnvelopeEditor* mEditor;
        int mIndex;
        float mBend = 0.0f;
        float mLastDragDistance = 0.0f;
    };

    // Told of insertions, removals (which it may refuse) and placements.
    class EnvelopeListener
    {
    public:
        virtual ~EnvelopeListener() = default;
        virtual void OnPointAdded(int /*index*/) {}
        virtual bool OnPointRemoving(int /*index*/) { return true; }
        virtual void OnPointMoved(DraggablePoint* /*point*/, int /*index*/) {}
    };

    static constexpr int kPointReferenceSize = 26;
    static constexpr float kStraightBend = 0.0001f;

    explicit IMultiPointEnvelopeEditor(const std::string& name);
    ~IMultiPointEnvelopeEditor() override;

    // The model, implemented by the concrete editor.
    virtual int GetActivePointCount() = 0;
    virtual float GetPointXValue(int i) = 0;
    virtual float GetPointYValue(int i) = 0;
    virtual float GetSegmentTension(int k) = 0;
    virtual float GetRandomXValue(int /*i*/) { return 0.0f; }
    virtual float GetRandomYValue(int /*i*/) { return 0.0f; }
    virtual float XPixelToValue(int x, int previousIndex) = 0;
    virtual float YPixelToValue(int y) = 0;
    virtual int XValueToPixel(int i) = 0;
    virtual int YValueToPixel(int i) = 0;
    virtual void SendPointValues(int i) = 0;
    virtual void SendPointCount() = 0;
    virtual void SendTension(int k) = 0;
    virtual void SendRandomness(int /*i*/) {}
    virtual void SendAddedPoint(int /*i*/) {}
    virtual void SendRemovedPoint(int /*i*/) {}
    virtual bool CanRemoveLastPoint(int /*i*/, bool /*notify*/) { return false; }

    // DraggablePoint::Owner
    void PointDragged(DraggablePoint* point, int i, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint* point, int i, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint* point, int i, juce::Point<int> centre,
                       const juce::MouseEvent& event) override;
    void PointEntered(DraggablePoint* point, int i, const juce::MouseEvent& event) override;
    void PointExited(DraggablePoint* point, int i, const juce::MouseEvent& event) override;
    void PointDoubleClicked(DraggablePoint* point, int i, const juce::MouseEvent& event) override;

    // Handle i for 0 < i < count, else null (the first point never scrolls).
    DraggablePoint* GetDraggablePoint(int i) override;

    virtual int AddPoint(int x, int y, bool notify, float tensionBefore, float tensionAfter);
    virtual void RemovePoint(int i, bool notify);
    virtual void MovePoint(int x, int y, int i, bool send, bool push);
    // Rebuilds every child from the model; the count is kept within
    // [min points, max points].
    virtual void Refresh(bool sendLastPoint);
    virtual void SetBipolar(bool bipolar);
    // Reads the attributes of the element (the parameter attributes are the
    // concrete editor's).
    virtual void InitFromXML(const DeclarativeUI::XmlNode* node, const DeclarativeUI::SShared& shared);
    virtual void SetNumberOfPoints(int n);
    virtual void SetEditedPoint(int i, bool send = false);
    virtual std::unique_ptr<BendableSegment> CreateSegment(const std::string& name, int k);
    virtual int ConstrainX(int i, int x, bool push);
    virtual void UpdateTensionFromSegment(int k);
    virtual void UpdatePointComponent(int i);
    virtual void RebuildPath();
    virtual void EmitPointMoved(int i);
    virtual void SendAllFrom(int first);

    void UpdateSegment(int k);
    void CommitSegmentTension(int k);
    void UpdatePointComponentsFrom(int i);
    void SetPointsVisible(bool visible);
    bool ArePointsVisible() const { return mPointsVisible; }
    void SetShowRandom(bool show);
    bool IsShowingRandom() const { return mShowRandom; }
    void SetSegmentColour(juce::Colour colour) { mSegmentColour = colour; }
    juce::Colour GetSegmentColour() const { return mSegmentColour; }
    void SetMinPoints(int n) { mMinPoints = n; }
    int GetMinPoints() const { return mMinPoints; }
    void SetMaxPoints(int n);
    int GetMaxPoints() const { return mMaxPoints; }
    void SetMaxTension(float tension) { mMaxTension = tension; }
    float GetMaxTension() const { return mMaxTension; }
    void SetConstrainedLastPoint(bool on) { mConstrainedLastPoint = on; }
    bool IsSetValueOnMouseUp() const { return mSetValueOnMouseUp; }
    bool IsBipolar() const { return mBipolar; }
    int GetEditedPoint() const { return mEditedPoint; }
    int GetCount() const { return mCount; }
    void AddEnvelopeListener(EnvelopeListener* listener);
    void RemoveEnvelopeListener(EnvelopeListener* listener);

    juce::Point<int> GetPointCentre(int i) const;
    int GetPointTop(int i) const;
    float GetSegmentBend(int k) const;
    int GetSegmentIndexAt(int x) const;
    int GetNearestPointIndex(int x) const;
    int GetSegmentWidth();
    int GetSegmentHeight();
    // Handle size P and its half.
    int GetPointSize();
    float GetXValue(int i) const { return Value(mX, i); }
    float GetYValue(int i) const { return Value(mY, i); }
    float GetTension(int k) const { return Value(mTensions, k); }
    float GetRandomX(int i) const { return Value(mRandomX, i); }
    float GetRandomY(int i) const { return Value(mRandomY, i); }
    const juce::Path& GetPath() const { return mPath; }
    BendableSegment* GetSegment(int k) const;
    DraggablePoint* GetPoint(int i) const;
    RandomnessMarker* GetMarker(int i) const;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;

protected:
    void DrawEnvelope(juce::Graphics& g);
    static float Value(const std::vector<float>& values, int i)
    {
        return i >= 0 && i < static_cast<int>(values.size()) ? values[static_cast<size_t>(i)] : 0.0f;
    }
    void LogOutOfBounds(int k) const;
    void SizeChildren();
    std::unique_ptr<RandomnessMarker> MakeMarker(int i);
    void AddSegmentHandle(int k);
    // Appends handle i (and its marker with show random) at the end of the lists.
    void AppendPointHandle(int i, juce::Point<int> centre);
    int BaseLine();

    std::vector<EnvelopeListener*> mListeners;
    float mMaxTension = 10.0f;
    int mReferenceHeight = 0;
    int mMinPoints = 2;
    int mMaxPoints = 2;
    float mWidgetsScale = 1.0f;
    bool mFillBottom = true;
    bool mShowRandom = false;
    bool mRemovalArmed = false;
    std::vector<float> mX;
    std::vector<float> mY;
    std::vector<float> mRandomX;
    std::vector<float> mRandomY;
    std::vector<float> mTensions;
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    std::vector<std::unique_ptr<RandomnessMarker>> mMarkers;
    std::vector<std::unique_ptr<BendableSegment>> mSegments;
    int mCount = 0;
    int mClickDraggedPoint = -1;
    int mEditedPoint = 0;
    int mRememberedPoint = 0;
    bool mConstrainedLastPoint = true;
    juce::Colour mSegmentColour = juce::Colours::transparentBlack;
    float mFillAlpha = 0.3f;
    bool mDrawGlow = true;
    bool mDrawAlpha = true;
    bool mPrettyAlpha = false;
    bool mPointsVisible = true;
    bool mBipolar = false;
    bool mSetValueOnMouseUp = false;
    juce::Path mPath;
    boost::signals2::signal<void(int)> mPointMovedSignal;
};

} // namespace Vantrel::JuceVantrelLib
