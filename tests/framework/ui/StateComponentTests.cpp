/*
 * Checks how a StateComponent stores and announces its state, and how an activator on the same
 * object turns groups of other objects on and off to match. A state is kept in lower case and an
 * event is sent only when it really changes. The activator reads the state when it wakes and
 * follows each change after that.
 */
#include "framework/core/StateExtension.h"
#include "framework/ui/StateComponent.h"
#include "framework/ui/StateObjectActivatorComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "support/EngineFixture.h"

#include <string>
#include <vector>

using namespace CoreFramework;
using Platform::GameObject;

class StateComponentTest : public Testing::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // An empty scene is enough; it gives the created objects a place to live.
        Platform::SceneManager::RegisterScene("Main", [](Platform::Scene&) {});
        Platform::SceneManager::LoadSceneImmediate("Main");
    }
};

TEST_F(StateComponentTest, ChangesAreLowerCaseAndAnnouncedOnce)
{
    GameObject* tab = GameObject::Create("Tab");
    auto* fresh = tab->AddComponent<StateComponent>();
    EXPECT_EQ(fresh->GetCurrentState(), "none");
    std::vector<std::string> changes;
    fresh->OnStateChangedEvent.Add([&](GameObject* object, const std::string& from, const std::string& to) {
        changes.push_back(object->GetName() + ":" + from + ">" + to);
    });
    fresh->SetState("Idle");
    fresh->SetState("Selected");
    // Differs from the current state only in case, so no event follows. The null component in the
    // next call is skipped.
    StateExtension::SafeState(fresh, "SELECTED");
    StateExtension::SafeState(nullptr, "idle");
    EXPECT_EQ(changes, (std::vector<std::string>{"Tab:none>idle", "Tab:idle>selected"}));
}

TEST_F(StateComponentTest, ActivatorShowsAndHidesGroupsByState)
{
    // Built as a template: the activator is set up before it wakes.
    GameObject* item = GameObject::Create("Item");
    item->SetActive(false);
    auto* state = item->AddComponent<StateComponent>();
    // Set while the object is inactive, so the activator finds "selected" when it wakes.
    state->PresetState("Selected");
    GameObject* glow = GameObject::Create("Glow");
    GameObject* plain = GameObject::Create("Plain");
    GameObject* badge = GameObject::Create("Badge");
    GameObject* capital = GameObject::Create("Capital");
    auto* activator = item->AddComponent<StateObjectActivatorComponent>();
    // The null entry must be passed over without stopping the rest of the group.
    activator->AddStateContainer({"selected", true, {glow, badge, nullptr}});
    activator->AddStateContainer({"selected", false, {plain}});
    // Listed again by the idle group: the matching group has the last word.
    activator->AddStateContainer({"idle", true, {plain, badge}});
    activator->AddStateContainer({"Idle", true, {capital}});
    item->SetActive(true);
    Step();

    struct Expect
    {
        const char* state;
        bool glow, plain, badge, capital;
    };
    // In the "idle" row the two selected groups do not match, so glow and badge go off and plain
    // goes on; then the idle group turns plain and badge on.
    const Expect expected[] = {
        {"selected", true, false, true, false},
        {"idle", false, true, true, false},
        // A state no group names: each group in turn takes the opposite of its flag.
        {"locked", false, false, false, false},
    };
    for (const Expect& e : expected)
    {
        SCOPED_TRACE(e.state);
        // The first row checks the preset state alone, without a change.
        if (std::string(e.state) != "selected") state->SetState(e.state);
        EXPECT_EQ(glow->IsActiveSelf(), e.glow);
        EXPECT_EQ(plain->IsActiveSelf(), e.plain);
        EXPECT_EQ(badge->IsActiveSelf(), e.badge);
        EXPECT_EQ(capital->IsActiveSelf(), e.capital) << "an upper-case group never matches";
    }
}
