/*
 * Both browse calls append their arguments to one record and then take the oldest queued answer,
 * so questions and answers pair up in order. A call never waits, so an answer has to be queued
 * before the code that asks for it runs. The destructor installs null rather than the picker that
 * was there before: after an inner picker goes, an outer one must be installed again by hand.
 */
#pragma once

#include "jucevantrellib/DeclarativeUI/IFilePicker.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// A file picker that installs itself while it lives, records what it was
// asked and answers from a queue (none: cancelled).
class ScriptedFilePicker : public Vantrel::JuceVantrelLib::DeclarativeUI::IFilePicker
{
public:
    struct SAsk
    {
        bool save = false;
        std::string title;
        std::string start;
        std::string patterns;
        bool warnOverwrite = false;
    };

    ScriptedFilePicker() { Install(this); }
    ~ScriptedFilePicker() override { Install(nullptr); }
    ScriptedFilePicker(const ScriptedFilePicker&) = delete;
    ScriptedFilePicker& operator=(const ScriptedFilePicker&) = delete;

    void Answer(std::optional<std::string> path) { mAnswers.push_back(std::move(path)); }

    std::optional<std::string> BrowseToOpen(const std::string& title, const std::string& start,
                                            const std::string& patterns) override
    {
        // Opening has no overwrite warning, so that field is recorded as false.
        mAsked.push_back({false, title, start, patterns, false});
        return Next();
    }
    std::optional<std::string> BrowseToSave(const std::string& title, const std::string& start,
                                            const std::string& patterns, bool warnOverwrite) override
    {
        mAsked.push_back({true, title, start, patterns, warnOverwrite});
        return Next();
    }

    std::vector<SAsk> mAsked;

private:
    std::optional<std::string> Next()
    {
        if (mAnswers.empty())
        {
            // A queued nullopt gives the same result, and can place a cancel ahead of a later
            // path.
            return std::nullopt;
        }
        std::optional<std::string> answer = mAnswers.front();
        mAnswers.pop_front();
        return answer;
    }
    std::deque<std::optional<std::string>> mAnswers;
};
