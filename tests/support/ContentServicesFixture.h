#pragma once

#include "framework/core/TaskSchedulerService.h"
#include "framework/remote/ResourceDownloaderService.h"
#include "framework/remote/ServerTimeService.h"
#include "framework/remote/WebRequestService.h"
#include "support/DirectorFixture.h"
#include "support/LoopbackServer.h"

#include <string>
#include <vector>

namespace Testing
{
    // Downloadable content against a loopback content server: a content
    // folder served over HTTP and described by a master manifest, and a
    // packaged resources folder of the test's own (restored afterwards).
    class ContentServicesFixture : public DirectorFixture
    {
    protected:
        static constexpr const char* k_date = "01.01.2020 00:00:00";

        void SetUp() override;
        void TearDown() override;

        // A file of the content server, listed in the master manifest with its checksum.
        void Publish(const std::string& resourceID, const std::string& text, const std::string& date = k_date);
        // Lists a resource that the server does not have (its download answers 404).
        void PublishMissing(const std::string& resourceID);
        // A packaged file under the test's resources folder, by path with extension.
        void Package(const std::string& path, const std::string& text);
        // A packaged fallback copy ("Cache/<id without extension>") listed in
        // the packaged list Cache/Manifest/DownloadedManifest.
        void PackageCopy(const std::string& resourceID, const std::string& text, const std::string& date = k_date);

        // The global director with the content services (scheduler, web
        // requests, downloader, server clock) followed by the given ones.
        template <class... Services>
        void StartContentServices()
        {
            StartGlobalDirector<CoreFramework::TaskSchedulerService, CoreFramework::WebRequestService,
                                CoreFramework::ResourceDownloaderService, CoreFramework::ServerTimeService, Services...>();
            m_downloader = CoreFramework::GlobalDirector::Service<CoreFramework::ResourceDownloaderService>();
        }

        // The downloader's start-up sequence; true once it has called back.
        bool InitialiseDownloader();
        // Hands the downloader the master-manifest list, as the connection
        // flow does, dated later than at the previous call (so that the
        // manifest is fetched again); true once the batch has been read.
        bool LoadMasterManifest();
        // Both, in that order.
        bool StartContent() { return InitialiseDownloader() && LoadMasterManifest(); }

        std::string Url(const std::string& resourceID) const { return m_server.Url("/Content/" + resourceID); }

        LoopbackServer m_server;
        CoreFramework::ResourceDownloaderService* m_downloader = nullptr;
        std::string m_content;
        std::string m_resources;

    private:
        void WriteFile(const std::string& path, const std::string& text);
        void WriteMasterManifest();

        std::string m_previousResources;
        std::vector<std::string> m_entries;
        std::vector<std::string> m_packagedEntries;
        int m_masterReads = 0;
    };
}
