#pragma once

#include "WidgetModels/SyncedRulerMaths.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "widgets/TimeRuler.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The element "syncedtimeruler": a time ruler that counts musical steps of a
// resolution (steps per bar), labelled bar, bar.beat or bar.beat.step, with
// ticks and grid lines whose density follows the zoom.
class SyncedTimeRuler : public TimeRuler
{
public:
    // Chooses the plain, syncable or controlled ruler; throws CException for
    // missing attributes and unsupported resolutions.
    static SyncedTimeRuler* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared);

    SyncedTimeRuler(const std::string& name, int32_t rulerHeight, int32_t resolution, int32_t length,
                    float defaultZoom);

    std::string GetStepLabel(int32_t step) const { return WidgetModels::StepLabel(step, mResolution); }
    void UpdateLabelVisibility();

    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;

    int32_t GetResolution() const { return mResolution; }
    int32_t GetLength() const { return mLength; }
    const WidgetModels::SSyncedVisibility& GetVisibility() const { return mVisibility; }

protected:
    int32_t mResolution;
    int32_t mLength;
    WidgetModels::SSyncedVisibility mVisibility;
};

// Bound to a list of parameters; the first one switches between the musical
// and the plain numeric drawing.
class SyncableTimeRuler : public SyncedTimeRuler, public DeclarativeUI::IViewControlled
{
public:
    SyncableTimeRuler(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<uint32_t>& paramIds, int32_t rulerHeight, int32_t resolution,
                      float defaultZoom, int32_t length);

    void DrawContent(juce::Graphics& g) override;
    void UpdateViewFromModel(uint32_t paramId) override;
    bool IsSynced() const { return mSynced; }

private:
    std::vector<uint32_t> mIds;
    bool mSynced = false;
};

// Bound to one discrete parameter whose index chooses the resolution
// (32, 24, 16, 12, 8, 6, 4); "length" counts thirty-second steps.
class SyncedTimeRulerControlled : public SyncedTimeRuler, public DeclarativeUI::IViewControlled
{
public:
    SyncedTimeRulerControlled(const std::string& name,
                              DeclarativeUI::IParameterControllerGenerator* generator, uint32_t paramId,
                              int32_t rulerHeight, int32_t length, float defaultZoom);

    void UpdateViewFromModel(uint32_t paramId) override;
};

} // namespace Vantrel::JuceVantrelLib
