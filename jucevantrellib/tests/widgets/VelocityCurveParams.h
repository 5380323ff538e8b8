#pragma once

// The velocity curves' parameters in the fake model and in a description:
// 128 markers "Fb0".. (ids 1..128), the count "VelCount" (id 200, items
// 0..5) and the pairs "VelX0", "VelY0", ... (ids 201..210).
#include "FakeParamModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VelocityCurveParams
{

constexpr uint32_t kCount = 200;
constexpr uint32_t kFirstPair = 201; // x0, y0, x1, y1, ...
constexpr uint32_t kFirstPoint = kFirstPair;

inline void Add(Vantrel::TestSupport::Ui::FakeParamModel& model, float count, const std::vector<float>& pairs)
{
    for (uint32_t i = 0; i < 128; ++i)
    {
        model.Add(i + 1, "Fb" + std::to_string(i));
    }
    model.Add(kCount, "VelCount", {"0", "1", "2", "3", "4", "5"}, count);
    for (uint32_t i = 0; i < pairs.size(); ++i)
    {
        model.Add(kFirstPair + i, (i % 2 == 0 ? "VelX" : "VelY") + std::to_string(i / 2), {}, pairs[i]);
    }
    model.mOnViewUpdate = [](Vantrel::TestSupport::Ui::IViewControlled* view, uint32_t id)
    { view->UpdateViewFromModel(id); };
}

// The "multiple_params" children of a velocity curve element.
inline std::string Xml(int markers = 128, int pointIds = 10)
{
    std::string xml;
    for (int i = 0; i < markers; ++i)
    {
        xml += R"(<multiple_params param="Fb)" + std::to_string(i) + R"("/>)";
    }
    xml += R"(<multiple_params param="VelCount"/>)";
    for (int i = 0; i < pointIds; ++i)
    {
        xml += std::string(R"(<multiple_params param=")") + (i % 2 == 0 ? "VelX" : "VelY") +
               std::to_string(i / 2) + R"("/>)";
    }
    return xml;
}

} // namespace VelocityCurveParams
