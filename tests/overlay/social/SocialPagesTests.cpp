// The overlay's social pages as the game opens them: over a scene, on a
// device connected to the local back-end with the repository's content.
#include "overlay/social/SocialPagesFixture.h"

#include "framework/data/BankService.h"
#include "framework/data/MetadataService.h"
#include "framework/remote/ImageDownloadComponent.h"
#include "framework/remote/ResourceUtils.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupYesNoView.h"
#include "framework/ui/StateComponent.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/InfoButtonComponent.h"
#include "overlay/core/GlobalBankService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/core/ui/OverlaySceneTemplate.h"
#include "overlay/social/AchievementDetailPageController.h"
#include "overlay/social/AchievementDetailPageView.h"
#include "overlay/social/AchievementItemView.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/AchievementsPageController.h"
#include "overlay/social/AchievementsPageView.h"
#include "overlay/social/CrossPromoView.h"
#include "overlay/social/CurrencyConversionPanel.h"
#include "overlay/social/GameData.h"
#include "overlay/social/GameDataLoader.h"
#include "overlay/social/GameDetailPageController.h"
#include "overlay/social/GameDetailPageView.h"
#include "overlay/social/GameItem.h"
#include "overlay/social/GamesPageView.h"
#include "overlay/social/ProfileService.h"
#include "overlay/social/SocialPages.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UILayer.h"
#include "platform/render/Renderer.h"
#include "platform/url/LocalUrlOpener.h"
#include "overlay/social/ToastAchievement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace DazudodarUvevoro;
using namespace CoreFramework;

namespace Testing
{
    // Three events set up three states at once: a part-done, an unlocked and an untouched
    // achievement. They are logged before the page opens, so the first build has to show them; the
    // later "Raise" checks the redraw of a page that is already open.
    TEST_F(SocialPagesTest, TheAchievementsPageListsTheShownAchievementsWithTheirProgress)
    {
        Connect();
        Achievements()->LogEvent("FindMine");
        Achievements()->LogEvent("FindMine");
        Achievements()->LogEvent("Tourist");
        auto* page = Open<AchievementsPageController>(PageType::Achievements);
        ASSERT_NE(page, nullptr);
        auto* view = ViewOf<AchievementsPageView>(page);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Items().size(), 13u) << "the hidden achievement is not listed";
        EXPECT_EQ(Item(view, "Murro7"), nullptr);

        struct Case
        {
            const char* id;
            const char* percentage;
            float fill, effect;
            const char* state;
        };
        // Fill and effect add up to 1 in each row, the effect being the part still missing.
        // "FindMine" was logged twice towards three, so Murro11 has a fill of 2/3, an effect of
        // 1/3 and a text rounded to 67%. One "Tourist" completes Murro13.
        const Case cases[] = {
            {"Murro11", "67%", 2.0f / 3, 1.0f / 3, AchievementItemView::k_stateLocked},
            {"Murro13", "100%", 1, 0, AchievementItemView::k_stateUnlocked},
            {"Murro0", "0%", 0, 1, AchievementItemView::k_stateLocked},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.id);
            AchievementItemView* item = Item(view, c.id);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->ProgressText()->GetText(), c.percentage);
            EXPECT_NEAR(item->ProgressImage()->FillAmount(), c.fill, 1e-4);
            EXPECT_NEAR(item->EffectAmount(), c.effect, 1e-4);
            EXPECT_EQ(item->State()->GetCurrentState(), c.state);
        }
        // Each item draws its picture with a material of its own.
        EXPECT_NE(Item(view, "Murro11")->Picture()->GetImage()->GetMaterial(), Item(view, "Murro0")->Picture()->GetImage()->GetMaterial());
        // The total counts the 13 listed achievements, so the hidden one is left out here as it is
        // in the list. One is unlocked, and its 5 points are what the bank text shows.
        EXPECT_EQ(view->Panel()->TotalText()->GetText(), LocalisationExtension::LocaliseFramework(LocalisedTextIdentifiers::k_trophiesUnlockedTextFormat, 1, 13));
        EXPECT_EQ(view->Panel()->CurrentText()->GetText(), LocalisationExtension::LocaliseFramework(LocalisedTextIdentifiers::k_inBankTextFormat, 5));

        // An unlock while the page idles redraws it at the next update.
        Achievements()->LogEvent("Raise");
        // The event only marks the page. The request must still stand here, before any step has
        // run, and be gone after the redraw, which shows that several unlocks within one update
        // would not each need their own rebuild.
        EXPECT_TRUE(page->IsRefreshRequested());
        Step(2);
        EXPECT_FALSE(page->IsRefreshRequested());
        EXPECT_EQ(Item(view, "Murro5")->ProgressText()->GetText(), "100%");
        // The unlock of Murro5 brings the bank from 5 to 30 points, so the panel is redrawn along
        // with the items.
        EXPECT_EQ(view->Panel()->CurrentText()->GetText(), LocalisationExtension::LocaliseFramework(LocalisedTextIdentifiers::k_inBankTextFormat, 30));
    }

    TEST_F(SocialPagesTest, ThePanelChoosesWholeCreditsWorthOfPointsAndShowsOnlyWithPointsAndARate)
    {
        Connect();
        auto* view = ViewOf<AchievementsPageView>(Open<AchievementsPageController>(PageType::Achievements));
        ASSERT_NE(view, nullptr);
        CurrencyConversionPanel* panel = view->Panel();
        // Taken once for all rows: the panel only previews a conversion here, so the credits named
        // in its text stay the same throughout.
        const int credits = Credits();
        struct Case
        {
            float rate;
            int held;
            float slider;
            int choice, local;
            bool usable;
        };
        // The choice is rounded down to points that buy whole credits and is held to the points
        // owned. At a rate of 0.1 a credit costs 10 points, so 57 gives 50 points for 5 credits,
        // 25.5 gives 20 for 2, and 9 gives nothing, which disables the button. At a rate of 2 each
        // point is worth 2 credits, so all 7 can go for 14, and a slider value of 12 is cut to 7.
        const Case cases[] = {
            {0.1f, 57, 57, 50, 5, true},
            {0.1f, 57, 9, 0, 0, false},
            {0.1f, 57, 25.5f, 20, 2, true},
            {2, 7, 7, 7, 14, true},
            {2, 7, 12, 7, 14, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.held) + " " + std::to_string(c.slider));
            // Rate and holding go in before the slider value, because the choice is worked out
            // from both. The handler is called directly, so values a player could not reach, such
            // as 12 of 7, can be tried too.
            panel->SetConversionRate(c.rate);
            panel->SetCurrencyAmount(c.held);
            panel->OnSliderValueChanged(c.slider);
            EXPECT_EQ(panel->AmountToConvert(), c.choice);
            EXPECT_EQ(panel->ConvertButton()->Interactable(), c.usable);
            // The handle is moved back to the rounded choice instead of staying where it was
            // dragged: for 57 points and a choice of 50 it rests at 50/57 of the track.
            EXPECT_FLOAT_EQ(panel->Slider()->NormalizedValue(), static_cast<float>(c.choice) / static_cast<float>(c.held));
            EXPECT_EQ(panel->ConvertText()->GetText(),
                      LocalisationExtension::LocaliseFramework(LocalisedTextIdentifiers::k_convertTextFormat, c.choice, c.local, credits));
        }

        // Conversion on and a rate, but no points: the conversion part fades out and goes.
        view->UpdateCurrency(true, 0, {});
        // The logical state changes at once, while the object stays active until its fade has
        // ended. That is why the object itself is checked only after the steps that follow.
        EXPECT_FALSE(view->IsConversionShown());
        Step(70);
        EXPECT_FALSE(view->ConversionPanel()->IsActiveSelf());
        // The list takes over the room of the hidden part through its upper anchor. If only the
        // panel were hidden, a gap would remain above the list.
        EXPECT_NEAR(view->ScrollableGroups()->AnchorMax().y, AchievementsPageView::k_anchorNoConversion, 1e-4);
        view->UpdateCurrency(true, 57, {});
        Step(70);
        EXPECT_TRUE(view->ConversionPanel()->IsActiveSelf());
        EXPECT_NEAR(view->ScrollableGroups()->AnchorMax().y, AchievementsPageView::k_anchorConversion, 1e-4);
        // The fade out left the layer transparent, so being active again is not enough: the fade
        // in has to bring the opacity fully back to 1.
        EXPECT_FLOAT_EQ(view->ConversionPanel()->GetComponent<Platform::UILayer>()->Opacity(), 1);
    }

    TEST_F(SocialPagesTest, AConversionMovesPointsIntoCreditsOnTheBackEndAndAFailedOneSaysSo)
    {
        Connect();
        // The balance is set on the back-end only, so the client has to fetch its bank before it
        // knows of the points. The page is opened after that, with 57 points already held.
        m_backend->SetGlobalBalance(m_login->GetPlayFabID(), OverlayBankIdentifiers::k_currencyAP, 57);
        m_globalBank->RetrieveBank();
        ASSERT_TRUE(StepUntil([&] { return AP() == 57; }));
        auto* page = Open<AchievementsPageController>(PageType::Achievements);
        ASSERT_NE(page, nullptr);
        auto* view = ViewOf<AchievementsPageView>(page);
        ASSERT_TRUE(StepUntil([&] { return view->IsConversionShown(); })) << "57 points and the title data's rate of 2.5";
        const int credits = Credits();

        struct Case
        {
            const char* name;
            int points;
            bool fails;
            const char* header;
            int ap, credits;
        };
        // The rows build on each other and must keep their order. The first turns 20 points into
        // 20 * 2.5 = 50 credits and leaves 57 - 20 = 37 points. The second is refused, so it must
        // end on the very same balances, with neither points lost nor credits gained.
        const Case cases[] = {
            {"converted", 20, false, LocalisedTextIdentifiers::k_conversionSuccessHeader, 37, credits + 50},
            {"refused by the back-end", 10, true, LocalisedTextIdentifiers::k_errorHeader, 37, credits + 50},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // The error is set up before the conversion starts and is tied to the one function
            // that converts, so fetching the rate and asking the question still work and only the
            // last step fails.
            if (c.fails)
                m_backend->InjectError(Platform::LocalBackend::FunctionCallName(GlobalBankService::k_functionConvertGlobalToLocalCurrency),
                                       {Platform::BackendErrorCode::k_invalidParams, "refused"});
            page->OnAchievementPointsConverted(c.points);
            EXPECT_TRUE(Overlay()->IsLoading()) << "the cover is up from the rate on";
            // The question comes some steps later, since the rate is fetched first. The cast tells
            // the yes/no popup from the plain one that reports the result.
            auto* question = dynamic_cast<PopupYesNoView*>(WaitForPopup());
            ASSERT_NE(question, nullptr);
            ExpectText(question->HeaderLabel(), LocalisedTextIdentifiers::k_conversionConfirmHeader);
            Tap(question, "ConfirmButton");
            PopupView* result = WaitForPopup();
            ASSERT_NE(result, nullptr);
            ExpectText(result->HeaderLabel(), c.header);
            // The cover has to be gone by the time the result shows, for a refusal as much as for
            // a success; otherwise the overlay would stay blocked after an error.
            EXPECT_FALSE(Overlay()->IsLoading());
            EXPECT_EQ(AP(), c.ap);
            EXPECT_EQ(Credits(), c.credits);
            // The client's balance and the back-end's are compared with the same number, so a
            // client that changed only its own copy, or missed the change, would fail here.
            EXPECT_EQ(m_backend->GlobalBalance(m_login->GetPlayFabID(), OverlayBankIdentifiers::k_currencyAP), c.ap);
            // The result is dismissed before the next round, which waits for a popup of its own
            // and would otherwise find this one in the way.
            Tap(result, "ConfirmButton");
        }
        // More points than held: nothing asked.
        page->OnAchievementPointsConverted(500);
        // There is no event to wait for when nothing should happen, so a few steps give an
        // unwanted question time to appear. The request is for 500 points with 37 held.
        Step(10);
        EXPECT_TRUE(m_popups->NormalQueue().empty());
        EXPECT_FALSE(Overlay()->IsLoading());
    }

    TEST_F(SocialPagesTest, TheInformationButtonExplainsThePointsWithOrWithoutConversion)
    {
        struct Case
        {
            bool conversion;
            const char* body;
        };
        const Case cases[] = {{true, LocalisedTextIdentifiers::k_frameworkTutorialAP},
                              {false, LocalisedTextIdentifiers::k_frameworkTutorialAPNoConversion}};
        Connect();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.conversion ? "conversion on" : "conversion off");
            // The setting has to be in place before the page is opened, as the page is built with
            // it.
            GameSettings::Instance()->m_apConversionEnabled = c.conversion;
            auto* page = Open<AchievementsPageController>(PageType::Achievements);
            ASSERT_NE(page, nullptr);
            auto* view = ViewOf<AchievementsPageView>(page);
            ASSERT_NE(view->InfoButton(), nullptr);
            ASSERT_TRUE(Platform::EventSystem::Tap(view->InfoButton()->GetGameObject()));
            PopupView* info = WaitForPopup();
            ASSERT_NE(info, nullptr);
            ExpectText(info->HeaderLabel(), LocalisedTextIdentifiers::k_frameworkTutorialHeader);
            ASSERT_NE(info->BodyLabel(), nullptr);
            EXPECT_EQ(info->BodyLabel()->GetText(), LocalisationExtension::LocaliseFramework(c.body));
            // A text that is missing from the tables could come back as its own key, and the
            // comparison above would then hold for both sides. This check rules that out.
            EXPECT_NE(info->BodyLabel()->GetText(), c.body) << "the text itself, not its key";
            Tap(info, "ConfirmButton");
            ASSERT_TRUE(StepUntil([&] { return m_popups->NormalQueue().empty(); }));
            // Closed, so that the next case builds the page anew.
            Overlay()->OnExitOverlay();
            // Both conditions are awaited: the overlay must no longer count as showing, and its
            // director must be gone as well, before the next round opens a page.
            ASSERT_TRUE(StepUntil([&] { return !OverlayLocalDirector::IsOverlayShowing() && Overlay() == nullptr; }));
        }
    }

    // The refresh at start-up failed: nothing would ever raise the event the page waits for.
    TEST_F(SocialPagesTest, ThePageOpensAfterAFailedStartUpRefreshByRunningItsOwn)
    {
        // The start-up is run by hand instead of through Connect(), because the error has to be
        // injected after the device exists and before the flow begins.
        StartFlowDevice();
        // The count of 1000 keeps the file call failing through the whole start-up, so that a
        // repeated attempt does not succeed after the first refusal.
        m_backend->InjectError(Platform::BackendCallName::k_getFiles, {Platform::BackendErrorCode::k_invalidParams, "refused"}, 1000);
        bool ended = false;
        // The listener is added before the flow starts, so the end of the refresh cannot be
        // missed. The event tells that a refresh ended, not that it worked: the flag checked
        // further down is still false.
        Achievements()->OnAchievementsUpdated.Add([&] { ended = true; });
        StartFlow();
        ASSERT_TRUE(StepUntilDone());
        ASSERT_TRUE(StepUntil([&] { return ended; })) << "the refresh at start-up ends, failed";
        // From here on the overlay is prepared by hand: its static state is cleared, and its
        // template, scenes and pages are registered before anything opens. "Park" is an empty
        // scene that serves only as the ground the overlay opens over.
        OverlayLocalDirector::ResetStatics();
        Platform::Resources::RegisterTemplate(OverlaySceneTemplate::k_templatePath, &OverlaySceneTemplate::Build);
        Platform::SceneManager::RegisterScene(SceneIdentifiers::k_overlay, &OverlaySceneTemplate::BuildScene);
        Platform::SceneManager::RegisterScene("Park", [](Platform::Scene&) {});
        SocialPages::Register();
        Platform::SceneManager::LoadSceneImmediate("Park");
        Step(10);
        // The precondition of the whole test: achievements are still not loaded when the page is
        // asked for. Without it, the page opening would prove nothing.
        ASSERT_FALSE(Achievements()->IsAchievementsUpdated());
        // With the errors gone, a new refresh can succeed, and the only one left to start it is
        // the page itself.
        m_backend->ClearInjectedErrors();
        auto* page = Open<AchievementsPageController>(PageType::Achievements);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(Achievements()->IsAchievementsUpdated());
        EXPECT_EQ(ViewOf<AchievementsPageView>(page)->Items().size(), 13u);
    }

    TEST_F(SocialPagesTest, TheDetailPagesKeepTheirDataAgainstOtherKindsAndLinkToTheGame)
    {
        Connect();
        Achievements()->LogEvent("Tourist");
        AchievementModelPtr tourist = Achievements()->GetAchievement(13);
        auto* detail = Open<AchievementDetailPageController>(PageType::AchievementDetail, tourist);
        ASSERT_NE(detail, nullptr);
        auto* view = ViewOf<AchievementDetailPageView>(detail);
        EXPECT_EQ(view->Item()->ProgressText()->GetText(), "100%");
        EXPECT_EQ(view->Game()->NameLabel()->GetText(), "Murro");

        // Emptied so that the message looked for next can only come from the call below.
        m_log.Clear();
        // A page accepts page data of any kind and checks it itself. A wrong kind is reported and
        // dropped, and the model set on opening stays, so the page never ends up without data.
        detail->SetPageData(std::string("not an achievement"));
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "The data passed should be AchievementModel."));
        EXPECT_EQ(detail->GetAchievementModel(), tourist);
        auto* games = dynamic_cast<GameDataLoader*>(GlobalDirector::Service<MetadataService>()->GetLoader<GameData>());
        auto* gameDetail = Open<GameDetailPageController>(PageType::GameDetail, std::shared_ptr<const GameData>(games->GetItem("Hive")));
        ASSERT_NE(gameDetail, nullptr);
        // The same rule the other way round: an achievement handed to the game page leaves "Hive"
        // in place.
        gameDetail->SetPageData(tourist);
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Error, "The data passed should be GameData."));
        EXPECT_EQ(gameDetail->GetGameData()->m_id, "Hive");

        // The game card of the achievement's page opens its game.
        Open<AchievementDetailPageController>(PageType::AchievementDetail, tourist);
        // The view and the game page taken earlier are used again here, so the test relies on the
        // overlay keeping its pages when another one is opened.
        view->Game()->OnPressed();
        EXPECT_TRUE(StepUntil([&] { return Overlay()->GetCurrentPage() == PageType::GameDetail; }));
        // The current page can change before the new data has been taken in, so readiness is
        // awaited as well. "Hive" was shown before, which makes "Murro" proof that the card passed
        // its own game.
        ASSERT_TRUE(StepUntil([&] { return gameDetail->IsReady(); }));
        EXPECT_EQ(gameDetail->GetGameData()->m_id, "Murro");
    }

    TEST_F(SocialPagesTest, TheGamesPageListsTheVisibleGamesAndOnlyAnotherGameHasAStoreButton)
    {
        Connect();
        auto* games = ViewOf<GamesPageView>(Open<PageController>(PageType::Games));
        ASSERT_NE(games, nullptr);
        std::vector<std::string> names;
        // Each entry joins the object's name, which is the game's id, with the label the player
        // reads, as in "Hive:Hive Keeper". Comparing whole vectors also fixes the order and the
        // number of cards.
        for (GameItem* item : games->Items()) names.push_back(item->GetGameObject().GetName() + ":" + item->NameLabel()->GetText());
        EXPECT_EQ(names, (std::vector<std::string>{"Murro:Murro", "Hive:Hive Keeper", "Tundra:Tundra Trails"}));

        struct Case
        {
            const char* id;
            bool store;
            const char* opened;
        };
        // Murro is the game that is running, so its page offers no store and a press on its item
        // opens nothing. Hive is another game and leads to its store address.
        const Case cases[] = {
            {"Murro", false, nullptr},
            {"Hive", true, "https://murro.example/store/hive/google"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.id);
            auto* list = ViewOf<GamesPageView>(Open<PageController>(PageType::Games));
            GameItem* card = nullptr;
            for (GameItem* item : list->Items())
                if (item->GetGameObject().GetName() == c.id) card = item;
            ASSERT_NE(card, nullptr);
            card->OnPressed();
            // No data is passed here, so the game found on the page is the one the card's press
            // handed over.
            auto* page = Open<GameDetailPageController>(PageType::GameDetail);
            ASSERT_NE(page, nullptr);
            auto* detail = ViewOf<GameDetailPageView>(page);
            EXPECT_EQ(page->GetGameData()->m_id, c.id);
            EXPECT_EQ(detail->StoreButtonHolder()->IsActiveSelf(), c.store);
            EXPECT_EQ(detail->Description()->GetText(), LocalisationExtension::LocaliseGames(std::string(c.id) + "_Description"));
            // Opened addresses and events pile up over the rounds, so only the growth caused by
            // the press is compared: one of each for Hive, none for Murro.
            const size_t opened = m_urls->Opened().size();
            const size_t promoted = m_analytics->EventsNamed("crosspromo").size();
            detail->Item()->OnPressed();
            EXPECT_EQ(m_urls->Opened().size(), opened + (c.opened ? 1 : 0));
            EXPECT_EQ(m_analytics->EventsNamed("crosspromo").size(), promoted + (c.opened ? 1 : 0));
            // Without an expected address there is nothing to compare with, and the list of opened
            // addresses may still be empty, where back() must not be called.
            if (c.opened)
            {
                EXPECT_EQ(m_urls->Opened().back(), c.opened);
            }
        }
    }

    TEST_F(SocialPagesTest, AGameCardShowsTheFlagOfThePlayersLanguageOrEnglishAndNoneForEnglish)
    {
        Connect();
        auto* games = dynamic_cast<GameDataLoader*>(GlobalDirector::Service<MetadataService>()->GetLoader<GameData>());
        auto* texts = GlobalDirector::Service<LocalisationService>();
        struct Case
        {
            SystemLanguage player;
            const char* game;
            std::optional<SystemLanguage> flag;
        };
        // The player's own language wins if the game has it, as with Hive in French. Tundra lacks
        // French and falls back to the English flag. An English player gets no flag at all, even
        // though the game could show one.
        const Case cases[] = {
            {SystemLanguage::French, "Hive", SystemLanguage::French},
            {SystemLanguage::French, "Tundra", SystemLanguage::English},
            {SystemLanguage::English, "Hive", std::nullopt},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(ToString(c.player)) + " " + c.game);
            bool set = false;
            // The language change is asynchronous. The card is created only after the callback,
            // because it picks its flag when it is initialised.
            texts->SetLanguage(c.player, [&](bool) { set = true; });
            ASSERT_TRUE(StepUntil([&] { return set; }));
            Platform::GameObject* card = ResourceUtils::LoadAndInstantiate(SocialPages::k_gameItemTemplate);
            ASSERT_NE(card, nullptr);
            GameItem* item = card->GetComponent<GameItem>();
            item->Initialise(std::shared_ptr<const GameData>(games->GetItem(c.game)));
            EXPECT_EQ(item->LanguageImage()->GetGameObject().IsActiveSelf(), c.flag.has_value());
            EXPECT_EQ(item->ShownLanguage(), c.flag);
            if (c.flag)
            {
                ASSERT_NE(item->LanguageImage()->GetSprite(), nullptr);
                // The card shows an instantiated copy of the flag, whose name carries the
                // "(Clone)" suffix after the language.
                EXPECT_EQ(item->LanguageImage()->GetSprite()->Name(), std::string(ToString(*c.flag)) + "(Clone)");
            }
            Platform::Object::Destroy(card);
        }
    }

    TEST_F(SocialPagesTest, TheCrossPromotionCardOffersAGameThePlayerHasNoRecordOf)
    {
        Connect();
        struct Case
        {
            const char* name;
            const char* records;
            bool shown;
        };
        // The file has one entry for each game with a record. Hive is the game on offer, so an
        // entry for it in the second row leaves nothing to promote and the card hides.
        const Case cases[] = {
            {"only this game played: the one promoted game", R"({"Murro": {"Achievements": []}})", true},
            {"every promoted game played", R"({"Murro": {"Achievements": []}, "Hive": {"Achievements": [2]}})", false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            PutServerFile(MasterEntity(), "GlobalData.json", c.records);
            // The file was replaced behind the client's back, so without this the second round
            // would still read the first round's records from the cache.
            m_data->SetGlobalCacheDirty();
            // Fetched once here, the card's own read answers from the cache.
            bool read = false;
            GlobalDirector::Service<ProfileService>()->RetrieveAccountInfo([&](const ProfilePtr&) { read = true; });
            ASSERT_TRUE(StepUntil([&] { return read; }));
            Platform::GameObject* card = ResourceUtils::LoadAndInstantiate(SocialPages::k_crossPromoTemplate);
            ASSERT_NE(card, nullptr);
            auto* view = card->GetComponent<CrossPromoView>();
            // The card decides by itself once its own read is answered, so a few steps pass before
            // it is looked at.
            Step(10);
            EXPECT_EQ(card->IsActiveSelf(), c.shown);
            if (c.shown)
            {
                EXPECT_EQ(view->Item()->GetGameData()->m_id, "Hive");
                view->Item()->OnPressed();
                auto* page = Open<GameDetailPageController>(PageType::GameDetail);
                ASSERT_NE(page, nullptr);
                EXPECT_EQ(page->GetGameData()->m_id, "Hive");
                // The press brought up the overlay, which has to be closed before the card is
                // destroyed and the next round begins.
                Overlay()->OnExitOverlay();
                ASSERT_TRUE(StepUntil([&] { return !OverlayLocalDirector::IsOverlayShowing(); }));
            }
            Platform::Object::Destroy(card);
        }
    }

    // Drawn offscreen: the page with its points panel and list, and the toast
    // of an unlock over it. With MURRO_DOCS_PICTURE set, the picture is also
    // written there (the README's picture of the page).
    TEST_F(SocialPagesTest, TheAchievementsPageDrawsItsPanelItsListAndTheToastOfAnUnlockAboveThem)
    {
        Connect();
        m_backend->SetGlobalBalance(m_login->GetPlayFabID(), OverlayBankIdentifiers::k_currencyAP, 57);
        m_globalBank->RetrieveBank();
        ASSERT_TRUE(StepUntil([&] { return AP() == 57; }));
        // Two of three steps leave an achievement locked with partial progress, so the list has a
        // locked item to draw.
        Achievements()->LogEvent("FindMine");
        Achievements()->LogEvent("FindMine");
        Achievements()->LogEventWithValue("Collect", 3);
        auto* view = ViewOf<AchievementsPageView>(Open<AchievementsPageController>(PageType::Achievements));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(StepUntil([&] { return view->IsConversionShown(); }));
        // The player's finger on the slider: 40 points, 100 credits at the rate of 2.5.
        view->Panel()->Slider()->SetValue(40);
        EXPECT_EQ(view->Panel()->AmountToConvert(), 40);
        Achievements()->LogEvent("Tourist");
        // The toast is queued by the event call itself, without a step in between, and it is the
        // only one: the progress logged before unlocked nothing that still waits in the queue.
        ASSERT_EQ(m_popups->ToastQueue().size(), 1u);
        auto* toast = dynamic_cast<ToastAchievement*>(m_popups->ToastQueue().front());
        ASSERT_NE(toast, nullptr);
        ASSERT_TRUE(StepUntil([&] { return toast->IsShown(); }));
        // Long enough for the toast to finish coming in, yet within the two seconds it stays, so
        // the picture catches it at rest.
        Step(70);
        ASSERT_TRUE(toast->IsShown()) << "shown for two seconds";

        // Each entry is a point of the picture and the colour expected there, as red, green, blue
        // and alpha from 0 to 255. Heights count from the bottom: the toast at 1620 lies above the
        // panel at 1160 and the list at 1000.
        ExpectDrawn({
                        {"the toast, top of the screen", {540, 1620}, {41, 84, 56, 255}},
                        {"the conversion part of the panel", {600, 1160}, {237, 227, 199, 255}},
                        {"a locked item of the list", {700, 1000}, {230, 224, 214, 255}},
                    },
                    "MURRO_DOCS_PICTURE");
    }
}

