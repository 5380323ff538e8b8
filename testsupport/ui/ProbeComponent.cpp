#include "testsupport/ui/ProbeComponent.h"

#include <cstdio>
#include <functional>

namespace Vantrel::TestSupport::Ui
{

using namespace JuceVantrelLib::DeclarativeUI;

namespace
{

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

} // namespace

ProbeComponent::ProbeComponent(const std::string& name) : SmartComponent(name)
{
    RegisterSignal<void()>(SignalName(e_void_void), e_void_void, &mVoid);
    RegisterSignal<void(int)>(SignalName(e_void_int), e_void_int, &mInt);
    RegisterSignal<void(int, int)>(SignalName(e_void_int_int), e_void_int_int, &mIntInt);
    RegisterSignal<void(int, float)>(SignalName(e_void_int_float), e_void_int_float, &mIntFloat);
    RegisterSignal<void(const std::string&)>(SignalName(e_void_string), e_void_string, &mString);
    RegisterSignal<void(const std::string&, const std::string&)>(SignalName(e_void_string_string),
                                                                 e_void_string_string, &mStringString);
    RegisterSignal<void(const std::string&, int)>(SignalName(e_void_string_int), e_void_string_int,
                                                  &mStringInt);
    RegisterSignal<void(const std::string&, int, int)>(SignalName(e_void_string_int_int),
                                                       e_void_string_int_int, &mStringIntInt);
    RegisterSignal<void(double)>(SignalName(e_void_double), e_void_double, &mDouble);
    RegisterSignal<void(double, double)>(SignalName(e_void_double_double), e_void_double_double,
                                         &mDoubleDouble);
    RegisterSignal<void(double, int)>(SignalName(e_void_double_int), e_void_double_int, &mDoubleInt);

    RegisterSlot<void()>(SlotName(e_void_void), e_void_void,
                         std::function<void()>([this]() { Record(e_void_void, ""); }));
    RegisterSlot<void(int)>(
        SlotName(e_void_int), e_void_int,
        std::function<void(int)>([this](int a) { Record(e_void_int, std::to_string(a)); }));
    RegisterSlot<void(int, int)>(
        SlotName(e_void_int_int), e_void_int_int,
        std::function<void(int, int)>(
            [this](int a, int b) { Record(e_void_int_int, std::to_string(a) + "," + std::to_string(b)); }));
    RegisterSlot<void(int, float)>(
        SlotName(e_void_int_float), e_void_int_float,
        std::function<void(int, float)>([this](int a, float b)
                                        { Record(e_void_int_float, std::to_string(a) + "," + Number(b)); }));
    RegisterSlot<void(const std::string&)>(
        SlotName(e_void_string), e_void_string,
        std::function<void(const std::string&)>([this](const std::string& a) { Record(e_void_string, a); }));
    RegisterSlot<void(const std::string&, const std::string&)>(
        SlotName(e_void_string_string), e_void_string_string,
        std::function<void(const std::string&, const std::string&)>(
            [this](const std::string& a, const std::string& b)
            { Record(e_void_string_string, a + "," + b); }));
    RegisterSlot<void(const std::string&, int)>(
        SlotName(e_void_string_int), e_void_string_int,
        std::function<void(const std::string&, int)>(
            [this](const std::string& a, int b) { Record(e_void_string_int, a + "," + std::to_string(b)); }));
    RegisterSlot<void(const std::string&, int, int)>(
        SlotName(e_void_string_int_int), e_void_string_int_int,
        std::function<void(const std::string&, int, int)>(
            [this](const std::string& a, int b, int c)
            { Record(e_void_string_int_int, a + "," + std::to_string(b) + "," + std::to_string(c)); }));
    RegisterSlot<void(double)>(
        SlotName(e_void_double), e_void_double,
        std::function<void(double)>([this](double a) { Record(e_void_double, Number(a)); }));
    RegisterSlot<void(double, double)>(
        SlotName(e_void_double_double), e_void_double_double,
        std::function<void(double, double)>([this](double a, double b)
                                            { Record(e_void_double_double, Number(a) + "," + Number(b)); }));
    RegisterSlot<void(double, int)>(SlotName(e_void_double_int), e_void_double_int,
                                    std::function<void(double, int)>(
                                        [this](double a, int b)
                                        { Record(e_void_double_int, Number(a) + "," + std::to_string(b)); }));
}

std::string ProbeComponent::SignalName(FunctionType type)
{
    return "Probe_" + FunctionTypeKeyword(type);
}

std::string ProbeComponent::SlotName(FunctionType type)
{
    return "Record_" + FunctionTypeKeyword(type);
}

void ProbeComponent::Record(FunctionType type, const std::string& arguments)
{
    mCalls.push_back(SlotName(type) + "(" + arguments + ")");
}

void RecordingListener::Note(const std::string& event, SmartComponent* c)
{
    mEvents.push_back(event + " " + (c != nullptr ? c->getName().toStdString() : std::string("(none)")));
}

} // namespace Vantrel::TestSupport::Ui
