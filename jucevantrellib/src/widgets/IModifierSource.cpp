/*
 * Holds one pointer shared by all callers of Current, which answers with a constant source that
 * reads the keys in real time while the pointer is null.
 */
#include "widgets/IModifierSource.h"

namespace Vantrel::JuceVantrelLib
{

namespace
{

class SystemModifierSource : public IModifierSource
{
public:
    juce::ModifierKeys Get() const override { return juce::ModifierKeys::getCurrentModifiersRealtime(); }
};

const SystemModifierSource kSystem;
const IModifierSource* gInstalled = nullptr;

} // namespace

const IModifierSource& IModifierSource::Current()
{
    return gInstalled != nullptr ? *gInstalled : kSystem;
}

void IModifierSource::Install(const IModifierSource* source)
{
    gInstalled = source;
}

} // namespace Vantrel::JuceVantrelLib
