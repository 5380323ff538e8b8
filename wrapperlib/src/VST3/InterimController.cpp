/*
 * Supplies an edit controller whose state and message calls leave their argument untouched and
 * report success, and whose creation turns an exception into a log entry and a null pointer.
 */
#include "VST3/InterimController.h"

#include "basictools/logger/CLog.h"

namespace Vantrel::WrapperLib
{

using namespace Steinberg;

FUnknown* InterimController::CreateInstance(void*)
{
    try
    {
        // The cast names one base, giving a single path to FUnknown.
        return static_cast<Vst::IEditController*>(new InterimController);
    }
    catch (...)
    {
        CLog::GetInstance()->Log("parameters", 4, "could not create instance of controller\n");
        return nullptr;
    }
}

tresult PLUGIN_API InterimController::setComponentState(IBStream*)
{
    return kResultOk;
}

tresult PLUGIN_API InterimController::setState(IBStream*)
{
    return kResultOk;
}

tresult PLUGIN_API InterimController::getState(IBStream*)
{
    return kResultOk;
}

tresult PLUGIN_API InterimController::notify(Vst::IMessage*)
{
    return kResultOk;
}

} // namespace Vantrel::WrapperLib
