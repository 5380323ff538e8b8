/*
 * Finds parameter ids by name and lists one slot's parameters with their current values.
 * DumpParameterInfos opens the file and passes the stream to WriteParameterInfos, which walks the
 * host descriptors, then the internal ones, and has WriteOne fetch each value from the manager.
 * Descriptors are addressed by their index within the slot, values by an id that also contains the
 * slot.
 */
#include "GUI/ParamInfoDump.h"

#include "wrapperlib/Params/IParamManager.h"
#include "wrapperlib/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/Params/ParameterDescriptors.h"

#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"

#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <stdexcept>

namespace Vantrel::WrapperLib
{

namespace
{

constexpr uint32_t kUnknownId = 0xFFFFFFFFu;
constexpr uint32_t kIdsPerSlot = 60000;
constexpr const char* kHelperMark = "MIDI CC helper ";

void WriteOne(std::ostream& out, const SParamDescriptor& descriptor, uint32_t id, IParamManager& manager)
{
    float value = 0.0f;
    try
    {
        // The lookup sits inside the try so that one failing parameter does not end the listing.
        // Values that are not floats are listed as 0 too.
        const ParamValue& current = manager.GetParamInterface(id)->GetValue();
        if (current.GetType() == Processor::ParamInfo::kType_Float)
        {
            value = current.GetFloat();
        }
    }
    catch (const std::exception& error)
    {
        // A description entry without a parameter object lists its value as 0.
        CLog::GetInstance()->Log("gui", 3, "no parameter object for ", descriptor.mName, ": ", error.what());
    }
    // The width applies to the next field only and is a minimum, so a name longer than 20
    // characters is written whole and shifts the rest of its line.
    out << "Param: " << std::left << std::setw(20) << descriptor.mName << " - Id:" << std::setw(6) << id
        << " - Val: " << std::setw(6) << value << std::endl;
    for (const std::string& item : descriptor.mItemNames)
    {
        out << " ---- " << item << std::endl;
    }
}

} // namespace

uint32_t ParamNameToId(const InstrumentParamDescProxy& proxy, uint32_t slot, const std::string& componentName,
                       const std::string& paramName, bool& internal, bool strict)
{
    uint32_t id = kUnknownId;
    if (!proxy.FindParamIdByName(slot, paramName, id))
    {
        // Discards whatever a failed lookup may have left in id, so the checks below see one "not
        // found" value.
        id = kUnknownId;
    }
    if (!strict)
    {
        return id;
    }
    // Thrown before the flag is overwritten, because the message still needs the caller's value.
    if (id == kUnknownId)
    {
        throw CException(std::string(internal ? "Internal" : "Vst") + " Parameter (name:" + paramName +
                             ",idx:" + std::to_string(id) + ") not defined for component " + componentName,
                         "wrapperlib/src/GUI/VuzurUIBuilder", 37);
    }
    internal = (id & kInternalParamBit) != 0;
    return id;
}

void WriteParameterInfos(std::ostream& out, const InstrumentParamDescProxy& proxy, IParamManager& manager,
                         uint32_t slot, bool withHelpers)
{
    // Numbers in the C locale, whatever the host set.
    out.imbue(std::locale::classic());
    // Each slot owns a block of 60000 ids: index 5 of slot 2 has id 120005.
    const uint32_t base = slot * kIdsPerSlot;
    for (uint32_t i = 0; i < proxy.GetNbVstParams(slot); ++i)
    {
        const SParamDescriptor& descriptor = proxy.GetDescriptor(slot, i);
        // The mark is matched anywhere in the name. Skipping does not shift the ids, which follow
        // the descriptor index.
        if (!withHelpers && descriptor.mName.find(kHelperMark) != std::string::npos)
        {
            continue;
        }
        WriteOne(out, descriptor, base + i, manager);
    }
    for (uint32_t i = 0; i < proxy.GetNbInternalParams(slot); ++i)
    {
        // The descriptor lookup takes the slot's own index with the internal bit, while the id
        // adds the slot's base first and then sets the bit.
        WriteOne(out, proxy.GetDescriptor(slot, i | kInternalParamBit), (base + i) | kInternalParamBit,
                 manager);
    }
}

std::string DumpParameterInfos(const InstrumentParamDescProxy& proxy, IParamManager& manager, uint32_t slot,
                               bool withHelpers)
{
    const std::string folder = UserFolders::GetLogFolder();
    if (folder.empty() || !UserFolders::CreateFolders(folder))
    {
        CLog::GetInstance()->Log("gui", 3, "no log folder: parameter infos not written");
        return std::string();
    }
    // The name is appended directly, so the folder text has to end with a separator.
    const std::string path = folder + "param.txt";
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out)
    {
        CLog::GetInstance()->Log("gui", 3, "cannot open ", path, ": parameter infos not written");
        return std::string();
    }
    CLog::GetInstance()->Log("gui", 2, "Parameters Infos");
    WriteParameterInfos(out, proxy, manager, slot, withHelpers);
    CLog::GetInstance()->Log("gui", 2, "Parameters Infos Done");
    return path;
}

bool ShouldDumpParameters(bool& withHelpers)
{
    const char* value = std::getenv("CORVANA_DUMP_PARAMS");
    if (value == nullptr)
    {
        withHelpers = false;
        return false;
    }
    // Any other value, even an empty one, still asks for the dump but leaves the helpers out.
    withHelpers = std::string(value) == "1";
    return true;
}

} // namespace Vantrel::WrapperLib
