#pragma once

#include "basictools/xml_tools/XmlTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{
class ISamplesManager;
class MessageManager;
class ParamTooltipManager;
class TextTooltipManager;
} // namespace Vantrel::JuceVantrelLib

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class SmartComponent;
class ISmartComponentListener;
class IParameterControllerGenerator;

using XmlNode = Vantrel::WrapperLib::XmlNode;
using XmlAttribute = Vantrel::WrapperLib::XmlAttribute;

// One resolution of the description: its name ("90%"), its image-size folder
// and its size in pixels.
struct SResolution
{
    std::string mName;
    std::string mPath;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

// The state that the builder shares with every reader, factory, component
// and action while a user interface is built. A plain record: it owns its
// tables only; components, actions and managers are borrowed.
struct SShared
{
    using ParamIdResolver = std::function<uint32_t(const std::string& componentName,
                                                   const std::string& paramName, bool& internal)>;

    explicit SShared(int32_t slotIndex = 0, SmartComponent* rootView = nullptr);
    ~SShared();
    SShared(const SShared&) = delete;
    SShared& operator=(const SShared&) = delete;

    // The name under which the root view is registered.
    static const char* const kRootViewName;

    SmartComponent* GetSharedComponent(const std::string& name) const;
    ISmartComponentListener* GetSharedAction(const std::string& name) const;

    std::map<std::string, double> mNumericConstants;
    std::vector<SResolution> mResolutions;
    std::string mCurrentResolution;
    float mScale = 1.0f;
    std::vector<std::string> mTexts;
    int32_t mSlotIndex;
    std::string mResourcesFolder;
    std::map<std::string, std::string> mStringConstants;
    // ARGB values, as juce::Colour::getARGB gives them.
    std::map<std::string, uint32_t> mColourConstants;
    std::string mSkinName;
    std::string mSizeName;
    int32_t mSizeParamId = -1;
    bool mDebugToolbar = false;
    SmartComponent* mRootView;
    MessageManager* mMessageManager = nullptr;
    ParamTooltipManager* mParamTooltipManager = nullptr;
    TextTooltipManager* mTextTooltipManager = nullptr;
    void* mHostContext = nullptr;
    // The samples manager of the slot being built, for the sample widgets;
    // null when the plug-in has none.
    ISamplesManager* mSamplesManager = nullptr;
    std::map<std::string, const XmlNode*> mPredefinedStyles;
    std::map<std::string, SmartComponent*> mComponents;
    std::map<std::string, ISmartComponentListener*> mActions;
    IParameterControllerGenerator* mParameterControllerGenerator = nullptr;
    bool mRecordUsage = false;
    std::set<std::string> mUsedNames;
    ParamIdResolver mGetParamId;
    bool mStrictParams = false;
    bool mHosted = false;
    bool mControllerFlag = false;
    // Set by the builder, which knows whether it runs in a standalone application.
    bool mStandalone = false;
    bool mBoundsChecking = true;
};

// The layout constants that describe the parent and the previous sibling.
extern const char* const kLayoutConstantNames[7];

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
