// The petting zoo's sticker card as scripted days on the device clock.
#include "support/DirectorFixture.h"

#include "framework/data/MetadataService.h"
#include "game/core/GameProgressService.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalDataLoader.h"
#include "game/model/AnimalSpeciesModel.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryDataLoader.h"
#include "game/model/PettingData.h"
#include "game/model/PettingDataLoader.h"
#include "game/model/PettingModel.h"
#include "game/model/PettingService.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Murro;
using namespace CoreFramework;
using Platform::DateTime;

namespace
{
    // Runs the real PettingService over the packaged animals. Tests read and plant state in its
    // live model through Card(), peel through the service, and move the clock to make the next
    // sticker due.
    class PettingRulesTest : public Testing::DirectorFixture
    {
    protected:
        void SetUp() override
        {
            DirectorFixture::SetUp();
            // Registered before the director starts, because the petting service needs its
            // animals' data; TearDown clears them again so they do not carry over to other tests.
            MetadataService::SetDefaultLoader<AnimalData, AnimalDataLoader>();
            MetadataService::SetDefaultLoader<CategoryData, CategoryDataLoader>();
            MetadataService::SetDefaultLoader<PettingData, PettingDataLoader>();
            Platform::Time::SetNow(DateTime(2024, 5, 1, 12, 0, 0));
            // A fixed seed makes whatever is drawn from Platform::Random come out the same in each
            // run.
            Platform::Random::InitState(7);
            StartGlobalDirector<MetadataService, DazudodarUvevoro::MetricsService, GameProgressService, PettingService>();
            m_progress = GlobalDirector::Service<GameProgressService>();
            m_petting = GlobalDirector::Service<PettingService>();
        }

        void TearDown() override
        {
            DirectorFixture::TearDown();
            MetadataService::ClearDefaultLoaders();
        }

        PettingModel& Card() { return m_petting->GetModel(); }

        // Moves whole days on and keeps the time of day.
        void NextDay(int days = 1) { Platform::Time::SetNow(Platform::Time::Now().AddDays(days)); }

        // Peels the first sticker left.
        void Peel()
        {
            // Finds the lowest slot not yet on the card and peels it through the service, so that
            // the day's sticker is used up as in play. With {0, 2} peeled it takes 1; on a full
            // card it does nothing.
            for (int i = 0; i < PettingModel::k_stickerAmount; ++i)
                if (std::find(Card().m_stickers.begin(), Card().m_stickers.end(), i) == Card().m_stickers.end())
                {
                    m_petting->ChooseSticker(i);
                    return;
                }
        }

        GameProgressService* m_progress = nullptr;
        PettingService* m_petting = nullptr;
    };

    TEST_F(PettingRulesTest, OneStickerADayWinsTheAnimalOnTheSixthAndTheNextCardStartsAtOnce)
    {
        ASSERT_EQ(m_petting->GetTotalAnimals(), 3);
        auto first = m_petting->ChooseNextAnimal();
        ASSERT_NE(first, nullptr);
        // Asking again while an animal is chosen returns the same one and draws no other.
        EXPECT_EQ(m_petting->ChooseNextAnimal(), first) << "chosen once";
        // The loop's day is also the day of May: it peels on 1 to 6 May, checks at 23:59 of that
        // day, then moves to 00:01 of the next, when the following sticker must be due. It ends on
        // 7 May with all six peeled.
        for (int day = 1; day <= PettingModel::k_stickerAmount; ++day)
        {
            SCOPED_TRACE(day);
            ASSERT_TRUE(m_petting->IsStickerReady());
            Peel();
            EXPECT_FALSE(m_petting->IsStickerReady()) << "one a day";
            Platform::Time::SetNow(DateTime(2024, 5, day, 23, 59, 0));
            EXPECT_FALSE(m_petting->IsStickerReady()) << "the same day, late";
            Platform::Time::SetNow(DateTime(2024, 5, day + 1, 0, 1, 0));
        }
        ASSERT_TRUE(Card().IsReady());
        // Without an id it unlocks the card's chosen animal, empties the stickers and picks the
        // next animal.
        m_petting->UnlockAnimal();
        EXPECT_TRUE(m_petting->IsAnimalUnlocked(first->m_id));
        EXPECT_TRUE(Card().m_stickers.empty());
        ASSERT_TRUE(Card().IsChosen()) << "the next card starts at once";
        // The animal just won is now owned, so it cannot be chosen again.
        EXPECT_NE(Card().m_chosen, first->m_index);
        EXPECT_FALSE(m_petting->IsStickerReady()) << "its first sticker is due tomorrow";
        NextDay();
        EXPECT_TRUE(m_petting->IsStickerReady());
        EXPECT_EQ(GlobalDirector::Service<DazudodarUvevoro::MetricsService>()->LoggedEvents().back(), "petting_new");
    }

    TEST_F(PettingRulesTest, TheBypassPeelsEveryStickerLeftTheSameDay)
    {
        m_petting->ChooseNextAnimal();
        Peel();
        EXPECT_EQ(Card().StickersLeft(), 5);
        // One sticker is gone and five are left; this fills them all without waiting for five more
        // days.
        m_petting->SetStickersReady();
        EXPECT_TRUE(Card().IsReady());
        m_petting->UnlockAnimal();
        EXPECT_EQ(m_petting->GetUnlockedAnimals().size(), 1u);
    }

    TEST_F(PettingRulesTest, GrantsByIdEachStartANewCardAndAnUnknownIdChangesNothing)
    {
        m_petting->ChooseNextAnimal();
        Peel();
        // A grant by id need not match the chosen animal. Whichever was drawn first, once Goat and
        // Sheep are owned Rabbit is the one left to choose, and the sticker peeled for the old
        // card is gone.
        m_petting->UnlockAnimal("Goat");
        m_petting->UnlockAnimal("Sheep");
        EXPECT_TRUE(m_petting->IsAnimalUnlocked("Goat"));
        EXPECT_TRUE(m_petting->IsAnimalUnlocked("Sheep"));
        EXPECT_EQ(Card().m_chosen, m_petting->GetAnimalData("Rabbit")->m_index) << "the one still missing";
        EXPECT_TRUE(Card().m_stickers.empty());
        // A copy, not a reference, so the model can be compared with its state before the call.
        const PettingModel before = Card();
        m_petting->UnlockAnimal("../Unicorn");
        EXPECT_EQ(Card().m_pettingAnimals, before.m_pettingAnimals);
        EXPECT_EQ(Card().m_chosen, before.m_chosen);

        // All owned: no card, no sticker due, and a granted one again changes nothing.
        m_petting->UnlockAnimal("Rabbit");
        EXPECT_TRUE(m_petting->HasAllAnimals());
        EXPECT_FALSE(Card().IsChosen());
        EXPECT_EQ(m_petting->ChooseNextAnimal(), nullptr);
        // The day moves on so that a sticker already used today cannot be the reason for the
        // answer below.
        NextDay();
        EXPECT_FALSE(m_petting->IsStickerReady());
        m_petting->UnlockAnimal("Goat");
        EXPECT_EQ(Card().m_pettingAnimals.size(), 3u);
    }

    TEST_F(PettingRulesTest, OwnedNumbersNamingNoAnimalAreDroppedOnlyWhileTheListIsLongEnough)
    {
        struct Case
        {
            std::vector<int32_t> owned;
            std::vector<int32_t> kept;
        };
        // There are three animals. Lists of three and four numbers lose those that name none, 7
        // and 9, while a list of two is shorter than the number of animals and keeps its 7.
        const Case cases[] = {
            {{0, 1, 7}, {0, 1}},
            {{0, 7}, {0, 7}},
            {{0, 1, 2, 9}, {0, 1, 2}},
        };
        for (const Case& c : cases)
        {
            Card().m_pettingAnimals.assign(c.owned.begin(), c.owned.end());
            // Run again by hand, because the clean-up happens in Initialise and the list was
            // planted after the service had started.
            m_petting->Initialise();
            EXPECT_EQ(std::vector<int32_t>(Card().m_pettingAnimals.begin(), Card().m_pettingAnimals.end()), c.kept);
        }
    }

    TEST_F(PettingRulesTest, TheZooIsOfferedAfterTheTutorialFromTheEleventhCapture)
    {
        auto species = std::make_shared<AnimalSpeciesModel>("Lion", "");
        // The progress service shares this object, so later changes to m_captured are seen without
        // storing it again.
        m_progress->m_animals["Lion"] = species;
        m_progress->SetTutorialCompleted();
        // Ten captures are not enough and eleven are; the last check shows that the captures do
        // not count without the tutorial.
        species->m_captured = 10;
        EXPECT_FALSE(m_petting->IsAccessible());
        species->m_captured = 11;
        EXPECT_TRUE(m_petting->IsAccessible());
        m_progress->ResetTutorial();
        EXPECT_FALSE(m_petting->IsAccessible());
    }
}
