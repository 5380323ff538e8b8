/*
 * Fills a fake parameter model with fixed names and start values, so that a gallery description
 * can be built without a real instrument. AddParameters is the entry point: it starts an id
 * counter at 1 and passes it by reference through both group functions, so the ids run on without
 * a gap in the order of the calls. An id therefore shifts when a parameter is added before it;
 * look it up by name with IdOf.
 */
#pragma once

// The parameters of the curve editors' gallery (tests/data/gui/curves.xml)
// in the fake model: the equalisers', the basic and velocity curves', then
// the curve views' and the small envelope editors'. Both gallery tests build
// the whole description over them.
#include "FakeParamModel.h"
#include "WidgetModels/CurveTools.h"
#include "basictools/math/mapping/Mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace CurvesGallery
{

using Vantrel::TestSupport::Ui::FakeParamModel;

inline void AddEqualiserAndVelocityParameters(FakeParamModel& model, uint32_t& id)
{
    // Returns the parameter just added, so that a mapping can be set on it in the same statement.
    const auto add = [&](const std::string& name, float value) { return &model.Add(id++, name, {}, value); };
    for (const char* name :
         {"LsFreq", "LsGain", "LsOn", "P1Freq", "P1Gain", "P1Q", "P1On", "P2Freq", "P2Gain", "P2Q", "P2On",
          "P3Freq", "P3Gain", "P3Q", "P3On", "HsFreq", "HsGain", "HsOn"})
    {
        const std::string n = name;
        // Switches start on and the rest in the middle: "P1On" ends in "On" and gets 1.0, "P1Gain"
        // gets 0.5.
        const bool on = n.size() > 2 && n.substr(n.size() - 2) == "On";
        add(n, on ? 1.0f : 0.5f);
    }
    model.Add(id++, "EqBand", {"1", "2", "3", "4", "5"}, 0.0f);
    // Some shape on the curves.
    model.Find(model.IdOf("LsGain"))->mValue = 0.6f;
    model.Find(model.IdOf("P2Freq"))->mValue = 0.55f;
    model.Find(model.IdOf("P2Gain"))->mValue = 0.3f;
    model.Find(model.IdOf("HsFreq"))->mValue = 0.85f;
    model.Find(model.IdOf("HsGain"))->mValue = 0.58f;

    using Vantrel::MappingTools::Log10Mapping;
    using Vantrel::MappingTools::Mapping;
    model.Add(id++, "MbEdited", {"low", "mid 1", "mid 2", "high"}, 0.0f);
    const struct
    {
        const char* mName;
        float mFreq, mGain;
    } bands[] = {
        {"MbLow", 0.25f, 0.6f}, {"MbMid1", 0.5f, 0.3f}, {"MbMid2", 0.7f, 0.75f}, {"MbHigh", 0.9f, 0.45f}};
    for (const auto& band : bands)
    {
        const std::string base = band.mName;
        // The start values are fractions from 0 to 1; the mappings carry the real ranges, 20 to
        // 20000 for the frequency, -12 to 12 for the gain and 0.3 to 6 for Q.
        add(base + "Freq", band.mFreq)->mMapping = std::make_shared<Log10Mapping>(0, 20.0f, 20000.0f);
        add(base + "Gain", band.mGain)->mMapping = std::make_shared<Mapping>("linear", 1, -12.0f, 12.0f);
        add(base + "Q", 0.3f)->mMapping = std::make_shared<Mapping>("linear", 1, 0.3f, 6.0f);
        add(base + "On", 1.0f);
    }

    for (int i = 0; i < 128; ++i)
    {
        add("VelFb" + std::to_string(i), 0.0f);
    }
    // 1.0 selects the last label, "5", which agrees with the five pairs below and the five points
    // the tests expect.
    model.Add(id++, "VelCount", {"0", "1", "2", "3", "4", "5"}, 1.0f);
    // x and y alternate: pair k sits at 2k and 2k + 1, so pair 2 is (0.45, 0.6). The x values rise
    // from 0 to 1, which puts the end points at the edges.
    const float xy[10] = {0.0f, 0.05f, 0.2f, 0.45f, 0.45f, 0.6f, 0.7f, 0.78f, 1.0f, 0.95f};
    for (int k = 0; k < 5; ++k)
    {
        add("VelX" + std::to_string(k), xy[2 * k]);
        add("VelY" + std::to_string(k), xy[2 * k + 1]);
    }
}

inline void AddCurveViewParameters(FakeParamModel& model, uint32_t& id)
{
    namespace Models = Vantrel::JuceVantrelLib::WidgetModels;
    using namespace Vantrel::JuceVantrelLib;
    std::vector<float> curve(64);
    for (size_t i = 0; i < curve.size(); ++i)
    {
        // One sine period that shrinks as it goes: 0.7 * 1 * 0.8 = 0.56 at i = 16, but only about
        // -0.28 at i = 48.
        curve[i] = 0.7f * std::sin(6.2831855f * static_cast<float>(i) / 64.0f) *
                   (1.0f - static_cast<float>(i) / 80.0f);
    }
    model.AddData(id++, "CvCurve", Models::CurveToBytes(curve));
    model.Add(id++, "CvSteps", {"Off", "16", "12", "8", "6", "4", "3", "2"}, 0.0f);
    std::vector<float> trails(32 * 4, 0.0f);
    const float reader[] = {40, 36, 32, 28};
    // Only the first four of the 128 values are set; the others stay zero.
    std::copy(std::begin(reader), std::end(reader), trails.begin());
    model.AddData(id++, "CvTrails", Models::CurveToBytes(trails));
    model.Add(id++, "CvReader", {}, 0.5f);
    const float envelope[] = {0.0f, 0.3f, 1.0f, 0.2f, 0.7f, 0.5f, 0.55f, 0.6f, 0.0f, 0.3f, 0.0f};
    const char* envelopeNames[] = {"EnvLevel0", "EnvTime1",    "EnvLevel1", "EnvTime2",
                                   "EnvLevel2", "EnvTime3",    "EnvLevel3", "EnvTime4",
                                   "EnvLevel4", "EnvTime4Alt", "EnvMode"};
    // Names and values are paired by index, so both arrays must keep as many entries as this
    // bound.
    for (size_t i = 0; i < 11; ++i)
    {
        model.Add(id++, envelopeNames[i], {}, envelope[i]);
    }
    const float mix[] = {0.05f, 0.1f, 0.3f, 0.8f, 0.5f, 0.45f, 0.85f, 0.2f, 0.95f, 0.9f};
    for (int i = 0; i < 5; ++i)
    {
        model.Add(id++, "MixX" + std::to_string(i), {}, mix[2 * i]);
        model.Add(id++, "MixY" + std::to_string(i), {}, mix[2 * i + 1]);
    }
    for (int i = 0; i < 4; ++i)
    {
        model.Add(id++, "MixW" + std::to_string(i), {}, 0.25f);
    }
    model.Add(id++, "ModStart", {}, 0.1f);
    model.Add(id++, "ModBendX", {}, 0.2f);
    model.Add(id++, "ModBendY", {}, 0.9f);
    model.Add(id++, "ModEnd", {}, 0.8f);
    model.Add(id++, "SeqActive", {}, 0.75f);
    model.Add(id++, "SeqCurrent", {}, 0.3f);
    for (int i = 0; i < 16; ++i)
    {
        model.Add(id++, "SeqLink" + std::to_string(i), {}, i == 6 ? 1.0f : 0.0f);
    }
    for (int i = 0; i < 16; ++i)
    {
        model.Add(id++, "SeqAccent" + std::to_string(i), {}, i == 9 || i == 13 ? 1.0f : 0.0f);
    }
    for (int i = 0; i < 16; ++i)
    {
        // The sine keeps the steps between 0.1 and 0.9, inside the 0 to 1 range.
        model.Add(id++, "SeqStep" + std::to_string(i), {},
                  0.5f + 0.4f * std::sin(0.7f * static_cast<float>(i)));
    }
    model.mOnViewUpdate = [](DeclarativeUI::IViewControlled* view, uint32_t changed)
    { view->UpdateViewFromModel(changed); };
}

// Call it once per model: the counter restarts at 1, so a second call would hand out the same ids
// again.
inline void AddParameters(FakeParamModel& model)
{
    uint32_t id = 1;
    AddEqualiserAndVelocityParameters(model, id);
    AddCurveViewParameters(model, id);
}

} // namespace CurvesGallery
