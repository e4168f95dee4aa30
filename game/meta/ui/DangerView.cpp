/*
 * Builds and fills a row of two status badges with a progress bar between them. Build creates the
 * objects and stores handles to them in the view; Initialise then sets the sprites, the progress
 * and the bar's colour for one status. The bar and the next badge share a holder object, so a
 * status with nothing after it hides both at once.
 */
#include "game/meta/ui/DangerView.h"

#include "framework/ui/ProgressBar.h"
#include "game/core/DangerIdentifiers.h"
#include "game/core/GameUtils.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    namespace
    {
        // Badges are display only: they keep the sprite's proportions within 110 by 110 and let
        // touches through to whatever lies behind.
        Platform::UI::Image* Badge(Platform::GameObject& parent, const std::string& name, Platform::Vector2 position)
        {
            Platform::GameObject* object = parent.CreateChild(name);
            auto* rect = object->AddComponent<Platform::UI::RectTransform>();
            rect->SetSizeDelta({110, 110});
            rect->SetAnchoredPosition(position);
            auto* image = object->AddComponent<Platform::UI::Image>();
            image->SetPreserveAspect(true);
            image->SetRaycastTarget(false);
            return image;
        }
    }

    DangerView* DangerView::Build(Platform::GameObject& parent, const std::string& name, Platform::Vector2 position)
    {
        Platform::GameObject* root = parent.CreateChild(name);
        auto* rootRect = root->AddComponent<Platform::UI::RectTransform>();
        rootRect->SetSizeDelta({560, 120});
        rootRect->SetAnchoredPosition(position);
        auto* view = root->AddComponent<DangerView>();
        // In the 560 wide row this badge spans -275 to -165, the track -150 to 150 and the next
        // badge 165 to 275, leaving gaps of 15.
        view->m_badgeImage = Badge(*root, "Badge", {-220, 0});
        Platform::GameObject* holder = root->CreateChild("Progress");
        holder->AddComponent<Platform::UI::RectTransform>()->SetSizeDelta({560, 120});
        Platform::GameObject* track = holder->CreateChild("Track");
        auto* trackRect = track->AddComponent<Platform::UI::RectTransform>();
        trackRect->SetSizeDelta({300, 34});
        auto* trackImage = track->AddComponent<Platform::UI::Image>();
        trackImage->SetColor({0.85f, 0.85f, 0.82f, 1});
        trackImage->SetRaycastTarget(false);
        Platform::GameObject* fill = track->CreateChild("Fill");
        auto* fillRect = fill->AddComponent<Platform::UI::RectTransform>();
        // The fill stretches over the track, and the progress bar below is given its rectangle and
        // image to drive.
        fillRect->Stretch();
        auto* fillImage = fill->AddComponent<Platform::UI::Image>();
        fillImage->SetRaycastTarget(false);
        auto* bar = track->AddComponent<CoreFramework::ProgressBar>();
        bar->m_fillRect = fillRect;
        bar->m_fillImage = fillImage;
        view->m_badgeProgress = bar;
        // Placed under the holder and not the root, so that it disappears together with the bar.
        view->m_badgeNextImage = Badge(*holder, "NextBadge", {220, 0});
        view->m_badgeProgressHolder = holder;
        return view;
    }

    // Can be called again with another status. Each part is reached through its handle, so a
    // missing one is skipped while the rest is still updated.
    void DangerView::Initialise(const std::string& endangermentType, float progress)
    {
        if (Platform::UI::Image* badge = m_badgeImage.Get()) badge->SetSprite(GameUtils::GetEndangeredSprite(endangermentType));
        const std::string next = DangerIdentifiers::GetNextEndangerment(endangermentType);
        Platform::GameObject* holder = m_badgeProgressHolder.Get();
        // The last status is recognised by having itself as its next one. The current badge is
        // already set by then, and the bar keeps its old values while hidden.
        if (next == endangermentType)
        {
            if (holder) holder->SetActive(false);
            return;
        }
        // Needed when the view showed the last status before, since that call switched the holder
        // off.
        if (holder) holder->SetActive(true);
        if (Platform::UI::Image* nextBadge = m_badgeNextImage.Get()) nextBadge->SetSprite(GameUtils::GetEndangeredSprite(next));
        CoreFramework::ProgressBar* bar = m_badgeProgress.Get();
        if (!bar) return;
        bar->SetProgress(progress);
        const auto& colours = DangerIdentifiers::k_dangerColours();
        // A status without an entry in the colour table leaves the fill colour as it was.
        if (auto found = colours.find(endangermentType); found != colours.end()) bar->SetFillColor(static_cast<Platform::Color>(found->second));
    }

    void DangerView::OnDestroy()
    {
        // Stops a running bar animation together with the view. The handle is checked because the
        // bar may be destroyed first.
        if (CoreFramework::ProgressBar* bar = m_badgeProgress.Get()) bar->StopTween();
    }
}
