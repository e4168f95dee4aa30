// The program's scenes in-process, drawn offscreen: the lobby's question is on
// the picture until a scripted tap, through the pointer path, answers it.
#include "LobbyPicture.h"
#include "app/AppDirectors.h"
#include "app/PlayScript.h"
#include "framework/core/GlobalDirector.h"
#include "platform/engine/SceneManager.h"
#include "platform/image/Texture.h"
#include "platform/render/Renderer.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
    namespace Picture = Testing::LobbyPicture;

    // Drives the program through its own scenes: a test loads the boot scene, walks to the state
    // it wants with a script, then draws once and captures. Play runs frames but takes no picture,
    // so a capture shows the state in which the last script ended.
    class LobbyRenderTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            // The statics are reset before the scenes are registered and before a test loads one,
            // so a test does not start on what an earlier one left in them.
            CoreFramework::GlobalDirector::ResetStatics();
            Murro::AppScenes::Register();
        }
        void TearDown() override
        {
            // The engine goes down first, so the director's statics stay in place while the
            // engine's own teardown runs.
            EngineFixture::TearDown();
            CoreFramework::GlobalDirector::ResetStatics();
        }

        // Plays the script to its end, a frame after each step that asks for one.
        void Play(const std::string& text)
        {
            Murro::PlayScript::Failure failure;
            std::optional<Murro::PlayScript> script = Murro::PlayScript::Parse(text, failure);
            // ASSERT returns from this helper alone: the calling test goes on, with the failure
            // recorded.
            ASSERT_TRUE(script) << failure.message;
            Murro::PlayScript::Status status = Murro::PlayScript::Status::Running;
            // The limit of 2000 frames stops a script that goes on too long; its status is then
            // still Running and the check below fails. No frame runs after the Advance that ends
            // the script.
            for (int frame = 0; frame < 2000 && status == Murro::PlayScript::Status::Running; ++frame)
                if ((status = script->Advance({})) == Murro::PlayScript::Status::Running) Step();
            ASSERT_EQ(status, Murro::PlayScript::Status::Finished) << script->GetFailure().line << ": " << script->GetFailure().message;
        }
    };

    TEST_F(LobbyRenderTest, TheQuestionIsDrawnUntilATapOnConfirmAnswersIt)
    {
        std::string error;
        std::unique_ptr<Platform::Renderer> renderer = Platform::Renderer::CreateOffscreen(1080, 1920, error);
        ASSERT_TRUE(renderer) << error;
        Platform::SceneManager::LoadSceneImmediate(Murro::AppScenes::k_boot);
        // The wait-for ends as soon as the button is there; 30 more frames pass before the picture
        // is taken.
        Play("wait-for ConfirmButton\nwait 30\n");
        renderer->Draw();
        Platform::Texture asked = renderer->Capture();
        Picture::ExpectScene(asked, true);
        Picture::ExpectQuestion(asked);

        // With the log emptied first, the line looked for below can only come from this tap.
        m_log.Clear();
        Play("tap ConfirmButton\nwait 60\n");
        EXPECT_TRUE(m_log.Contains(Platform::LogLevel::Info, "Popup PopupYesNo decided: confirmed"));
        renderer->Draw();
        Platform::Texture answered = renderer->Capture();
        Picture::ExpectScene(answered, false);
        Picture::ExpectNoQuestion(answered);
    }
}

namespace
{
    // Narrows the tolerance from the default 12 to 8 for the overlay's colours.
    int Count(const Platform::Texture& picture, int x0, int y0, int w, int h, Platform::Color32 colour)
    {
        return Testing::LobbyPicture::Count(picture, x0, y0, w, h, colour, 8);
    }

    TEST_F(LobbyRenderTest, TheOverlayButtonOpensTheOverlayOverTheLobbyAndItsCloseButtonLeavesIt)
    {
        std::string error;
        std::unique_ptr<Platform::Renderer> renderer = Platform::Renderer::CreateOffscreen(1080, 1920, error);
        ASSERT_TRUE(renderer) << error;
        Platform::SceneManager::LoadSceneImmediate(Murro::AppScenes::k_boot);
        // The question is answered first, so the tap on OverlayButton meets the lobby without the
        // popup over it.
        Play("wait-for ConfirmButton\ntap ConfirmButton\nwait 40\ntap OverlayButton\nwait-for CloseButton\nwait 30\n");
        renderer->Draw();
        Platform::Texture open = renderer->Capture();
        // The panel's header, left of the title, and the page area's cover below it.
        EXPECT_GT(Count(open, 60, 240, 200, 100, {41, 84, 51}), 200 * 100 * 9 / 10) << "the header";
        // Nine tenths of the rectangle must match: 172800 of its 192000 pixels here, which leaves
        // room for other things drawn on the cover.
        EXPECT_GT(Count(open, 60, 500, 960, 200, {252, 247, 230}), 960 * 200 * 9 / 10) << "the cover";
        // The lobby's grass shows, dimmed by half, in the margin beside the panel.
        EXPECT_GT(Count(open, 4, 1150, 30, 50, {55, 88, 40}), 30 * 50 * 9 / 10) << "the lobby beneath";

        Play("tap CloseButton\nwait 60\n");
        renderer->Draw();
        Platform::Texture closed = renderer->Capture();
        Picture::ExpectScene(closed, false);
        // The same rectangle held more than 18000 such pixels while the overlay was open; now
        // fewer than 100 of its 20000 may match.
        EXPECT_LT(Count(closed, 60, 240, 200, 100, {41, 84, 51}), 100) << "no overlay";
    }
}
