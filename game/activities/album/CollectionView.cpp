/*
 * Puts the cards under the grid's holder, passes their taps on as the view's own event, and
 * switches or reads the reverse marks.
 */
#include "game/activities/album/CollectionView.h"

#include "game/activities/album/CollectionItemView.h"
#include "platform/engine/GameObject.h"

namespace Murro
{
    void CollectionView::RegisterCollectionItem(CollectionItemView& collectionItem)
    {
        if (Platform::GameObject* holder = m_collectionHolder.Get()) collectionItem.GetGameObject().SetParent(holder, false);
        collectionItem.OnInfoRequested.Add(this, &CollectionView::OnInfoTapped);
    }

    void CollectionView::Show(const Platform::Handle<Platform::GameObject>& mark, bool show)
    {
        if (Platform::GameObject* object = mark.Get()) object->SetActive(show);
    }

    bool CollectionView::Shown(const Platform::Handle<Platform::GameObject>& mark)
    {
        Platform::GameObject* object = mark.Get();
        // Reads the mark's own flag, so a mark under an inactive parent still counts as shown; a
        // missing one does not.
        return object && object->IsActiveSelf();
    }
}
