// The petting zoo's popups from their templates: the sticker board's covers
// (collected slots, slots out of range, a peel cut short by the next) and
// its reveal, and the information popup of a petting animal.
#include "game/support/PettingFixture.h"

#include "game/activities/petting/PopupAnimalPettingInfo.h"
#include "game/activities/petting/PopupPettingReward.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace Murro;

namespace
{
    class PettingPopupTest : public Testing::PettingFixture
    {
    protected:
        PopupPettingReward* Board()
        {
            StartZoo();
            auto* board = m_popups->QueuePopup<PopupPettingReward>(PopupPettingReward::k_popupID, true);
            Step(2);
            return board;
        }

        // One entry per slot: true while the cover is still on, false once the sticker is
        // collected or peeled.
        static std::vector<bool> Covers(const PopupPettingReward& board)
        {
            std::vector<bool> shown;
            for (int i = 0; i < static_cast<int>(board.StickerCount()); ++i) shown.push_back(board.IsStickerShown(i));
            return shown;
        }
    };

    TEST_F(PettingPopupTest, CollectedSlotsLoseTheirCoversAndSlotsOutsideTheBoardChangeNothing)
    {
        PopupPettingReward* board = Board();
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(board->StickerCount(), 6u);
        PettingModel model;
        model.m_stickers.push_back(0);
        model.m_stickers.push_back(3);
        board->SetProgress(model);
        EXPECT_EQ(Covers(*board), (std::vector<bool>{false, true, true, false, true, true}));
        // The six slots run from 0 to 5, so 6 is the first index past the end, 7 lies further out
        // and -1 lies before the start.
        for (int index : {7, 6, -1})
        {
            board->HideSticker(index);
            board->HideStickerImmediate(index);
        }
        // Long enough for a peel to finish, so a peel wrongly started by one of these calls would
        // show in the covers.
        Wait(1.5);
        EXPECT_EQ(Covers(*board), (std::vector<bool>{false, true, true, false, true, true}));
    }

    TEST_F(PettingPopupTest, APeelShrinksItsCoverAwayUnlessTheNextPeelCutsItWhereItIs)
    {
        PopupPettingReward* board = Board();
        ASSERT_NE(board, nullptr);
        board->HideSticker(1);
        // Half a second leaves the first peel part way, so its cover is neither full size nor gone
        // when the next peel begins.
        Wait(0.5);
        board->HideSticker(2);
        // Read straight after the second call, to be compared later with the scale once time has
        // passed.
        const float cut = board->StickerScaleY(1);
        EXPECT_GT(cut, 0.1f);
        EXPECT_LT(cut, 0.9f);
        // Enough for the second peel to finish and take its cover away. The first cover must keep
        // the scale it had when it was cut.
        Wait(1.2);
        EXPECT_TRUE(board->IsStickerShown(1)) << "the cut peel stays where it was";
        EXPECT_FLOAT_EQ(board->StickerScaleY(1), cut);
        EXPECT_FALSE(board->IsStickerShown(2));
    }

    TEST_F(PettingPopupTest, TheRevealCallsBackAfterItsClip)
    {
        PopupPettingReward* board = Board();
        ASSERT_NE(board, nullptr);
        bool done = false;
        board->Reveal([&done] { done = true; });
        // The clip ends between 1.0 and 1.4 seconds after the call, so the callback must be
        // missing at the first check and made by the second.
        Wait(1.0);
        EXPECT_FALSE(done);
        Wait(0.4);
        EXPECT_TRUE(done);
    }

    TEST_F(PettingPopupTest, ThePettingAnimalsInformationShowsItsPictureNameAndText)
    {
        StartZoo();
        // The same id is looked up in two categories: "Animals" gives the header and "Infos" the
        // body. Both are set before the popup is asked for.
        CategoryTexts("Animals", {{"Sheep", "Sheep"}});
        CategoryTexts("Infos", {{"Sheep", "A sheep knows the faces of its flock."}});
        m_petting->ShowAnimalInfo("Sheep");
        // Asked for while the sheep's popup is still to be answered. If it wrongly queued a popup,
        // that one would be left after the confirmation below.
        m_petting->ShowAnimalInfo("Unicorn");
        ASSERT_TRUE(StepUntil([this] { return m_answers->FrontID() == PopupAnimalPettingInfo::k_popupID; }, 5.0));
        auto* info = dynamic_cast<PopupAnimalPettingInfo*>(m_answers->Front());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->HeaderLabel()->GetText(), "Sheep");
        EXPECT_NE(info->BodyLabel()->GetText().find("flock"), std::string::npos) << info->BodyLabel()->GetText();
        ASSERT_NE(info->AnimalImage(), nullptr);
        EXPECT_NE(info->AnimalImage()->GetSprite(), nullptr);
        ASSERT_TRUE(m_answers->Confirm());
        EXPECT_TRUE(m_answers->None()) << "no popup for an id without a definition";
        EXPECT_TRUE(m_log.Contains("Unicorn"));
    }
}
