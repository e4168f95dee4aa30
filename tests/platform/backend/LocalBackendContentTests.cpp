/*
 * Serves a small content folder through LocalBackend and downloads from it over HTTP. SetUp writes
 * a manifest and a text that both contain {ContentURL}; the test expects the endpoint's address in
 * the manifest alone, then opens a second back-end after the first has gone and expects the same
 * address again.
 */
#include "platform/backend/LocalBackend.h"
#include "platform/net/HttpRequest.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Platform;

namespace
{
    class LocalBackendContentTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            m_content = DataFolder() + "/content";
            std::filesystem::create_directories(m_content + "/Manifests");
            std::filesystem::create_directories(m_content + "/Texts");
            std::ofstream(m_content + "/Manifests/Master.json") << R"({"URL": "{ContentURL}/Texts/A.json"})";
            std::ofstream(m_content + "/Texts/A.json") << R"({"Text": "{ContentURL} stays"})";
        }

        LocalBackend::Options TestOptions() const
        {
            LocalBackend::Options options;
            options.contentFolder = m_content;
            // With both seed names cleared, the test needs no seed files in the resources folder.
            options.titleDataResource.clear();
            options.publisherDataResource.clear();
            return options;
        }

        static std::string Get(const std::string& url)
        {
            auto request = HttpRequest::Get(url);
            request->Send();
            // A request without an answer yields a text that neither file holds, so the comparison
            // fails and shows it.
            return request->Wait(10) ? request->Text() : std::string("(no answer)");
        }

        std::string m_content;
    };
}

TEST_F(LocalBackendContentTest, ServedManifestsNameTheEndpointWhichKeepsItsPortFromRunToRun)
{
    std::string url;
    {
        // The inner scope destroys this back-end before the next one opens, so the two never
        // compete for the port.
        LocalBackend backend(TestOptions());
        ASSERT_TRUE(backend.Open());
        url = backend.ContentUrl();
        EXPECT_EQ(Get(url + "/Manifests/Master.json"), R"({"URL": ")" + url + R"(/Texts/A.json"})");
        EXPECT_EQ(Get(url + "/Texts/A.json"), R"({"Text": "{ContentURL} stays"})") << "other files are served as they are";
    }
    LocalBackend again(TestOptions());
    ASSERT_TRUE(again.Open());
    EXPECT_EQ(again.ContentUrl(), url) << "the next start asks for the same port";
}
