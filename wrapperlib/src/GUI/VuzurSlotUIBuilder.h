#pragma once

#include "jucevantrellib/DeclarativeUI/UIBuilder.h"
#include "wrapperlib/VST3/SlotSeams.h"

#include <memory>

namespace Vantrel::WrapperLib
{

class VuzurRootView;

// The edit controller's view of one slot's plug-in UI builder (SlotSeams.h).
class VuzurSlotUIBuilder : public ISlotUIBuilder
{
public:
    VuzurSlotUIBuilder(std::unique_ptr<JuceVantrelLib::DeclarativeUI::UIBuilder> builder,
                       VuzurRootView& root);
    ~VuzurSlotUIBuilder() override;

    JuceVantrelLib::DeclarativeUI::UIBuilder& GetBuilder() { return *mBuilder; }

    void ApplySettings(const SSlotBuilderSettings& settings) override;
    bool BuildUI(const std::string& path, const std::string& name) override;
    ISlotComponent* GetComponent(const std::string& name) override;
    void SetResolution(const std::string& name) override;
    std::string GetCurrentResolution() override;
    // The builder keeps no list of what it made: none are named.
    std::vector<const void*> GetBuiltObjects() override { return {}; }
    void SetRootComponent(ISlotComponent* root) override;
    void AddConstantOverrides(const std::map<std::string, double>& constants) override;
    std::string GetLastBuildError() override;
    // The description's "sample-missing-popup", when it has one.
    void AddSamplesManagerToPopup(ISamplesManagerAction* manager) override;
    void RemoveSamplesManagerFromPopup(ISamplesManagerAction* manager) override;

private:
    std::unique_ptr<JuceVantrelLib::DeclarativeUI::UIBuilder> mBuilder;
    VuzurRootView& mRoot;
};

} // namespace Vantrel::WrapperLib
