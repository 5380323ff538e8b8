#pragma once

#include "jucevantrellib/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/Params/BaseParameter.h"
#include "wrapperlib/Params/IParamManager.h"
#include "wrapperlib/Params/ParameterDescriptors.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The edit controller's parameter interface as the editor's parameter
// controllers see it, over real parameter objects and descriptors: every
// write, gesture, selection and GUI notice is recorded; registrations answer
// the origin codes 10, 12, 14, ... No GUI; every tree builds it.
namespace Vantrel::TestSupport::Ui
{

// A parameter object whose listeners a test can count.
class FakeParameter : public WrapperLib::InternalParam
{
public:
    using InternalParam::InternalParam;
    size_t ListenerCount() const { return mListeners.size(); }
    size_t CountOf(const WrapperLib::IParamListener* listener) const;
};

struct SManagerCall
{
    std::string mWhat; // "write", "begin", "end", "changed", "gui-begin", "gui-end", "select"
    uint32_t mId = 0xFFFFFFFFu;
    int32_t mOrigin = -1;
    float mValue = 0.0f;
    std::vector<uint8_t> mBytes;
    bool mFlagA = false;
    bool mFlagB = false;
    const void* mOwner = nullptr;
};

class FakeParamManager : public WrapperLib::IParamManager, public JuceVantrelLib::IMidiAssignmentManager
{
public:
    static constexpr uint32_t kMidiAssignId = 0x80000001u;
    static constexpr uint32_t kSelectedForAssignmentId = 0x80000002u;
    static constexpr uint32_t kAssignmentChangedId = 0x80000004u;

    FakeParamManager();
    ~FakeParamManager() override;

    // A parameter with its descriptor; the object's normalised default is
    // the descriptor's (a float data default for internal ids).
    FakeParameter& Add(uint32_t id, const WrapperLib::SParamDescriptor& descriptor, float value);
    FakeParameter& Add(uint32_t id, const std::string& name, float value = 0.0f);
    // The three MIDI-learn parameters of every product and the internal
    // parameters of the assignment modes (well-known entries).
    void AddLearnParameters();
    void AddAssignModeParameters();
    FakeParameter* Find(uint32_t id);
    WrapperLib::SParamDescriptor& Descriptor(uint32_t id);
    uint32_t WellKnownId(uint32_t entry) const;
    // Writes as another writer would (origin 0 unless told).
    void Write(uint32_t id, float value, int32_t origin = 0);
    void WriteData(uint32_t id, const std::vector<uint8_t>& bytes, int32_t origin = 0);
    std::vector<SManagerCall> CallsOf(const std::string& what) const;

    // IParamManager.
    JuceVantrelLib::IMidiAssignmentManager* GetMidiAssignmentManager() override { return this; }
    void SetLastSelectedParameterId(uint32_t id, bool unassign, bool toggle, SmartComponent* owner) override;
    int32_t MIDICCAssignmentParamChanged() override;
    void BeginParamEdit(uint32_t id) override;
    void EndParamEdit(uint32_t id) override;
    bool SetParamFromX(int32_t origin, uint32_t id, const WrapperLib::ParamValue& value) override;
    void NotifyGuiParamChanged(uint32_t id, SmartComponent* owner) override;
    void NotifyGuiBeginEdit(uint32_t id, SmartComponent* owner) override;
    void NotifyGuiEndEdit(uint32_t id, SmartComponent* owner) override;
    uint32_t RegisterController(uint32_t id, WrapperLib::IParamListener* listener) override;
    void UnregisterController(uint32_t id, WrapperLib::IParamListener* listener) override;
    void ChangeRegisteredController(WrapperLib::IParamListener* listener, uint32_t oldId,
                                    uint32_t newId) override;
    WrapperLib::BaseParameter* GetParamInterface(uint32_t id) override;
    WrapperLib::BaseParameter* GetInternalParamInterface(uint32_t entry) override;
    WrapperLib::BaseParameter* GetHardwareParamInterface(uint32_t entry, uint32_t slot) override;
    WrapperLib::BaseParameter* GetHelperParamInterface(uint32_t entry, uint32_t slot) override;

    // The learn model: on while "MIDI Assign" is above 0.
    bool IsAftertouchController(int32_t cc) override { return cc == 128; }
    bool IsPitchBendController(int32_t cc) override { return cc == 129; }
    bool IsMIDIConfigLayoutSupported(int32_t channels, int32_t cc) override
    {
        return channels == 16 && cc == 130;
    }
    bool IsMIDILearnActive() override;
    uint32_t GetMIDIAssignParamId() override { return kMidiAssignId; }
    uint32_t GetMIDIAssignmentChangedParamId() override { return kAssignmentChangedId; }
    std::string GetParamName(uint32_t paramId) override;

    std::vector<SManagerCall> mCalls;
    uint32_t mNextToken = 10;
    // Registrations that named no parameter object.
    int mUnknownRegistrations = 0;

private:
    void Record(SManagerCall call) { mCalls.push_back(std::move(call)); }
    void RecordNotice(const char* what, uint32_t id, const void* owner);

    std::map<uint32_t, std::unique_ptr<FakeParameter>> mParams;
    std::map<uint32_t, WrapperLib::SParamDescriptor> mDescriptors;
    std::map<uint32_t, uint32_t> mWellKnown;
};

} // namespace Vantrel::TestSupport::Ui
