/*
 * Checks which texts LocalisationService answers with, by language and category, and how
 * overlapping loads end. Tests publish or package small text files, start the services and step
 * until OnLanguageChanged has fired the expected number of times, once for each completed load. A
 * lookup tries the chosen language, then the English file, then answers the key itself. Some files
 * are held back on the server, so a test can look at the texts between two loads. A completed load
 * also stores the language on the device, where the next start finds it.
 */
#include "framework/data/MetadataService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/LocalisedTextLoader.h"
#include "platform/core/Culture.h"
#include "platform/device/DeviceStore.h"
#include "support/ContentServicesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CoreFramework;
using namespace DazudodarUvevoro;
using Platform::LogLevel;

namespace
{
    // Builds the content of one text file, with the pairs placed under a single "Text" member:
    // {"Hello", "Hi"} becomes {"Text":{"Hello":"Hi"}}.
    std::string Texts(const std::vector<std::pair<std::string, std::string>>& texts)
    {
        Json::JsonDictionary table;
        for (const auto& [key, text] : texts) table.Set(key, text);
        Json::JsonDictionary file;
        file.Set("Text", std::move(table));
        return Json::JsonWrapper::Serialize(file);
    }

    class LocalisationTest : public Testing::ContentServicesFixture
    {
    protected:
        void SetUp() override
        {
            ContentServicesFixture::SetUp();
            // The default loaders are static, so those left by other tests are dropped before the
            // text loader is registered. This has to happen before a test starts its services.
            MetadataService::ClearDefaultLoaders();
            MetadataService::SetDefaultLoader<LocalisedTextData, LocalisedTextLoader>();
            // A fixed system language keeps the results independent of the machine running the
            // tests.
            Platform::Application::SetSystemLanguage("English");
        }

        void TearDown() override
        {
            MetadataService::ClearDefaultLoaders();
            ContentServicesFixture::TearDown();
        }

        // Takes the language first, while GetResourceID takes the category first; both are
        // strings, so a swap would compile. Asking the loader for the id keeps the published path
        // equal to the one the service requests.
        void PublishTexts(const std::string& language, const std::string& category, const std::vector<std::pair<std::string, std::string>>& texts)
        {
            Publish(LocalisedTextLoader::GetResourceID(category, language), Texts(texts));
        }

        // The service with the given categories, on a director that has read its content.
        void Start(const std::vector<std::string>& categories = {"Framework", "Game"})
        {
            StartContentServices<MetadataService, LocalisationService>();
            m_texts = GlobalDirector::Service<LocalisationService>();
            ASSERT_NE(m_texts, nullptr);
            // The categories are added before the content starts, so the first load already covers
            // them.
            for (const std::string& category : categories) m_texts->AddCategoryToLoad(category, nullptr);
            // One fixture object can go through several starts within a test, so the count begins
            // again here, before the listener is added.
            m_loads = 0;
            m_texts->OnLanguageChanged.Add([this] { ++m_loads; });
            ASSERT_TRUE(StartContent());
        }

        // Waits for at least this many loads since the counting began, so a further load finishing
        // in the same step does no harm.
        bool LoadsCompleted(int count)
        {
            return StepUntil([&] { return m_loads >= count; });
        }

        LocalisationService* m_texts = nullptr;
        int m_loads = 0;
    };
}

TEST_F(LocalisationTest, TextsComeInTheDeviceLanguageWithTheEnglishFileAsFallbackAndTheKeyAsLast)
{
    struct Case
    {
        const char* systemLanguage;
        const char* storedLanguage; // the device key "Language", when set
        SystemLanguage language;
        const char* hello;
    };
    // A stored language goes before the system one, so English with a stored French greets with
    // "Bonjour". "Klingon" names no known language, so the system's German applies. German and
    // simplified Chinese have no files here and take their greeting from English.
    const Case cases[] = {
        {"French", nullptr, SystemLanguage::French, "Bonjour"},
        {"Chinese", nullptr, SystemLanguage::ChineseSimplified, "Hello"},
        {"English", "French", SystemLanguage::French, "Bonjour"},
        {"German", "Klingon", SystemLanguage::German, "Hello"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.systemLanguage);
        // Every case is a first run on a device of its own.
        TearDown();
        // Each pass ends with the fixture set up, which the TearDown run by the test framework
        // after the test then closes.
        SetUp();
        PublishTexts("English", "Framework", {{"Hello", "Hello"}, {"Bye", "Goodbye"}});
        PublishTexts("French", "Framework", {{"Hello", "Bonjour"}});
        PublishTexts("English", "Game", {{"Park", "Park {0}"}});
        Platform::Application::SetSystemLanguage(c.systemLanguage);
        // Has to be stored before Start, so that the service finds it when it chooses its
        // language.
        if (c.storedLanguage) Platform::DeviceStore::SetString("Language", c.storedLanguage);

        Start();
        ASSERT_TRUE(LoadsCompleted(1));
        EXPECT_EQ(m_texts->GetLanguage(), c.language);
        EXPECT_TRUE(m_texts->IsLoaded());
        EXPECT_EQ(m_texts->GetFrameworkText("Hello"), c.hello);
        EXPECT_EQ(LocalisationExtension::LocaliseGame("Park", 7), "Park 7") << "the Game category falls back to English";
        // The language in use is stored, not the one whose file supplied the text: the row with
        // "Klingon" ends with German on the device.
        EXPECT_EQ(Platform::DeviceStore::GetString("Language"), ToString(c.language));

        m_log.Clear();
        EXPECT_EQ(m_texts->GetFrameworkText("Missing"), "Missing");
        EXPECT_TRUE(m_log.Contains(LogLevel::Error, "Missing master text key: 'Missing'"));
        m_log.Clear();
        // This asks the category Games, which was never added, not Game. It answers the key and
        // logs no warning.
        EXPECT_EQ(m_texts->GetGamesText("Hello"), "Hello") << "a category not loaded answers the key";
        EXPECT_EQ(m_log.Count(LogLevel::Warning), 0);
        // The keys it could not find, which a screen showing them shows bare.
        EXPECT_EQ(LocalisationExtension::Localise("Nowhere"), "Nowhere");
        EXPECT_TRUE(m_texts->IsMissingKey("Missing"));
        EXPECT_TRUE(m_texts->IsMissingKey("Nowhere"));
        // Game is loaded but has no "Hello", so the key is answered. Since Framework does have the
        // key, it is not counted as missing.
        m_texts->GetGameText("Hello");
        EXPECT_FALSE(m_texts->IsMissingKey("Hello")) << "a text of another category";
        EXPECT_FALSE(m_texts->IsMissingKey("Bye")) << "never looked up";
    }
}

TEST_F(LocalisationTest, BeforeTheContentIsReadEveryKeyAnswersItselfAndALanguageChangeLoadsNothing)
{
    PublishTexts("English", "Framework", {{"Hello", "Hello"}});
    // StartContent is left out until further down, so for now the service knows its category but
    // has nothing to read it from.
    StartContentServices<MetadataService, LocalisationService>();
    m_texts = GlobalDirector::Service<LocalisationService>();
    ASSERT_NE(m_texts, nullptr);
    m_texts->AddCategoryToLoad("Framework", nullptr);
    m_texts->OnLanguageChanged.Add([this] { ++m_loads; });

    std::vector<bool> answers;
    // English is already the language, so the callback gets false; French is a change and gets
    // true. Both answers come within the call, with no step between, even though nothing can be
    // loaded yet.
    m_texts->SetLanguage(SystemLanguage::English, [&](bool changed) { answers.push_back(changed); });
    m_texts->SetLanguage(SystemLanguage::French, [&](bool changed) { answers.push_back(changed); });
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    Step(10);
    EXPECT_EQ(m_loads, 0);
    EXPECT_EQ(LocalisationExtension::LocaliseFramework("Hello"), "Hello");
    EXPECT_FALSE(Platform::DeviceStore::HasKey("Language")) << "only a completed load writes it";

    // The change made earlier takes effect with this first load. Only an English file is
    // published, so "French" on the device shows that the chosen language survives the fallback.
    ASSERT_TRUE(StartContent());
    ASSERT_TRUE(LoadsCompleted(1));
    EXPECT_EQ(Platform::DeviceStore::GetString("Language"), "French");
}

TEST_F(LocalisationTest, WithoutAMasterManifestThePackagedTextsLoadUntilOneArrives)
{
    // Puts the file among the packaged copies and not on the server, so it can be read without a
    // manifest.
    PackageCopy(LocalisedTextLoader::GetResourceID("Framework", "English"), Texts({{"Hello", "Packaged hello"}}));
    StartContentServices<MetadataService, LocalisationService>();
    m_texts = GlobalDirector::Service<LocalisationService>();
    ASSERT_NE(m_texts, nullptr);
    m_texts->AddCategoryToLoad("Framework", nullptr);
    m_texts->OnLanguageChanged.Add([this] { ++m_loads; });
    // Starts the downloader alone, with no master manifest read.
    ASSERT_TRUE(InitialiseDownloader());
    Step(10);
    EXPECT_EQ(m_loads, 0) << "nothing loads before the flow gives up waiting for a master manifest";

    m_texts->LoadWithoutMasterManifest();
    ASSERT_TRUE(LoadsCompleted(1));
    EXPECT_EQ(LocalisationExtension::LocaliseFramework("Hello"), "Packaged hello");
    // A repeated call must not start another load, which the unchanged count confirms after ten
    // more steps.
    m_texts->LoadWithoutMasterManifest();
    Step(10);
    EXPECT_EQ(m_loads, 1) << "once only";

    // A master manifest read later publishes newer texts, which replace them;
    // until the new file has come, the packaged texts are still what shows.
    PublishTexts("English", "Framework", {{"Hello", "Downloaded hello"}});
    // The manifest can already name the new file while its content waits for Release. That opens
    // the gap in which the old text must still show.
    m_server.Hold("/Content/Localisation/English/Framework.json", Texts({{"Hello", "Downloaded hello"}}));
    ASSERT_TRUE(LoadMasterManifest());
    Step(5);
    EXPECT_EQ(LocalisationExtension::LocaliseFramework("Hello"), "Packaged hello") << "a reload never shows the bare key";
    m_server.Release();
    ASSERT_TRUE(LoadsCompleted(2));
    EXPECT_EQ(LocalisationExtension::LocaliseFramework("Hello"), "Downloaded hello");
}

TEST_F(LocalisationTest, EveryCompletedLoadLeavesTextsToReadAlsoWhenALaterLoadOvertookIt)
{
    PackageCopy(LocalisedTextLoader::GetResourceID("Framework", "English"), Texts({{"Hello", "Packaged hello"}}));
    StartContentServices<MetadataService, LocalisationService>();
    m_texts = GlobalDirector::Service<LocalisationService>();
    ASSERT_NE(m_texts, nullptr);
    m_texts->AddCategoryToLoad("Framework", nullptr);
    std::vector<std::string> seen;
    // Looks the text up inside the listener, as a listener in the game would, so it catches a
    // completion announced before its texts are in place.
    m_texts->OnLanguageChanged.Add([&] { seen.push_back(LocalisationExtension::LocaliseFramework("Hello")); });
    ASSERT_TRUE(InitialiseDownloader());

    // The packaged load is overtaken before its file has come: both complete,
    // and each completion (the start-up goes on at the first) finds the text.
    m_texts->LoadWithoutMasterManifest();
    // Begins a second load with no step in between, so the first cannot have received its file
    // yet.
    m_texts->LoadCategories();
    ASSERT_TRUE(StepUntil([&] { return seen.size() >= 2; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"Packaged hello", "Packaged hello"}));
}

TEST_F(LocalisationTest, ALanguageChangeDuringALoadEndsWithTheNewLanguage)
{
    const std::string french = Texts({{"Hello", "Bonjour"}});
    PublishTexts("English", "Framework", {{"Hello", "Hello"}});
    Publish("Localisation/French/Framework.json", french);
    Start({"Framework"});
    ASSERT_TRUE(LoadsCompleted(1));
    ASSERT_EQ(m_texts->GetFrameworkText("Hello"), "Hello");

    // The French file is slow to come; the player goes back to English meanwhile.
    m_server.Hold("/Content/Localisation/French/Framework.json", french);
    m_texts->SetLanguage(SystemLanguage::French, nullptr);
    Step(5);
    EXPECT_EQ(m_texts->GetFrameworkText("Hello"), "Hello") << "the English texts stay until the French file has come";
    m_texts->SetLanguage(SystemLanguage::English, nullptr);
    // The count was 1 after the start. The return to English makes it 2 while the French file is
    // still held, so the newer load does not wait for the older one.
    ASSERT_TRUE(LoadsCompleted(2));
    EXPECT_EQ(m_texts->GetFrameworkText("Hello"), "Hello");

    m_server.Release();
    ASSERT_TRUE(LoadsCompleted(3)) << "the superseded load still completes";
    // A few more steps give the late file the chance to be put in by mistake before the checks.
    Step(5);
    EXPECT_EQ(m_texts->GetLanguage(), SystemLanguage::English);
    EXPECT_EQ(m_texts->GetFrameworkText("Hello"), "Hello") << "the late French file is not put in";
    EXPECT_EQ(Platform::DeviceStore::GetString("Language"), "English");
    // Dropping the late texts does not drop the download, so a later change to French finds the
    // file on the device.
    EXPECT_TRUE(m_downloader->IsResourceAvailable("Localisation/French/Framework.json")) << "it is cached for later";
}

TEST_F(LocalisationTest, LookupsAcrossCategoriesVariantsAndFormatting)
{
    PublishTexts("English", "Framework", {{"Shared", "From Framework"}, {"Greeting", "Hi {0}, {1}!"}, {"Hint", "No hint"}});
    // Hint3 is left out on purpose: the variants are taken from 0 up to the first gap, so "E" must
    // never be drawn.
    PublishTexts("English", "Game", {{"Shared", "From Game"}, {"Hint0", "A"}, {"Hint1", "B"}, {"Hint2", "C"}, {"Hint4", "E"}});
    Start();
    ASSERT_TRUE(LoadsCompleted(1));

    EXPECT_EQ(LocalisationExtension::Localise("Shared"), "From Framework") << "the first category loaded answers";
    EXPECT_EQ(LocalisationExtension::Localise("Shared", "Game"), "From Game");
    // The second argument is the category, and empty means any category; the values for the
    // placeholders follow it.
    EXPECT_EQ(LocalisationExtension::Localise("Greeting", "", "Ada", 3), "Hi Ada, 3!");
    // A number straight after the key is a placeholder value, not a category, so 5 fills {0} and
    // nothing is left for {1}.
    EXPECT_EQ(LocalisationExtension::Localise("Greeting", 5), "Hi 5, {1}!") << "a placeholder without argument stays";
    EXPECT_EQ(LocalisationExtension::Localise(""), "");
    EXPECT_EQ(LocalisationExtension::LocaliseFramework("Unknown {0}", 1), "Unknown 1") << "the key itself is the pattern";
    // The choice is random, so the draw is repeated to make a wrong variant likely to show up.
    for (int i = 0; i < 20; ++i)
    {
        std::string hint = LocalisationExtension::LocaliseGameRandom("Hint");
        EXPECT_TRUE(hint == "A" || hint == "B" || hint == "C") << hint;
    }
    // Framework has no numbered variants of this key, so the plain "Hint" answers.
    EXPECT_EQ(m_texts->GetRandomFrameworkText("Hint"), "No hint");

    bool added = false;
    PublishTexts("English", "Games", {{"Title", "Murro"}});
    // The Games file was published after the start, so the manifest is read again to make it
    // known. That reloads the texts, which is the second load waited for below.
    ASSERT_TRUE(LoadMasterManifest());
    ASSERT_TRUE(LoadsCompleted(2));
    // A category can also be added while the service is running. Its callback runs once the texts
    // can be read, so the lookup has to wait for it.
    m_texts->AddCategoryToLoad("Games", [&] { added = true; });
    ASSERT_TRUE(StepUntil([&] { return added; }));
    EXPECT_EQ(m_texts->GetGamesText("Title"), "Murro");
    EXPECT_TRUE(m_texts->HasLocalLanguage(SystemLanguage::English));
    // No Japanese file exists here; the answer is true because the fallback counts.
    EXPECT_TRUE(m_texts->HasLocalLanguage(SystemLanguage::Japanese)) << "Japanese would read the English files";
}
