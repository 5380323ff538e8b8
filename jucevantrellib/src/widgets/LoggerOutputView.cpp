#include "widgets/LoggerOutputView.h"

#include "jucevantrellib/widgets/logic/WidgetTexts.h"

namespace Vantrel::JuceVantrelLib
{

namespace
{
// Token types in level order, with their colours.
constexpr const char* kLevelNames[] = {"debug", "info", "notice", "warning", "error", "except", "assert"};
constexpr juce::uint32 kLevelColours[] = {0xff0000ffu, 0xff000000u, 0xff000000u, 0xffffa500u,
                                          0xffff0000u, 0xff800080u, 0xffff0000u};

CLog& Logger()
{
    return *CSingleton<CLog>::GetInstance();
}
} // namespace

int LoggerOutputView::CodeTok::readNextToken(juce::CodeDocument::Iterator& source)
{
    std::string line;
    while (!source.isEOF())
    {
        const juce::juce_wchar c = source.peekNextChar();
        if (c == '\n')
        {
            break;
        }
        source.skip();
        // Level names are ASCII; other characters only need to stay apart.
        line.push_back(c < 128 ? static_cast<char>(c) : ' ');
    }
    mLastLevel = Widgets::LogLineLevel(line, mLastLevel);
    if (!source.isEOF())
    {
        source.skip();
    }
    return mLastLevel;
}

juce::CodeEditorComponent::ColourScheme LoggerOutputView::CodeTok::getDefaultColourScheme()
{
    juce::CodeEditorComponent::ColourScheme scheme;
    for (size_t i = 0; i < std::size(kLevelNames); ++i)
    {
        scheme.set(kLevelNames[i], juce::Colour(kLevelColours[i]));
    }
    return scheme;
}

LoggerOutputView* LoggerOutputView::Create(const DeclarativeUI::XmlNode*, const std::string& name,
                                           DeclarativeUI::SShared&)
{
    auto view = std::make_unique<LoggerOutputView>(name);
    Logger().SetOutput(view.get());
    return view.release();
}

LoggerOutputView::LoggerOutputView(const std::string& name) : SmartComponent(name)
{
    mEditor = std::make_unique<juce::CodeEditorComponent>(mDocument, &mTokeniser);
    mEditor->setReadOnly(true);
    // The level colours (black for info and notice) need a light page, whatever
    // the look and feel of the editor around it.
    mEditor->setColour(juce::CodeEditorComponent::backgroundColourId, juce::Colour(0xFFECE8E0u));
    mEditor->setColour(juce::CodeEditorComponent::defaultTextColourId, juce::Colours::black);
    mEditor->setColour(juce::CodeEditorComponent::lineNumberBackgroundId, juce::Colour(0xFFDAD5CBu));
    mEditor->setColour(juce::CodeEditorComponent::lineNumberTextId, juce::Colour(0xFF6A665F));
    mEditor->setColour(juce::CodeEditorComponent::highlightColourId, juce::Colour(0x40E0A040u));
    addAndMakeVisible(*mEditor);
    startTimer(kDrainIntervalMs);
}

LoggerOutputView::~LoggerOutputView()
{
    // Waits for a Write still running on another thread.
    Logger().ClearOutputIf(this);
    stopTimer();
    removeChildComponent(mEditor.get());
}

void LoggerOutputView::Write(const std::string& line)
{
    mRing.Write(line);
}

void LoggerOutputView::LayoutChildren()
{
    mEditor->setBounds(0, 0, getWidth(), getHeight());
}

int LoggerOutputView::GetLineCount() const
{
    const int lines = mDocument.getNumLines();
    if (lines > 0 && mDocument.getLine(lines - 1).isEmpty())
    {
        return lines - 1;
    }
    return lines;
}

void LoggerOutputView::DrainNow()
{
    juce::String text;
    mRing.Drain(
        [&text](std::string_view line)
        {
            // Any bytes from any thread: made valid before the toolkit sees them.
            const std::string valid = Widgets::MakeDisplayText(line, 4 * Widgets::LogLineRing::kSlotBytes);
            text += juce::String::fromUTF8(valid.data(), static_cast<int>(valid.size()));
            if (!text.endsWithChar('\n'))
            {
                text += "\n";
            }
        });
    if (const uint64_t dropped = mRing.TakeDropped(); dropped > 0)
    {
        text += "[" + juce::String(static_cast<juce::int64>(dropped)) + " log lines dropped]\n";
    }
    if (text.isEmpty())
    {
        return;
    }
    // At the end, not at the caret: a selection of the user is never replaced.
    mDocument.insertText(mDocument.getNumCharacters(), text);
    const int excess = GetLineCount() - kMaxLines;
    if (excess > 0)
    {
        const juce::CodeDocument::Position start(mDocument, 0, 0);
        const juce::CodeDocument::Position end(mDocument, excess, 0);
        mDocument.deleteSection(start, end);
    }
    // The log is not edited: no undo history to grow with it.
    mDocument.clearUndoHistory();
}

} // namespace Vantrel::JuceVantrelLib
