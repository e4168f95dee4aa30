/*
 * Fetches text files through the ResourceDownloaderService and keeps each as the loaded item of
 * its category. GetResourceID builds the id, LoadResource requests it, and the reply swaps the
 * category's data and then calls back. Init sets up the base loader, but no texts come from there.
 */
#include "overlay/core/LocalisedTextLoader.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/MetadataService.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "framework/util/StringFormat.h"

namespace DazudodarUvevoro
{
    using namespace CoreFramework;

    // Marks the loader as gone for replies still on their way, which hold only a weak reference to
    // this flag.
    LocalisedTextLoader::~LocalisedTextLoader() { *m_alive = false; }

    std::string LocalisedTextLoader::GetResourceID(const std::string& category, const std::string& languageName)
    {
        return StringFormat::Format(k_fileNameFormat, k_jsonMetadataFolderPath, languageName, category);
    }

    void LocalisedTextLoader::Init()
    {
        m_loaderBehaviour = LoaderBehaviour::LoadIndividuallyWhenNeeded;
        m_fileType = FileType::SeparateFiles;
        m_dataPath = k_jsonMetadataFolderPath;
    }

    void LocalisedTextLoader::LoadInternal(const std::string&) {}

    void LocalisedTextLoader::Dispose() { m_resourceDownloaderService = nullptr; }

    ResourceDownloaderService* LocalisedTextLoader::FindDownloader() const
    {
        if (m_metadataService)
            if (Director* director = m_metadataService->GetOwnerDirector())
                if (director->GetServiceSupplier() && director->GetServiceSupplier()->HasService<ResourceDownloaderService>())
                    return director->GetService<ResourceDownloaderService>();
        return GlobalDirector::HasInstance() ? GlobalDirector::Service<ResourceDownloaderService>() : nullptr;
    }

    void LocalisedTextLoader::LoadResource(const std::string& resourceID, const std::string& category, Platform::Action callback,
                                           std::function<bool()> accept)
    {
        if (!m_resourceDownloaderService) m_resourceDownloaderService = FindDownloader();
        if (!m_resourceDownloaderService)
        {
            if (callback) callback();
            return;
        }
        std::weak_ptr<bool> alive = m_alive;
        m_resourceDownloaderService->RequestJsonDictionary(
            resourceID, [this, alive, category, callback, accept](const Json::JsonDictionary* dictionary) {
                // After the loader's end the reply is dropped whole: neither the items nor the
                // callback is touched.
                auto living = alive.lock();
                if (!living || !*living) return;
                if (dictionary && (!accept || accept()))
                {
                    auto data = std::make_shared<LocalisedTextData>();
                    data->DeserializeTexts(dictionary->Get(LocalisedTextData::k_textKey));
                    data->SetId(category);
                    // The old texts go only here, with the new ones already parsed, so the
                    // category stays readable while its file is on the way.
                    if (IsLoaded(category)) RemoveItem(category);
                    AddItem(std::move(data), "");
                }
                // Runs for a refused or missing file too, so a caller counting its categories
                // still reaches the end.
                if (callback) callback();
            });
    }
}
