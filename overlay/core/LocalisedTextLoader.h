#pragma once

#include "framework/data/MetadataLoader.h"
#include "overlay/core/LocalisedTextData.h"
#include "platform/core/Event.h"

#include <functional>
#include <memory>
#include <string>

namespace CoreFramework
{
    class ResourceDownloaderService;
}

namespace DazudodarUvevoro
{
    // The loaded text categories, by category name. Categories are only put
    // in by LoadResource, from the downloaded text files; the loader's own
    // group loading does nothing.
    class LocalisedTextLoader : public CoreFramework::MetadataLoader<LocalisedTextData>
    {
    public:
        PLATFORM_TYPE(LocalisedTextLoader, "DazudodarUvevoro.LocalisedTextLoader")

        static constexpr const char* k_jsonMetadataFolderPath = "Localisation/";
        static constexpr const char* k_fileNameFormat = "{0}{1}/{2}.json";

        ~LocalisedTextLoader() override;

        // "Localisation/<language>/<category>.json".
        static std::string GetResourceID(const std::string& category, const std::string& languageName);

        // Requests the text file; when an object arrives, it replaces the
        // category of that name. The callback runs in any case, also when
        // nothing arrived. `accept`, when given, is asked when the file has
        // arrived: false leaves the loader as it is (the file came too late
        // for the load that asked for it).
        void LoadResource(const std::string& resourceID, const std::string& category, Platform::Action callback,
                          std::function<bool()> accept = {});

        void Dispose() override;

    protected:
        void Init() override;
        void LoadInternal(const std::string& group) override;

    private:
        CoreFramework::ResourceDownloaderService* FindDownloader() const;

        CoreFramework::ResourceDownloaderService* m_resourceDownloaderService = nullptr;
        std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    };
}
