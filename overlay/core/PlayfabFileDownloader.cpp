/*
 * Fetches an entity's file as a chain of waits: list the files, request the first, parse its text
 * on the thread pool, hand over the result. Each step either starts the next wait or ends the
 * download through a callback, with failures going through Fail. The object must already be owned
 * by a shared_ptr when the download starts, because the steps call shared_from_this.
 */
#include "overlay/core/PlayfabFileDownloader.h"

#include "framework/data/JsonReader.h"
#include "overlay/core/PlayFabExtension.h"
#include "platform/core/Log.h"
#include "platform/net/HttpRequest.h"

namespace DazudodarUvevoro
{
    PlayfabFileDownloader::PlayfabFileDownloader(const std::string& entityID, const std::string& entityType, const std::string& filename)
        : m_fileName(filename), m_entityKey{entityID, entityType}
    {
    }

    void PlayfabFileDownloader::DownloadData(SuccessCallback callback, ErrorCallback callbackError)
    {
        m_downloadSuccessCallback = std::move(callback);
        m_downloadErrorCallback = std::move(callbackError);
        auto self = shared_from_this();
        auto reply = Platform::Backend::Instance().GetFiles(m_entityKey);
        // The callback holds a shared pointer to this object, which keeps it alive during the
        // wait; the owner passed to WhenDone therefore cannot expire first.
        std::function<void(const Platform::BackendReply<Platform::BackendFileList>&)> then =
            [self](const Platform::BackendReply<Platform::BackendFileList>& done) { self->OnFilesListed(done); };
        // A false answer means no wait was started and no step will follow, so the error is
        // reported here.
        if (!PlayFabExtension::WhenDone(reply, self, then)) Fail();
    }

    void PlayfabFileDownloader::OnFilesListed(const Platform::BackendReply<Platform::BackendFileList>& reply)
    {
        if (reply.IsError())
        {
            Platform::Log::Warning(reply.Error().message);
            return Fail();
        }
        const auto& files = reply.Result().files;
        if (files.empty())
        {
            // The object is local, so the pointer given to the callback is valid only during the
            // call.
            const Dictionary empty;
            if (m_downloadSuccessCallback) m_downloadSuccessCallback(&empty);
            return;
        }
        // The first file listed, whatever its name: an entity keeps one file.
        // The HTTP layer reads only from https or loopback.
        auto request = Platform::HttpRequest::Get(files.front().downloadUrl);
        request->Send();
        auto self = shared_from_this();
        std::function<void(const Platform::HttpRequest&)> then = [self, request](const Platform::HttpRequest&) { self->OnFileRead(request); };
        if (!PlayFabExtension::WhenDone(request, self, then)) Fail();
    }

    void PlayfabFileDownloader::OnFileRead(const std::shared_ptr<Platform::HttpRequest>& request)
    {
        if (request->IsNetworkError() || request->IsHttpError())
        {
            Platform::Log::Warning("GetActualFile - RequestText didn't work - " + m_fileName + " " + request->Error());
            return Fail();
        }
        // Parsed on the thread pool: a file of a megabyte would otherwise keep
        // the frame waiting.
        using Parsed = std::optional<CoreFramework::Json::JsonValue>;
        // The work captures the request itself, so the text outlives the parse. If the work
        // throws, the value stays an empty optional and is handled as text that is not JSON.
        auto parsed = PlayFabExtension::RunInBackground<Parsed>([request] { return CoreFramework::Json::JsonReader::Read(request->Text()); });
        auto self = shared_from_this();
        std::function<void(const PlayFabExtension::BackgroundResult<Parsed>&)> then =
            [self](const PlayFabExtension::BackgroundResult<Parsed>& done) { self->OnFileParsed(done.value); };
        if (!PlayFabExtension::WhenDone(parsed, self, then)) Fail();
    }

    void PlayfabFileDownloader::OnFileParsed(const std::optional<CoreFramework::Json::JsonValue>& value)
    {
        // Text that is not JSON fails the download, so that the caller keeps
        // its cache dirty rather than taking a broken file for an empty one.
        if (!value)
        {
            Platform::Log::Error("The file " + m_fileName + " of " + m_entityKey.id + " is not JSON");
            return Fail();
        }
        // The pointer refers into the parsed value, so the callback must copy what it keeps. A
        // file holding [1, 2] parses but is no object, and gives null.
        if (m_downloadSuccessCallback) m_downloadSuccessCallback(value->TryObject());
    }

    void PlayfabFileDownloader::Fail()
    {
        if (m_downloadErrorCallback) m_downloadErrorCallback();
    }
}
