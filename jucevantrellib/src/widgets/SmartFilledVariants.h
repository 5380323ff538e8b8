#pragma once

#include "jucevantrellib/widgets/SmartFilledComponent.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

// A filter list whose last element " + " lets the user type a new name,
// which joins the list (and, attached, the model's names and selection).
// The Command key never adds to its selection.
class EditableSmartFilledComponent : public SmartFilledComponent
{
public:
    EditableSmartFilledComponent(const std::string& name, const SFilledComponentData& data);

    // "editablesmartfilledcomponent"; "edit-width" is read from the element
    // only, as a decimal integer (100 when missing).
    static EditableSmartFilledComponent* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                                IPresetManager& presetManager,
                                                DeclarativeUI::SShared& shared);

    void onSmartComponentToggled(DeclarativeUI::SmartComponent* component) override;
};

// A filter list whose names are image paths, each shown as its item's
// background.
class SmartFilledIcon : public SmartFilledComponent
{
public:
    using SmartFilledComponent::SmartFilledComponent;

    // "smartfilledicon".
    static SmartFilledIcon* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   IPresetManager& presetManager, DeclarativeUI::SShared& shared);

protected:
    void OnItemRefreshed(FilterItem* item, const std::string& name, bool selected, bool matching) override;
};

// The list of preset banks: a right click on a bank offers to delete it
// (after a confirmation in the shared message popup) or, for a user pack, to
// export it ("ExportPack" with its name).
class SmartFilledBank : public SmartFilledComponent
{
public:
    SmartFilledBank(const std::string& name, const SFilledComponentData& data);
    ~SmartFilledBank() override;

    // "smartfilledbank".
    static SmartFilledBank* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   IPresetManager& presetManager, DeclarativeUI::SShared& shared);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    // The popup's "Ok": the remembered bank deleted through the packs model;
    // false without one.
    bool DeleteBank();
    const std::string& GetBankToDelete() const { return mBankToDelete; }

private:
    std::string mBankToDelete;
    boost::signals2::signal<void(const std::string&)> mExportPack;
};

} // namespace Vantrel::JuceVantrelLib
