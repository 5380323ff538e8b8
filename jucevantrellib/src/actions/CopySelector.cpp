#include "actions/CopySelector.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "widgets/CopyIcon.h"

#include "basictools/xml_tools/CException.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "actions/CopySelector";

} // namespace

CopySelector* CopySelector::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const std::vector<uint32_t> ids = GetParametersAttributes(node, name, shared).mParamIds;
    const XmlAttribute* count = node->first_attribute("nb-components");
    const int components = count != nullptr ? std::atoi(AttributeText(count).c_str()) : 6;
    const XmlAttribute* show = node->first_attribute("show-on-copy");
    auto selector = std::make_unique<CopySelector>(
        name, shared.mParameterControllerGenerator, ids, static_cast<unsigned>(std::max(0, components)),
        show != nullptr && std::atoi(AttributeText(show).c_str()) == 1);
    const XmlAttribute* copy = node->first_attribute("copy-text");
    const XmlAttribute* copied = node->first_attribute("copied-text");
    const XmlAttribute* paste = node->first_attribute("paste-text");
    if (copy != nullptr && copied != nullptr && paste != nullptr)
    {
        selector->SetTexts(AttributeText(copy), AttributeText(copied), AttributeText(paste));
    }
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (std::string(child->name(), child->name_size()) != "component")
        {
            continue;
        }
        const std::string component = AttributeText(RequiredOwnAttribute(child, "name", kUnit, __LINE__));
        const auto found = shared.mComponents.find(component);
        if (found == shared.mComponents.end())
        {
            throw CException("[Copy Selector] Component " + component + " does not exist.", kUnit, __LINE__);
        }
        auto* icon = dynamic_cast<CopyIcon*>(found->second);
        if (icon == nullptr)
        {
            throw CException("[Copy Selector] Component " + component + " is not an CopyIcon.", kUnit,
                             __LINE__);
        }
        selector->AddComponent(icon);
    }
    return selector.release();
}

CopySelector::CopySelector(const std::string& name, IParameterControllerGenerator* generator,
                           const std::vector<uint32_t>& paramIds, unsigned nbComponents, bool showOnCopy)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr), mParamIds(paramIds),
      mNbComponents(nbComponents), mGroupFlags(nbComponents, false), mShowOnCopy(showOnCopy)
{
    RegisterSlot("PasteDone", e_void_void, std::function<void()>([this] { PasteDone(); }));
    RegisterSignal("TrigCopy", e_void_void, &mTrigCopy);
    RegisterSignal("TrigPaste", e_void_void, &mTrigPaste);
}

CopySelector::~CopySelector()
{
    for (CopyIcon* icon : mComponents)
    {
        if (icon != nullptr)
        {
            icon->RemoveListener(this);
        }
    }
}

void CopySelector::AddComponent(CopyIcon* icon)
{
    if (icon == nullptr)
    {
        return;
    }
    mComponents.push_back(icon);
    icon->AddListener(this);
    icon->SetText(mCopyText);
}

void CopySelector::SetTexts(const std::string& copy, const std::string& copied, const std::string& paste)
{
    mCopyText = copy;
    mCopiedText = copied;
    mPasteText = paste;
}

bool CopySelector::GroupFlag(unsigned index) const
{
    // Icon indices are 1-based; anything outside the row has no flag.
    return index >= 1 && index <= mGroupFlags.size() && mGroupFlags[index - 1];
}

void CopySelector::Write(size_t position, float value)
{
    if (position < mParamIds.size())
    {
        IParameterController& controller = GetParameterController(mParamIds[position]);
        if (controller.IsValid())
        {
            SetValueOf(mParamIds[position], true, value);
        }
    }
}

void CopySelector::SetSelected(unsigned index)
{
    if (!mParamIds.empty())
    {
        IParameterController& selection = GetParameterController(mParamIds[0]);
        if (selection.IsValid())
        {
            const int count = selection.GetNbItems();
            Write(0, count <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1));
        }
    }
    mCurrentIndex = index;
    for (unsigned i = 1; i <= mNbComponents; ++i)
    {
        const bool on = mMode == 0
                            ? i == index
                            : ((GroupFlag(index) && GroupFlag(i)) || (!GroupFlag(index) && i == index));
        Write(i, on ? 1.0f : 0.0f);
    }
}

void CopySelector::UpdateTexts()
{
    for (CopyIcon* icon : mComponents)
    {
        if (icon == nullptr)
        {
            continue;
        }
        if (mMode == 1)
        {
            icon->SetCopyMode(1);
            icon->SetText(static_cast<unsigned>(icon->GetIndex()) == mCurrentIndex && icon->GetIndex() > 0
                              ? mCopiedText
                              : mPasteText);
        }
        else
        {
            icon->SetCopyMode(0);
            icon->SetText(mCopyText);
        }
        icon->repaint();
    }
}

void CopySelector::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    auto* icon = dynamic_cast<CopyIcon*>(component);
    if (icon == nullptr)
    {
        return;
    }
    SetSelected(static_cast<unsigned>(std::max(0, icon->GetIndex())));
    if (mMode == 1)
    {
        mTrigPaste();
        return;
    }
    mTrigCopy();
    mMode = 1;
    if (mShowOnCopy)
    {
        for (CopyIcon* other : mComponents)
        {
            if (other != nullptr)
            {
                other->setVisible(true);
            }
        }
    }
    icon->StartFlash();
    UpdateTexts();
}

void CopySelector::PasteDone()
{
    if (mCurrentIndex != 0)
    {
        const bool grouped = GroupFlag(mCurrentIndex);
        for (size_t k = 0; k < mComponents.size(); ++k)
        {
            CopyIcon* icon = mComponents[k];
            if (icon == nullptr)
            {
                continue;
            }
            const bool flashes =
                grouped ? GroupFlag(static_cast<unsigned>(icon->GetIndex())) : k + 1 == mCurrentIndex;
            if (flashes)
            {
                icon->StartFlash();
            }
            else if (mShowOnCopy && icon->GetStatus() != 3)
            {
                icon->setVisible(false);
            }
        }
    }
    mMode = 0;
    SetSelected(0);
    UpdateTexts();
}

void CopySelector::UpdateViewFromModel(uint32_t paramId)
{
    for (unsigned i = 0; i < mNbComponents; ++i)
    {
        const size_t position = mNbComponents + 1 + i;
        if (position < mParamIds.size() && mParamIds[position] == paramId)
        {
            IParameterController& controller = GetParameterController(paramId);
            mGroupFlags[i] = controller.IsValid() && controller.GetValue() > 0.0f;
        }
    }
}

void CopySelector::onSmartComponentDeleted(SmartComponent* component)
{
    for (CopyIcon*& icon : mComponents)
    {
        if (icon != nullptr && component == icon)
        {
            icon = nullptr;
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
