// The data loader's cost per source change over two data files of 48 pairs
// each: with the masks kept (the files unchanged) and with every change
// reading its file again (the file's time moved before each change).
// Targets: kept under 20 us, ratio at least 10.
#include "BenchTiming.h"

#include "actions/FakeActionHost.h"
#include "wrapperlib/actions/XMLDataLoader.h"

#include "basictools/Resources.h"
#include "testsupport/TempFolder.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace Vantrel::WrapperLib;
using Vantrel::WrapperLib::Testing::ActionElement;
using Vantrel::WrapperLib::Testing::FakeActionHost;

namespace
{

// Builds 8 dest elements (ids 0 to 7) with 6 src elements each (ids 1 to 6), which makes the 48
// pairs of one file.
std::string AllPairs()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n";
    for (int d = 0; d < 8; ++d)
    {
        text += "\t<dest id=\"" + std::to_string(d) + "\">\n";
        for (int s = 1; s <= 6; ++s)
        {
            text += "\t\t<src id=\"" + std::to_string(s) + "\"/>\n";
        }
        text += "\t</dest>\n";
    }
    return text + "</rootnode>\n";
}

} // namespace

int main()
{
    Vantrel::TestSupport::TempFolder folder;
    const std::string resources = folder.MakeFolder("Resources");
    // Set before the action is created, because the child paths below, such as /algo/first.xml,
    // are relative to this folder.
    Vantrel::Resources::GetInstance()->SetResourcesFolder(resources);
    const std::string first = folder.WriteFile("Resources/algo/first.xml", AllPairs());
    const std::string second = folder.WriteFile("Resources/algo/second.xml", AllPairs());

    FakeActionHost host;
    host.Add(0x80000001, "Algorithm", {"first", "second"});
    host.AddData(0x80000002, "Mask", XMLDataLoader::kMaskBytes);
    ActionElement element(
        R"(<xml_data_loader src="Algorithm" dest="Mask">)"
        R"(<child path="/algo/first.xml"/><child path="/algo/second.xml"/></xml_data_loader>)");
    // Not named again, but it must stay alive through both measurements: the timed calls reach it
    // only through the host's parameter change.
    const auto action =
        XMLDataLoader::Create(element.Node(), "xml_data_loader", host.NameToId(), host, element.mShared);

    constexpr int kCalls = 2000;
    int step = 0;
    const double kept =
        Vantrel::Bench::MicrosecondsPerCall(kCalls,
                                            [&]
                                            {
                                                // The lowest bit of step alternates the value
                                                // between 0 and 1, so each call is a real change of
                                                // source and not a repeat of the current value.
                                                host.Set(0x80000001, (step++ & 1) != 0 ? 1.0f : 0.0f);
                                                // Emptied on each call so the recorded events do not
                                                // pile up over the run and slow the later calls.
                                                host.mEvents.clear();
                                            });
    auto time = std::filesystem::last_write_time(first);
    const double read =
        Vantrel::Bench::MicrosecondsPerCall(kCalls,
                                            [&]
                                            {
                                                const bool odd = (step++ & 1) != 0;
                                                // The time only moves forward, by a whole second per
                                                // call, so each file gets a stamp it has not had
                                                // before, even on a file system with coarse times.
                                                time += std::chrono::seconds(1);
                                                // Touches the file that the next line selects: 1
                                                // goes with the second file, 0 with the first. The
                                                // cost of setting the time is part of the measured
                                                // figure.
                                                std::filesystem::last_write_time(odd ? second : first, time);
                                                host.Set(0x80000001, odd ? 1.0f : 0.0f);
                                                host.mEvents.clear();
                                            });
    std::printf("data loader, masks kept:  %8.2f us per source change (target < 20)\n", kept);
    std::printf("data loader, files read:  %8.2f us per source change\n", read);
    // For example, 150 us with reading against 10 us with kept masks gives 15, which meets the
    // target.
    std::printf("ratio read / kept:        %8.1f (target >= 10)\n", read / kept);
    return 0;
}
