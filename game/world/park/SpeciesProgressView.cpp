/*
 * Puts a species' pictures on its adult and baby renderers, and switches a sign, its working mark
 * and its icon.
 */
#include "game/world/park/SpeciesProgressView.h"

#include "game/core/GameUtils.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"

namespace Murro
{
    void SpeciesProgressView::SetAnimalID(const std::string& animalID)
    {
        m_animalID = animalID;
        // Every slot gets the same picture; slots whose renderer is unset or destroyed are passed
        // over.
        for (auto& adult : m_adults)
            if (Platform::SpriteRenderer* renderer = adult.Get()) renderer->SetSprite(GameUtils::GetAnimalSprite(animalID));
        for (auto& baby : m_babies)
            if (Platform::SpriteRenderer* renderer = baby.Get()) renderer->SetSprite(GameUtils::GetBabySprite(animalID));
    }

    void SignView::Show(bool show) { GetGameObject().SetActive(show); }

    void SignView::ShowWorking(bool show)
    {
        if (Platform::GameObject* working = m_working.Get()) working->SetActive(show);
    }

    // The sprite is moved into the renderer, and simply dropped when there is no icon.
    void SignView::SetSign(std::shared_ptr<Platform::Sprite> sprite)
    {
        if (Platform::SpriteRenderer* icon = m_icon.Get()) icon->SetSprite(std::move(sprite));
    }
}
