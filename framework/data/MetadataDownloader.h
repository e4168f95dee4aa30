#pragma once

#include "framework/core/Callback.h"
#include "framework/core/Director.h"
#include "framework/core/GlobalDirector.h"
#include "framework/data/MetadataLoader.h"
#include "framework/data/MetadataService.h"
#include "framework/remote/ResourceDownloaderService.h"

#include <memory>
#include <string>

namespace CoreFramework
{
    // A loader fed by one downloadable JSON object (id -> item) of the
    // content downloader, with the packaged copy at m_dataPath as fallback.
    // It loads again on every master-manifest event. A subclass's Init sets
    // m_dataPath, m_loaderBehaviour (normally LoadAllDelayed), m_fileType and
    // m_resourceID, then calls MetadataDownloader::Init.
    //
    // When the downloader's start-up ends without a master manifest (a first
    // start, whose manifest may never come), the packaged copy is loaded and
    // OnDataLoaded triggered, so that whoever waits on it is not left waiting
    // for a download that may not happen; a master manifest read later loads
    // again.
    template <class T>
    class MetadataDownloader : public MetadataLoader<T>
    {
        using Base = MetadataLoader<T>;

    public:
        // Triggered after each load, downloaded or packaged; stays triggered.
        Callback OnDataLoaded;

        // The downloader may already be gone when the loader is destroyed:
        // the service lets go of it earlier, in Dispose.
        ~MetadataDownloader() override { *m_alive = false; }

        void Dispose() override
        {
            if (m_resourceDownloaderService)
            {
                m_resourceDownloaderService->OnMasterManifestUpdated.Remove(this, &MetadataDownloader::OnDownloaderReady);
                m_resourceDownloaderService->OnStarted.Remove(this, &MetadataDownloader::OnDownloaderStarted);
            }
            m_resourceDownloaderService = nullptr;
        }

    protected:
        void Init() override
        {
            m_resourceDownloaderService = FindDownloader();
            if (!m_resourceDownloaderService)
            {
                Platform::Log::Error(StringFormat::Format("No ResourceDownloaderService: the loader of type {0} keeps its packaged data",
                                                          this->GetType().name));
                return;
            }
            m_resourceDownloaderService->OnMasterManifestUpdated.Add(this, &MetadataDownloader::OnDownloaderReady);
            m_resourceDownloaderService->OnStarted.Add(this, &MetadataDownloader::OnDownloaderStarted);
            if (m_resourceDownloaderService->IsManifestDownloaded()) OnDownloaderReady();
            else if (m_resourceDownloaderService->IsDownloadAllowed()) OnDownloaderStarted();
        }

        void LoadInternal(const std::string& group) override
        {
            if (!m_resourceDownloaderService || !m_resourceDownloaderService->IsManifestDownloaded()) return;
            std::weak_ptr<bool> alive = m_alive;
            m_resourceDownloaderService->RequestJsonDictionary(m_resourceID, [this, alive, group](const Json::JsonDictionary* dictionary) {
                auto living = alive.lock();
                if (!living || !*living) return;
                if (dictionary)
                {
                    m_dataRead = true;
                    HandleDownloadedDictionary(*dictionary);
                }
                else LoadPackagedOnce(group);
                OnDataLoaded.SafeInvoke();
            });
        }

        // The packaged copy at m_dataPath, read as the framework reads packaged data.
        virtual void LoadPackagedCopy(const std::string& group) { Base::LoadInternal(group); }

        // Items of the same id are replaced; loaded items the object lacks stay.
        virtual void HandleDownloadedDictionary(const Json::JsonDictionary& dictionary)
        {
            for (const auto& [id, value] : dictionary)
            {
                typename Base::ItemPtr item = this->ReadItem(id, value);
                if (this->IsLoaded(id)) this->RemoveItem(id);
                this->AddItem(std::move(item), "");
            }
        }

        std::string m_resourceID;
        ResourceDownloaderService* m_resourceDownloaderService = nullptr;

    private:
        void OnDownloaderReady() { this->LoadGroup(""); }

        void OnDownloaderStarted()
        {
            if (OnDataLoaded.IsTriggered() || !m_resourceDownloaderService || m_resourceDownloaderService->IsManifestDownloaded()) return;
            LoadPackagedOnce("");
            OnDataLoaded.SafeInvoke();
        }

        // Only while nothing was read: again, the packaged copy would only
        // repeat itself or set back what a download brought.
        void LoadPackagedOnce(const std::string& group)
        {
            if (m_dataRead) return;
            m_dataRead = true;
            LoadPackagedCopy(group);
        }

        ResourceDownloaderService* FindDownloader() const
        {
            if (this->m_metadataService)
                if (Director* director = this->m_metadataService->GetOwnerDirector())
                    if (director->GetServiceSupplier() && director->GetServiceSupplier()->template HasService<ResourceDownloaderService>())
                        return director->template GetService<ResourceDownloaderService>();
            return GlobalDirector::HasInstance() ? GlobalDirector::Service<ResourceDownloaderService>() : nullptr;
        }

        // Lets an answer still on its way tell that the loader is gone.
        std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
        // A download or the packaged copy has been read.
        bool m_dataRead = false;
    };
}
