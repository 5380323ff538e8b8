/*
 * Answers requests from a refusal count and a mode set beforehand, with no thread of its own:
 * files are copied during the call, and listener calls go through the post function. Request
 * refuses, parks the request in the waiting map, or ends it through Finish, which Complete and
 * CancelAll use for parked ones.
 */
#include "SoundStore/Local/ScriptedPackService.h"

#include "PresetBrowser/FileCopy.h"

#include <filesystem>

namespace Vantrel::JuceVantrelLib
{

bool ScriptedPackService::Request(int32_t productId, const std::string& destination,
                                  IPackDownloadListener& listener)
{
    mRequests.emplace_back(productId, destination);
    // A refusal uses up one count and posts nothing.
    if (mRefusals > 0)
    {
        --mRefusals;
        ++mRefused;
        return false;
    }
    IPackDownloadListener* target = &listener;
    mPost([target, productId] { target->OnDownloadProgress(productId, 0.0f); });
    if (mMode == Mode::SucceedOnComplete)
    {
        mWaiting[productId] = {destination, &listener};
        return true;
    }
    Finish(productId, destination, listener, mMode == Mode::SucceedAtOnce);
    return true;
}

void ScriptedPackService::CancelAll()
{
    // Emptied before any report, so a listener called at once may request again without changing
    // the map being walked.
    auto waiting = std::move(mWaiting);
    mWaiting.clear();
    for (auto& [id, request] : waiting)
    {
        Finish(id, request.first, *request.second, false);
    }
}

bool ScriptedPackService::Complete(int32_t productId, bool success)
{
    const auto it = mWaiting.find(productId);
    if (it == mWaiting.end())
    {
        return false;
    }
    const auto request = it->second;
    // Erased first, so that the listener may request the same product from within its report.
    mWaiting.erase(it);
    Finish(productId, request.first, *request.second, success);
    return true;
}

void ScriptedPackService::Finish(int32_t productId, const std::string& destination,
                                 IPackDownloadListener& listener, bool success)
{
    if (success && !mPackFolder.empty())
    {
        std::error_code error;
        std::filesystem::create_directories(destination, error);
        // A failed copy turns the scripted success into a failure.
        success = !error && CopyFolderContents(mPackFolder, destination);
    }
    IPackDownloadListener* target = &listener;
    if (success)
    {
        mPost([target, productId] { target->OnDownloadProgress(productId, 0.5f); });
        mPost([target, productId] { target->OnDownloadProgress(productId, 1.0f); });
    }
    mPost([target, productId, success] { target->OnDownloadFinished(productId, success); });
}

} // namespace Vantrel::JuceVantrelLib
