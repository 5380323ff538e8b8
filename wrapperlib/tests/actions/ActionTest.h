#pragma once

// The fixture of the action tests: the fake host, the element of the
// action under test and the table check of description errors.
#include "actions/FakeActionHost.h"
#include "wrapperlib/actions/IParamAction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib::Testing
{

struct SCreationError
{
    std::string mXml;
    // A part of the exception's text.
    std::string mError;
};

template <typename Action> class ActionTest : public ::testing::Test
{
protected:
    std::unique_ptr<IParamAction> Create(const std::string& xml)
    {
        mElement = std::make_unique<ActionElement>(xml);
        DefineConstants(mElement->mShared);
        return Action::Create(mElement->Node(), mElement->Node().name(), mHost.NameToId(), mHost,
                              mElement->mShared);
    }
    virtual void DefineConstants(JuceVantrelLib::DeclarativeUI::SShared&) {}

    // Every case fails its creation with its text.
    void ExpectCreationErrors(const std::vector<SCreationError>& cases)
    {
        for (const SCreationError& test : cases)
        {
            SCOPED_TRACE(test.mXml);
            try
            {
                Create(test.mXml);
                ADD_FAILURE() << "created";
            }
            catch (const std::exception& error)
            {
                EXPECT_NE(std::string(error.what()).find(test.mError), std::string::npos) << error.what();
            }
        }
    }

    FakeActionHost mHost;
    std::unique_ptr<ActionElement> mElement;
};

} // namespace Vantrel::WrapperLib::Testing
