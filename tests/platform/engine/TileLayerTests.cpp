/*
 * Checks how a tile layer keeps painted cells and maps them to world space. The fixture loads an
 * empty scene and adds a fresh layer before each test. The tests paint, erase or move that layer,
 * then compare its bounds and conversions with values worked out by hand.
 */
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TileLayer.h"
#include "support/EngineFixture.h"

#include <vector>

using namespace Platform;

namespace
{
    class TileLayerTest : public Testing::EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            SceneManager::RegisterScene("World", [](Scene&) {});
            SceneManager::LoadSceneImmediate("World");
            m_layer = GameObject::Create("Cells")->AddComponent<TileLayer>();
        }
        TileLayer* m_layer = nullptr;
    };
}

// Rows read top to bottom from the origin's row upwards; the block's empty
// cells count in the bounds until they are compressed away.
TEST_F(TileLayerTest, PaintedRowsMarkCellsWithinBoundsThatCompressToThePaintedOnes)
{
    // The last string lands on the origin's y = -1, so "##.." is row 0 and ".#.." is row 1, with
    // its tile at x = -2 + 1 = -1.
    m_layer->Paint({"....", ".#..", "##..", "...."}, {-2, -1, 0});
    EXPECT_EQ(m_layer->CellBounds(), (BoundsInt{{-2, -1, 0}, {4, 4, 1}}));
    EXPECT_TRUE(m_layer->HasTile({-1, 1, 0}));
    EXPECT_TRUE(m_layer->HasTile({-2, 0, 0}));
    EXPECT_FALSE(m_layer->HasTile({-2, 1, 0}));
    EXPECT_EQ(m_layer->TileCount(), 3u);

    std::vector<Vector3Int> order;
    m_layer->CellBounds().ForEachCell([&](Vector3Int cell) {
        if (m_layer->HasTile(cell)) order.push_back(cell);
    });
    EXPECT_EQ(order, (std::vector<Vector3Int>{{-2, 0, 0}, {-1, 0, 0}, {-1, 1, 0}}));

    m_layer->CompressBounds();
    EXPECT_EQ(m_layer->CellBounds(), (BoundsInt{{-2, 0, 0}, {2, 2, 1}}));
    EXPECT_EQ(m_layer->LocalBounds().center, Vector3(-1, 1, 0.5f));
    EXPECT_EQ(m_layer->LocalBounds().size, Vector3(2, 2, 1));

    // Setting '\0' erases a cell; once no tile is left, compressing gives bounds of zero size.
    m_layer->SetTile({-1, 1, 0}, '\0');
    m_layer->SetTile({-2, 0, 0}, '\0');
    m_layer->SetTile({-1, 0, 0}, '\0');
    m_layer->CompressBounds();
    EXPECT_EQ(m_layer->CellBounds().size, Vector3Int(0, 0, 0));
}

TEST_F(TileLayerTest, CellsSitInTheLayersSpace)
{
    GameObject& object = m_layer->GetGameObject();
    object.GetTransform().SetPosition({10, -4, 0});
    object.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    // Scale applies before position: 10 + 2 * 0.5 = 11 and -4 + 3 * 0.5 = -2.5.
    EXPECT_EQ(m_layer->CellToWorld({2, 3, 0}), Vector3(11, -2.5f, 0));
    EXPECT_EQ(m_layer->WorldToCell({11.2f, -2.4f, 0}), Vector3Int(2, 3, 0));
    // Cells round down, not towards zero: (9.9 - 10) / 0.5 = -0.2 gives -1, where truncation would
    // give 0.
    EXPECT_EQ(m_layer->WorldToCell({9.9f, -4.1f, 0}), Vector3Int(-1, -1, 0));
}
