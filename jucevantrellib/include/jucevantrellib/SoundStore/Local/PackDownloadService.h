#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// What a download service reports to the store, always on the message thread.
class IPackDownloadListener
{
public:
    virtual ~IPackDownloadListener() = default;
    // 0 first, then fractions, then 1 on success.
    virtual void OnDownloadProgress(int32_t productId, float fraction) = 0;
    // Exactly once per accepted request.
    virtual void OnDownloadFinished(int32_t productId, bool success) = 0;
};

// Fetches a pack into a folder of the store's temporary folder: on success
// the destination holds the pack folder ("Presets" with the downloaded
// marker, optionally "Samples" and "Shared").
class IPackDownloadService
{
public:
    virtual ~IPackDownloadService() = default;
    // Answers at once whether the request was accepted. The listener must
    // outlive the service, or the service must go first.
    virtual bool Request(int32_t productId, const std::string& destination,
                         IPackDownloadListener& listener) = 0;
    // Stops every running and waiting download; each reports its end (false).
    virtual void CancelAll() = 0;
};

// Runs a function on the message thread later.
using MessageThreadPost = std::function<void(std::function<void()>)>;
// Posts through JUCE's message manager; drops the function when there is none.
MessageThreadPost PostToJuceMessageThread();

} // namespace Vantrel::JuceVantrelLib
