#pragma once

// The overlay's social pages as the game opens them: over a scene, on a
// device connected to the local back-end with the repository's content,
// beside other players of the same back-end.
#include "overlay/core/ConnectionFlowFixture.h"

#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/ui/PopupYesNoView.h"
#include "overlay/core/GameSettings.h"
#include "overlay/core/OverlayBankIdentifiers.h"
#include "overlay/core/ui/OverlayLocalDirector.h"
#include "overlay/social/AchievementItemView.h"
#include "overlay/social/AchievementService.h"
#include "overlay/social/AchievementsPageView.h"
#include "overlay/social/FriendsService.h"
#include "overlay/social/SocialFixture.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/image/Texture.h"
#include "platform/render/Renderer.h"
#include "platform/share/LocalShareSheet.h"
#include "platform/ui/InputField.h"
#include "platform/url/LocalUrlOpener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Testing
{
    class SocialPagesTest : public ConnectionFlowFixture
    {
    protected:
        using OverlayLocalDirector = DazudodarUvevoro::OverlayLocalDirector;
        using PageController = DazudodarUvevoro::PageController;
        using PageType = DazudodarUvevoro::PageType;
        using PageData = DazudodarUvevoro::PageData;

        void SetUp() override
        {
            ConnectionFlowFixture::SetUp();
            auto urls = std::make_unique<Platform::LocalUrlOpener>();
            m_urls = urls.get();
            Platform::UrlOpener::Install(std::move(urls));
            auto sheet = std::make_unique<Platform::LocalShareSheet>();
            m_shares = sheet.get();
            Platform::ShareSheet::Install(std::move(sheet));
        }

        void TearDown() override
        {
            OverlayLocalDirector::ResetStatics();
            Platform::UrlOpener::Install(nullptr);
            Platform::ShareSheet::Install(nullptr);
            ConnectionFlowFixture::TearDown();
        }

        // Connected online with the stored progress applied, over a scene the overlay can open on.
        void Connect()
        {
            ASSERT_TRUE(StartAndConnect());
            LoadSceneUnderOverlay();
            ASSERT_TRUE(StepUntil([&] { return Achievements()->IsAchievementsUpdated(); }));
        }

        // The same player's device started again while the back-end cannot be
        // reached, so that the connection flow ends offline.
        void RestartOffline()
        {
            OverlayLocalDirector::ResetStatics();
            StartFlowDevice();
            m_backend->SetOffline(true);
            StartFlow();
            ASSERT_TRUE(StepUntilDone());
            ASSERT_FALSE(m_connection->IsOnline());
            LoadSceneUnderOverlay();
        }

        static OverlayLocalDirector* Overlay() { return Platform::SceneManager::FindObjectOfType<OverlayLocalDirector>(); }
        static DazudodarUvevoro::AchievementService* Achievements()
        {
            return CoreFramework::GlobalDirector::Service<DazudodarUvevoro::AchievementService>();
        }
        static DazudodarUvevoro::FriendsService* Friends() { return CoreFramework::GlobalDirector::Service<DazudodarUvevoro::FriendsService>(); }
        // The overlay is there and its loading cover is down.
        static bool CoverDown() { return Overlay() && !Overlay()->IsLoading(); }

        // Opens (or switches) the overlay to the page and steps until it shows.
        // Offline the overlay first asks to connect: the player plays on offline.
        template <class Controller>
        Controller* Open(PageType page, const PageData& data = {})
        {
            const bool opening = !OverlayLocalDirector::IsOverlayShowing();
            OverlayLocalDirector::ShowOverlay(page, data);
            if (opening && !m_connection->IsOnline()) PlayOffline();
            return WaitForPage<Controller>(page);
        }

        // Steps until the page shows, selected by whatever selected it.
        template <class Controller>
        Controller* WaitForPage(PageType page)
        {
            auto* controller = static_cast<Controller*>(nullptr);
            EXPECT_TRUE(StepUntil([&] {
                OverlayLocalDirector* overlay = Overlay();
                PageController* shown = overlay && overlay->IsReady() ? overlay->GetPageController(page) : nullptr;
                controller = dynamic_cast<Controller*>(shown);
                return controller && controller->IsReady() && controller->IsVisible() && overlay->GetCurrentPage() == page && !overlay->IsLoading();
            })) << ToString(page);
            // The frame after the page shows, as a player's first tap comes:
            // its parts have started and show their states.
            Step();
            return controller;
        }

        // The connection flow's question while offline, answered by playing on offline.
        void PlayOffline()
        {
            CoreFramework::PopupView* question = WaitForPopup();
            ASSERT_NE(question, nullptr) << "the offline prompt";
            ExpectText(question->BodyLabel(), "OfflineBodyRetry");
            Tap(question, "CancelButton");
        }

        template <class View>
        static View* ViewOf(PageController* controller)
        {
            return controller ? dynamic_cast<View*>(controller->GetPageView()) : nullptr;
        }

        static DazudodarUvevoro::AchievementItemView* Item(DazudodarUvevoro::AchievementsPageView* view, const std::string& id)
        {
            for (DazudodarUvevoro::AchievementItemView* item : view->Items())
                if (item->GetGameObject().GetName() == id) return item;
            return nullptr;
        }

        // Another player of the shared back-end in this game, named as the
        // game names players: in the cross-game file and the display name.
        std::unique_ptr<OtherPlayer> Player(const std::string& customID, const std::string& name)
        {
            auto player = std::make_unique<OtherPlayer>([this](const std::function<bool()>& condition) { return StepUntil(condition); }, m_database,
                                                        customID, DazudodarUvevoro::GameSettings::Instance()->m_gameID);
            if (!name.empty())
            {
                player->SetDisplayName(name);
                player->PublishGlobalData(R"({"Profile": {"Name": ")" + name + R"("}})");
            }
            return player;
        }

        // The player asks this device's player to be friends.
        void RequestFriendship(OtherPlayer& other)
        {
            EXPECT_TRUE(other.Call("makeFriendRequest", R"({"friendID": ")" + m_login->GetPlayFabID() + R"("})"));
        }

        // A confirmed friend, the lists of the friends service refreshed.
        void Befriend(OtherPlayer& other)
        {
            RequestFriendship(other);
            std::optional<bool> accepted;
            Friends()->AcceptFriend(other.m_playerID, [&](bool ok) { accepted = ok; });
            ASSERT_TRUE(StepUntil([&] { return accepted.has_value(); }));
            ASSERT_TRUE(*accepted);
        }

        // As a keyboard types: the focus, a character a frame, then Return.
        void Type(Platform::UI::InputField* field, const std::string& text)
        {
            ASSERT_NE(field, nullptr);
            field->ActivateInputField();
            for (char c : text)
            {
                Platform::Input::InjectText(std::string(1, c));
                Step();
            }
            Platform::Input::InjectKeyDown(Platform::KeyCode::Return);
            Step();
        }

        // A tap through the pointer on the object, and the frame that takes it.
        void Press(Platform::GameObject* object)
        {
            ASSERT_NE(object, nullptr);
            ASSERT_TRUE(Platform::EventSystem::Tap(*object)) << object->GetName();
            Step(2);
        }

        // The front popup's header and body keys shown (the texts of those keys).
        void ExpectPopup(CoreFramework::PopupView* popup, const std::string& header)
        {
            ASSERT_NE(popup, nullptr) << header;
            ExpectText(popup->HeaderLabel(), header);
        }

        // A point of the drawn screen and the colour it should show.
        struct DrawnColour
        {
            const char* name;
            Platform::Vector2 screen;
            Platform::Color32 colour;
        };

        // Draws the screen offscreen at 1080 by 1920 and checks the colours
        // at the points; with the environment variable set, the picture is
        // also written to the file it names.
        static void ExpectDrawn(const std::vector<DrawnColour>& points, const char* pictureVariable)
        {
            std::string error;
            auto renderer = Platform::Renderer::CreateOffscreen(1080, 1920, error);
            ASSERT_TRUE(renderer) << error;
            renderer->Draw();
            Platform::Texture shot = renderer->Capture();
            for (const DrawnColour& point : points)
            {
                const Platform::Vector2 p = renderer->ScreenToTarget(point.screen);
                const Platform::Color32 seen = shot.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
                const bool near = std::abs(seen.r - point.colour.r) < 10 && std::abs(seen.g - point.colour.g) < 10 && std::abs(seen.b - point.colour.b) < 10;
                EXPECT_TRUE(near) << point.name << ": " << int(seen.r) << "," << int(seen.g) << "," << int(seen.b);
            }
            if (const char* picture = std::getenv(pictureVariable))
            {
                EXPECT_TRUE(renderer->SaveScreenshot(picture, error)) << error;
            }
        }

        int AP() const { return m_bank->GetBalance(DazudodarUvevoro::OverlayBankIdentifiers::k_currencyAP); }
        int Credits() const { return m_bank->GetBalance(DazudodarUvevoro::OverlayBankIdentifiers::k_currencyCredits); }

        Platform::LocalUrlOpener* m_urls = nullptr;
        Platform::LocalShareSheet* m_shares = nullptr;
    };
}
