#pragma once

// Header only: the includer builds against the preset library's headers.
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include <cstdint>
#include <string>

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

} // namespace Vantrel::TestSupport
