#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/widgets/DraggablePoint.h"

#include <deque>
#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// A curve drawn as a chain of handles joined by straight lines, with a
// gradient fill under it: a left press on an empty spot adds a point there
// and drags it, a point moves only between its neighbours, a right press
// removes a point other than the two ends. Bound to no parameter; the
// velocity curve editor builds on it. Message thread only.
class BasicCurveEditor : public DeclarativeUI::SmartComponent, public DraggablePoint::Owner
{
public:
    static constexpr int kPointReferenceSize = 26;
    static constexpr int kDefaultPointSize = 50;

    BasicCurveEditor(const std::string& name, bool seqXAxis, bool firstXFixed, bool lastXFixed, int gapSize);
    ~BasicCurveEditor() override;

    // The builder of "basiccurveeditor".
    static BasicCurveEditor* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared);

    // DraggablePoint::Owner
    void PointDragged(DraggablePoint* point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint* point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;

    // Adds a point centred on (x, y); returns its position. The path is not rebuilt.
    virtual int AddPoint(float x, float y);
    virtual void RemovePoint(int index);
    virtual void UpdatePath();
    // The two end points only: bottom left and top right.
    virtual void ResetPoints();
    // Places one point between its neighbours and inside the height.
    void SetPointPosition(unsigned index, int x, int y);

    size_t GetPointCount() const { return mPoints.size(); }
    DraggablePoint* GetPoint(size_t index) const
    {
        return index < mPoints.size() ? mPoints[index].get() : nullptr;
    }
    juce::Point<int> GetPointCentre(size_t index) const;
    const juce::Path& GetLinePath() const { return mLinePath; }
    const juce::Path& GetFillPath() const { return mFillPath; }
    size_t GetMaxPoints() const { return mMaxPoints; }
    void SetHoverImagePath(const std::string& path) { mHoverImagePath = path; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;

protected:
    void ReplaceAllPoints();
    // Deletes every point.
    void ClearPoints();
    // Moves a point's centre there, without limits.
    void PlaceCentre(DraggablePoint& point, int x, int y);
    int GetBasePointSize() const { return mBasePointSize; }
    void Renumber();
    void SetMaxPoints(size_t count) { mMaxPoints = count; }
    int GetReferenceHeight() const { return mReferenceHeight; }

private:
    bool mSeqXAxis;
    bool mFirstXFixed;
    bool mLastXFixed;
    juce::Path mLinePath;
    juce::Path mFillPath;
    int mReferenceHeight = 0;
    int mBasePointSize = 0;
    juce::Rectangle<int> mLastLayoutBounds;
    int mGapSize;
    int mDraggedIndex = -1;
    std::deque<std::unique_ptr<DraggablePoint>> mPoints;
    size_t mMaxPoints = 32;
    std::string mHoverImagePath;
};

} // namespace Vantrel::JuceVantrelLib
