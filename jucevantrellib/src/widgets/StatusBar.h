#pragma once

#include "widgets/IStatusBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Vantrel::JuceVantrelLib
{

// A horizontal progress bar with a text, recreated for every new value and
// removed when hidden.
class StatusBar : public IStatusBar
{
public:
    explicit StatusBar(const std::string& name) : IStatusBar(name) {}
    ~StatusBar() override;

    // "statusbar": a StatusBarControlled when the element names parameters.
    static IStatusBar* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                              DeclarativeUI::SShared& shared);

    void ShowValue(const double* value, bool showPercentage, const std::string& text) override;
    void Hide() override;
    bool IsActive() const override { return mProgressBar != nullptr; }
    juce::ProgressBar* GetProgressBar() const { return mProgressBar.get(); }

private:
    void RemoveProgressBar();

    std::unique_ptr<juce::ProgressBar> mProgressBar;
};

} // namespace Vantrel::JuceVantrelLib
