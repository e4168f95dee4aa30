/*
 * Looks up neighbours in a flat list of tiles and hands pictures and state from one tile to
 * another. The fixture fills a fresh scene with twenty-five tiles, and the lookups take that list,
 * the grid width and a position; results are compared as index lists, so their order counts too.
 * The second test wires two tiles by hand, gives pictures to one, copies them to the other and
 * then uncovers the copy.
 */
#include "game/activities/trip/TileComponent.h"
#include "game/activities/trip/TileComponentExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Image.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Murro;

namespace
{
    class TileTest : public Testing::EngineFixture
    {
    protected:
        // A 5-wide grid of tiles whose indices are their positions.
        void SetUp() override
        {
            EngineFixture::SetUp();
            // The scene's builder does nothing, so the tiles made below start in an empty scene.
            Platform::SceneManager::RegisterScene("Tiles", [](Platform::Scene&) {});
            Platform::SceneManager::LoadSceneImmediate("Tiles");
            for (int i = 0; i < 25; ++i)
            {
                auto* tile = Platform::GameObject::Create("Tile")->AddComponent<TileComponent>();
                tile->SetIndex(i);
                m_tiles.push_back(tile);
            }
        }

        // Comparing indices instead of pointers makes a failure readable and checks the order.
        // Each pointer is dereferenced, so a list holding null must not be passed.
        static std::vector<int> Indices(const TileComponentExtension::Tiles& tiles)
        {
            std::vector<int> indices;
            for (TileComponent* tile : tiles) indices.push_back(tile->Index());
            return indices;
        }

        TileComponentExtension::Tiles m_tiles;
    };
}

TEST_F(TileTest, NeighbourhoodsStayOnTheGridInTheirOrder)
{
    using E = TileComponentExtension;
    struct Case
    {
        const char* name;
        std::vector<int> got;
        std::vector<int> expected;
    };
    // An index is row * 5 + column, so row 2, column 3 is tile 13. A cross is listed as above,
    // below, left, right: 12 gives 7, 17, 11, 13. Tile 5 starts a row, so 4, one less but at the
    // end of the row above, is not its neighbour.
    const Case cases[] = {
        {"cross of a corner", Indices(E::GetCrossSurroundings(m_tiles, 5, 0)), {5, 1}},
        {"cross of the centre", Indices(E::GetCrossSurroundings(m_tiles, 5, 12)), {7, 17, 11, 13}},
        {"cross of the last", Indices(E::GetCrossSurroundings(m_tiles, 5, 24)), {19, 23}},
        {"cross of a left edge: no wrap", Indices(E::GetCrossSurroundings(m_tiles, 5, 5)), {0, 10, 6}},
        {"square of a corner", Indices(E::GetSquareSurroundings(m_tiles, 5, 0)), {1, 5, 6}},
        {"square inside", Indices(E::GetSquareSurroundings(m_tiles, 5, 6)), {0, 1, 2, 5, 7, 10, 11, 12}},
        {"sub-square", Indices(E::GetSubSquare(m_tiles, 5, 2, 6)), {6, 7, 11, 12}},
        {"a tile", Indices({E::GetTile(m_tiles, 5, 2, 3)}), {13}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;

    // Only the tiles of the list count: taken tiles are no neighbours.
    TileComponentExtension::Tiles some = {m_tiles[7], m_tiles[13]};
    // Tile 12 is itself absent from the list: its position alone is enough to find 7 above and 13
    // to the right.
    EXPECT_EQ(Indices(E::GetCrossSurroundings(some, 5, 12)), (std::vector<int>{7, 13}));
    EXPECT_EQ(E::GetTile(some, 5, 0, 0), nullptr);

    for (int draw = 0; draw < 30; ++draw)
    {
        // The corner is random, hence the repeated draws. A square of 3 fits a width of 5 only
        // when its first column and row are at most 5 - 3 = 2.
        const std::vector<int> square = Indices(E::GetRandomSubSquare(m_tiles, 5, 3));
        ASSERT_EQ(square.size(), 9u);
        EXPECT_LE(square.front() % 5, 2);
        EXPECT_LE(square.front() / 5, 2);
    }
}

TEST_F(TileTest, APrintNamesTheTileAndTravelsWithItsProperties)
{
    // Builds a covered tile: the four images are wired to their fields and only the cover starts
    // active.
    auto make = [](const char* name) {
        auto* object = Platform::GameObject::Create(name);
        auto* tile = object->AddComponent<TileComponent>();
        for (const char* part : {"Ground", "Print", "Shadow", "Cover"})
        {
            auto* image = object->CreateChild(part)->AddComponent<Platform::UI::Image>();
            if (std::string(part) == "Ground") tile->m_uncovered = image;
            if (std::string(part) == "Print") tile->m_image = image;
            if (std::string(part) == "Shadow") tile->m_shadow = image;
            if (std::string(part) == "Cover") tile->m_cover = image;
            image->GetGameObject().SetActive(std::string(part) == "Cover");
        }
        return tile;
    };
    TileComponent* mine = make("A");
    TileComponent* empty = make("B");
    auto print = std::make_shared<Platform::Sprite>();
    print->SetName("Mine");
    auto ground = std::make_shared<Platform::Sprite>();
    mine->SetUncoveredImage(ground);
    mine->SetRevealImage(print);
    EXPECT_EQ(mine->Type(), "Mine");
    EXPECT_TRUE(mine->IsPrintShown());
    // The shadow was given no picture of its own: it takes the ground's.
    EXPECT_EQ(mine->m_shadow->GetSprite(), ground);

    // The second tile has had no sprite set, so what it shows next can only come from the first.
    empty->SetTileProperties(*mine);
    EXPECT_EQ(empty->Type(), "Mine");
    EXPECT_TRUE(empty->IsPrintShown());
    EXPECT_EQ(empty->m_uncovered->GetSprite(), ground);

    int asked = 0;
    empty->OnUncoverRequested.Add([&asked](TileComponent*) { ++asked; });
    empty->OnCoverTapped();
    EXPECT_EQ(asked, 1);
    // The listener above only counts requests, so the test does the uncovering itself.
    empty->RevealShadowedTile();
    EXPECT_TRUE(empty->Revealed());
    EXPECT_TRUE(empty->Shadowed());
    EXPECT_FALSE(empty->m_cover->GetGameObject().IsActiveSelf());
    EXPECT_TRUE(empty->m_shadow->GetGameObject().IsActiveSelf());
}
