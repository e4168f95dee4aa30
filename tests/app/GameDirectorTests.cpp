// The game's global director in the real program's boot: its registry, the
// game-wide popup ids, toast id and sounds, the local currencies, loaders
// and text categories, and the restart notice that ends the run.
#include "BootFixture.h"
#include "app/AppDirectors.h"
#include "framework/core/GlobalDirector.h"
#include "framework/core/InputService.h"
#include "framework/core/MessageIdentifiers.h"
#include "framework/core/MessageService.h"
#include "framework/data/MetadataService.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "game/model/AnimalData.h"
#include "game/model/BannerData.h"
#include "game/model/CategoryData.h"
#include "game/model/GameGlobalDirector.h"
#include "game/model/GameUnlockableService.h"
#include "game/model/PettingData.h"
#include "game/model/VehicleData.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/UserBankService.h"
#include "game/core/GameAdminFlagService.h"
#include "game/core/GameAttributionService.h"
#include "game/core/GameAttributionService.h"
#include "game/core/GameClashService.h"
#include "game/core/GameLegalService.h"
#include "game/core/GameProgressService.h"
#include "game/core/GameSettingsService.h"
#include "game/model/GameTransactionService.h"
#include "overlay/core/PlayerProgressionService.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/core/SettingsService.h"
#include "overlay/social/AchievementService.h"
#include "platform/core/Application.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/ui/Label.h"

#include <string>
#include <vector>

using namespace CoreFramework;
using namespace DazudodarUvevoro;
using Murro::GameGlobalDirector;

namespace
{
    // Offers a short boot for tests that need only the registered services and settings, without
    // playing the first-start script to the park map.
    class GameDirectorTest : public Testing::BootFixture
    {
    protected:
        // Until the splash director is ready, and with it the global one.
        void BootUntilReady()
        {
            Boot();
            // Stops at the first frame that finds the director ready and gives up after 20, so a
            // boot that hangs fails the assert below and does not loop forever.
            for (int frame = 0; frame < 20 && !GlobalDirector::IsGlobalDirectorReady(); ++frame) Frame();
            ASSERT_TRUE(GlobalDirector::IsGlobalDirectorReady());
        }
    };

    TEST_F(GameDirectorTest, RegistersTheGamesServicesThenTheOverlaysThenTheLocalBankWithItsCurrencies)
    {
        BootUntilReady();
        // The table's size is fixed here, so a slot added or removed has to be reflected in this
        // test. An ASSERT, since the comparisons below are built on that table.
        ASSERT_EQ(GameGlobalDirector::k_gameServices.size(), 28u);
        // Counts the slots that carry a registration. A slot may be left without one, and such a
        // slot adds nothing to the registry, so the table's size alone does not tell how many
        // services to expect.
        size_t present = 0;
        for (const GameGlobalDirector::ServiceSlot& slot : GameGlobalDirector::k_gameServices)
            if (slot.registration) ++present;
        // The services that exist today, in the table's order.
        std::vector<std::string> expected{"DazudodarUvevoro.LocalSaveService",
                                          "DazudodarUvevoro.InventoryService",
                                          "Murro.GameTransactionService",
                                          "Murro.GameSettingsService",
                                          "Murro.GameUnlockableService",
                                          "Murro.GameAttributionService",
                                          "Murro.GameLegalService",
                                          "Murro.GameAdminFlagService",
                                          "DazudodarUvevoro.RatingService",
                                          "Murro.AnimalService",
                                          "Murro.CategoryService",
                                          "DazudodarUvevoro.EnergyService",
                                          "Murro.VehicleService",
                                          "Murro.CeremonyService",
                                          "Murro.UpgradeService",
                                          "Murro.RequestsService",
                                          "Murro.TutorialService",
                                          "DazudodarUvevoro.FirstEncounterService",
                                          "Murro.MomentsService",
                                          "Murro.RewardService",
                                          "Murro.DailyRewardService",
                                          "Murro.TeaserService",
                                          "DazudodarUvevoro.PlayerSettingsService",
                                          "Murro.ChallengeService",
                                          "Murro.PackService",
                                          "Murro.BeekeepingService",
                                          "Murro.PettingService",
                                          "Murro.GameClashService"};
        // The list above has 28 names, as many as the table has slots, so at present each slot
        // must be filled. Checking the count first tells a changed table apart from a changed
        // order in the registry comparison.
        EXPECT_EQ(present, expected.size());
        // The overlay's own kinds of the services the game replaced are found as the game's.
        for (const std::string& name : OverlayServiceNames())
            if (name != "DazudodarUvevoro.LegalService" && name != "DazudodarUvevoro.AdminFlagService" && name != "DazudodarUvevoro.ClashService" &&
                name != "DazudodarUvevoro.AttributionService")
                expected.push_back(name);
        // These three come after the overlay's services, so they are appended last. The expected
        // registry is then the 28 game services, the overlay's list less the four skipped names,
        // and these three.
        expected.push_back("DazudodarUvevoro.UserBankService");
        expected.push_back("Murro.IAPService");
        expected.push_back("Murro.GameProgressService");
        // Compares names and order together: a service registered twice, left out or moved fails
        // here.
        EXPECT_EQ(Registry(), expected);
        // The order counts as well as the ten names, since vectors are compared element by
        // element.
        EXPECT_EQ(GlobalDirector::Service<UserBankService>()->Currencies(),
                  (std::vector<std::string>{"credits", "premium", "food", "shard", "candy", "present", "bolt", "cog", "spring", "energy"}));
        // The conversion to std::string makes this a comparison of characters and not of
        // addresses.
        EXPECT_EQ(std::string(GlobalDirector::GetInstance()->GetType().name), "Murro.GameGlobalDirector");
        // Each of these lookups asks for the base type and expects the game's kind behind it. A
        // dynamic_cast of null is null, so one check covers both a missing service and one of the
        // wrong kind. Code that knows only the base type therefore reaches the game's behaviour.
        EXPECT_NE(dynamic_cast<Murro::GameSettingsService*>(GlobalDirector::Service<SettingsService>()), nullptr);
        EXPECT_NE(dynamic_cast<Murro::GameProgressService*>(GlobalDirector::Service<PlayerProgressionService>()), nullptr);
        EXPECT_NE(dynamic_cast<Murro::GameLegalService*>(GlobalDirector::Service<LegalService>()), nullptr);
        EXPECT_NE(dynamic_cast<Murro::GameAdminFlagService*>(GlobalDirector::Service<AdminFlagService>()), nullptr);
        EXPECT_NE(dynamic_cast<Murro::GameClashService*>(GlobalDirector::Service<ClashService>()), nullptr);
        EXPECT_NE(dynamic_cast<Murro::GameAttributionService*>(GlobalDirector::Service<AttributionService>()), nullptr);
        EXPECT_NE(dynamic_cast<Murro::GameUnlockableService*>(GlobalDirector::Service<Murro::UnlockableService>()), nullptr);
        EXPECT_NE(dynamic_cast<Murro::GameTransactionService*>(GlobalDirector::Service<TransactionService>()), nullptr);
    }

    TEST_F(GameDirectorTest, SetsTheGamesPopupIdsToastSoundsLoadersAndTextCategories)
    {
        BootUntilReady();
        // The popup ids are shared static state of PopupService, not members of one popup, so they
        // are read here without an instance, after the boot has set them.
        EXPECT_EQ(PopupService::InfoID, "GameInfo");
        EXPECT_EQ(PopupService::QuestionID, "GameQuestion");
        EXPECT_EQ(PopupService::RateID, "GameRate");
        EXPECT_EQ(PopupService::UpdateSuggestedID(), "GameUpdateSuggested");
        EXPECT_EQ(PopupService::UpdateForcedID(), "GameUpdateForced");
        // Each id has a view to show, the framework's layouts for now.
        auto* popups = GlobalDirector::Service<PopupService>();
        for (const std::string& id : {PopupService::InfoID, PopupService::QuestionID, PopupService::RateID, PopupService::UpdateSuggestedID(),
                                      PopupService::UpdateForcedID()})
        {
            // A null view means that the id has nothing to show. The trace names the id, as the
            // loop would otherwise not tell which of the five failed.
            PopupView* view = popups->QueuePopup(id, true);
            EXPECT_NE(view, nullptr) << id;
            // Dismissed before the next id is queued, so the five popups do not pile up in the
            // queue.
            popups->DismissPopup(view);
        }
        EXPECT_EQ(GlobalDirector::Service<AchievementService>()->GetToastID(), "ToastGameAchievement");
        // Static as well: the two sounds apply to popup views in general and are not set per
        // popup.
        EXPECT_EQ(PopupView::s_sfxConfirmPressed, "ButtonPositive");
        EXPECT_EQ(PopupView::s_sfxBackPressed, "ButtonBack");
        // The list is compared in order. A new text category has to be added here too.
        EXPECT_EQ(GlobalDirector::Service<LocalisationService>()->GetCategoriesToLoad(),
                  (std::vector<std::string>{"GameAchievements", "Framework", "Games", "Game", "Animals", "Infos"}));

        // Each of the game's data types reads the packaged definitions through its default loader.
        auto* metadata = GlobalDirector::Service<MetadataService>();
        // Only asks that something was loaded, so the packaged definitions can grow or shrink
        // without a change here. A loader that finds no data gives 0 and fails.
        EXPECT_GT(metadata->GetLoader<Murro::AnimalData>()->GetAllLoadedIDs().size(), 0u);
        EXPECT_GT(metadata->GetLoader<Murro::CategoryData>()->GetAllLoadedIDs().size(), 0u);
        EXPECT_GT(metadata->GetLoader<Murro::VehicleData>()->GetAllLoadedIDs().size(), 0u);
        EXPECT_GT(metadata->GetLoader<Murro::BannerData>()->GetAllLoadedIDs().size(), 0u);
        EXPECT_GT(metadata->GetLoader<Murro::PettingData>()->GetAllLoadedIDs().size(), 0u);
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Info, "Definitions: "));
    }

    TEST_F(GameDirectorTest, MessageOneShowsTheRestartNoticeWhichOnlyItsConfirmButtonClosesAndThenTheRunEnds)
    {
        Boot();
        // The script is played to its end first, so the message arrives with the park map active,
        // which the scene check further down relies on.
        ASSERT_TRUE(Play(FirstStartScript()));
        GlobalDirector::Service<MessageService>()->PostMessage(MessageIdentifiers::k_restartGame);
        PopupView* notice = nullptr;
        // The notice is not expected in the same frame as the message. A popup can be in the queue
        // before it is on screen, so the loop waits for the front one to be shown, for at most 120
        // frames.
        for (int frame = 0; frame < 120 && !notice; ++frame)
        {
            Frame();
            std::vector<PopupView*> queue = GlobalDirector::Service<PopupService>()->NormalQueue();
            if (!queue.empty() && queue.front()->IsShown()) notice = queue.front();
        }
        ASSERT_NE(notice, nullptr);
        // Kept beside the raw pointer so that the test can ask later whether the popup still
        // exists, without touching the object itself.
        Platform::Handle<PopupView> handle(notice);
        // The object carries the popup's id as its name, so this also shows that the notice uses
        // the game's info popup.
        EXPECT_EQ(notice->GetGameObject().GetName(), "GameInfo");
        EXPECT_EQ(notice->HeaderLabel()->GetText(), "");
        EXPECT_EQ(notice->BodyLabel()->GetText(),
                  "Your park now follows the account you chose. Close this message and start the game again to play it.");
        EXPECT_FALSE(notice->IsBackButtonEnabled());
        EXPECT_EQ(ActiveScene(), SceneIdentifiers::k_mainMenu) << "the game does not go back to Startup";

        // Lets the notice settle before the key is pressed, so that the key meets a popup that is
        // fully up. The 60 frames after it give a close or a quit time to show.
        for (int frame = 0; frame < 30; ++frame) Frame();
        Platform::Input::InjectKeyDown(Platform::KeyCode::Escape);
        for (int frame = 0; frame < 60; ++frame) Frame();
        // An ASSERT, because the lines below use the raw pointer again and may do so only while
        // the popup exists.
        ASSERT_TRUE(handle.Get()) << "the back key leaves it";
        // The back key must not end the run either: quitting is left to the confirm button.
        EXPECT_FALSE(Platform::Application::IsQuitRequested());

        Platform::GameObject* confirm = notice->GetGameObject().FindDeep("ConfirmButton");
        ASSERT_NE(confirm, nullptr);
        // Asserts that the tap was taken, so a button that cannot be reached fails here and not as
        // a missing quit below.
        ASSERT_TRUE(Platform::EventSystem::Tap(*confirm));
        // Ends as soon as the quit is requested. Only the request is checked, as the test's own
        // process goes on running.
        for (int frame = 0; frame < 60 && !Platform::Application::IsQuitRequested(); ++frame) Frame();
        EXPECT_TRUE(Platform::Application::IsQuitRequested());
    }
}
