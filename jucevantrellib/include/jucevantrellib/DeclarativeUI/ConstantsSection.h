#pragma once

#include "jucevantrellib/DeclarativeUI/DescriptionFiles.h"
#include "jucevantrellib/DeclarativeUI/IParameterControllerGenerator.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// Reads "constants" sections of a description into the shared numeric,
// string and colour tables, with the values bound to parameters and the skin
// and size bindings. The builder owns one and supplies the skin services.
class ConstantsReader
{
public:
    ConstantsReader(SShared& shared, IParameterControllerGenerator& generator,
                    std::unique_ptr<IParameterController>& sizeController, DescriptionFileStack& files);

    // False only for an element it does not know (logged; the rest of the
    // section is skipped); every other failure throws CException.
    bool Read(const XmlNode* element, bool reset);
    // The first "constants" section of the file named by an "xmlfile" element.
    void ReadConstantsFile(const XmlNode* element);

    // The instrument ids of the preset browser controller; unset when the
    // preset manager has none (the two instrument counts are then not written).
    std::function<bool(std::vector<std::string>& ids)> mInstrumentList;
    std::function<bool()> mSoundDesignMode;
    // The skin's colour resolver for a colour text (a constant, an alias, a
    // colour name or a written colour), as ARGB.
    std::function<uint32_t(const std::string& text)> mColourFromText;
    std::function<void(const std::string& skin)> mSetSkin;

    // Accumulated time of the sections read, in microseconds.
    int32_t mTimeMicros = 0;

private:
    void WriteBuiltIns();
    void ReadDouble(const XmlNode* element, const std::string& name);
    void ReadColour(const XmlNode* element, const std::string& name);
    void ReadString(const XmlNode* element, const std::string& name);
    // The "val" text that the parameter's current item selects.
    std::string SelectValue(const XmlNode* element, const std::string& name, bool& selected);
    uint32_t ParamIdOf(const XmlNode* element, const std::string& name);

    SShared& mShared;
    IParameterControllerGenerator& mGenerator;
    std::unique_ptr<IParameterController>& mSizeController;
    DescriptionFileStack& mFiles;
};

// The instrument-variation count of the listed instruments (id 0 always
// counts): for each distinct id, its number of variations, 1 when it has none.
int32_t CountVariations(const std::vector<std::string>& instrumentIds);

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
