/*
 * Checks the parameter classes that stand between the plug-in and a VST host. Listener tests put
 * recording stubs on a parameter, change it and compare what the stubs were told with what was
 * stored. The slot test describes internal parameters first, then initialises a value table from
 * that description and reads and writes it by id. Conversion tests build parameters through one
 * shared helper and run tables of normalised, plain and text values through them. The last test
 * covers the text copy that fills fixed-size host buffers.
 */
#include "Params/InternalParamValues.h"
#include "wrapperlib/Params/BaseParameter.h"
#include "wrapperlib/Params/ParameterDescriptors.h"
#include "wrapperlib/Params/VstParam.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Vantrel::WrapperLib;
using Vantrel::Processor::ParamInfo;

namespace
{

struct SChange
{
    uint32_t id;
    float value;
    int32_t origin;
};

class RecordingListener : public IParamListener
{
public:
    void OnParamChanged(uint32_t id, const ParamValue& value, int32_t origin) override
    {
        // GetFloat is called for a float value only. Another type is recorded as -99, which no
        // test here expects, so a wrong type fails the comparison.
        mChanges.push_back(
            {id, value.GetType() == ParamInfo::kType_Float ? value.GetFloat() : -99.0f, origin});
    }
    std::vector<SChange> mChanges;
};

// Removes itself from its parameter while being told.
class LeavingListener : public IParamListener
{
public:
    explicit LeavingListener(BaseParameter& parameter) : mParameter(parameter) {}
    void OnParamChanged(uint32_t, const ParamValue&, int32_t) override
    {
        ++mCalls;
        // Runs while the parameter is still going through its listeners, so the list changes in
        // the middle of that pass.
        mParameter.RemoveListener(this);
    }
    BaseParameter& mParameter;
    int mCalls = 0;
};

// Narrows each 16-bit unit to one char, which is right for ASCII only. The loop ends at a zero or
// after 128 units, so an unterminated buffer is not read past its size.
std::string ToUtf8(const Steinberg::Vst::String128 text)
{
    std::string result;
    for (size_t i = 0; i < 128 && text[i] != 0; ++i)
    {
        result.push_back(static_cast<char>(text[i]));
    }
    return result;
}

std::u16string Utf16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

Steinberg::IPtr<VstParam> MakeVstParam(bool discrete, std::vector<std::string> items, float minimum,
                                       float maximum, const std::string& curve = "linear")
{
    const uint32_t id = 7;
    // owned takes over the reference the new object starts with instead of adding one, so the last
    // IPtr frees the parameter. The 0.25f comes back as the first normalised value in
    // ValuesTitlesAndOrigins.
    return Steinberg::owned(new VstParam(id, discrete, "Cutoff", "Hz", 1, 0.25f, items, 0,
                                         Vantrel::MappingTools::Mapping(curve, -1, minimum, maximum)));
}

} // namespace

TEST(BaseParameter, ListenersAndNotifications)
{
    LogCapture log;
    const uint32_t id = 0x80000003u;
    InternalParam parameter(id, "Mode", true, {"a", "b"}, "", 0.0f);
    RecordingListener first;
    RecordingListener twice;
    parameter.AddListener(&first);
    // RegisterController and AddListener feed the same list, and the list keeps duplicates. One
    // SetValue therefore gives this listener two records, and it takes two removals, one through
    // each pair of calls, to get it out.
    parameter.RegisterController(&twice);
    parameter.AddListener(&twice);

    ParamValue value;
    value.SetFloat(0.75f);
    parameter.SetValue(value, 2);
    ASSERT_EQ(first.mChanges.size(), 1u);
    EXPECT_EQ(first.mChanges[0].id, id);
    EXPECT_EQ(first.mChanges[0].value, 0.75f);
    EXPECT_EQ(first.mChanges[0].origin, 2);
    EXPECT_EQ(twice.mChanges.size(), 2u) << "a listener added twice is told twice";

    ParamValue shown;
    shown.SetFloat(0.1f);
    parameter.NotifyListenersWith(shown, 6);
    EXPECT_EQ(first.mChanges.back().value, 0.1f);
    EXPECT_EQ(first.mChanges.back().origin, 6);
    EXPECT_EQ(parameter.GetValue().GetFloat(), 0.75f) << "the value is not stored";

    parameter.SetNormalised(0.3f);
    EXPECT_EQ(parameter.GetNormalised(), 0.3f);
    EXPECT_EQ(first.mChanges.size(), 2u) << "SetNormalised tells nobody";
    EXPECT_EQ(parameter.GetNbItems(), 2u);

    EXPECT_TRUE(parameter.UnregisterController(&twice));
    EXPECT_TRUE(parameter.RemoveListener(&twice));
    EXPECT_FALSE(parameter.RemoveListener(&twice));
    EXPECT_TRUE(log.Contains("could not find listener to remove BaseParameter:121 [ RemoveListener ] "));

    // The leaving listener is added ahead of the recording one. If its removal shifted the list
    // under a running loop, the next listener would be skipped in the first pass and end with one
    // record instead of two.
    LeavingListener leaving(parameter);
    RecordingListener after;
    parameter.AddListener(&leaving);
    parameter.AddListener(&after);
    parameter.SetValue(value, 2);
    parameter.SetValue(value, 2);
    EXPECT_EQ(leaving.mCalls, 1);
    EXPECT_EQ(after.mChanges.size(), 2u) << "the listener behind one that left is still told";

    InternalParam plain(id, "Plain", false, {}, "", 0.0f);
    EXPECT_EQ(plain.GetNbItems(), 0u);
}

TEST(InternalParamValues, FixedSizeSlots)
{
    LogCapture log;
    InstrumentParamDesc desc;
    SParamDescriptor block;
    block.mName = "Block";
    block.mData.SetData("abcdef", 6);
    SParamDescriptor number;
    number.mName = "Number";
    // Internal ids have the top bit set and count up in the order of these calls: Block is
    // 0x80000000 and Number is 0x80000001.
    desc.AddInternalDescriptor(block);
    desc.AddInternalDescriptor(number);

    InternalParamValues values;
    EXPECT_FALSE(values.IsInitialised());
    ASSERT_TRUE(values.Init(desc));
    EXPECT_TRUE(values.IsInitialised());
    ASSERT_NE(values.GetValue(0x80000000u), nullptr);
    EXPECT_EQ(values.GetValue(0x80000000u)->GetDataSize(), 6u);
    EXPECT_EQ(values.GetValue(0x80000002u), nullptr);
    EXPECT_EQ(values.GetValue(5), nullptr);
    EXPECT_TRUE(log.Contains("assert fail  => InternalParamIds::IsInternalParam(inParamId)\nat file : "
                             "InternalParamValues +55\nnot internal param id"));

    // Three bytes go into a slot of six. The rest is filled with zeros, so nothing of abcdef stays
    // behind.
    EXPECT_TRUE(values.SetValue(0x80000000u, 3, "xyz"));
    const uint8_t expected[6] = {'x', 'y', 'z', 0, 0, 0};
    EXPECT_EQ(std::memcmp(values.GetValue(0x80000000u)->GetDataPtr(), expected, 6), 0);
    log.Clear();
    EXPECT_FALSE(values.SetValue(0x80000000u, 8, "12345678"));
    EXPECT_TRUE(log.Contains("static_cast<int>(value.GetDataSize()) >= inDataByteSize\nat file : "
                             "InternalParamValues +65\nnbad size"));
    EXPECT_TRUE(log.Contains("data copied is bigger than the buffer size"));
    const float half = 0.5f;
    EXPECT_TRUE(values.SetValue(0x80000001u, 4, &half));
    EXPECT_EQ(values.GetValue(0x80000001u)->GetFloat(), 0.5f);
    // A value of four bytes is a word any thread may load; a longer block is not.
    uint32_t bits = 0;
    ASSERT_TRUE(values.LoadWord(0x80000001u, bits));
    float loaded = 0.0f;
    std::memcpy(&loaded, &bits, 4);
    EXPECT_EQ(loaded, 0.5f);
    EXPECT_FALSE(values.LoadWord(0x80000000u, bits));
    EXPECT_FALSE(values.LoadWord(0x80000002u, bits));
    EXPECT_FALSE(values.LoadWord(1, bits));
    EXPECT_FALSE(values.SetValue(0x80000001u, 4, nullptr));
    EXPECT_EQ(values.GetValue(0x80000001u)->GetFloat(), 0.5f);
    // Reading and writing differ for an internal id past the last slot: GetValue returns null,
    // while SetValue throws.
    EXPECT_THROW(values.SetValue(0x80000009u, 4, &half), std::out_of_range);

    values.Clear();
    EXPECT_FALSE(values.IsInitialised());
    EXPECT_EQ(values.GetValue(0x80000000u), nullptr);
}

TEST(VstParam, ListParameterConversions)
{
    auto parameter = MakeVstParam(true, {"Low", "Mid", "High"}, 0.0f, 1.0f);
    EXPECT_EQ(parameter->getInfo().stepCount, 2);
    // Three items split the range into equal thirds. The plain value is the whole part of
    // normalised * 3, held between 0 and 2: 0.66 * 3 = 1.98 gives 1, 0.67 * 3 = 2.01 gives 2, and
    // 1.0 * 3 = 3 is held at 2.
    const struct
    {
        double normalised;
        double plain;
    } plainRows[] = {{0.0, 0},  {0.33, 0}, {1.0 / 3.0 + 1e-6, 1}, {0.66, 1}, {0.67, 2}, {1.0, 2},
                     {-0.5, 0}, {7.0, 2}};
    for (const auto& row : plainRows)
    {
        EXPECT_EQ(parameter->toPlain(row.normalised), row.plain) << row.normalised;
    }
    // The way back divides by the step count, not the item count: 1 / 2 = 0.5, which lies in the
    // middle third and so converts back to item 1.
    EXPECT_DOUBLE_EQ(parameter->toNormalized(1), 0.5);
    Steinberg::Vst::String128 text;
    parameter->toString(0.9, text);
    EXPECT_EQ(ToUtf8(text), "High");

    // A text can be an item name or an index. Mid is item 1, so 1 / 2 = 0.5; 2 is read as an
    // index, so 2 / 2 = 1.0; 7 is past the last item and refused. Names are case-sensitive, so mid
    // matches nothing and is accepted as 0, like any other word without a number.
    const struct
    {
        std::string text;
        bool accepted;
        double normalised;
    } textRows[] = {{"Mid", true, 0.5}, {"2", true, 1.0}, {"7", false, 0.0}, {"word", true, 0.0},
                    {"mid", true, 0.0}, {"", false, 0.0}, {"-2", true, -1.0}};
    for (const auto& row : textRows)
    {
        SCOPED_TRACE(row.text);
        const std::u16string wide = Utf16(row.text);
        Steinberg::Vst::ParamValue normalised = 42.0;
        EXPECT_EQ(
            parameter->fromString(reinterpret_cast<const Steinberg::Vst::TChar*>(wide.c_str()), normalised),
            row.accepted);
        if (row.accepted)
        {
            EXPECT_DOUBLE_EQ(normalised, row.normalised);
        }
        else
        {
            EXPECT_EQ(normalised, 42.0) << "the output stays untouched";
        }
    }
    Steinberg::Vst::ParamValue ignored = 0.0;
    EXPECT_FALSE(parameter->fromString(nullptr, ignored));
    parameter->toString(0.5, nullptr);

    // One item gives a step count of 0, so dividing by it has to be avoided.
    auto single = MakeVstParam(true, {"Only"}, 0.0f, 1.0f);
    EXPECT_EQ(single->getInfo().stepCount, 0);
    EXPECT_EQ(single->toNormalized(5), 0.0);

    // No items and names that are not UTF-8: nothing read past the list, nothing thrown.
    auto empty = MakeVstParam(true, {}, 0.0f, 1.0f);
    // The buffer still holds High from the earlier call, so an empty result shows that it was
    // really cleared.
    empty->toString(0.5, text);
    EXPECT_EQ(ToUtf8(text), "");
    const std::u16string any = u"x";
    EXPECT_FALSE(empty->fromString(reinterpret_cast<const Steinberg::Vst::TChar*>(any.c_str()), ignored));
    auto broken = MakeVstParam(true, {"\xff\xfe", "ok"}, 0.0f, 1.0f);
    broken->toString(0.0, text);
    EXPECT_EQ(ToUtf8(text), "");
}

TEST(VstParam, ContinuousConversions)
{
    auto range = MakeVstParam(false, {}, 20.0f, 20000.0f);
    EXPECT_DOUBLE_EQ(range->toPlain(0.5), 10010.0);
    Steinberg::Vst::String128 text;
    range->toString(0.5, text);
    EXPECT_EQ(ToUtf8(text), "10010");

    auto unit = MakeVstParam(false, {}, 0.0f, 100.0f);
    // Decimals shrink as the value grows: 0.5 shows three, 12.345 shows one and 100 shows none.
    // The -3.25 further down shows two, so the sign does not count towards the size.
    const struct
    {
        double normalised;
        const char* text;
    } rows[] = {{0.12345, "12.3"}, {0.005, "0.500"}, {0.0, "0.000"}, {1.0, "100"}};
    for (const auto& row : rows)
    {
        unit->toString(row.normalised, text);
        EXPECT_EQ(ToUtf8(text), row.text) << row.normalised;
    }
    auto bipolar = MakeVstParam(false, {}, -10.0f, 10.0f);
    bipolar->toString(0.3375, text);
    EXPECT_EQ(ToUtf8(text), "-3.25");

    // A range may run downwards: (2.5 - 10) / (0 - 10) = 0.75. For -5 the same sum gives 1.5,
    // which is limited to 1.
    auto reversed = MakeVstParam(false, {}, 10.0f, 0.0f);
    EXPECT_DOUBLE_EQ(reversed->toNormalized(2.5), 0.75);
    EXPECT_DOUBLE_EQ(reversed->toNormalized(-5.0), 1.0);
    auto flat = MakeVstParam(false, {}, 3.0f, 3.0f);
    EXPECT_DOUBLE_EQ(flat->toNormalized(99.0), 0.0);

    const std::u16string comma = u"about 3,5";
    Steinberg::Vst::ParamValue normalised = 0.0;
    ASSERT_TRUE(unit->fromString(reinterpret_cast<const Steinberg::Vst::TChar*>(comma.c_str()), normalised));
    EXPECT_NEAR(normalised, 0.035, 1e-6);
}

TEST(VstParam, ValuesTitlesAndOrigins)
{
    auto parameter = MakeVstParam(false, {}, 0.0f, 1.0f);
    EXPECT_DOUBLE_EQ(parameter->getNormalized(), 0.25);
    EXPECT_EQ(ToUtf8(parameter->getInfo().title), "Cutoff");
    EXPECT_EQ(ToUtf8(parameter->getInfo().units), "Hz");
    RecordingListener listener;
    parameter->AddListener(&listener);

    // The origin decides about limiting. With 0 the 1.5 is stored and passed on unchanged; with 2
    // it is limited to 1 before listeners hear of it.
    ParamValue value;
    value.SetFloat(1.5f);
    parameter->SetValue(value, 0);
    EXPECT_DOUBLE_EQ(parameter->getNormalized(), 1.5) << "host values are not clamped";
    EXPECT_EQ(listener.mChanges.back().value, 1.5f);
    parameter->SetValue(value, 2);
    EXPECT_DOUBLE_EQ(parameter->getNormalized(), 1.0);
    EXPECT_EQ(listener.mChanges.back().value, 1.0f);

    const std::string longName(200, 'n');
    parameter->SetName(longName);
    EXPECT_EQ(parameter->GetName(), longName);
    EXPECT_EQ(ToUtf8(parameter->getInfo().title), std::string(127, 'n'));
    EXPECT_EQ(ToUtf8(parameter->getInfo().shortTitle), std::string(127, 'n'));

    parameter->SetMapping(Vantrel::MappingTools::Mapping("linear", -1, 0.0f, 10.0f));
    EXPECT_DOUBLE_EQ(parameter->toPlain(0.5), 5.0);
}

// Titles and units reach the host as UTF-16, cut to 127 units and ended by
// zeros; text that is not UTF-8 gives an empty title.
TEST(VstParam, TextsForTheHostAreUtf16)
{
    struct SCase
    {
        std::string mText;
        std::u16string mExpected;
    };
    const std::string longAscii(200, 'k');
    // The cut counts UTF-16 units, not bytes: 126 letters leave room for one accented letter,
    // though it takes two bytes in UTF-8.
    const std::string longAccented = std::string(126, 'a') + "\xC3\xA9\xC3\xA9";
    const SCase cases[] = {
        {"", u""},
        {"Hammer Hardness", u"Hammer Hardness"},
        {longAscii, std::u16string(127, u'k')},
        {std::string("D\xC3\xA9") + "cor \xE2\x82\xAC", u"D\u00E9cor \u20AC"},
        {"\xF0\x9F\x8E\xB9 Keys", u"\U0001F3B9 Keys"},
        {longAccented, std::u16string(126, u'a') + u"\u00E9"},
        {"bad \xC3", u""},
    };
    for (const SCase& c : cases)
    {
        Steinberg::Vst::String128 buffer;
        // Filled with a non-zero pattern, because on a zeroed buffer the check for cleared units
        // below would pass without any clearing.
        std::memset(buffer, 0x55, sizeof(buffer));
        CopyUtf8ToString128(c.mText, buffer);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer)), c.mExpected) << c.mText;
        // Every unit after the text is cleared: the host may copy the whole buffer.
        for (size_t i = c.mExpected.size(); i < 128; ++i)
        {
            ASSERT_EQ(buffer[i], 0) << c.mText << " at " << i;
        }
    }
}
