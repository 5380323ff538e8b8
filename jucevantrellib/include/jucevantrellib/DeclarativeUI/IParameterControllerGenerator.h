#pragma once

#include "jucevantrellib/Midi/IParameterController.h"

#include <cstdint>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class SmartComponent;
class IViewControlled;

// Makes the parameter controllers of bound widgets and of the builder. The UI
// builder is one; the plug-in's builder binds them to its parameters.
class IParameterControllerGenerator
{
public:
    virtual ~IParameterControllerGenerator() = default;
    // A new controller bound to the parameter and the view; the caller owns
    // it. Owner and view may be null: such a controller calls no view.
    virtual IParameterController* CreateParameterController(uint32_t paramId, SmartComponent* owner,
                                                            IViewControlled* view) = 0;
    // Rebinds the controller to another parameter; a null controller is ignored.
    virtual void UpdateParameterController(IParameterController* controller, uint32_t paramId) = 0;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
