/*
 * Registers the wilderness templates, then builds the one for each listed enclosure from its
 * formatted path. The EnvironmentView on the built root supplies the animal positions and the
 * camera bounds that are checked.
 */
#include "support/EngineFixture.h"

#include "framework/util/StringFormat.h"
#include "game/activities/WildernessPrefabs.h"
#include "game/world/park/EnvironmentView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

#include <gtest/gtest.h>

using namespace Murro;

namespace
{
    using WildernessTest = Testing::EngineFixture;
}

// Every packaged enclosure has a trip table, Islands a drilling table too:
// each gets a wilderness with room for the largest team's thirty diggers.
TEST_F(WildernessTest, EveryEnclosureWithAWildTableHasAWildernessWithRoomAndBounds)
{
    WildernessPrefabs::RegisterTemplates();
    for (const char* id : {"Arctic", "Himalaya", "Islands", "Meadow", "Reef", "Savanna"})
    {
        SCOPED_TRACE(id);
        const std::string path = CoreFramework::StringFormat::Format(WildernessPrefabs::k_templatePath, id);
        // A failed assertion ends the whole test, so the ids after it in the list are not tried.
        ASSERT_TRUE(Platform::Resources::HasTemplate(path));
        Platform::GameObject* root = Platform::Resources::Instantiate(path);
        ASSERT_NE(root, nullptr);
        auto* view = root->GetComponent<EnvironmentView>();
        ASSERT_NE(view, nullptr);
        EXPECT_GE(view->GetAnimalPositions().size(), 29u);
        Platform::Bounds bounds;
        // Asserted rather than expected, because the sizes below mean nothing unless the bounds
        // were filled in.
        ASSERT_TRUE(view->TryGetCameraBounds(bounds));
        EXPECT_GT(bounds.size.x, 10.0f);
        EXPECT_GT(bounds.size.y, 15.0f);
        Platform::Object::Destroy(root);
    }
}
