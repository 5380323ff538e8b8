/*
 * Keeps the real descriptor array and the fake manager in step, so that a parameter added by a
 * test has one id in both. A test adds host parameters, binds knobs to the returned ids, then
 * drives the knobs' mouse handlers or reads the updates they recorded. Knob writes go through the
 * parameter controller obtained from the builder's side of the binding. The descriptor array is a
 * singleton shared by the whole process, so it is destroyed around each test.
 */
#pragma once

// The plug-in's UI builder over real descriptors of slot 0 and the fake
// parameter manager, with bound test controls.
#include "wrapperlib/GUI/VuzurGuiParamController.h"
#include "wrapperlib/GUI/VuzurUIBuilder.h"

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "wrapperlib/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/Params/ParameterDescriptors.h"

#include "FakeParamManager.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/GuiEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace EditorTest
{

using Vantrel::JuceVantrelLib::DeclarativeUI::IViewControlled;
using Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent;
using Vantrel::TestSupport::Ui::FakeParamManager;
using Vantrel::WrapperLib::SParamDescriptor;
using Vantrel::WrapperLib::VuzurGuiParamController;
using Vantrel::WrapperLib::VuzurUIBuilder;

constexpr uint32_t kInternalBit = 0x80000000u;
// Has every bit set, kInternalBit included; Controller() passes it on when the caller names no id.
constexpr uint32_t kUnknownId = 0xFFFFFFFFu;

// A knob-like control: paints its value and value text, a drag writes a
// value inside an edit gesture, a double-click resets it to the default.
class TestKnob : public SmartComponent, public IViewControlled
{
public:
    // SmartComponent must stay the first base: it is then fully constructed when IViewControlled
    // receives this.
    TestKnob(const std::string& name, VuzurUIBuilder& builder, const std::vector<uint32_t>& ids,
             FakeParamManager& manager)
        : SmartComponent(name), IViewControlled(&builder, ids, this)
    {
        // A JUCE component starts with an empty area and would have nothing to paint.
        setBounds(0, 0, 60, 60);
        InitMidiAssignables(&manager, this);
    }

    void UpdateViewFromModel(uint32_t id) override
    {
        // Recorded before the possible throw, so a refused update is still listed but asks for no
        // repaint.
        mUpdates.push_back(id);
        if (mThrowOnUpdate)
        {
            throw std::runtime_error("view refused the update");
        }
        repaint();
    }
    void UpdateViewFromDisplayValue(uint32_t id, float value) override
    {
        mDisplayValues.emplace_back(id, value);
    }

    void paint(juce::Graphics& g) override
    {
        auto& controller = GetParameterController();
        g.fillAll(juce::Colour::greyLevel(juce::jlimit(0.0f, 1.0f, controller.GetValue())));
        g.setColour(juce::Colours::white);
        g.drawText(controller.GetValueText(), getLocalBounds(), juce::Justification::centred);
        mPainted = true;
    }
    void mouseDrag(const juce::MouseEvent& event) override
    {
        auto& controller = GetParameterController();
        // Each drag event opens and closes a gesture of its own. Upward distances are negative:
        // one event 20 pixels above the start takes 0.5 to 0.7, and the result is held within 0 to
        // 1.
        controller.BeginEdit();
        SetValue(true,
                 juce::jlimit(0.0f, 1.0f, controller.GetValue() - 0.01f * event.getDistanceFromDragStartY()));
        controller.EndEdit();
    }
    void mouseDoubleClick(const juce::MouseEvent&) override
    {
        auto& controller = GetParameterController();
        if (controller.IsResetable())
        {
            // Unlike a drag, the reset writes without opening an edit gesture here.
            SetValue(true, controller.GetDefaultValue());
        }
    }

    // Ids in call order, repeats kept.
    std::vector<uint32_t> mUpdates;
    std::vector<std::pair<uint32_t, float>> mDisplayValues;
    bool mThrowOnUpdate = false;
    bool mPainted = false;
};

class EditorParamsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops descriptors left by an earlier test before the proxy is made.
        Vantrel::WrapperLib::InstrumentParamDescArray::DestroyInstance();
        mProxy = std::make_unique<Vantrel::WrapperLib::InstrumentParamDescProxy>(3);
        mManager.AddLearnParameters();
        mManager.AddAssignModeParameters();
        mRoot = std::make_unique<SmartComponent>("Root");
        mBuilder = std::make_unique<VuzurUIBuilder>(mPresets, mManager, mRoot.get(), 0);
        mBuilder->SetParamManager(&mManager);
        mBuilder->SetParamDescProxy(mProxy.get());
        mBuilder->SetSlot(0);
        // Cleared last, so the log a test reads holds nothing from the set-up.
        Vantrel::TestSupport::Ui::Log().Clear();
    }
    void TearDown() override
    {
        // Knobs go first because they were bound to the builder, which in turn was given the root
        // and the proxy.
        mKnobs.clear();
        mBuilder.reset();
        mRoot.reset();
        mProxy.reset();
        Vantrel::WrapperLib::InstrumentParamDescArray::DestroyInstance();
    }

    static SParamDescriptor Describe(const std::string& name, bool midiAssignable, bool mappable,
                                     bool automatable, std::vector<std::string> items = {},
                                     const std::string& unit = {})
    {
        SParamDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mMidiAssignable = midiAssignable;
        descriptor.mMappable = mappable;
        descriptor.mVstFlags = automatable ? Vantrel::WrapperLib::kVstFlagCanAutomate : 0u;
        // Must be read before the move below empties the list; two item names make the parameter
        // discrete, none makes it continuous.
        descriptor.mIsDiscrete = !items.empty();
        descriptor.mItemNames = std::move(items);
        descriptor.mUnit = unit;
        descriptor.mResetable = true;
        descriptor.mResetValueNorm = 0.5f;
        descriptor.mData.SetFloat(0.0f);
        return descriptor;
    }

    // A host parameter of slot 0 (its id is its index) with its object.
    uint32_t AddHost(const SParamDescriptor& descriptor, float value)
    {
        auto& desc = Vantrel::WrapperLib::InstrumentParamDescArray::GetInstance()->Get(0);
        // Taken before the descriptor is added: with two present, the new one gets id 2.
        const uint32_t id = desc.GetNbVstDescriptors();
        desc.AddVstDescriptor(descriptor, false);
        mManager.Add(id, descriptor, value);
        return id;
    }

    TestKnob& AddKnob(const std::string& name, std::vector<uint32_t> ids)
    {
        // Held by pointer, so references returned earlier stay valid when the vector grows; they
        // end at TearDown.
        mKnobs.push_back(std::make_unique<TestKnob>(name, *mBuilder, ids, mManager));
        return *mKnobs.back();
    }

    static VuzurGuiParamController& Controller(IViewControlled& view, uint32_t id = kUnknownId)
    {
        // Casting to a reference throws std::bad_cast if the controller is of another type.
        return dynamic_cast<VuzurGuiParamController&>(view.GetParameterController(id));
    }

    // Members are destroyed in reverse order, so the manager and presets outlive the builder that
    // was handed them.
    FakeParamManager mManager;
    Vantrel::TestSupport::Ui::FakePresetManager mPresets;
    std::unique_ptr<Vantrel::WrapperLib::InstrumentParamDescProxy> mProxy;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<VuzurUIBuilder> mBuilder;
    std::vector<std::unique_ptr<TestKnob>> mKnobs;
};

} // namespace EditorTest
