#pragma once

#include "jucevantrellib/DeclarativeUI/BuilderSeams.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Turns an index into an entry of a table that the description gives and
// sends the entry's text, colour or integers through the signal of its type.
// Its slot "Convert" (int index) does the lookup.
class DiscreteSignalConverter : public DeclarativeUI::Signals,
                                public DeclarativeUI::Slots,
                                public DeclarativeUI::IDiscreteConverter
{
public:
    enum EType
    {
        String = 0,
        Color = 1,
        Int = 2,
        StringInt = 3,
        IntInt = 4,
    };

    struct SChildInfo
    {
        std::string mString;
        // Eight upper-case hexadecimal digits, alpha first.
        std::string mColor;
        int mInt1 = 0;
        int mInt2 = 0;
        bool mIgnored = false;
    };

    static DiscreteSignalConverter* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared);
    // Reads "type" and every "child"; throws CException. The messages begin
    // with the keyword in brackets ("[discrete_param_converter]" when
    // paramConverter).
    static void GetTypeAndChildrenInfo(const DeclarativeUI::XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared, bool paramConverter, EType& type,
                                       std::vector<SChildInfo>& children);

    DiscreteSignalConverter(const std::string& name, EType type, std::vector<SChildInfo> children,
                            bool paramConverter = false);

    void Convert(int index);
    // The signal of the converter's type; throws CException for another type.
    std::string GetSignalName() const;
    // False when the connector refuses the connection.
    bool ConnectSource(DeclarativeUI::Signals& signals, const std::string& signalName);
    bool ConnectDestination(DeclarativeUI::Slots& slots, const std::string& slotName);

    bool ConnectInput(DeclarativeUI::Signals& source, const std::string& signalName) override
    {
        return ConnectSource(source, signalName);
    }
    bool ConnectOutput(DeclarativeUI::Slots& destination, const std::string& slotName) override
    {
        return ConnectDestination(destination, slotName);
    }
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    EType GetConverterType() const { return mType; }
    const std::vector<SChildInfo>& GetChildren() const { return mChildren; }

protected:
    EType mType;
    std::vector<SChildInfo> mChildren;
    bool mParamConverter;

private:
    // An index outside the table is ignored.
    SChildInfo* ChildAt(int index);

    boost::signals2::signal<void(int, int)> mIntIntChanged;
    boost::signals2::signal<void(const std::string&, int)> mStringIntChanged;
    boost::signals2::signal<void(const std::string&)> mStringChanged;
    boost::signals2::signal<void(const std::string&)> mColorChanged;
    boost::signals2::signal<void(int)> mIntChanged;
};

} // namespace Vantrel::JuceVantrelLib
