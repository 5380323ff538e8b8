#pragma once

#include "jucevantrellib/DeclarativeUI/IParameterControllerGenerator.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::WrapperLib
{
struct SValueTextFormat;
}

// The fake parameter model that the user-interface tests build against: an
// in-memory parameter table whose controllers store writes and tell the
// views bound to the same parameter. No GUI; every tree builds it.
namespace Vantrel::TestSupport::Ui
{

using Vantrel::JuceVantrelLib::IParameterController;
using Vantrel::JuceVantrelLib::SDataBlock;
using Vantrel::JuceVantrelLib::DeclarativeUI::IViewControlled;
using Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent;

constexpr uint32_t kInvalidId = 0xFFFFFFFFu;
constexpr uint32_t kInternalBit = 0x80000000u;

struct SFakeParam
{
    uint32_t mId = kInvalidId;
    std::string mName;
    std::vector<std::string> mItems;
    bool mDiscrete = false;
    float mDefault = 0.0f;
    float mValue = 0.0f;
    std::vector<uint8_t> mBytes;
    std::string mDescription;
    // Shown instead of the value's own text when not empty.
    std::string mValueText;
    // The descriptor's unit text.
    std::string mUnit;
    // The value mapping the controller answers; the default linear one when null.
    std::shared_ptr<const MappingTools::Mapping> mMapping;
    // The description's value text of a continuous parameter and its value
    // range, as the host shows it, when given.
    std::shared_ptr<const WrapperLib::SValueTextFormat> mValueFormat;
    std::shared_ptr<const MappingTools::Mapping> mValueRange;
    bool mMidiAssignable = true;
    int32_t mProcessorIndex = -1;
    // The descriptor's flags as the controller answers them.
    bool mMappable = false;
    bool mResetable = true;
    bool mPresetRelevant = true;
    bool mBypass = false;
    // A data parameter: its value is mBytes (set when added with bytes).
    bool mIsData = false;
};

// An edit gesture's ends appear in the write record among the writes.
enum class EFakeGesture
{
    kNone,
    kBeginEdit,
    kEndEdit,
};

struct SFakeWrite
{
    EFakeGesture mGesture = EFakeGesture::kNone;
    uint32_t mId = kInvalidId;
    bool mIsData = false;
    float mValue = 0.0f;
    std::vector<uint8_t> mBytes;
    bool mNotify = false;
    const IParameterController* mWriter = nullptr;
};

struct SViewUpdate
{
    IViewControlled* mView = nullptr;
    uint32_t mId = kInvalidId;
};

class FakeController;

class FakeParamModel : public JuceVantrelLib::DeclarativeUI::IParameterControllerGenerator
{
public:
    FakeParamModel();
    // Controllers still alive are detached: they keep answering as invalid.
    ~FakeParamModel() override;
    FakeParamModel(const FakeParamModel&) = delete;
    FakeParamModel& operator=(const FakeParamModel&) = delete;

    // Adds or replaces the parameter of that id (discrete when it has items).
    SFakeParam& Add(SFakeParam param);
    SFakeParam& Add(uint32_t id, const std::string& name, std::vector<std::string> items = {},
                    float value = 0.0f);
    // A data parameter holding those bytes (its data size is their count).
    SFakeParam& AddData(uint32_t id, const std::string& name, std::vector<uint8_t> bytes);
    // The parameters of the content description's slot 0 through the content
    // reader: host ids from 0, internal ones with bit 31. False when the
    // file does not load.
    bool LoadContent(const std::string& path);

    SFakeParam* Find(uint32_t id);
    // Writes the parameter as a view of its own would (without notify): the
    // bound views are told.
    void Write(uint32_t id, float value);
    void WriteData(uint32_t id, const std::vector<uint8_t>& bytes);
    // The id of the parameter of that name, kInvalidId when none.
    uint32_t IdOf(const std::string& name) const;
    size_t Size() const { return mParams.size(); }

    IParameterController* CreateParameterController(uint32_t paramId, SmartComponent* owner,
                                                    IViewControlled* view) override;
    void UpdateParameterController(IParameterController* controller, uint32_t paramId) override;

    // Every write, in order (the write log); every view told of a change, in
    // order. A write stores the value, then tells every other view bound to
    // the parameter in registration order (never the writer's), then, with
    // notify, the writer's own view; rebinding a controller registers it last.
    std::vector<SFakeWrite> mWrites;
    // The writes of one parameter, in order.
    std::vector<SFakeWrite> WritesOf(uint32_t id) const;
    // The values of those writes, without the gesture ends.
    std::vector<float> ValuesWrittenTo(uint32_t id) const;
    std::vector<SViewUpdate> mViewUpdates;
    // Every MIDI-learn (un)selection: the controller's id and "unselect".
    std::vector<std::pair<uint32_t, bool>> mAssignmentSelections;
    // What SelectForAssignment answers ("consumed": MIDI learning is on).
    bool mAssignmentAnswer = false;
    // Empty when every value or data write in the log lies inside a
    // BeginEdit/EndEdit of its parameter and every gesture is closed; else
    // what went wrong (the first fault, for a test's message). With
    // sameParameter false any open gesture covers a write (a view bound to
    // several parameters opens one on its current parameter only).
    std::string CheckGestures(bool sameParameter = true) const;
    // Called for each view update (after it is recorded), when set.
    std::function<void(IViewControlled* view, uint32_t id)> mOnViewUpdate;
    size_t LiveControllers() const;

private:
    friend class FakeController;
    void Register(FakeController* controller);
    void Unregister(FakeController* controller);
    void Written(FakeController& writer, SFakeWrite write);

    std::map<uint32_t, SFakeParam> mParams;
    std::map<uint32_t, std::vector<FakeController*>> mBound;
    std::vector<FakeController*> mAll;
};

// The 8 bytes of a data parameter holding two floats (a knob's highlighted
// region, a preset tip), in host byte order.
inline std::vector<uint8_t> TwoFloatBytes(float first, float second)
{
    std::vector<uint8_t> bytes(2 * sizeof(float));
    std::memcpy(bytes.data(), &first, sizeof(float));
    std::memcpy(bytes.data() + sizeof(float), &second, sizeof(float));
    return bytes;
}

} // namespace Vantrel::TestSupport::Ui
