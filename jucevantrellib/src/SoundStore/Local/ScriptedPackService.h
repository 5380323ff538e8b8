#pragma once

#include "jucevantrellib/SoundStore/Local/PackDownloadService.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// A download service that tests script: it refuses the next n requests,
// then fails, succeeds at once, or succeeds when the test calls Complete.
// A success writes the given pack folder into the destination. Every report
// goes through the post function, as a real service's would.
class ScriptedPackService : public IPackDownloadService
{
public:
    enum class Mode
    {
        SucceedAtOnce,
        Fail,
        SucceedOnComplete
    };

    explicit ScriptedPackService(MessageThreadPost post = PostToJuceMessageThread()) : mPost(std::move(post))
    {
    }

    void RefuseNext(int count) { mRefusals = count; }
    void SetMode(Mode mode) { mMode = mode; }
    // The folder whose contents a success copies into the destination.
    void SetPackFolder(const std::string& folder) { mPackFolder = folder; }

    bool Request(int32_t productId, const std::string& destination, IPackDownloadListener& listener) override;
    void CancelAll() override;
    // Ends the waiting download of a product; false when none waits.
    bool Complete(int32_t productId, bool success = true);

    // Every request, refused ones included, in order.
    const std::vector<std::pair<int32_t, std::string>>& GetRequests() const { return mRequests; }
    int GetRefusedCount() const { return mRefused; }

private:
    void Finish(int32_t productId, const std::string& destination, IPackDownloadListener& listener,
                bool success);

    MessageThreadPost mPost;
    Mode mMode = Mode::SucceedAtOnce;
    int mRefusals = 0;
    int mRefused = 0;
    std::string mPackFolder;
    std::vector<std::pair<int32_t, std::string>> mRequests;
    std::map<int32_t, std::pair<std::string, IPackDownloadListener*>> mWaiting;
};

} // namespace Vantrel::JuceVantrelLib
