#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The tutorial files of a "tuto_action" element and the records they are
// read into. No toolkit here: the tutorial action uses these records, and
// every build tree tests the reader.
struct TutorialFiles
{
    struct param_setting
    {
        uint32_t mParamId = 0;
        float mValue = 0.0f;
        // mValue is in displayed units or an item index (converted when
        // applied); otherwise it is already normalised.
        bool mSetToMapped = false;
    };

    struct pre_action
    {
        std::string mDest;
        std::string mSlot;
        // The arguments, "|" between them.
        std::string mValue;
    };

    struct step
    {
        std::string mPreset;
        std::vector<param_setting> mParamSettings;
        std::vector<pre_action> mPreActions;
        std::string mTitle;
        std::string mText;
        std::string mFocus;
        int32_t mCondition = 8;
        std::string mListeners;
        int32_t mParam = -1;
        int32_t mX = -1;
        int32_t mY = -1;
        bool mForceFocusCompVisible = false;
        bool mForceToNext = false;
        bool mSplitZones = false;
        int32_t mWaitingTime = 0;
        std::string mSource;
        std::string mSignal;
    };

    struct tutorial
    {
        std::string mFile;
        std::string mPreset;
        std::vector<step> mSteps;
    };

    // Condition codes of a step.
    enum eCondition : int32_t
    {
        kMouseClick = 0,
        kMouseDown = 1,
        kMouseUp = 2,
        kMouseDragged = 3,
        kMouseDrag = 4,
        kParamChangedOnly = 5,
        kSignal = 6,
        kNext = 7,
        kNever = 8
    };

    // Files above this size are not read.
    static constexpr uintmax_t kMaxTutorialFileBytes = 1u << 20;

    // The code of a "cond" keyword (exact, case matters); -1 for none.
    static int32_t ConditionCode(const std::string& keyword);

    // The tutorials folder below the resources folder.
    static constexpr const char* kTutorialsFolder = "gui_xml/tutorials";

    // The tutorial files of <resources>/gui_xml/tutorials by file name: the
    // regular files, without the names of two or more characters that begin
    // with a dot, sorted byte-wise so that an index names the same file at
    // every reading. Empty when the folder is missing or cannot be read.
    // The settings menu lists these, and an action without "tuto" children
    // reads them, so item n of the menu starts tutorial n.
    static std::vector<std::string> ListTutorialFolder(const std::string& resourcesFolder);

    // The full paths of the element's "tuto" children that have a "path",
    // in document order: resources folder + "/" + path. A path that is
    // absolute or climbs out with ".." is logged and kept as an empty path,
    // so the numbering of the other tutorials stays. An element without
    // "tuto" children takes the files of ListTutorialFolder, in its order.
    static std::vector<std::string> GetTutorialPaths(const DeclarativeUI::XmlNode* node,
                                                     const DeclarativeUI::SShared& shared);

    // One tutorial per path, in order, and every parameter id a tutorial sets
    // or watches, in reading order. A file that cannot be read, is too big,
    // is malformed or fails to read gives a tutorial without steps and a log
    // line; nothing is thrown. Items outside the format are logged and read
    // with their defaults.
    static void GetTutosAndParams(const std::vector<std::string>& paths, std::vector<tutorial>& tutorials,
                                  std::vector<uint32_t>& paramIds, DeclarativeUI::SShared& shared);
};

} // namespace Vantrel::JuceVantrelLib
