/*
 * Checks the rules applied before a preset is saved, as plain functions without a window or
 * database. One table gives the fields and the first refusal expected for them; the other gives
 * what is known of an existing preset and the conflict that follows. The remaining checks cover
 * the trimming of names and the wording of the question put to the user.
 */
#include "PresetBrowser/SavePopupRules.h"

#include <gtest/gtest.h>

using namespace Vantrel::JuceVantrelLib;

TEST(SavePopupRules, TheFirstRefusalOfTheFields)
{
    struct SCase
    {
        SSaveFields mFields;
        bool mSoundDesign;
        const char* mExpected; // "title | message", "" for none
    };
    // The fields are name, author, bank and type, checked in that order: with all four empty only
    // the name is reported. Trailing spaces do not count, so ".. " is refused like ".." and the
    // message shows "Factory" without its spaces. The reserved name is matched whole and in either
    // case, and sound design mode lifts the ban.
    const SCase cases[] = {
        {{"", "", "", ""}, false, "Missing information | Preset Name's name is mandatory."},
        {{"Keys", "   ", "Mine", "Standard"}, false, "Missing information | Author's name is mandatory."},
        {{"Keys", "Ann", " ", ""}, false, "Missing information | Bank's name is mandatory."},
        {{"Keys", "Ann", "Mine", ""}, false, "Missing information | Type's name is mandatory."},
        {{".", "Ann", "Mine", "Standard"}, false, "Invalid name | Preset name is not allowed."},
        {{".. ", "Ann", "Mine", "Standard"}, false, "Invalid name | Preset name is not allowed."},
        {{"a/b", "Ann", "Mine", "Standard"}, false, "Invalid name | Preset name is not allowed."},
        {{"Keys", "Ann", "..", "Standard"}, false, "Invalid name | Bank name is not allowed."},
        {{"Keys", "Ann", "Factory  ", "Standard"},
         false,
         "Reserved bank name | Factory is a reserved bank name"},
        {{"Keys", "Ann", "factory", "Standard"},
         false,
         "Reserved bank name | factory is a reserved bank name"},
        {{"Keys", "Ann", "Factory", "Standard"}, true, ""},
        {{" Keys", "Ann", "Factory Two", "Standard"}, false, ""},
        {{"Keys..", "Ann", "Mine", "Standard"}, false, ""},
    };
    for (const SCase& c : cases)
    {
        const auto refusal = CheckSaveFields(c.mFields, c.mSoundDesign);
        // No refusal becomes an empty text, so one comparison covers both outcomes.
        EXPECT_EQ(refusal ? refusal->mTitle + " | " + refusal->mMessage : std::string(), c.mExpected)
            << c.mFields.mName << "/" << c.mFields.mPack;
    }
    EXPECT_EQ(TrimTrailingSpaces(" a b  "), " a b");
    EXPECT_EQ(TrimTrailingSpaces("   "), "");
}

TEST(SavePopupRules, WhatAPresetAlreadyThereMeans)
{
    struct SCase
    {
        bool mInDatabase;
        bool mFileExists;
        bool mSoundDesign;
        bool mSavingFactory;
        ESaveConflict mExpected;
    };
    // A file without a database entry is a case clash, whatever the other flags. With an entry the
    // answer is an overwrite even if the file is gone; it becomes kOverwriteFactory when sound
    // design is on but the save is not a factory one.
    const SCase cases[] = {
        {false, false, false, false, ESaveConflict::kNone},
        {false, true, false, false, ESaveConflict::kCaseClash},
        {false, true, true, true, ESaveConflict::kCaseClash},
        {true, true, false, false, ESaveConflict::kOverwrite},
        {true, true, true, false, ESaveConflict::kOverwriteFactory},
        {true, true, true, true, ESaveConflict::kOverwrite},
        {true, false, false, false, ESaveConflict::kOverwrite},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(DecideSaveConflict(c.mInDatabase, c.mFileExists, c.mSoundDesign, c.mSavingFactory),
                  c.mExpected)
            << c.mInDatabase << c.mFileExists << c.mSoundDesign << c.mSavingFactory;
    }
    // The last argument alone decides here whether the question mentions FACTORY.
    EXPECT_NE(
        SaveConflictQuestion(ESaveConflict::kOverwrite, true, true).mMessage.find("exists (FACTORY). Are"),
        std::string::npos);
    EXPECT_EQ(SaveConflictQuestion(ESaveConflict::kOverwrite, true, false).mMessage.find("FACTORY"),
              std::string::npos);
    EXPECT_EQ(SaveConflictQuestion(ESaveConflict::kNone, false, false).mTitle, "");
}
