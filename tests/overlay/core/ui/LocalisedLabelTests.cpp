/*
 * Follows texts from published files to the labels on screen, and flags from an atlas to the
 * language list. In the first half the content services load English and later French, and labels
 * created before, during and after loading must all end up with the right text. A counter on the
 * language event tells the test when a load has finished. The second half runs the language panel
 * on the bare engine, where a tapped flag is seen as a request raised by the panel.
 */
#include "framework/data/MetadataService.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/LocalisedTextLoader.h"
#include "overlay/core/ui/LanguageItem.h"
#include "overlay/core/ui/LanguagePanel.h"
#include "overlay/core/ui/LocalisedTextUI.h"
#include "platform/core/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/image/Sprite.h"
#include "platform/image/SpriteAtlas.h"
#include "platform/image/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "support/ContentServicesFixture.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CoreFramework;
using namespace DazudodarUvevoro;

namespace
{
    // Builds a text file in the shape the loader reads: {{"Retry", "Try again"}} becomes {"Text":
    // {"Retry": "Try again"}}. Should a key come twice, the later text is the one set last.
    std::string Texts(const std::vector<std::pair<std::string, std::string>>& texts)
    {
        Json::JsonDictionary table;
        for (const auto& [key, text] : texts) table.Set(key, text);
        Json::JsonDictionary file;
        file.Set("Text", std::move(table));
        return Json::JsonWrapper::Serialize(file);
    }

    // The texts of two languages, a label scene, and the service that loads them.
    class LocalisedLabelTest : public Testing::ContentServicesFixture
    {
    protected:
        void SetUp() override
        {
            ContentServicesFixture::SetUp();
            // The default loaders are static and outlast a fixture, so they are cleared before and
            // after each test. The loader has to be registered before the metadata service loads
            // any text file.
            MetadataService::ClearDefaultLoaders();
            MetadataService::SetDefaultLoader<LocalisedTextData, LocalisedTextLoader>();
            Platform::Application::SetSystemLanguage("English");
            Platform::SceneManager::RegisterScene("Main", [](Platform::Scene&) {});
            Platform::SceneManager::LoadSceneImmediate("Main");
            Publish(LocalisedTextLoader::GetResourceID("Framework", "English"), Texts({{"Retry", "Try again"}, {"Hello", "Hello {0}"}}));
            Publish(LocalisedTextLoader::GetResourceID("Framework", "French"), Texts({{"Retry", "Réessayer"}, {"Hello", "Bonjour {0}"}}));
            // The Game category is published in English alone. Its labels therefore keep their
            // English text when the language changes to French.
            Publish(LocalisedTextLoader::GetResourceID("Game", "English"), Texts({{"Retry", "Once more"}}));
        }

        void TearDown() override
        {
            MetadataService::ClearDefaultLoaders();
            ContentServicesFixture::TearDown();
        }

        // A label object with its component set as a scene would; it starts at the next frame.
        LocalisedTextUI* Label(const std::string& key, const std::string& category = "", const std::string& text = "")
        {
            // The plain label is added before the localised component, which needs one to write
            // to. Key and category are preset and not applied, so what they do can be observed
            // when the component starts.
            Platform::GameObject* object = Platform::GameObject::Create("Label " + key);
            object->AddComponent<Platform::UI::Label>()->SetText(text);
            auto* label = object->AddComponent<LocalisedTextUI>();
            label->PresetTextKey(key);
            label->PresetCategory(category);
            return label;
        }

        // "(none)" keeps a missing label apart from an empty text, which several checks below
        // expect.
        static std::string Shown(const LocalisedTextUI* label) { return label->TextComponent() ? label->TextComponent()->GetText() : "(none)"; }

        void Start()
        {
            StartContentServices<MetadataService, LocalisationService>();
            m_texts = GlobalDirector::Service<LocalisationService>();
            ASSERT_NE(m_texts, nullptr);
            m_texts->AddCategoryToLoad("Framework", nullptr);
            m_texts->AddCategoryToLoad("Game", nullptr);
            // The event fires for the first load as well as for a later change of language, so the
            // count is 1 once English is there and 2 after French.
            m_texts->OnLanguageChanged.Add([this] { ++m_loads; });
        }

        // The count runs on through the test, so callers pass the total they expect and not the
        // number of new loads.
        bool Loaded(int count) { return StepUntil([&] { return m_loads >= count; }); }

        LocalisationService* m_texts = nullptr;
        int m_loads = 0;
    };
}

TEST_F(LocalisedLabelTest, LabelsFollowTheLanguageOnceTextsAreLoaded)
{
    // Placed before the global director exists: the keys wait for it and its texts.
    LocalisedTextUI* retry = Label("Retry");
    LocalisedTextUI* game = Label("Retry", "Game");
    LocalisedTextUI* fixed = Label("", "", "Kept as it is");
    Step();
    EXPECT_EQ(Shown(retry), "") << "only stored";
    Start();
    // Created when the service exists but has no texts yet, unlike the first three labels, which
    // started without any service.
    LocalisedTextUI* late = Label("Retry");
    Step();
    // The label was given no category, so Framework is what an empty one turns into.
    EXPECT_EQ(retry->Category(), "Framework");
    EXPECT_EQ(Shown(late), "") << "the texts are not loaded yet";

    ASSERT_TRUE(StartContent());
    ASSERT_TRUE(Loaded(1));
    // Two rows read the same in both languages for different reasons: the Game category has no
    // French file, and the label without a key keeps the text it was given.
    struct Expected
    {
        const LocalisedTextUI* label;
        const char* english;
        const char* french;
    } labels[] = {{retry, "Try again", "Réessayer"}, {game, "Once more", "Once more"}, {fixed, "Kept as it is", "Kept as it is"}, {late, "Try again", "Réessayer"}};
    for (const Expected& e : labels) EXPECT_EQ(Shown(e.label), e.english) << e.label->GetGameObject().GetName();

    // Format arguments are not kept: after the change the text shows its placeholder.
    LocalisedTextUI* hello = Label("");
    Step();
    // Setting a key on a started label shows the text in the same call, with "Ann" put in place of
    // {0}.
    hello->SetTextKey("Hello", "Ann");
    EXPECT_EQ(Shown(hello), "Hello Ann");
    // A label that starts once the texts are there shows its key at once.
    LocalisedTextUI* afterLoad = Label("Retry");
    Step();
    EXPECT_EQ(Shown(afterLoad), "Try again");
    // Gone before the language changes, so the change to French also has to cope with a label that
    // listened earlier and no longer exists.
    Platform::Object::Destroy(&afterLoad->GetGameObject());
    Step();

    m_texts->SetLanguage(SystemLanguage::French, nullptr);
    ASSERT_TRUE(Loaded(2));
    for (const Expected& e : labels) EXPECT_EQ(Shown(e.label), e.french) << e.label->GetGameObject().GetName();
    EXPECT_EQ(Shown(hello), "Bonjour {0}");

    // Set at run time, with a category.
    hello->Initialise("Game", "Retry");
    // French is the current language by now, so this text again comes from the English Game file.
    EXPECT_EQ(Shown(hello), "Once more");
    hello->SetText("Plain");
    EXPECT_EQ(Shown(hello), "Plain");
    EXPECT_EQ(hello->TextKey(), "Retry");
}

namespace
{
    class LanguagePanelTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            Platform::SceneManager::RegisterScene("Main", [](Platform::Scene&) {});
            Platform::SceneManager::LoadSceneImmediate("Main");
            // The panel finds the template by its name and makes one copy for each flag. Image,
            // button and item sit together on the root, where the test looks them up.
            Platform::Resources::RegisterTemplate(k_flagTemplate, [](Platform::GameObject& root) {
                root.AddComponent<Platform::UI::Image>();
                root.AddComponent<Platform::UI::Button>();
                root.AddComponent<LanguageItem>();
            });
        }

        void TearDown() override
        {
            // Templates are registered by name outside the scene, so this one is taken out again
            // to keep it from later tests.
            Platform::Resources::RemoveTemplate(k_flagTemplate);
            EngineFixture::TearDown();
        }

        static constexpr const char* k_flagTemplate = "Prefabs/UI/LanguageFlag";
    };
}

TEST_F(LanguagePanelTest, FlagsComeInTheirOrderAndAskForTheirLanguage)
{
    // An atlas with every flag but the Polish one.
    auto atlas = std::make_shared<Platform::SpriteAtlas>("Flags");
    auto texture = std::make_shared<Platform::Texture>(8, 8);
    // Russian goes in first here but is expected last in the list, so the order has to come from
    // the panel and not from the atlas. All sprites share one texture, as the test tells them
    // apart by name.
    for (const char* name : {"Russian", "English", "French", "Italian", "German", "Spanish", "Portuguese"})
        atlas->Add(std::make_shared<Platform::Sprite>(texture, Platform::Rect(0, 0, 8, 8), Platform::Sprite::k_pivotCentre, name));

    Platform::GameObject* root = Platform::GameObject::Create("Profile");
    Platform::GameObject* list = root->CreateChild("Languages");
    Platform::GameObject* holder = list->CreateChild("Holder");
    Platform::GameObject* current = root->CreateChild("Current");
    auto* currentImage = current->AddComponent<Platform::UI::Image>();
    auto* currentButton = current->AddComponent<Platform::UI::Button>();
    auto* panel = root->AddComponent<LanguagePanel>();
    panel->SetLanguagesPanel(list);
    // The holder takes the flags while its parent is what opens and closes, so hiding the list
    // hides all the flags at once.
    panel->SetLanguagesHolder(holder);
    panel->SetLanguageItemTemplate(k_flagTemplate);
    panel->SetLanguagesAtlas(atlas);
    panel->SetLanguageImage(currentImage);
    panel->SetLanguageButton(currentButton);
    std::vector<SystemLanguage> requested;
    panel->OnLanguageChangeRequested.Add([&](SystemLanguage language) { requested.push_back(language); });

    panel->CreateLanguages();
    std::string names;
    for (auto& child : holder->Children()) names += (names.empty() ? "" : " ") + child->GetName();
    EXPECT_EQ(names, "English(Clone) French(Clone) Italian(Clone) German(Clone) Spanish(Clone) Portuguese(Clone) Russian(Clone)");
    EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Warning, "Could not find Polish flag"));

    // A flag of the list asks for its language through its own button.
    Platform::GameObject* german = holder->GetChild(3);
    // Index 3 is German because the children start with English, French and Italian.
    EXPECT_EQ(german->GetComponent<LanguageItem>()->Language(), SystemLanguage::German);
    // The sprite went into the atlas as "German" and comes out with "(Clone)" added, so
    // comparisons by name have to include the suffix.
    EXPECT_EQ(german->GetComponent<Platform::UI::Image>()->GetSprite()->Name(), "German(Clone)");
    german->GetComponent<Platform::UI::Button>()->OnClick.Invoke();
    EXPECT_EQ(requested, std::vector<SystemLanguage>{SystemLanguage::German});

    // The current flag opens and closes the list.
    panel->SetLanguagesPanelVisible(false);
    // The list was closed just before, so the first click must open it and the second must close
    // it again; a button that could do just one of the two would fail here.
    currentButton->OnClick.Invoke();
    EXPECT_TRUE(list->IsActiveSelf());
    currentButton->OnClick.Invoke();
    EXPECT_FALSE(list->IsActiveSelf());

    panel->SetLanguage(SystemLanguage::French);
    ASSERT_TRUE(currentImage->GetSprite());
    EXPECT_EQ(currentImage->GetSprite()->Name(), "French(Clone)");
    // French was set first, so an image that merely kept its old sprite would show the wrong flag
    // here. It has to be emptied instead.
    panel->SetLanguage(SystemLanguage::Polish);
    EXPECT_FALSE(currentImage->GetSprite()) << "no flag for it";
}
