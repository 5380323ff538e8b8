// Reads the "constants" sections and the parameter attributes of a
// user-interface description, as the builder does, over a small parameter
// table: malformed input must end in CException (or the XML parser's
// error), never crash or hang. Sub-files are not followed (the name checks
// and inclusion guard run on the first file name only).
#include "FuzzXml.h"
#include "jucevantrellib/DeclarativeUI/ConstantsSection.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"

#include "basictools/xml_tools/CException.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// Parameter id n has n % 5 items and value n / 7 (fractional part).
class Controller : public IParameterController
{
public:
    // Id 3 gets item0 to item2, while ids 0 and 5 get no items and so count as not discrete.
    explicit Controller(uint32_t id)
    {
        mParamId = id;
        for (uint32_t i = 0; i < id % 5; ++i)
        {
            mItems.push_back("item" + std::to_string(i));
        }
    }
    // The remainder is taken before the division, so the value runs from 0 to 6/7 and stays below
    // 1: id 9 gives 2/7.
    float GetValue() const override { return static_cast<float>(mParamId % 7) / 7.0f; }
    bool IsValid() const override { return true; }
    bool IsDiscrete() const override { return !mItems.empty(); }
    int32_t GetNbItems() const override { return static_cast<int32_t>(mItems.size()); }
    int32_t GetItemIndex() const override { return ItemIndexOf(GetValue(), GetNbItems()); }
    float GetDefaultValue() const override { return 0.0f; }
    int32_t GetProcessorIndex() const override { return -1; }
    const std::string& GetName() const override { return mName; }
    const std::string& GetParameterName() const override { return mName; }
    std::string GetValueText() const override
    {
        // The empty list is tested first, so the item index is only used when there is an item to
        // point at.
        return mItems.empty() ? std::string("0.5") : mItems[static_cast<size_t>(GetItemIndex())];
    }
    const std::string& GetDescription() const override { return mName; }
    const std::vector<std::string>& GetTextArray() const override { return mItems; }
    bool IsMidiAssignable() const override { return true; }
    bool IsMappingParam() const override { return false; }
    bool IsAutomatable() const override { return true; }
    uint32_t GetParamId() const override { return mParamId; }
    bool SelectForAssignment(bool, bool) override { return false; }
    void SetData(const SDataBlock&, bool) override {}
    void SetValue(bool, float) override {}

private:
    std::string mName = "param";
    std::vector<std::string> mItems;
};

class Generator : public IParameterControllerGenerator
{
public:
    IParameterController* CreateParameterController(uint32_t id, SmartComponent*, IViewControlled*) override
    {
        // The generator keeps no pointer to the new controller, so deleting it falls to the
        // caller.
        return new Controller(id);
    }
    void UpdateParameterController(IParameterController* controller, uint32_t id) override
    {
        if (controller != nullptr)
        {
            controller->mParamId = id;
        }
    }
};

// Visits the elements below a node depth first, each one before its children. The given node's own
// attributes are not read. The depth limit bounds the recursion, so deeply nested input cannot
// exhaust the stack: with the root's children at depth 0, elements down to depth 64 are read.
void ReadParameters(const XmlNode* node, SShared& shared, int depth)
{
    if (depth > 64)
    {
        return;
    }
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        // Caught per element, so one malformed element does not keep its siblings from being read.
        // Any other exception type leaves the function and ends the run as a failure.
        try
        {
            GetParametersAttributes(child, "fuzz", shared);
        }
        catch (const Vantrel::CException&)
        {
        }
        // Outside the try block, so the children are read even when their parent's attributes were
        // refused.
        ReadParameters(child, shared, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Vantrel::Fuzz::FuzzXmlDocument document(data, size);
    const XmlNode* root = document.Root();
    if (root == nullptr)
    {
        return 0;
    }
    SShared shared;
    shared.mStringConstants["PARAM_IDX"] = "";
    // Short names give their length as id, "abc" gives 3 and an empty name 0; from four characters
    // on the answer is the largest 32-bit value. Input can thus reach both cases with very little
    // text.
    shared.mGetParamId = [](const std::string&, const std::string& name, bool&)
    { return name.size() < 4 ? static_cast<uint32_t>(name.size()) : 0xFFFFFFFFu; };
    // These locals are declared before the reader that is built on them, so they are destroyed
    // after it.
    Generator generator;
    std::unique_ptr<IParameterController> sizeController;
    DescriptionFileStack files;
    ConstantsReader reader(shared, generator, sizeController, files);
    // Any text is accepted as a colour, its length being the value ("red" gives 3), so no colour
    // text is refused here.
    reader.mColourFromText = [](const std::string& value) { return static_cast<uint32_t>(value.size()); };
    // One reader and one shared state serve all the sections directly below the root, and a
    // section that throws does not stop the next one.
    for (const XmlNode* constants = root->first_node("constants"); constants != nullptr;
         constants = constants->next_sibling("constants"))
    {
        try
        {
            // Sub-files of fuzzed input are not read from the disk.
            if (constants->first_node("xmlfile") == nullptr)
            {
                reader.Read(constants, true);
            }
        }
        catch (const Vantrel::CException&)
        {
        }
    }
    // Runs last, on the same shared state, so the attributes are read with whatever the constants
    // sections left there.
    ReadParameters(root, shared, 0);
    return 0;
}
