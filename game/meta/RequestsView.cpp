/*
 * Builds the column of request bubbles and keeps it filled. RegisterTemplates must have run before
 * AddRequest, which finds a bubble's template by the path made from its type. Build creates the
 * slots; AddRequest then puts a bubble into the first free one as its child and names it after the
 * type, and RemoveRequest finds it again by that name. Slots and buttons are held through handles,
 * so objects destroyed elsewhere read as null and are passed over.
 */
#include "game/meta/RequestsView.h"

#include "framework/core/StateEventsBehaviour.h"
#include "framework/util/StringFormat.h"
#include "game/meta/RequestsService.h"
#include "game/world/SceneryParts.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace Murro
{
    namespace
    {
        constexpr Platform::Vector2 k_bubbleSize{150, 150};
        constexpr float k_slotSpacing = 170.0f;
        constexpr Platform::Color k_bubble{1.0f, 1.0f, 1.0f, 0.95f};

        Platform::UI::RectTransform* Rect(Platform::GameObject& parent, const std::string& name, Platform::Vector2 size, Platform::Vector2 position)
        {
            return SceneryParts::Rect(&parent, name, size, position);
        }

        // A slot holds a bubble until that bubble is destroyed, even while
        // the engine keeps it as a child until the frame ends.
        bool IsFree(const Platform::GameObject& holder)
        {
            // Looks for living children rather than an empty child list, so a slot whose bubble
            // was just removed can take the next one in the same frame.
            return std::none_of(holder.Children().begin(), holder.Children().end(),
                                [](const std::unique_ptr<Platform::GameObject>& child) { return child && child->IsAlive(); });
        }
    }

    void RequestsView::RegisterTemplates()
    {
        for (const char* type : {RequestsService::k_requestSell, RequestsService::k_requestTourist, RequestsService::k_requestEscape,
                                 RequestsService::k_requestBabies, RequestsService::k_requestPetting})
        {
            // Made here and captured by value, because the builder may run long after this loop
            // has ended.
            const std::string picture = CoreFramework::StringFormat::Format(k_picturePath, type);
            Platform::Resources::RegisterTemplate(CoreFramework::StringFormat::Format(k_requestsPath, type), [picture](Platform::GameObject& root) {
                root.AddComponent<Platform::UI::RectTransform>()->SetSizeDelta(k_bubbleSize);
                auto* background = root.AddComponent<Platform::UI::Image>();
                background->SetColor(k_bubble);
                Platform::UI::RectTransform* icon = Rect(root, "Icon", {120, 120}, {});
                auto* image = icon->GetGameObject().AddComponent<Platform::UI::Image>();
                image->SetSprite(Platform::Resources::LoadSprite(picture));
                image->SetPreserveAspect(true);
                // The icon lies over the background and would otherwise take the touches meant for
                // the bubble's button.
                image->SetRaycastTarget(false);
                // AddRequest needs this button on the root itself: it destroys a bubble that lacks
                // one.
                root.AddComponent<Platform::UI::Button>();
            });
        }
    }

    RequestsView* RequestsView::Build(Platform::GameObject& layer, float centreY)
    {
        Platform::UI::RectTransform* column = Rect(layer, "Requests", {k_bubbleSize.x, k_slotSpacing * k_slotCount}, {-440, centreY});
        Platform::GameObject& root = column->GetGameObject();
        auto* animator = root.AddComponent<Platform::Animator>();
        animator->SetController(Platform::AnimatorController::Load(k_animationPath));
        animator->AddBehaviour<CoreFramework::StateEventsBehaviour>();
        auto* view = root.AddComponent<RequestsView>();
        view->SetFSMAnimator(animator);
        std::vector<Platform::GameObject*> holders;
        for (int slot = 0; slot < k_slotCount; ++slot)
        {
            // Spreads the slots evenly about the column's middle, the first on top: with three
            // slots and a spacing of 170 the heights are 170, 0 and -170, which leaves 20 between
            // bubbles 150 high.
            const float y = k_slotSpacing * (static_cast<float>(k_slotCount - 1) / 2.0f - static_cast<float>(slot));
            holders.push_back(&Rect(root, "Slot" + std::to_string(slot), k_bubbleSize, {0, y})->GetGameObject());
        }
        // The order of the holders is the order in which AddRequest fills them, so from the top
        // down.
        view->SetRequestHolders(holders);
        return view;
    }

    void RequestsView::SetRequestHolders(const std::vector<Platform::GameObject*>& holders)
    {
        // Replaces the slots only; bubbles already shown stay in m_requests and can still be
        // removed.
        m_requestHolders.clear();
        for (Platform::GameObject* holder : holders) m_requestHolders.emplace_back(holder);
    }

    void RequestsView::AddRequest(const std::string& type)
    {
        const std::string path = CoreFramework::StringFormat::Format(k_requestsPath, type);
        if (!Platform::Resources::HasTemplate(path))
        {
            Platform::Log::Warning("RequestsView: no bubble \"" + path + "\"");
            return;
        }
        auto slot = std::find_if(m_requestHolders.begin(), m_requestHolders.end(), [](const Platform::Handle<Platform::GameObject>& holder) {
            const Platform::GameObject* live = holder.Get();
            return live && IsFree(*live);
        });
        // With no free slot the request is dropped without a log or a queue, so it does not appear
        // later when a slot empties.
        if (slot == m_requestHolders.end()) return;
        Platform::GameObject* bubble = Platform::Resources::Instantiate(path, slot->Get());
        auto* button = bubble ? bubble->GetComponent<Platform::UI::Button>() : nullptr;
        if (!button)
        {
            Platform::Log::Warning("RequestsView: the bubble \"" + path + "\" has no button");
            Platform::Object::Destroy(bubble);
            return;
        }
        // RemoveRequest compares this name with the type, so renaming a bubble would leave it
        // impossible to remove.
        bubble->SetName(type);
        // The button's handler holds a handle instead of this, so a tap that comes after the view
        // has gone finds null and does nothing.
        Platform::Handle<RequestsView> self(this);
        button->OnClick.Add([self, type] {
            if (RequestsView* view = self.Get()) view->OnRequestTapped.Invoke(type);
        });
        m_requests.emplace_back(button);
    }

    void RequestsView::RemoveRequest(const std::string& type)
    {
        // Dropping the dead handles first is required: the search below uses Get() without a null
        // test.
        std::erase_if(m_requests, [](const Platform::Handle<Platform::UI::Button>& bubble) { return !bubble.Get(); });
        auto bubble = std::find_if(m_requests.begin(), m_requests.end(),
                                   [&type](const Platform::Handle<Platform::UI::Button>& live) { return live.Get()->GetGameObject().GetName() == type; });
        if (bubble == m_requests.end()) return;
        // The bubble is reached through its handle, so it must be destroyed before the handle is
        // erased.
        Platform::Object::Destroy(&bubble->Get()->GetGameObject());
        m_requests.erase(bubble);
    }

    std::vector<Platform::UI::Button*> RequestsView::Requests() const
    {
        std::vector<Platform::UI::Button*> shown;
        // Being const, this skips dead handles instead of dropping them; RemoveRequest does the
        // clearing.
        for (const auto& bubble : m_requests)
            if (Platform::UI::Button* live = bubble.Get()) shown.push_back(live);
        return shown;
    }
}
