#pragma once

#include "framework/data/JsonValue.h"
#include "platform/backend/Backend.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Platform
{
    class HttpRequest;
}

namespace DazudodarUvevoro
{
    // Downloads the file of a back-end entity: lists the entity's files, reads
    // the first one from its download address and parses it. Exactly one of
    // the two callbacks is called, in a later frame (at once without an
    // entity). Text that is not JSON reaches the error callback; a JSON value
    // that is not an object gives null to the success callback; an entity
    // without files gives an empty object.
    //
    // One instance serves one download; it keeps itself alive until then.
    class PlayfabFileDownloader : public std::enable_shared_from_this<PlayfabFileDownloader>
    {
    public:
        using Dictionary = CoreFramework::Json::JsonDictionary;
        using SuccessCallback = std::function<void(const Dictionary* data)>;
        using ErrorCallback = std::function<void()>;

        PlayfabFileDownloader(const std::string& entityID, const std::string& entityType, const std::string& filename);

        void DownloadData(SuccessCallback callback, ErrorCallback callbackError);

        const Platform::BackendEntityKey& EntityKey() const { return m_entityKey; }

    private:
        void OnFilesListed(const Platform::BackendReply<Platform::BackendFileList>& reply);
        void OnFileRead(const std::shared_ptr<Platform::HttpRequest>& request);
        void OnFileParsed(const std::optional<CoreFramework::Json::JsonValue>& value);
        void Fail();

        std::string m_fileName;
        Platform::BackendEntityKey m_entityKey;
        SuccessCallback m_downloadSuccessCallback;
        ErrorCallback m_downloadErrorCallback;
    };
}
