#pragma once

#include "WidgetModels/CurveTools.h"
#include "widgets/CurveSmallView.h"
#include "widgets/IDrawableComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

struct SCurveEditorAttribute
{
    std::string mColourText;
    juce::Colour mLineColour{0xFFFFFFFFu};
    float mGlowSize = 1.0f;
    float mAlphaValue = 1.0f;
};

// The element "curve-editor": the curve view as a drawing surface. A drag
// draws with the selected tool (slot "SetActive": 0 freehand, 1 line,
// 2 exponential, 3 sine, 4 noise, 5 square, 6 flatten); the shaping tools
// preview their stretch and write it at release. Every finished change is a
// step of an undo history (slots "Undo" and "Redo"); outside changes of the
// curve are steps too. The "Curve" parameter must be the first one bound.
class CurveEditor : public CurveSmallView, public IDrawableComponent
{
public:
    enum ETool
    {
        kFreehand = 0,
        kLine = 1,
        kExponential = 2,
        kSine = 3,
        kNoise = 4,
        kSquare = 5,
        kFlatten = 6,
        kExponentialDone = 7
    };

    static CurveEditor* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared);

    CurveEditor(const std::string& name, const std::vector<uint32_t>& paramIds,
                const std::vector<std::string>& titles, const SCurveEditorAttribute& attribute,
                DeclarativeUI::IParameterControllerGenerator* generator);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(uint32_t paramId) override;

    void BuildPaths();
    void RecordHistory();
    void Undo();
    void Redo();

    int GetTool() const { return mTool; }
    void SetTool(int tool) { mTool = tool; }
    bool IsPreviewActive() const { return mPreviewActive; }
    const std::vector<float>& GetBuffer() const { return mBuffer; }
    const WidgetModels::CurveHistory& GetHistory() const { return mHistory; }
    const juce::Path& GetPreviewPath() const { return mPreviewPath; }
    const juce::Path& GetFillPath() const { return mFillPath; }

private:
    juce::Point<float> ToCurve(juce::Point<float> position) const;
    void ApplyTool(float x, float y);
    void DrawFreehand(float x, float y);
    // The curve is edited on a copy and handed to the parameter whole.
    void HandOver(const std::vector<float>& curve, bool notify);
    int SelectionStart() const;
    int SelectionEnd() const;

    juce::Path mPreviewPath;
    juce::Path mFillPath;
    int mTool = kFreehand;
    juce::Colour mHighlightColour{0xFFFF00FFu};
    bool mPreviewActive = false;
    bool mStrokePending = false;
    bool mHistoryEcho = false;
    juce::Point<float> mLast;
    juce::Point<float> mPress;
    std::vector<float> mBuffer;
    WidgetModels::CurveHistory mHistory;
    WidgetModels::SCurveSelection mSelection;
    int32_t mNoiseState = 0;
    bool mBuilt = false;
    float mGlowSize = 1.0f;
    float mAlphaValue = 1.0f;
};

} // namespace Vantrel::JuceVantrelLib
