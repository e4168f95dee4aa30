// The enclosure scene in a real window on a virtual X display: the
// desktop's mouse selects an animal, which opens its details, and cleans a
// dropping, which pays its coin.
#include "game/support/EnclosureFixture.h"
#include "game/support/DesktopWindow.h"

#include "game/model/CategoryModel.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/DroppingView.h"
#include "game/world/characters/EnclosedController.h"
#include "game/world/enclosure/EnclosureSceneController.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace Murro;
using Enclosure = Murro::EnclosureSceneController;

namespace
{
    // Runs the enclosure fixture with a desktop window beside it, so that a test can aim the mouse
    // at a game object by its place on screen and step the game meanwhile.
    class EnclosureWindowTest : public Testing::EnclosureFixture
    {
    protected:
        void SetUp() override
        {
            // The base comes first, so that its TearDown has a matching set-up even when the next
            // line skips the test. A skip returns from here with m_desktop still null.
            EnclosureFixture::SetUp();
            if (!Testing::VirtualDisplay::FindServer()) GTEST_SKIP() << "no Xvfb on this machine (scripts/setup installs it): the window is not tested";
            std::string error;
            m_desktop = std::make_unique<Testing::DesktopWindow>();
            ASSERT_TRUE(m_desktop->Open(error)) << error;
        }

        void TearDown() override
        {
            // The window goes before the fixture it was opened on. After a skip this reset does
            // nothing, as the pointer is null.
            m_desktop.reset();
            EnclosureFixture::TearDown();
        }

        // A click on the middle of the object's tap box.
        void Click(Platform::GameObject& object)
        {
            // The box is read once, before the click, so an object that moves on its own must be
            // stopped first or the click may miss it. A failed assertion here leaves only this
            // helper; the test body carries on.
            std::optional<Platform::Rect> box = Platform::EventSystem::ScreenRectOf(object);
            ASSERT_TRUE(box) << object.GetName();
            ASSERT_TRUE(m_desktop->Click(box->Center(), [this] { Step(); })) << SDL_GetError();
        }

        std::unique_ptr<Testing::DesktopWindow> m_desktop;
    };

    TEST_F(EnclosureWindowTest, MouseClicksSelectAnAnimalAndCleanADropping)
    {
        StartPark();
        FinishTutorial();
        Open("Arctic");
        m_animals->AddAnimal("Polarbear", 1);
        CategoryModel* model = m_categories->GetCategoryModel("Arctic");
        model->m_rentModel.m_droppings = 1;
        // Both times are set to now, so no time has built up since the last change or clean, and
        // the count stays at the one dropping asserted below.
        model->m_rentModel.m_dropChange = Platform::Time::Now();
        model->m_rentModel.m_lastClean = Platform::Time::Now();
        Enclosure* scene = Enter("Arctic");
        ASSERT_NE(scene, nullptr);
        AnswerAll();
        ASSERT_EQ(scene->Droppings().size(), 1u);

        // Read before the click, so the check is on the gain of one coin, whatever the starting
        // balance.
        const int32_t credits = m_bank->GetBalance("credits");
        Click(scene->Droppings().front().Get()->GetGameObject());
        EXPECT_TRUE(scene->Droppings().empty());
        Wait(3);
        EXPECT_EQ(m_bank->GetBalance("credits"), credits + 1);

        // The adult stands still while it is clicked.
        EnclosedController* adult = scene->Animals().front().get();
        adult->m_autoMove = false;
        adult->TriggerIdle();
        Wait(1);
        Click(adult->GetCharacterView()->GetGameObject());
        // Steps until the state is reached, as the details need not open on the frame of the
        // click.
        EXPECT_TRUE(StepUntil([scene] { return scene->InState(Enclosure::k_stateDetails); }));
        EXPECT_EQ(scene->SelectedAnimal(), adult);
    }
}
