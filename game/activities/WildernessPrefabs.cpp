/*
 * Registers a template for each enclosure with a wild table and builds the land when one is
 * instantiated. Registration reads the definition files and keeps only the enclosure's type in the
 * template; building turns that type into colours and decorations, while the geometry is the same
 * for every type. The ground pieces, cell layers and walls all derive from the header's field and
 * bounds constants, so those have to change together with the fixed positions of the visitor strip
 * and the decorations.
 */
#include "game/activities/WildernessPrefabs.h"

#include "framework/data/JsonWrapper.h"
#include "framework/util/StringFormat.h"
#include "game/model/CategoryData.h"
#include "game/world/SceneryParts.h"
#include "game/world/WorldArt.h"
#include "game/world/park/EnvironmentView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TileLayer.h"

#include <array>
#include <optional>

namespace Murro
{
    namespace
    {
        using Platform::Color;
        using Platform::Vector2;

        // Flat pieces share this sorting layer, so their order numbers rank them only among
        // themselves: ground 0, field 1, drill pad 2.
        constexpr int k_groundLayer = -1;
        constexpr Color k_trunk{0.45f, 0.3f, 0.18f};
        constexpr Color k_leaves{0.18f, 0.46f, 0.2f};
        constexpr Color k_rock{0.6f, 0.58f, 0.55f};
        constexpr Color k_shadow{0, 0, 0, 0.2f};

        // Colours of one enclosure type: the whole ground, and the round patch under the animal
        // cells.
        struct Look
        {
            const char* type;
            Color ground;
            Color patch;
        };
        constexpr std::array<Look, 6> k_looks = {{{"Savanna", {0.78f, 0.68f, 0.4f}, {0.7f, 0.62f, 0.36f}},
                                                  {"Mountain", {0.56f, 0.62f, 0.54f}, {0.66f, 0.68f, 0.64f}},
                                                  {"Polar", {0.85f, 0.9f, 0.95f}, {0.94f, 0.96f, 0.99f}},
                                                  {"Underwater", {0.16f, 0.4f, 0.66f}, {0.78f, 0.72f, 0.5f}},
                                                  {"Island", {0.88f, 0.82f, 0.56f}, {0.4f, 0.64f, 0.34f}},
                                                  {"Meadow", {0.46f, 0.7f, 0.33f}, {0.54f, 0.76f, 0.38f}}}};

        // Falls back to the first row, so an unknown or empty type gets the Savanna colours. The
        // returned reference points into the constant table and stays valid.
        const Look& LookOf(const std::string& type)
        {
            for (const Look& look : k_looks)
                if (type == look.type) return look;
            return k_looks[0];
        }

        // Fills a rectangle of cells, with the right and top ends excluded: left -3 and width 7
        // give columns -3 to 3. The character only marks a cell as filled.
        Platform::TileLayer* Cells(Platform::GameObject* root, const std::string& name, int left, int bottom, int width, int height)
        {
            auto* layer = root->CreateChild(name)->AddComponent<Platform::TileLayer>();
            for (int y = bottom; y < bottom + height; ++y)
                for (int x = left; x < left + width; ++x) layer->SetTile({x, y, 0}, '#');
            return layer;
        }

        void Flat(Platform::GameObject* parent, const std::string& name, Vector2 at, Vector2 size, Color colour, int order, bool round = false)
        {
            WorldArt::Shape(parent, name, at, size, colour, order, round)->SetSortingLayer(k_groundLayer);
        }

        // Sizes and heights scale together so that the trunk keeps its foot on the standing point:
        // at size 1.2 it is 0.72 high with its centre at 0.36. The crown, centred at 1.02, then
        // overlaps the trunk's top.
        void Tree(Platform::GameObject* parent, Vector2 at, float size)
        {
            Platform::GameObject* tree = SceneryParts::Standing(parent, "Tree", at);
            WorldArt::Shape(tree, "Shadow", {0.1f, 0.05f}, {0.9f * size, 0.3f * size}, k_shadow, 0, true);
            WorldArt::Shape(tree, "Trunk", {0, 0.3f * size}, {0.18f * size, 0.6f * size}, k_trunk, 1);
            WorldArt::Shape(tree, "Crown", {0, 0.85f * size}, {0.9f * size, 0.9f * size}, k_leaves, 2, true);
        }

        void Rock(Platform::GameObject* parent, Vector2 at, float size)
        {
            Platform::GameObject* rock = SceneryParts::Standing(parent, "Rock", at);
            WorldArt::Shape(rock, "Stone", {0, 0.2f * size}, {0.7f * size, 0.45f * size}, k_rock, 1, true);
        }

        void Weed(Platform::GameObject* parent, Vector2 at)
        {
            Platform::GameObject* weed = SceneryParts::Standing(parent, "Weed", at);
            // Each blade's centre is at half its height of 0.7, which puts its foot on the ground.
            for (float x : {-0.12f, 0.0f, 0.12f}) WorldArt::Shape(weed, "Blade", {x, 0.35f}, {0.07f, 0.7f}, Color(0.2f, 0.55f, 0.35f), 1);
        }

        // Whether an enclosure definition has a table a wilderness scene plays from.
        bool HasWildTable(const CoreFramework::Json::JsonValue& definition)
        {
            // One table is enough, but it has to be an object; a key with null, a number or a list
            // does not count.
            for (const char* key : {"FindData", "TagData", CategoryData::k_keyDrillData})
                if (definition[key].IsObject()) return true;
            return false;
        }
    }

    void WildernessPrefabs::BuildWilderness(Platform::GameObject& root, const std::string& type)
    {
        const Look& look = LookOf(type);
        const bool underwater = type == CategoryData::k_underwater;
        Platform::GameObject* top = &root;
        // Shapes are placed by their centre, hence the halves: -7 + 14 / 2 = 0 and -10 + 19 / 2 =
        // -0.5. The ground so spans x from -7 to 7 and y from -10 to 9, the far edges of the last
        // cells.
        Flat(top, "Ground", {k_boundsLeft + k_boundsWidth / 2.0f, k_boundsBottom + k_boundsHeight / 2.0f},
             {static_cast<float>(k_boundsWidth), static_cast<float>(k_boundsHeight)}, look.ground, 0);
        // The extra 1.0 lets the patch reach half a unit past the cells at the middle of each
        // side: 8 by 8 units around (0.5, 0.5).
        Flat(top, "Field", {k_fieldLeft + k_fieldWidth / 2.0f, k_fieldBottom + k_fieldHeight / 2.0f}, {k_fieldWidth + 1.0f, k_fieldHeight + 1.0f},
             look.patch, 1, true);
        Flat(top, "DrillPad", {0, 0}, {1.6f, 0.8f}, Color(0.4f, 0.32f, 0.24f, 0.6f), 2, true);

        Platform::TileLayer* animals = Cells(top, "AnimalCells", k_fieldLeft, k_fieldBottom, k_fieldWidth, k_fieldHeight);
        // Columns -4 to 3 in rows -6 and -5, below the lowest animal row at -3, so no cell belongs
        // to both layers.
        Platform::TileLayer* visitors = Cells(top, "VisitorCells", -4, -6, 8, 2);
        Platform::TileLayer* bounds = Cells(top, "CameraBounds", k_boundsLeft, k_boundsBottom, k_boundsWidth, k_boundsHeight);

        // Walls just outside the camera's limits: a wild animal walks no
        // further than the crosshair can follow it.
        Platform::GameObject* walls = top->CreateChild("Walls");
        const float left = k_boundsLeft, right = k_boundsLeft + k_boundsWidth, bottom = k_boundsBottom, up = k_boundsBottom + k_boundsHeight;
        const Vector2 middle{(left + right) / 2, (bottom + up) / 2};
        // Each wall is one unit thick and centred half a unit outside its edge, so its inner face
        // lies on the edge: the left one is centred at x -7.5 and ends at -7. The additional 2.0
        // in length makes neighbouring walls overlap at the corners, leaving no gap to slip
        // through.
        const struct
        {
            const char* name;
            Vector2 at, size;
        } sides[] = {
            {"Left", {left - 0.5f, middle.y}, {1, k_boundsHeight + 2.0f}},
            {"Right", {right + 0.5f, middle.y}, {1, k_boundsHeight + 2.0f}},
            {"Bottom", {middle.x, bottom - 0.5f}, {k_boundsWidth + 2.0f, 1}},
            {"Top", {middle.x, up + 0.5f}, {k_boundsWidth + 2.0f, 1}},
        };
        for (const auto& side : sides)
        {
            Platform::GameObject* wall = walls->CreateChild(side.name);
            wall->GetTransform().SetLocalPosition({side.at.x, side.at.y, 0});
            SceneryParts::Obstacle(wall, side.size, {0, 0});
        }

        Platform::GameObject* decorations = top->CreateChild("Decorations");
        if (underwater)
        {
            // The anchor points are fixed and lie outside both the animal field and the visitor
            // strip; keep them so when either is moved or enlarged.
            for (Vector2 at : {Vector2{-5, 4}, Vector2{4.6f, 3.2f}, Vector2{-4.4f, -4.6f}, Vector2{5, -5}}) Rock(decorations, at, 0.9f);
            for (Vector2 at : {Vector2{-5.6f, 0.4f}, Vector2{5.4f, 0.8f}, Vector2{0, 5.6f}, Vector2{-2, -6.4f}}) Weed(decorations, at);
        }
        else
        {
            for (Vector2 at : {Vector2{-5.4f, 4.2f}, Vector2{5.2f, 4.6f}, Vector2{-5.6f, -3.8f}, Vector2{5.4f, -4.4f}, Vector2{0.4f, 6.2f}})
                Tree(decorations, at, 1.2f);
            for (Vector2 at : {Vector2{-4.6f, 0.6f}, Vector2{4.8f, -0.4f}, Vector2{2.6f, -6.2f}}) Rock(decorations, at, 0.7f);
        }

        // Gathered last, when all the holders exist; the view gets them in a single call.
        EnvironmentView::Layers layers;
        layers.animalSpawn = animals;
        layers.visitorSpawn = visitors;
        layers.cameraBounds = bounds;
        layers.decorationsHolder = decorations;
        root.AddComponent<EnvironmentView>()->SetLayers(layers);
    }

    void WildernessPrefabs::RegisterTemplates()
    {
        for (const std::string& path : Platform::Resources::ListFolder("Metadata/Categories"))
        {
            // Takes the part after the last slash, "Metadata/Categories/Polar" giving "Polar".
            // Without a slash, find_last_of returns npos, npos + 1 wraps to 0 and the whole path
            // is the id.
            const std::string id = path.substr(path.find_last_of('/') + 1);
            const std::string name = CoreFramework::StringFormat::Format(k_templatePath, id);
            // Checked before the file is loaded, so a repeated call does not parse the registered
            // enclosures again.
            if (Platform::Resources::HasTemplate(name)) continue;
            std::string type;
            bool wild = false;
            // Inside the loop, so that one unreadable file costs only its own wilderness and the
            // others are still registered.
            try
            {
                if (std::optional<std::string> text = Platform::Resources::LoadText(path))
                {
                    const CoreFramework::Json::JsonValue definition = CoreFramework::Json::JsonWrapper::Deserialize(*text);
                    if (const std::string* found = definition[CategoryData::k_keyType].TryString()) type = *found;
                    wild = HasWildTable(definition);
                }
            }
            catch (const std::exception&)
            {
                // A file the loader cannot read either: no wilderness for it.
            }
            if (!wild) continue;
            // The type is captured by value, because the builder runs after this loop's variables
            // are gone.
            Platform::Resources::RegisterTemplate(name, [type](Platform::GameObject& root) { BuildWilderness(root, type); });
        }
    }
}
