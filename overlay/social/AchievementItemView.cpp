/*
 * Fills the widgets of one achievement item from its model and reports a press on it. Initialise
 * writes the texts, the reward and the state, then calls SetProgress for the bar and percentage
 * and ApplyEffect for the picture. Each widget is held by a handle and may be absent, in which
 * case its part of the display is skipped. A press plays the button sound and hands the current
 * model to OnSelected.
 */
#include "overlay/social/AchievementItemView.h"

#include "framework/core/GlobalDirector.h"
#include "framework/remote/ImageDownloadComponent.h"
#include "framework/ui/StateComponent.h"
#include "framework/util/StringFormat.h"
#include "framework/util/TextExtension.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/LocalisedTextIdentifiers.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace DazudodarUvevoro
{
    using namespace CoreFramework;

    void AchievementItemView::SetParts(ImageDownloadComponent* picture, Platform::UI::Image* progressImage, Platform::UI::Label* progressText,
                                       Platform::UI::Label* nameText, Platform::UI::Label* descriptionText, Platform::UI::Label* rewardText,
                                       StateComponent* stateComponent, Platform::UI::Button* button)
    {
        m_picture = picture;
        m_progressImage = progressImage;
        m_progressText = progressText;
        m_nameText = nameText;
        m_descriptionText = descriptionText;
        m_rewardText = rewardText;
        m_stateComponent = stateComponent;
        // The click handler moves from the old button to the new one; without the removal a
        // replaced button would still select this item, and setting the same button again would
        // select it twice per click.
        if (Platform::UI::Button* old = m_button.Get()) old->OnClick.Remove(this, &AchievementItemView::OnAchievementSelected);
        m_button = button;
        if (button) button->OnClick.Add(this, &AchievementItemView::OnAchievementSelected);
    }

    Platform::UI::Image* AchievementItemView::ProgressImage() const { return m_progressImage.Get(); }
    Platform::UI::Label* AchievementItemView::ProgressText() const { return m_progressText.Get(); }
    Platform::UI::Label* AchievementItemView::NameText() const { return m_nameText.Get(); }
    Platform::UI::Label* AchievementItemView::RewardText() const { return m_rewardText.Get(); }
    StateComponent* AchievementItemView::State() const { return m_stateComponent.Get(); }
    ImageDownloadComponent* AchievementItemView::Picture() const { return m_picture.Get(); }

    void AchievementItemView::OnDestroy()
    {
        // The button's event holds a pointer to this view, so it has to go before the view does.
        if (Platform::UI::Button* button = m_button.Get()) button->OnClick.Remove(this, &AchievementItemView::OnAchievementSelected);
    }

    void AchievementItemView::Initialise(AchievementModelPtr model)
    {
        m_model = std::move(model);
        // A null model clears the stored one but leaves the widgets showing their former content;
        // presses then play the sound without raising OnSelected.
        if (!m_model) return;
        const AchievementData& data = m_model->Data();
        TextExtension::SafeText(m_nameText.Get(), LocalisationExtension::LocaliseAchievement(data.m_nameID));
        TextExtension::SafeText(m_descriptionText.Get(), LocalisationExtension::LocaliseAchievement(data.m_descriptionID));
        TextExtension::SafeText(m_rewardText.Get(),
                                LocalisationExtension::LocaliseFramework(LocalisedTextIdentifiers::k_achievementRewardFormat, data.m_rewardAmount));
        if (StateComponent* state = m_stateComponent.Get()) state->SetState(m_model->m_unlocked ? k_stateUnlocked : k_stateLocked);
        SetProgress();
        if (ImageDownloadComponent* picture = m_picture.Get())
        {
            // ApplyEffect runs from here and not from SetProgress, so a call of SetProgress alone
            // updates the bar and the text while the picture keeps its effect.
            ApplyEffect();
            picture->Initialise(data.m_pictureID);
        }
    }

    void AchievementItemView::SetProgress()
    {
        if (!m_model) return;
        const float progress = m_model->GetProgressPercentage();
        if (Platform::UI::Image* bar = m_progressImage.Get()) bar->SetFillAmount(progress);
        // nearbyint follows the current rounding mode, by default to the nearest with halves to
        // even: 0.125 gives 12%. Progress of 249 out of 250 is 0.996 and reads 100% although the
        // achievement is still locked.
        TextExtension::SafeText(m_progressText.Get(), StringFormat::Format(k_percentageFormat, static_cast<int>(std::nearbyint(progress * 100.0f))));
    }

    void AchievementItemView::ApplyEffect()
    {
        ImageDownloadComponent* picture = m_picture.Get();
        Platform::UI::Image* image = picture ? picture->GetImage() : nullptr;
        if (!image || !m_model) return;
        // A copy of its own: the items share the template's material.
        auto material = image->GetMaterial() ? std::make_shared<Platform::Material>(*image->GetMaterial())
                                             : std::make_shared<Platform::Material>(Platform::Material::k_shaderEffect);
        // The effect is the inverse of the progress: 0.25 done gives an amount of 0.75, and an
        // unlocked achievement gives 0, as its progress is 1.
        material->SetFloat(k_shaderEffectAmount, 1.0f - m_model->GetProgressPercentage());
        image->SetMaterial(std::move(material));
    }

    float AchievementItemView::EffectAmount() const
    {
        ImageDownloadComponent* picture = m_picture.Get();
        Platform::UI::Image* image = picture ? picture->GetImage() : nullptr;
        // ApplyEffect sets amounts from 0 to 1, so -1 cannot be mistaken for one of them; an image
        // without a material yields it too.
        return image && image->GetMaterial() ? image->GetMaterial()->GetFloat(k_shaderEffectAmount, -1) : -1;
    }

    void AchievementItemView::OnAchievementSelected()
    {
        if (auto* audio = GlobalDirector::Service<AudioService>()) audio->PlaySFX(AudioIdentifiers::k_buttonPressed);
        if (m_model) OnSelected.Invoke(m_model);
    }
}
