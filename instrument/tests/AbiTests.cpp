/*
 * Pins the position of each listed virtual function in the tables of three interfaces. Moving,
 * adding or removing a declaration then fails here, instead of sending a caller built against the
 * old order into the wrong function. SlotOf reads the position out of a member pointer, so no
 * object is created and nothing is called.
 */
#include "instrument/ProcessorInterface/ProcessorInterface.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Vantrel::Processor;

namespace
{

// Itanium ABI: a pointer to a virtual member function holds 1 + the byte
// offset of its slot in the virtual table.
template <typename F> int SlotOf(F member)
{
    // The pointer is two 8-byte words, the slot word first; with any other size the copy below
    // could not be decoded this way.
    static_assert(sizeof(F) == 16);
    uint64_t bits;
    std::memcpy(&bits, &member, sizeof(bits));
    // Table entries are 8 bytes wide: slot 2 is stored as 1 + 16 = 17, and (17 - 1) / 8 gives 2
    // again.
    return static_cast<int>((bits - 1) / 8);
}

} // namespace

TEST(ProcessorInterfaceAbi, SlotOrder)
{
    // These are expectations, not assertions, so the run goes on after a mismatch and the first
    // failing line shows where the order begins to differ.
    EXPECT_EQ(SlotOf(&IProcessor_V4::GetInfo), 0);
    EXPECT_EQ(SlotOf(&IProcessor_V4::ProcessV1), 1);
    EXPECT_EQ(SlotOf(&IProcessor_V4::SetSampleRate), 2);
    EXPECT_EQ(SlotOf(&IProcessor_V4::Initialize), 3);
    EXPECT_EQ(SlotOf(&IProcessor_V4::Terminate), 4);
    EXPECT_EQ(SlotOf(&IProcessor_V4::SetState), 5);
    EXPECT_EQ(SlotOf(&IProcessor_V4::GetState), 6);
    EXPECT_EQ(SlotOf(&IProcessor_V4::GetParameter), 7);
    EXPECT_EQ(SlotOf(&IProcessor_V4::SetParameter), 8);
    EXPECT_EQ(SlotOf(&IProcessor_V4::Reserved9), 9);
    EXPECT_EQ(SlotOf(&IProcessor_V4::SetParameterData), 10);
    EXPECT_EQ(SlotOf(&IProcessor_V4::GetParameterInfo), 11);
    EXPECT_EQ(SlotOf(&IProcessor_V4::GetParameterInfoByIndex), 12);
    // 13 and 14 are the two destructors.
    EXPECT_EQ(SlotOf(&IProcessor_V4::GetInterfaceVersion), 15);
    EXPECT_EQ(SlotOf(&IProcessor_V4::GetParameterCount), 16);
    EXPECT_EQ(SlotOf(&IProcessor_V4::GetTailFrames), 17);
    EXPECT_EQ(SlotOf(&IProcessor_V4::PushMidiEvent), 18);
    EXPECT_EQ(SlotOf(&IProcessor_V4::OnInitialize), 19);
    EXPECT_EQ(SlotOf(&IProcessor_V4::OnTerminate), 20);
    EXPECT_EQ(SlotOf(&IProcessor_V4::ResetSound), 21);
    EXPECT_EQ(SlotOf(&IProcessor_V4::BeginParameterChanges), 22);
    EXPECT_EQ(SlotOf(&IProcessor_V4::EndParameterChanges), 23);
    EXPECT_EQ(SlotOf(&IProcessor_V4::GetOutgoingParameters), 24);
    EXPECT_EQ(SlotOf(&IProcessor_V4::GetOutgoingMessages), 25);
    EXPECT_EQ(SlotOf(&IProcessor_V4::GetOutgoingMidiEvents), 26);
    EXPECT_EQ(SlotOf(&IProcessor_V4::GetBlockSize), 27);
    EXPECT_EQ(SlotOf(&IProcessor_V4::ProcessV3), 28);
    EXPECT_EQ(SlotOf(&IProcessor_V4::Process), 29);
    EXPECT_EQ(SlotOf(&IProcessor_V4::GetLatency), 30);
    EXPECT_EQ(SlotOf(&IProcessor_V4::GetExtraLatency), 31);
    EXPECT_EQ(SlotOf(&IProcessor_V4::OnIOMessage), 32);

    // Each interface has a table of its own, so the count starts again at 0.
    EXPECT_EQ(SlotOf(&IProcessorFactory::GetInterfaceVersion), 0);
    EXPECT_EQ(SlotOf(&IProcessorFactory::CreateProcessor), 1);
    EXPECT_EQ(SlotOf(&IProcessorHandler::Log), 0);
    EXPECT_EQ(SlotOf(&IProcessorHandler::DumpData), 1);
}
