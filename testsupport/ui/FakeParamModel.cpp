/*
 * Keeps parameters in an in-memory table and hands out controllers that hold only an id and a
 * pointer back to the model. Reads go from the controller to the table at the moment of the call.
 * Writes go the other way: the controller stamps the record with its id and itself, and the model
 * stores it, logs it and then tells the bound views. Controllers enter the model's lists when
 * constructed and leave them when destroyed, and a rebind moves them between lists, so the id they
 * are filed under must match the id they carry. Model and controllers may be destroyed in either
 * order.
 */
#include "FakeParamModel.h"

#include "wrapperlib/Params/ParameterDescriptors.h"
#include "wrapperlib/Params/ValueText.h"
#include "wrapperlib/VantrelProcessor/ContentLoader.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace Vantrel::TestSupport::Ui
{

using Vantrel::JuceVantrelLib::ItemIndexOf;

// Caches nothing of its parameter, so a parameter added or replaced after the controller was made
// shows at the next call. With no model or no such id most getters fall back to an empty or
// neutral answer, while GetValue throws.
class FakeController : public IParameterController
{
public:
    FakeController(FakeParamModel* model, uint32_t id, IViewControlled* view) : mModel(model)
    {
        mParamId = id;
        mView = view;
        // Comes after the id is set, because Register files the controller under mParamId.
        mModel->Register(this);
    }
    ~FakeController() override
    {
        // Null when the model was destroyed first; its lists are gone then and there is nothing to
        // leave.
        if (mModel != nullptr)
        {
            mModel->Unregister(this);
        }
    }

    // Gives null both for a detached controller and for an id missing from the table, so callers
    // need a single test for the two cases.
    const SFakeParam* Param() const
    {
        if (mModel == nullptr)
        {
            return nullptr;
        }
        const auto it = mModel->mParams.find(mParamId);
        return it != mModel->mParams.end() ? &it->second : nullptr;
    }
    // For callers that have no sensible fallback: a wrong id fails with the id in the message
    // instead of passing as a value of 0.
    const SFakeParam& Checked() const
    {
        const SFakeParam* param = Param();
        if (param == nullptr)
        {
            throw std::out_of_range("no parameter of id " + std::to_string(mParamId));
        }
        return *param;
    }

    float GetValue() const override { return Checked().mValue; }
    bool IsValid() const override
    {
        const SFakeParam* param = Param();
        // A parameter without a name counts as invalid here, although its value can still be read
        // and written.
        return param != nullptr && !param->mName.empty();
    }
    bool IsDiscrete() const override { return Param() != nullptr && Param()->mDiscrete; }
    int32_t GetNbItems() const override
    {
        return Param() != nullptr ? static_cast<int32_t>(Param()->mItems.size()) : 0;
    }
    int32_t GetItemIndex() const override
    {
        return Param() != nullptr ? ItemIndexOf(Param()->mValue, GetNbItems()) : 0;
    }
    float GetDefaultValue() const override { return Param() != nullptr ? Param()->mDefault : 0.0f; }
    int32_t GetProcessorIndex() const override { return Param() != nullptr ? Param()->mProcessorIndex : -1; }
    const std::string& GetName() const override { return Param() != nullptr ? Param()->mName : mEmpty; }
    const std::string& GetParameterName() const override { return GetName(); }
    const std::string& GetUnit() const override { return Param() != nullptr ? Param()->mUnit : mEmpty; }
    // The first source that applies wins: the fixed text, then the name of the current item, then
    // the described format, then plain two decimals. A value of 0.5 with none of the first three
    // reads 0.50.
    std::string GetValueText() const override
    {
        const SFakeParam* param = Param();
        if (param == nullptr)
        {
            return std::string();
        }
        if (!param->mValueText.empty())
        {
            return param->mValueText;
        }
        if (!param->mItems.empty())
        {
            return param->mItems[static_cast<size_t>(GetItemIndex())];
        }
        // Both are needed, the format for the look of the text and the range for turning the
        // stored value into the shown one; with one alone the plain number is used.
        if (param->mValueFormat != nullptr && param->mValueRange != nullptr)
        {
            return WrapperLib::ValueText(*param->mValueFormat, *param->mValueRange, param->mValue);
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(param->mValue));
        return text;
    }
    const std::string& GetDescription() const override
    {
        return Param() != nullptr ? Param()->mDescription : mEmpty;
    }
    const std::vector<std::string>& GetTextArray() const override
    {
        return Param() != nullptr ? Param()->mItems : mNoItems;
    }
    bool IsMidiAssignable() const override { return Param() != nullptr && Param()->mMidiAssignable; }
    bool IsMappingParam() const override { return Param() != nullptr && Param()->mMappable; }
    SDataBlock GetData() const override
    {
        const SFakeParam* param = Param();
        if (param == nullptr || param->mBytes.empty())
        {
            return {};
        }
        // Built from the stored bytes' own pointer and size, which the next data write to this
        // parameter may invalidate.
        return {param->mBytes.data(), param->mBytes.size()};
    }
    bool IsDataParameter() const override { return Param() != nullptr && Param()->mIsData; }
    bool IsResetable() const override { return Param() != nullptr && Param()->mResetable; }
    bool IsPresetRelevant() const override { return Param() != nullptr && Param()->mPresetRelevant; }
    bool IsBypass() const override { return Param() != nullptr && Param()->mBypass; }
    // Internal ids carry bit 31 and are not automatable: with both in the table, id 3 answers true
    // and 0x80000003 answers false.
    bool IsAutomatable() const override { return Param() != nullptr && (mParamId & kInternalBit) == 0; }
    uint32_t GetParamId() const override { return mParamId; }
    // The request is logged even when the id is not in the table, and the answer is whatever the
    // test put in mAssignmentAnswer. The second flag is ignored.
    bool SelectForAssignment(bool unselect, bool) override
    {
        if (mModel != nullptr)
        {
            mModel->mAssignmentSelections.emplace_back(mParamId, unselect);
            return mModel->mAssignmentAnswer;
        }
        return false;
    }
    void SetData(const SDataBlock& block, bool notify) override
    {
        SFakeWrite write;
        write.mIsData = true;
        const auto* bytes = static_cast<const uint8_t*>(block.mData);
        // A null block leaves the record's bytes empty; it still counts as a data write and so
        // empties the stored block.
        if (bytes != nullptr)
        {
            write.mBytes.assign(bytes, bytes + block.mSize);
        }
        write.mNotify = notify;
        Write(std::move(write));
    }
    const MappingTools::Mapping& GetMapping() const override
    {
        const SFakeParam* param = Param();
        if (param != nullptr && param->mMapping != nullptr)
        {
            return *param->mMapping;
        }
        return IParameterController::GetMapping();
    }
    // Answers true even when detached, where no gesture is recorded.
    bool BeginEdit() override
    {
        Gesture(EFakeGesture::kBeginEdit);
        return true;
    }
    bool EndEdit() override
    {
        Gesture(EFakeGesture::kEndEdit);
        return true;
    }
    // The value is passed on as given, with no clamping or snapping to an item.
    void SetValue(bool notify, float value) override
    {
        SFakeWrite write;
        write.mValue = value;
        write.mNotify = notify;
        Write(std::move(write));
    }

    // Not owned. Public because the model clears it on destruction and compares it before a
    // rebind.
    FakeParamModel* mModel;

private:
    // Recorded in order with the writes; no view is told.
    void Gesture(EFakeGesture gesture)
    {
        if (mModel != nullptr)
        {
            SFakeWrite write;
            write.mGesture = gesture;
            write.mId = mParamId;
            // Serves as an identity to compare with. The record can outlive the controller, as it
            // does after the model's own Write, so it must not be dereferenced later.
            write.mWriter = this;
            mModel->mWrites.push_back(std::move(write));
        }
    }
    // Completes the record with id and writer, so callers fill in only the payload and the notify
    // flag. A detached controller drops the write silently.
    void Write(SFakeWrite write)
    {
        if (mModel != nullptr)
        {
            write.mId = mParamId;
            write.mWriter = this;
            mModel->Written(*this, std::move(write));
        }
    }

    // Members rather than locals, because the getters return references that must outlive the
    // call.
    std::string mEmpty;
    std::vector<std::string> mNoItems;
};

FakeParamModel::FakeParamModel() = default;

FakeParamModel::~FakeParamModel()
{
    for (FakeController* controller : mAll)
    {
        controller->mModel = nullptr;
    }
}

SFakeParam& FakeParamModel::Add(SFakeParam param)
{
    if (!param.mItems.empty())
    {
        // The flag is only ever switched on here, so a parameter marked discrete without any items
        // keeps its mark.
        param.mDiscrete = true;
    }
    // The id is read before the move below empties the argument. Map entries do not move when
    // others are added, so the returned reference stays good; adding the same id again assigns
    // into the same entry, and earlier references then show the new content. Nothing is logged and
    // no view is told.
    SFakeParam& stored = mParams[param.mId];
    stored = std::move(param);
    return stored;
}

SFakeParam& FakeParamModel::Add(uint32_t id, const std::string& name, std::vector<std::string> items,
                                float value)
{
    SFakeParam param;
    param.mId = id;
    param.mName = name;
    param.mItems = std::move(items);
    param.mValue = value;
    return Add(std::move(param));
}

SFakeParam& FakeParamModel::AddData(uint32_t id, const std::string& name, std::vector<uint8_t> bytes)
{
    SFakeParam param;
    param.mId = id;
    param.mName = name;
    param.mBytes = std::move(bytes);
    // Set by hand, since Add derives the discrete flag from the items but does not derive this one
    // from the bytes.
    param.mIsData = true;
    return Add(std::move(param));
}

std::vector<float> FakeParamModel::ValuesWrittenTo(uint32_t id) const
{
    std::vector<float> values;
    for (const SFakeWrite& write : mWrites)
    {
        // Data writes pass this test as well and contribute their untouched mValue of 0.
        if (write.mId == id && write.mGesture == EFakeGesture::kNone)
        {
            values.push_back(write.mValue);
        }
    }
    return values;
}

std::vector<SFakeWrite> FakeParamModel::WritesOf(uint32_t id) const
{
    std::vector<SFakeWrite> writes;
    for (const SFakeWrite& write : mWrites)
    {
        if (write.mId == id)
        {
            writes.push_back(write);
        }
    }
    return writes;
}

// Replays the log with a count of open gestures per id and one over all ids, so nested gestures
// are allowed. Take BeginEdit on id 3, a write to id 5, EndEdit on id 3: with sameParameter false
// this passes, with true it stops at "write outside a gesture at entry 1 (id 5)".
std::string FakeParamModel::CheckGestures(bool sameParameter) const
{
    std::map<uint32_t, int> open;
    int openCount = 0;
    for (size_t i = 0; i < mWrites.size(); ++i)
    {
        const SFakeWrite& write = mWrites[i];
        const std::string where = "entry " + std::to_string(i) + " (id " + std::to_string(write.mId) + ")";
        switch (write.mGesture)
        {
        case EFakeGesture::kBeginEdit:
            ++open[write.mId];
            ++openCount;
            break;
        case EFakeGesture::kEndEdit:
            // The lookup may create an entry with count 0, which the final loop passes over.
            if (open[write.mId] == 0)
            {
                return "EndEdit without BeginEdit at " + where;
            }
            --open[write.mId];
            --openCount;
            break;
        case EFakeGesture::kNone:
            if (sameParameter ? open[write.mId] == 0 : openCount == 0)
            {
                return "write outside a gesture at " + where;
            }
            break;
        }
    }
    // Runs in ascending id order, so with several open gestures the lowest id is named, not the
    // one opened first.
    for (const auto& [id, count] : open)
    {
        if (count != 0)
        {
            return "gesture left open on id " + std::to_string(id);
        }
    }
    return std::string();
}

bool FakeParamModel::LoadContent(const std::string& path)
{
    WrapperLib::ContentLoader loader(0, {});
    // A file is read once per process; later loads (1: read before, 2:
    // waited for that read) find its descriptors in place.
    const int result = loader.Init(path, "TestHost");
    if (result != 0 && result != 1 && result != 2)
    {
        return false;
    }
    const WrapperLib::InstrumentParamDesc& desc = loader.GetInstrumentParamDesc();
    // Copies one descriptor into the table. The value starts at the reset value, and a parameter
    // already stored under the id is replaced; those under other ids stay.
    auto add = [this](uint32_t id, const WrapperLib::SParamDescriptor& descriptor)
    {
        SFakeParam param;
        param.mId = id;
        param.mName = descriptor.mName;
        param.mItems = descriptor.mItemNames;
        param.mDiscrete = descriptor.mIsDiscrete;
        param.mDefault = descriptor.mResetValueNorm;
        param.mValue = descriptor.mResetValueNorm;
        param.mDescription = descriptor.mTextDesc;
        param.mUnit = descriptor.mUnit;
        param.mMidiAssignable = descriptor.mMidiAssignable;
        param.mProcessorIndex = descriptor.mEngineParamIndex;
        param.mMappable = descriptor.mMappable;
        param.mResetable = descriptor.mResetable;
        // Discrete parameters are left out. The copies are needed because the loader, a local, is
        // gone when this function returns, while controllers use the format later.
        if (!descriptor.mIsDiscrete && descriptor.mValueText.mGiven)
        {
            param.mValueFormat = std::make_shared<const WrapperLib::SValueTextFormat>(descriptor.mValueText);
            param.mValueRange = std::make_shared<const MappingTools::Mapping>(descriptor.mMapping);
        }
        // A data parameter ("datasize") starts with its block as described.
        if (descriptor.mData.GetType() != ::Vantrel::Processor::ParamInfo::kType_Float)
        {
            param.mIsData = true;
            // Sized first, because the copy below writes into this buffer and is told its length.
            param.mBytes.assign(static_cast<size_t>(descriptor.mData.GetDataSize()), 0);
            descriptor.mData.CopyDataOut(param.mBytes.data(), param.mBytes.size());
        }
        Add(std::move(param));
    };
    for (uint32_t i = 0; i < desc.GetNbVstDescriptors(); ++i)
    {
        add(i, desc.GetDescriptor(i));
    }
    for (uint32_t i = 0; i < desc.GetNbInternalDescriptors(); ++i)
    {
        // The index restarts at 0 and bit 31 keeps the two ranges apart: index 2 becomes
        // 0x80000002, both as the table's id and as the id asked of the description.
        add(kInternalBit | i, desc.GetDescriptor(kInternalBit | i));
    }
    return true;
}

SFakeParam* FakeParamModel::Find(uint32_t id)
{
    const auto it = mParams.find(id);
    return it != mParams.end() ? &it->second : nullptr;
}

void FakeParamModel::Write(uint32_t id, float value)
{
    // The temporary controller has no view, so every bound view counts as another one and is told.
    // It leaves the lists again when the function returns. No gesture is opened, so CheckGestures
    // reports this write unless one is already open.
    std::unique_ptr<IParameterController> writer(CreateParameterController(id, nullptr, nullptr));
    writer->SetValue(false, value);
}

void FakeParamModel::WriteData(uint32_t id, const std::vector<uint8_t>& bytes)
{
    std::unique_ptr<IParameterController> writer(CreateParameterController(id, nullptr, nullptr));
    writer->SetData({bytes.data(), bytes.size()}, false);
}

uint32_t FakeParamModel::IdOf(const std::string& name) const
{
    // Ascending by id, so among equal names the lowest id wins and a host parameter comes before
    // an internal one.
    for (const auto& [id, param] : mParams)
    {
        if (param.mName == name)
        {
            return id;
        }
    }
    return kInvalidId;
}

// The caller owns the result, and deleting it unregisters it. The id need not be in the table yet,
// and the component argument is not used.
IParameterController* FakeParamModel::CreateParameterController(uint32_t paramId, SmartComponent*,
                                                                IViewControlled* view)
{
    return new FakeController(this, paramId, view);
}

void FakeParamModel::UpdateParameterController(IParameterController* controller, uint32_t paramId)
{
    auto* fake = dynamic_cast<FakeController*>(controller);
    // Null, a controller of another kind, a detached one and one of another model are all left
    // untouched.
    if (fake == nullptr || fake->mModel != this)
    {
        return;
    }
    // Must run while the old id is still set, because Unregister finds the list through it;
    // changing the id first would leave a stale pointer under the old one.
    Unregister(fake);
    fake->mParamId = paramId;
    Register(fake);
}

size_t FakeParamModel::LiveControllers() const
{
    return mAll.size();
}

void FakeParamModel::Register(FakeController* controller)
{
    mBound[controller->mParamId].push_back(controller);
    // Holds the same controllers as mBound but regardless of id, for the destructor and the live
    // count.
    mAll.push_back(controller);
}

void FakeParamModel::Unregister(FakeController* controller)
{
    auto& bound = mBound[controller->mParamId];
    bound.erase(std::remove(bound.begin(), bound.end(), controller), bound.end());
    mAll.erase(std::remove(mAll.begin(), mAll.end(), controller), mAll.end());
}

// Stores and logs before telling anyone, so a view that reads the parameter or the log from its
// callback already finds this write there.
void FakeParamModel::Written(FakeController& writer, SFakeWrite write)
{
    // Both are taken out now because the record is moved into the log before they are used.
    const uint32_t id = write.mId;
    const bool notify = write.mNotify;
    // An unknown id skips only the storing; the write is still logged and the views bound to that
    // id are still told.
    if (SFakeParam* param = Find(id))
    {
        if (write.mIsData)
        {
            param->mBytes = write.mBytes;
        }
        else
        {
            param->mValue = write.mValue;
        }
    }
    mWrites.push_back(std::move(write));
    auto tell = [this, id](IViewControlled* view)
    {
        mViewUpdates.push_back({view, id});
        if (mOnViewUpdate)
        {
            mOnViewUpdate(view, id);
        }
    };
    // A copy: a view may rebind controllers while it is told.
    const std::vector<FakeController*> bound = mBound[id];
    for (FakeController* other : bound)
    {
        // Compares controllers, not views: a view holding two controllers on this parameter is
        // told through the one that did not write. With A, B and C bound in that order and B
        // writing with notify, the order is A, C, B.
        if (other != &writer && other->mView != nullptr)
        {
            tell(other->mView);
        }
    }
    if (notify && writer.mView != nullptr)
    {
        tell(writer.mView);
    }
}

} // namespace Vantrel::TestSupport::Ui
