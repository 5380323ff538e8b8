#pragma once

#include "WidgetModels/MsegCells.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/widgets/IMultiPointEnvelopeEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The palette of three shape buttons (its children named after it with
// "_Shape0" to "_Shape2") that the shape drawer opens beside the mouse. It
// remembers the last clicked shape and fades in while the mouse is over it.
// Message thread only.
class MsegShapeTool : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::ISmartComponentListener,
                      public juce::Timer
{
public:
    static constexpr int kShapeCount = 3;
    static constexpr float kRestAlpha = 0.2f;
    static constexpr int kFadeSteps = 10;
    static constexpr int kTimerMs = 20;

    explicit MsegShapeTool(const std::string& name);
    ~MsegShapeTool() override;

    // The builder of "msegshapetool".
    static MsegShapeTool* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                 DeclarativeUI::SShared& shared);

    int GetSelectedShape() const { return mSelectedShape; }
    const std::vector<DeclarativeUI::SmartComponent*>& GetButtons() const { return mButtons; }
    bool IsFading() const { return isTimerRunning(); }
    bool IsInside() const { return mInside; }

    // One fade step, as the timer runs it.
    void timerCallback() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void OpenComponent(const std::string& argument) override;
    void CloseComponent(const std::string& argument) override;

private:
    void StartFade(float to, float from);
    void Entered();
    void Left(const juce::MouseEvent& event);

    std::vector<DeclarativeUI::SmartComponent*> mButtons;
    int mSelectedShape = 0;
    bool mInside = false;
    float mFadeTarget = kRestAlpha;
    float mFadeStart = kRestAlpha;
    float mFadeStep = 0.0f;
};

// A container laid over a multi-point envelope editor (its child) that lets
// the user draw the envelope cell by cell: with Shift held the editor lets
// the clicks through, a left drag writes four points per grid cell in the
// chosen shape at the mouse height, a right drag selects a range whose points
// go on release. Message thread only.
class MsegShapeDrawer : public DeclarativeUI::SmartComponent,
                        public IMultiPointEnvelopeEditor::EnvelopeListener,
                        public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr int kCellPoints = 4;

    MsegShapeDrawer(const std::string& name, int gridSize, const std::string& editorName,
                    const std::string& toolName);
    ~MsegShapeDrawer() override;

    // The builder of "msegshapedrawer"; a grid size under 1 throws.
    static MsegShapeDrawer* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared);

    IMultiPointEnvelopeEditor* GetEditor() const { return mEditor; }
    MsegShapeTool* GetTool() const { return mTool; }
    int GetGridSize() const { return mGridSize; }
    int GetCurrentCell() const { return mCurrentCell; }
    const std::vector<int>& GetCellPoints() const { return mCellPoints; }
    const std::vector<WidgetModels::SMsegPoint>& GetPointCentres() const { return mCentres; }
    juce::Rectangle<int> GetSelection() const { return mSelection; }
    bool IsShowingEraser() const { return mShowingEraser; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void OnPointAdded(int index) override;
    bool OnPointRemoving(int index) override;
    void OnPointMoved(DraggablePoint* point, int index) override;

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;
    void UpdateAfterChildrenLoading() override;
    void DrawOverChildren(juce::Graphics& g) override;

private:
    bool Ready() const { return mEditor != nullptr && mTool != nullptr; }
    WidgetModels::SMsegPoint CentreOf(int index) const;
    bool Contains(juce::Point<int> position) const;
    void LetEditorTakeClicks(bool take);
    void CloseTool();
    void ShowCursor(bool eraser);
    // The points of the cell's range, from the mirrored centres.
    std::vector<int> ListCell(int left, int right) const;
    // Sets up the cell's four points; false when the editor cannot take them.
    bool SetUpCell(const WidgetModels::SMsegCell& cell);
    std::vector<float> Bends() const;

    MsegShapeTool* mTool = nullptr;
    IMultiPointEnvelopeEditor* mEditor = nullptr;
    juce::MouseCursor mPenCursor;
    juce::MouseCursor mEraserCursor;
    int mGridSize;
    std::string mEditorName;
    std::string mToolName;
    std::vector<WidgetModels::SMsegPoint> mCentres;
    int mCurrentCell = -1;
    std::vector<int> mCellPoints;
    juce::Rectangle<int> mSelection;
    int mDownX = 0;
    bool mShowingEraser = false;
};

} // namespace Vantrel::JuceVantrelLib
