/*
 * Switches the oddity mark on and off through a handle, doing nothing once the mark is gone.
 */
#include "game/world/characters/AnimalView.h"

#include "platform/engine/GameObject.h"

namespace Murro
{
    void AnimalView::ShowOddity()
    {
        if (Platform::GameObject* odd = m_oddObject.Get()) odd->SetActive(true);
    }

    void AnimalView::HideOddity()
    {
        if (Platform::GameObject* odd = m_oddObject.Get()) odd->SetActive(false);
    }
}
