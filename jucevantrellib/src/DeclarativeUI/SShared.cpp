/*
 * Sets up the state shared while a UI is built and answers lookups of components and actions by
 * name. The constructor enters the root view under a fixed name, so it can be found like a named
 * component.
 */
#include "jucevantrellib/DeclarativeUI/SShared.h"

#include "basictools/Resources.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

const char* const kLayoutConstantNames[7] = {"PW", "PH", "PXB", "PXE", "PYB", "PYE", "FILL"};

const char* const SShared::kRootViewName = "View Component";

SShared::SShared(int32_t slotIndex, SmartComponent* rootView)
    : mSlotIndex(slotIndex), mResourcesFolder(Vantrel::Resources::GetInstance()->GetResourcesFolder()),
      mRootView(rootView)
{
    // Seeded with 0, so the layout names exist before a layout assigns values.
    for (const char* name : kLayoutConstantNames)
    {
        mNumericConstants[name] = 0.0;
    }
    mComponents[kRootViewName] = rootView;
}

SShared::~SShared() = default;

// Returns null for an unknown name; callers must test the result.
SmartComponent* SShared::GetSharedComponent(const std::string& name) const
{
    const auto it = mComponents.find(name);
    return it != mComponents.end() ? it->second : nullptr;
}

ISmartComponentListener* SShared::GetSharedAction(const std::string& name) const
{
    const auto it = mActions.find(name);
    return it != mActions.end() ? it->second : nullptr;
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
