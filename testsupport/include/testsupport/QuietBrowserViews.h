#pragma once

// Header only: the includer builds against the preset library's headers.
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::TestSupport
{

// A browser window that shows nothing, answering the given manager (none by
// default); fakes override what they record.
class QuietBrowserView : public JuceVantrelLib::IPresetBrowserView
{
public:
    void UpdateCategoryCombobox() override {}
    void RefreshResultCount() override {}
    void SelectResultRow(int32_t, bool) override {}
    void RefreshResultList(bool) override {}
    void ClearSearchFields() override {}
    void SetHintText(const std::string&) override {}
    void SetHintVisible(bool) override {}
    std::string GetBrowserInstallHint() const override { return {}; }
    void EmitCategorySignal(int32_t) override {}
    void ScrollResultListToRow(int32_t) override {}
    JuceVantrelLib::IPresetManager* GetPresetManager() const override { return mManager; }

    JuceVantrelLib::IPresetManager* mManager = nullptr;
};

// A preset toolbar with no popup open, recording the messages and the load
// results it is given.
class RecordingToolbar : public JuceVantrelLib::IPresetToolbarView
{
public:
    bool IsPopupShowing() const override { return false; }
    void ShowLoadResult(int32_t result) override { mLoadResults.push_back(result); }
    void RefreshAfterPresetLoad() override {}
    void ShowMessage(const std::string& title, const std::string& message) override
    {
        mMessages.push_back(title + " | " + message);
    }

    std::vector<std::string> mMessages;
    std::vector<int32_t> mLoadResults;
};

} // namespace Vantrel::TestSupport
