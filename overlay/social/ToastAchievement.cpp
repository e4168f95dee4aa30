/*
 * Builds the achievement toast's template in code and runs a toast's life from appearing to
 * dismissal. The template callback creates the panel and hands its parts to the view; Initialise
 * then fills them from an achievement definition. Presenting and Dismissing share Play, which runs
 * a clip and an opacity fade side by side. Once presented, a timer requests the dismissal, and
 * that timer and the fade are stopped when the toast is destroyed.
 */
#include "overlay/social/ToastAchievement.h"

#include "framework/core/AnimatorExtension.h"
#include "framework/core/GlobalDirector.h"
#include "framework/remote/ImageDownloadComponent.h"
#include "framework/ui/PopupService.h"
#include "framework/util/ILocalisedTexts.h"
#include "framework/util/StringFormat.h"
#include "framework/util/TextExtension.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "overlay/social/AchievementData.h"
#include "overlay/social/TemplateParts.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenShortcuts.h"
#include "platform/ui/UILayer.h"

namespace DazudodarUvevoro
{
    namespace
    {
        constexpr Platform::Vector2 k_size{1000, 260};
        constexpr Platform::Color k_panelColour{0.16f, 0.33f, 0.22f, 0.96f};
        constexpr Platform::Color32 k_textColour{255, 255, 255, 255};
        constexpr Platform::Color32 k_pointsColour{255, 214, 102, 255};
    }

    void ToastAchievement::RegisterTemplate(const std::string& popupID)
    {
        Platform::Resources::RegisterTemplate(std::string(CoreFramework::PopupService::k_popupTemplatesPath) + popupID, [](Platform::GameObject& root) {
            // No dimmed screen: a toast lets the game be played under it.
            root.AddComponent<Platform::UI::RectTransform>()->Stretch();
            root.AddComponent<Platform::UILayer>();
            root.AddComponent<Platform::Animator>()->SetController(Platform::AnimatorController::Load(k_animationPath));

            Platform::UI::RectTransform* panelRect = TemplateParts::Element(root, "Panel", k_size, {0, -60});
            // Anchors and pivot all sit at the top centre, so the offset of -60 given above is
            // measured from the top edge and the panel stays there at any screen height.
            panelRect->SetAnchors({0.5f, 1}, {0.5f, 1});
            panelRect->SetPivot({0.5f, 1});
            Platform::GameObject& panel = panelRect->GetGameObject();
            panel.AddComponent<Platform::UI::Image>()->SetColor(k_panelColour);

            // The columns are measured from the centre of the 1000 wide panel, whose edges are at
            // -500 and 500. The picture spans -480 to -280, the texts -260 to 300 and the points
            // 300 to 480, so widening one column means moving its neighbours.
            Platform::UI::Image* picture = TemplateParts::Picture(panel, "Picture", {200, 200}, {-380, 0}, {1, 1, 1, 1});
            picture->SetPreserveAspect(true);
            auto* downloader = picture->GetGameObject().AddComponent<CoreFramework::ImageDownloadComponent>();
            downloader->SetImage(picture);

            Platform::UI::Label* header = TemplateParts::Text(panel, "Header", {560, 90}, {20, 60}, 52, k_textColour);
            header->SetAlignment(Platform::UI::TextAlignment::Left);
            // Header and body share a column: the header covers heights 15 to 105 and the body
            // -110 to 10, both within the panel's 130 either side of the centre. Longer
            // descriptions wrap inside this box.
            Platform::UI::Label* body = TemplateParts::Text(panel, "Body", {560, 120}, {20, -50}, 36, k_textColour);
            body->SetAlignment(Platform::UI::TextAlignment::TopLeft);
            body->SetWordWrapping(true);
            Platform::UI::Label* points = TemplateParts::Text(panel, "Points", {180, 90}, {390, 0}, 48, k_pointsColour);

            // The view comes last because its setters need the panel, labels and downloader
            // created above.
            auto* view = root.AddComponent<ToastAchievement>();
            view->SetPanel(&panel);
            view->SetHeaderLabel(header);
            view->SetBodyLabel(body);
            view->SetPointsLabel(points);
            view->SetPicture(downloader);
        });
    }

    void ToastAchievement::SetPicture(CoreFramework::ImageDownloadComponent* picture) { m_picture = picture; }
    void ToastAchievement::SetPointsLabel(Platform::UI::Label* label) { m_achievementPoints = label; }
    Platform::UI::Label* ToastAchievement::PointsLabel() const { return m_achievementPoints.Get(); }
    CoreFramework::ImageDownloadComponent* ToastAchievement::Picture() const { return m_picture.Get(); }

    void ToastAchievement::Awake()
    {
        PopupView::Awake();
        m_toastAnimator = GetComponent<Platform::Animator>();
        // The display time is counted from the end of presenting, not from creation, so the wait
        // is started by this event.
        OnPopupPresented.Add(this, &ToastAchievement::OnPresented);
    }

    void ToastAchievement::InitialiseInternal() { DisableBackButton(); }

    void ToastAchievement::Initialise(const AchievementData& definition)
    {
        using Texts = LocalisedTextIdentifiers;
        // A reward of 50 reads "+50 AP".
        CoreFramework::TextExtension::SafeText(m_achievementPoints.Get(), CoreFramework::StringFormat::Format(k_pointsTextFormat, definition.m_rewardAmount));
        SetHeaderText(CoreFramework::ILocalisedTexts::Lookup(Texts::k_categoryAchievements, definition.m_nameID));
        SetBodyText(CoreFramework::ILocalisedTexts::Lookup(Texts::k_categoryAchievements, definition.m_descriptionID));
        if (CoreFramework::ImageDownloadComponent* picture = m_picture.Get()) picture->Initialise(definition.m_pictureID);
    }

    void ToastAchievement::OnPresented(CoreFramework::PopupView*)
    {
        // Presenting again replaces the earlier wait, so an old timer cannot cut the new display
        // short.
        CoreFramework::GlobalDirector::CancelRoutine(m_displayWait);
        // The wait is run by the global director and not by the toast, so it holds a handle and
        // does nothing if the toast is gone when the time is up.
        Platform::Handle<ToastAchievement> self(this);
        m_displayWait = CoreFramework::GlobalDirector::WaitFor(m_displayedTime, [self] {
            if (ToastAchievement* toast = self.Get()) toast->RequestDismiss();
        });
    }

    void ToastAchievement::OnDestoy()
    {
        // Both the wait and the fade act on this toast from outside, so they are stopped before
        // the base class tears the popup down.
        CoreFramework::GlobalDirector::CancelRoutine(m_displayWait);
        m_fade.Kill();
        PopupView::OnDestoy();
    }

    Platform::Routine ToastAchievement::Presenting() { return Play(k_animationPresent, true); }

    Platform::Routine ToastAchievement::Dismissing() { return Play(k_animationDismiss, false); }

    // Plays one clip and fades the layer over the same length; the routine ends when the clip
    // does, so the popup's presenting or dismissing step lasts as long as its animation.
    Platform::Routine ToastAchievement::Play(const char* animation, bool presenting)
    {
        Platform::Handle<ToastAchievement> self(this);
        const float length = CoreFramework::AnimatorExtension::GetAnimationLength(m_toastAnimator.Get(), animation);
        if (auto* group = GetComponent<Platform::UILayer>())
        {
            // A dismissal can begin while the fade in is still running; without this, two tweens
            // would write the same opacity.
            m_fade.Kill();
            // Only presenting resets the opacity. A dismissal fades from whatever value is
            // reached, for example from 0.6 to 0, without a jump.
            if (presenting) group->SetOpacity(0);
            m_fade = Platform::TweenShortcuts::Fade(*group, presenting ? 1.0f : 0.0f, length);
        }
        Platform::RoutineHandle played = CoreFramework::AnimatorExtension::PlayAnimation(m_toastAnimator.Get(), animation, {});
        co_await Platform::WaitForRoutine(played);
        if (!self) co_return;
    }
}
