// The data files of the data loader action (the "dest"/"src" pairs of a
// connection mask): the input is the file that a source change selects.
// The loader either writes exactly the 6 mask bytes with origin 2 or writes
// nothing, and never throws out of the notification.

#include "FuzzSupport.h"

#include "actions/FakeActionHost.h"
#include "wrapperlib/actions/XMLDataLoader.h"

#include "basictools/Resources.h"

#include <exception>
#include <filesystem>

using namespace Vantrel::WrapperLib;
using Vantrel::WrapperLib::Testing::ActionElement;
using Vantrel::WrapperLib::Testing::FakeActionHost;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = []
    {
        const std::string resources = Vantrel::Fuzz::ScratchFolder() + "/Resources";
        std::filesystem::create_directories(resources);
        Vantrel::Resources::GetInstance()->SetResourcesFolder(resources + "/");
        return resources;
    }();
    const std::string written = Vantrel::Fuzz::WriteInput("fuzz_algo.xml", data, size);
    std::filesystem::copy_file(written, folder + "/fuzz_algo.xml",
                               std::filesystem::copy_options::overwrite_existing);

    FakeActionHost host;
    host.Add(0x80000001, "Algorithm", {"first", "second"});
    host.AddData(0x80000002, "Mask", XMLDataLoader::kMaskBytes);
    ActionElement element(
        R"(<xml_data_loader src="Algorithm" dest="Mask">)"
        R"(<child path="/fuzz_algo.xml"/><child path="/fuzz_algo.xml"/></xml_data_loader>)");
    std::unique_ptr<IParamAction> action;
    try
    {
        action =
            XMLDataLoader::Create(element.Node(), "xml_data_loader", host.NameToId(), host, element.mShared);
    }
    catch (const std::exception&)
    {
        CORVANA_FUZZ_CHECK(false);
    }
    host.Set(0x80000001, 1.0f);
    host.Set(0x80000001, 0.0f);
    const auto writes = host.Writes();
    CORVANA_FUZZ_CHECK(writes.empty() || writes.size() == 2);
    for (const FakeActionHost::SEvent& write : writes)
    {
        CORVANA_FUZZ_CHECK(write.mOrigin == 2 && write.mBytes.size() == XMLDataLoader::kMaskBytes);
    }
    return 0;
}
