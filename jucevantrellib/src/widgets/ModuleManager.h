#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// "modulemanager": a row of positions, one per bound parameter, each showing
// the module (child) its parameter selects; a module stands in one position
// only, the other position falling back to the empty index. Every change of
// a module's visibility is announced by "ModuleChanged" (module, shown).
class ModuleManager : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    using ModuleSignal = boost::signals2::signal<void(int, int)>;

    // Throws CException with fewer than two parameters.
    ModuleManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<uint32_t>& paramIds, int emptyIndex);
    static ModuleManager* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                 DeclarativeUI::SShared& shared);

    // Throws CException with fewer than two modules.
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(SmartComponent* root) override;
    void UpdateViewFromModel(uint32_t paramId) override;

    const std::vector<SmartComponent*>& GetModules() const { return mModules; }
    int GetEmptyIndex() const { return mEmptyIndex; }

private:
    int IndexOf(uint32_t id);
    bool InUse(int module);

    int mEmptyIndex = 0;
    float mPositionShare = 0.0f;
    std::vector<uint32_t> mParams;
    std::vector<SmartComponent*> mModules;
    std::vector<int> mModuleOfPosition;
    ModuleSignal mModuleChanged;
};

} // namespace Vantrel::JuceVantrelLib
