// The product's own description: its actions section builds through the
// real builder, and every effect slot's header names the slot's effect.
#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

TEST(ProductActions, EffectSlotHeadersShowTheirEffect)
{
    ProductWindowOptions options;
    options.mResources = UiResourcesFolder();
    options.mContent = CORVANA_CONTENT_FILE;
    ProductWindow window(options);
    ASSERT_TRUE(window.Build()) << window.Error();
    FakeParamModel& model = window.Model();
    for (int slot = 1; slot <= 5; ++slot)
    {
        SCOPED_TRACE(slot);
        const uint32_t id = model.IdOf("FX in slot " + std::to_string(slot));
        ASSERT_NE(id, kInvalidId);
        const SFakeParam& param = *model.Find(id);
        ASSERT_GE(param.mItems.size(), 2u);
        SmartComponent* header = window.Builder().GetComponent("Effects_Slot" + std::to_string(slot) + "_Title");
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->GetText(), param.mItems[0]);
        // The header follows the parameter.
        std::unique_ptr<IParameterController> writer(model.CreateParameterController(id, nullptr, nullptr));
        writer->SetValue(false, 1.0f);
        EXPECT_EQ(header->GetText(), param.mItems.back());
    }
}
