/*
 * Gives the content tests a private resources folder, captured log output and builders for small
 * XML documents. A test joins fragments with Doc() and hands the text to Load(), which writes it
 * to a new file and runs a ContentLoader on it; the outcome is then read through Desc(), ByName()
 * or the log. The loader itself is a temporary, so its results are reached through process-wide
 * singletons, which Reset() destroys before and after each test. A test that loads several
 * documents calls Reset() itself between them when it needs empty tables.
 */
#pragma once

#include "wrapperlib/Params/ParameterDescriptors.h"
#include "wrapperlib/VantrelProcessor/ContentLoader.h"
#include "wrapperlib/VantrelProcessor/ProcessorDescriptors.h"

#include "LogCapture.h"

#include "basictools/Resources.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each test starts with empty descriptor tables and a resources folder of
// its own; every document gets a path of its own, since a path is read once
// per process.
class ContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset();
        Vantrel::Resources::GetInstance()->SetResourcesFolder(mFolder.Path());
        // The reader's notices (counts, failed checks) are part of what is checked.
        CLog::GetInstance()->LoadConf(mFolder.WriteFile("log.conf", "description notice\n"));
    }
    void TearDown() override
    {
        // The provider is process-wide, so one installed by a test would otherwise still answer in
        // the next.
        Vantrel::WrapperLib::SetExecutablePathProvider(nullptr);
        CLog::GetInstance()->LoadConf(mFolder.WriteFile("log.conf", "description warning\n"));
        Reset();
    }

    static void Reset()
    {
        Vantrel::WrapperLib::InstrumentParamDescArray::DestroyInstance();
        Vantrel::WrapperLib::ProcessorDescriptors::DestroyInstance();
    }

    std::string Write(const std::string& xml, const std::string& fileName = std::string())
    {
        // The counter only separates files within one test. It restarts at 0 with each fixture
        // object, so across tests it is the folder that makes the path differ.
        const std::string name =
            fileName.empty() ? "content" + std::to_string(mCounter++) + ".xml" : fileName;
        return mFolder.WriteFile(name, xml);
    }

    // The tests see 0 for a document read by this call, 1 for a path already read and 3 for a
    // failure.
    int LoadFile(const std::string& path, uint32_t instrument = 0, std::vector<std::string> controllers = {})
    {
        Vantrel::WrapperLib::ContentLoader loader(instrument, std::move(controllers));
        return loader.Init(path, "TestHost");
    }

    // Keeps the path for ParseError(); LoadFile() alone leaves mLastPath as it was.
    int Load(const std::string& xml, uint32_t instrument = 0, std::vector<std::string> controllers = {})
    {
        mLastPath = Write(xml);
        return LoadFile(mLastPath, instrument, std::move(controllers));
    }

    static Vantrel::WrapperLib::InstrumentParamDesc& Desc(uint32_t instrument = 0)
    {
        return Vantrel::WrapperLib::InstrumentParamDescArray::GetInstance()->Get(instrument);
    }

    // A failed lookup is reported but does not end the test, because a fatal assertion needs a
    // function returning void. The descriptor for whatever id then holds, 0 to begin with, is
    // returned.
    static const Vantrel::WrapperLib::SParamDescriptor& ByName(const std::string& name,
                                                               uint32_t instrument = 0)
    {
        uint32_t id = 0;
        EXPECT_TRUE(Desc(instrument).FindParamIdByName(name, id)) << name;
        return Desc(instrument).GetDescriptor(id);
    }

    // The order counts: the first entry gets id 0x80000000 and the sixth 0x80000005. MIDI Channel
    // has 17 items, All plus 1 to 16.
    static std::string MandatoryInternals()
    {
        return "<param name=\"PluginEnabled\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>"
               "<param name=\"MIDI Assign\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>"
               "<param name=\"CurrentParamIdSelectedForMidiCCAssignment\" "
               "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>"
               "<param name=\"MIDI Channel\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\">"
               "<item text=\"All\"/><item from=\"1\" to=\"16\"/></param>"
               "<param name=\"ParamIdMidiAssignmentChanged\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" "
               "datasize=\"8\"/>"
               "<param name=\"CPU\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>";
    }

    // A document with one processor, the given host parameters and the
    // mandatory internal ones followed by the given internal parameters.
    static std::string Doc(const std::string& vst, const std::string& internal = std::string(),
                           const std::string& head = std::string(), const std::string& version = "1.0.0")
    {
        return "<?xml version=\"1.0\"?>\n<rootnode version=\"" + version +
               "\">\n<processor instance=\"Proc\" libname=\"proc\" libpath=\"engines\"/>\n" + head +
               "\n<vst>\n" + vst + "\n</vst>\n<internal>\n" + MandatoryInternals() + internal +
               "\n</internal>\n</rootnode>\n";
    }

    std::string ParseError(const std::string& text) const
    {
        return "[XML] Error on parse file " + mLastPath + " : " + text;
    }

    Vantrel::TestSupport::TempFolder mFolder;
    LogCapture mLog;
    std::string mLastPath;
    int mCounter = 0;
};
