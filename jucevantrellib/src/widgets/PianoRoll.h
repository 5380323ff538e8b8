#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/WidgetModels/PianoRollModel.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// "pianoroll": the step sequencer's grid of rows and steps. The notes live in
// three data parameters (lengths, parameter 1, parameter 2) that the widget
// reads when they change and rewrites whole when a gesture ends; further
// parameters drive the playback cursor, the track lengths and the on and
// running states. The grid and its editing are PianoRollModel's.
class PianoRoll : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum ERole : size_t
    {
        kIsRunning = 0,
        kCurrentStep = 1,
        kPositionInStep = 2,
        kSequencerState = 3,
        kParam1State = 4,
        kParam2State = 5,
        kTrackLength = 6,
        kPolyrhythm = 7,
        kOnOff = 8,
        kRoleCount = 9,
    };

    struct SOptions
    {
        bool mEdit = false;
    };

    using Grid = WidgetModels::EPianoRollGrid;
    using EditMode = WidgetModels::EPianoRollEditMode;

    static const std::vector<std::string>& RoleNames();

    // Throws CException for unbound mandatory roles and blocks of the wrong size.
    PianoRoll(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
              const std::vector<uint32_t>& paramIds, const std::vector<std::string>& paramTitles, int rows,
              int steps, const SOptions& options);

    static PianoRoll* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                             DeclarativeUI::SShared& shared);

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override {}
    void DrawContent(juce::Graphics& g) override;
    void OpenComponent(const std::string& argument) override;
    void UpdateViewFromModel(uint32_t paramId) override;

    void UpdatePositionText();
    void SendGridToParams();

    WidgetModels::PianoRollModel& Model() { return mModel; }
    const WidgetModels::PianoRollModel& Model() const { return mModel; }

    // The colours, in the order of the description's attributes.
    juce::Colour mBgDark{0xFF4C4C4Cu};
    juce::Colour mBgLight{0xFF545454u};
    juce::Colour mInactive{0xFF404040u};
    juce::Colour mLines{0xFF404040u};
    juce::Colour mSteps{0xFF202020u};
    juce::Colour mEditedNote{0xFFFFFFFFu};
    juce::Colour mTrackEnd{0xFFFFFFFFu};
    juce::Colour mPlayback{0xFFFF4040u};

private:
    bool IsBound(size_t role) const { return GetRoleParamId(role) != kInvalidId; }
    IParameterController& Role(size_t role);
    void SendGrid(size_t role, Grid grid);
    // Logs a block of another size than the array's; false then.
    bool CheckBlock(size_t role, WidgetModels::EPianoRollBlock result, size_t received, size_t expected);
    void DrawNote(juce::Graphics& g, float x, float y, float length, const std::string& text,
                  juce::Justification justification, float opacity);
    // The text of a note's parameter-1 value; false when the note is not painted.
    bool NoteText(float value, std::string& text, juce::Justification& justification);
    void SetCurrentNoteValue(Grid grid, float value);
    void SetRowValue(int row, float value);

    WidgetModels::PianoRollModel mModel;
    boost::signals2::signal<void(int)> mEditedNoteOn;
    boost::signals2::signal<void(double)> mEditedLength;
    boost::signals2::signal<void(double)> mEditedParam1;
    boost::signals2::signal<void(double)> mEditedParam2;
    boost::signals2::signal<void(std::string)> mEditedStepInfo;
    boost::signals2::signal<void(int)> mCurrentStepChanged;
};

} // namespace Vantrel::JuceVantrelLib
