#pragma once

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>
#include <cstdint>
#include <functional>

// The key colours and key states that some VST 2 hosts show on their
// keyboards, and the values such a host reads and sets, spoken through the
// host's vendor-specific callback. There is no VST 2 entry in this build: the
// class and the three wrapper steps below are complete and tested against a
// fake host callback, and a VST 2 wrapper hands the notifier to the edit
// controller (BaseController::SetHostKeyColourNotifier). Under VST 3 there is
// none and every key message is skipped.
namespace Vantrel::WrapperLib
{

// The host callback of a VST 2 plug-in: effect, opcode, index, value,
// pointer, float.
using HostCallback = intptr_t (*)(void* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt);

class HostKeyColourNotifier
{
public:
    static constexpr int32_t kOpcodeVendorSpecific = 35;
    static constexpr int32_t kOpcodeCanDo = 37;

    // Neither is owned; the callback may be null (then nothing is sent).
    HostKeyColourNotifier(void* effect, HostCallback callback) : mEffect(effect), mCallback(callback) {}
    virtual ~HostKeyColourNotifier() = default;
    HostKeyColourNotifier(const HostKeyColourNotifier&) = delete;
    HostKeyColourNotifier& operator=(const HostKeyColourNotifier&) = delete;

    // True only when the host returned exactly 1.
    virtual bool NotifyKeyColour(uint8_t key, uint8_t colour);
    virtual bool NotifyKeyState(uint8_t key, uint8_t state);
    virtual bool NotifyHostByte(uint8_t value);
    virtual bool SendVendorSpecific(int32_t subCode, const void* data, intptr_t size);

    // Asks the host on every call.
    bool HostSupportsKeyColours() const;
    // The view-mode mark of the host's set requests, read and cleared at once.
    bool ConsumeViewModeChanged() { return mViewModeChanged.exchange(false); }
    // A request of the host: 1 when answered, 0 otherwise.
    intptr_t HandleVendorSpecific(int32_t index, intptr_t value, void* ptr);
    bool CanDo(const char* text) const;

    // The read and size answers on their own; false for an unknown sub-code
    // (and, for the read, a null output).
    bool GetValue(int32_t subCode, void* out) const;
    bool GetValueInfo(int32_t subCode, int64_t& size, bool& settable) const;
    // A value the host sets: 1 when taken.
    intptr_t OnHostValue(int32_t subCode, const void* ptr, intptr_t size);

private:
    void* mEffect;
    HostCallback mCallback;
    std::atomic<bool> mViewModeChanged{false};
};

// The VST 2 wrapper's vendor-specific entry: its own requests (the editor's
// wheel and the class id) go to wrapperAnswer first; whatever that leaves
// unanswered (0) goes to the notifier.
using WrapperVendorAnswer = std::function<intptr_t(int32_t index, intptr_t value, void* ptr)>;
intptr_t ForwardVendorSpecific(int32_t index, intptr_t value, void* ptr, HostKeyColourNotifier* notifier,
                               const WrapperVendorAnswer& wrapperAnswer);
// The wrapper's feature answer: its own feature texts (any letter case),
// then the notifier's; 1 yes, 0 otherwise.
intptr_t AnswerCanDo(const char* text, const HostKeyColourNotifier* notifier);
// Whether the wrapper offers an editor: in a host that shows key colours only
// when the controller creates one (the probe view is released at once).
bool DecideVst2Editor(bool hostShowsKeyColours, Steinberg::Vst::IEditController* controller);

} // namespace Vantrel::WrapperLib
