#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/widgets/logic/LogLineRing.h"

#include "basictools/logger/CLog.h"

#include <juce_events/juce_events.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// The program's log while it is written, each line coloured by its level.
// While it exists it is the logger's sink: a logging thread only copies its
// line into a lock-free ring (so it never waits for the message thread), and
// a message-thread timer appends the lines at the end of the document, which
// keeps the newest kMaxLines lines.
class LoggerOutputView : public DeclarativeUI::SmartComponent, public CLog::Output, private juce::Timer
{
public:
    static constexpr int kDrainIntervalMs = 50;
    static constexpr int kMaxLines = 5000;

    // The log levels as token types, each line one token.
    class CodeTok : public juce::CodeTokeniser
    {
    public:
        int readNextToken(juce::CodeDocument::Iterator& source) override;
        juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;

    private:
        int mLastLevel = 0;
    };

    // Creates the view of "logger_output" and makes it the logger's sink.
    static LoggerOutputView* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared);

    explicit LoggerOutputView(const std::string& name);
    // Leaves the sink alone when another view has become it since.
    ~LoggerOutputView() override;

    // Any thread; never blocks.
    void Write(const std::string& line) override;
    void LayoutChildren() override;

    // What the timer does: the waiting lines (and a notice of lines lost)
    // appended at the end of the document, then the oldest lines removed.
    void DrainNow();
    juce::CodeDocument& GetDocument() { return mDocument; }
    juce::CodeEditorComponent& GetEditor() { return *mEditor; }
    // Text lines of the document (a final empty line not counted).
    int GetLineCount() const;

private:
    void timerCallback() override { DrainNow(); }

    Widgets::LogLineRing mRing;
    CodeTok mTokeniser;
    juce::CodeDocument mDocument;
    std::unique_ptr<juce::CodeEditorComponent> mEditor;
};

} // namespace Vantrel::JuceVantrelLib
