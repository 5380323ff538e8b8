#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <deque>
#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// The older slot views' free-form curve: handles placed by their top-left
// corner and joined by straight lines, a glowing stroke and a gradient fill.
// A left click on an empty spot adds a handle, a handle moves only between
// its neighbours, a right click removes one other than the two ends.
// Message thread only.
class DeprecatedBasicCurveEditor : public DeclarativeUI::SmartComponent
{
public:
    static constexpr int kDefaultPointImageWidth = 40;
    static constexpr size_t kDefaultMaxPoints = 32;

    // One handle: carries the editor's handle images and reports presses and
    // drags to it.
    class DeprecatedBasicPoint : public DeclarativeUI::SmartComponent
    {
    public:
        DeprecatedBasicPoint(const std::string& name, DeprecatedBasicCurveEditor* owner, int index);

        void mouseEnter(const juce::MouseEvent& event) override;
        void mouseExit(const juce::MouseEvent& event) override;
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void DrawContent(juce::Graphics& g) override;

        int GetIndex() const { return mIndex; }
        void SetIndex(int index) { mIndex = index; }
        bool IsPressed() const { return mPressed; }

    private:
        int mDragStartX = 0;
        int mDragStartY = 0;
        bool mPressed = false;
        DeprecatedBasicCurveEditor* mOwner;
        int mIndex;
    };

    DeprecatedBasicCurveEditor(const std::string& name, bool seqXAxis, bool firstXFixed, bool lastXFixed,
                               int gap);
    ~DeprecatedBasicCurveEditor() override;

    // Reads "seqxaxisconstraint", "firstxaxisfixed", "lastxaxisfixed" and
    // "gap-size" from the node itself.
    static DeprecatedBasicCurveEditor* Create(const DeclarativeUI::XmlNode* node, const std::string& name);

    // Top-left corner of a handle, limits applied.
    virtual void PointMoved(int index, juce::Point<int> position);
    virtual void PointClicked(int index, const juce::MouseEvent& event);
    // x from the left, y from the top, both 0..1; the maximum is not checked.
    virtual void AddPoint(float x, float y);
    virtual void RemovePoint(int index);
    virtual void UpdatePath();
    // The default diagonal: bottom left to top right.
    virtual void ResetPoints();

    void SetPointPosition(unsigned index, int x, int y);
    void UpdatePointPositions();

    bool IsSequentialXConstraint() const { return mSeqXAxis; }
    bool IsModified() const { return mModified; }
    void SetModified(bool modified) { mModified = modified; }
    size_t GetPointCount() const { return mPoints.size(); }
    DeprecatedBasicPoint* GetPoint(size_t index) const
    {
        return index < mPoints.size() ? mPoints[index].get() : nullptr;
    }
    int GetPointImageWidth() const { return mPointImageWidth; }
    int GetReferenceHeight() const { return mReferenceHeight; }
    // Handle size at the current height.
    int PointSize() const;
    size_t GetMaxPoints() const { return mMaxPoints; }
    const juce::Path& GetCurvePath() const { return mCurvePath; }
    const juce::Path& GetFillPath() const { return mFillPath; }

    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;

protected:
    void ClearPoints();
    void SetMaxPoints(size_t count) { mMaxPoints = count; }
    juce::Point<int> Centre(size_t index) const;

private:
    void Renumber();

    bool mSeqXAxis;
    bool mFirstXFixed;
    bool mLastXFixed;
    juce::Path mCurvePath;
    juce::Path mFillPath;
    int mReferenceHeight = 0;
    int mPointImageWidth = kDefaultPointImageWidth;
    juce::Rectangle<int> mReferenceBounds;
    int mGap;
    bool mModified = true;
    std::deque<std::unique_ptr<DeprecatedBasicPoint>> mPoints;
    size_t mMaxPoints = kDefaultMaxPoints;
};

} // namespace Vantrel::JuceVantrelLib
