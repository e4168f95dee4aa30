/*
 * Builds the small animated picture that pops up over a found character, and removes it when its
 * clip is over. RegisterTemplates has to run first, as Spawn returns null for a type without a
 * template. The end of the clip and the destruction of the object both lead to Complete, whose
 * flag lets OnCompleted through once.
 */
#include "game/meta/MomentItemView.h"

#include "framework/util/StringFormat.h"
#include "game/meta/MomentsService.h"
#include "game/meta/RequestsView.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"

namespace Murro
{
    namespace
    {
        constexpr int k_sortingOrder = 500;
        constexpr float k_height = 1.6f;
    }

    // Binds the event name used in the clip to the method; if the two names differ, the end of the
    // clip is not noticed.
    MomentItemView::MomentItemView() { AddAnimationOperation("OnMomentFinished", this, &MomentItemView::OnMomentFinished); }

    void MomentItemView::RegisterTemplates()
    {
        for (const char* type : {MomentsService::k_momentTourist, MomentsService::k_momentEscape, MomentsService::k_momentBabies})
        {
            // Captured by value below, since the builder can run after this loop's variables are
            // gone.
            const std::string picture = CoreFramework::StringFormat::Format(RequestsView::k_picturePath, type);
            Platform::Resources::RegisterTemplate(CoreFramework::StringFormat::Format(k_templatePath, type), [picture](Platform::GameObject& root) {
                Platform::GameObject* art = root.CreateChild("Art");
                art->GetTransform().SetLocalPosition({0, k_height, 0});
                auto* renderer = art->AddComponent<Platform::SpriteRenderer>();
                renderer->SetSprite(Platform::Resources::LoadSprite(picture));
                renderer->SetSortingOrder(k_sortingOrder);
                auto* animator = root.AddComponent<Platform::Animator>();
                animator->SetController(Platform::AnimatorController::Load(k_animationPath));
                root.AddComponent<MomentItemView>()->SetSprites({renderer});
            });
        }
    }

    MomentItemView* MomentItemView::Spawn(const std::string& type, Platform::GameObject* parent, Platform::Vector3 position)
    {
        const std::string path = CoreFramework::StringFormat::Format(k_templatePath, type);
        if (!Platform::Resources::HasTemplate(path)) return nullptr;
        Platform::GameObject* object = Platform::Resources::Instantiate(path, parent);
        MomentItemView* view = object ? object->GetComponent<MomentItemView>() : nullptr;
        if (!view) return nullptr;
        object->GetTransform().SetPosition(position);
        // OnCompleted can also be raised from OnDestroy, so the callback holds a handle and not a
        // raw pointer to an object that may be going away.
        Platform::Handle<Platform::GameObject> self(object);
        view->OnCompleted.Add([self] { Platform::Object::Destroy(self.Get()); });
        return view;
    }

    void MomentItemView::OnMomentFinished() { Complete(); }

    void MomentItemView::OnDestroy() { Complete(); }

    void MomentItemView::Complete()
    {
        if (m_completed) return;
        // Set before the event is raised: Spawn's handler destroys the object, and the OnDestroy
        // that follows calls Complete again.
        m_completed = true;
        OnCompleted.Invoke();
    }

    void MomentItemView::SetSprites(const std::vector<Platform::SpriteRenderer*>& sprites)
    {
        m_sprites.clear();
        for (Platform::SpriteRenderer* sprite : sprites) m_sprites.emplace_back(sprite);
    }

    // Filters through the handles, so renderers destroyed since SetSprites are left out and the
    // result can be shorter than the list given.
    std::vector<Platform::SpriteRenderer*> MomentItemView::Sprites() const
    {
        std::vector<Platform::SpriteRenderer*> live;
        for (const auto& sprite : m_sprites)
            if (Platform::SpriteRenderer* renderer = sprite.Get()) live.push_back(renderer);
        return live;
    }
}
