/*
 * Shows the numbers and texts of the estimate and turns slider changes and animation events into
 * events for its listeners. The parts are held as handles and looked up at each use, so a part
 * that was not set or is already gone makes a call do nothing. Slider values are floats and become
 * whole numbers by truncation, both when read and when reported. A scan is a tween that owns the
 * scan text and the effect's progress while it runs, and it hands control back through a callback
 * at its end.
 */
#include "game/activities/trip/MurroView.h"

#include "game/core/GameTextIdentifiers.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

#include <cmath>
#include <memory>
#include <string>

namespace Murro
{
    using DazudodarUvevoro::LocalisationExtension;

    // The animation finds the method by this string, so it must stay equal to the event name used
    // in the animation.
    MurroView::MurroView() { AddAnimationOperation("OnTriggerReward", this, &MurroView::OnTriggerReward); }

    // Any part may be null; the setters and the getters for holders check for it.
    void MurroView::SetParts(const Parts& parts)
    {
        m_moodlightHolder = parts.moodlightHolder;
        m_murroText = parts.murroText;
        m_tryAgainText = parts.tryAgainText;
        m_bestMurroText = parts.bestMurroText;
        m_targetText = parts.targetText;
        m_rewardText = parts.rewardText;
        m_scanText = parts.scanText;
        m_retryText = parts.retryText;
        m_livesText = parts.livesText;
        m_extraCost = parts.extraCost;
        m_extraAmount = parts.extraAmount;
        m_slowCost = parts.slowCost;
        m_boostSlow = parts.boostSlow;
        m_restartButton = parts.restartButton;
        m_numberSlider = parts.numberSlider;
        m_objectsHolder = parts.objectsHolder;
        m_finishHolder = parts.finishHolder;
        m_findHolder = parts.findHolder;
        m_scanEffect = parts.scanEffect;
    }

    void MurroView::Start()
    {
        // Its own copy of the scan material: the progress changes this view only.
        if (Platform::UI::Image* effect = m_scanEffect.Get())
        {
            // An effect without a material gets a new one with the fill shader, so ShowScanLine
            // has a progress property to drive in either case.
            auto own = effect->GetMaterial() ? std::make_shared<Platform::Material>(*effect->GetMaterial())
                                             : std::make_shared<Platform::Material>(Platform::Material::k_shaderFill);
            own->SetFloat(Platform::Material::k_propertyProgress, 0);
            effect->SetMaterial(own);
        }
    }

    // Stops a running scan, whose steps would otherwise go on being called for a view that is
    // being destroyed.
    void MurroView::OnDestroy() { m_scanTween.Kill(); }

    void MurroView::SetLabel(const Platform::Handle<Platform::UI::Label>& label, const std::string& text)
    {
        if (Platform::UI::Label* live = label.Get()) live->SetText(text);
    }

    void MurroView::SetLives(int lives) { SetLabel(m_livesText, std::to_string(lives)); }

    void MurroView::SetNumber(int number)
    {
        // The label is written after the slider and on its own, so it shows the number even when
        // there is no slider or its value did not change.
        if (Platform::UI::Slider* slider = m_numberSlider.Get()) slider->SetValue(static_cast<float>(number));
        SetLabel(m_murroText, std::to_string(number));
    }

    // Writes the label only. OnNumberPressed uses it because the slider has already moved and must
    // not be set again.
    void MurroView::UpdateSliderDisplay(int value) { SetLabel(m_murroText, std::to_string(value)); }

    // Moves the lower end and keeps the upper one. With a range of 0 to 50, SetMinFound(20) gives
    // 20 to 50, and SetMaxFound(35) after it gives 20 to 35.
    void MurroView::SetMinFound(int number)
    {
        if (Platform::UI::Slider* slider = m_numberSlider.Get()) slider->SetRange(static_cast<float>(number), slider->MaxValue());
    }

    void MurroView::SetMaxFound(int number)
    {
        if (Platform::UI::Slider* slider = m_numberSlider.Get()) slider->SetRange(slider->MinValue(), static_cast<float>(number));
    }

    int MurroView::Number() const
    {
        Platform::UI::Slider* slider = m_numberSlider.Get();
        // Truncation matches OnNumberPressed: at 12.9 the label shows 12 and 12 is returned.
        // Without a slider the answer is 0.
        return slider ? static_cast<int>(std::trunc(slider->Value())) : 0;
    }

    void MurroView::OnNumberPressed(float number)
    {
        const int whole = static_cast<int>(std::trunc(number));
        // The label is updated before the event, so listeners run when the new number is already
        // on show.
        UpdateSliderDisplay(whole);
        OnNumberChanged.Invoke(whole);
    }

    void MurroView::SetExtraCost(const std::string& text) { SetLabel(m_extraCost, text); }
    void MurroView::SetExtraAmount(const std::string& text) { SetLabel(m_extraAmount, text); }
    void MurroView::SetSlowCost(const std::string& text) { SetLabel(m_slowCost, text); }
    void MurroView::SetRetryText(const std::string& text) { SetLabel(m_retryText, text); }
    void MurroView::SetTryAgainText(const std::string& text) { SetLabel(m_tryAgainText, text); }

    void MurroView::SetEndGameText(const std::string& bestMurroText, const std::string& targetText, const std::string& rewardText)
    {
        SetLabel(m_bestMurroText, bestMurroText);
        SetLabel(m_targetText, targetText);
        SetLabel(m_rewardText, rewardText);
    }

    void MurroView::HideSlowButton()
    {
        if (Platform::GameObject* button = m_boostSlow.Get()) button->SetActive(false);
    }

    void MurroView::HideRestartButton()
    {
        if (Platform::GameObject* button = m_restartButton.Get()) button->SetActive(false);
    }

    void MurroView::ShowScanLine(Platform::Action callback)
    {
        // Shows 0 at once, without waiting for the first step of the tween.
        SetLabel(m_scanText, LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_murroScanning, 0));
        // A scan still running is stopped first, or two tweens would write the same text and
        // progress.
        m_scanTween.Kill();
        m_scanProgress = 0;
        // The tween's functions hold a handle and not the bare pointer, so they can tell when the
        // view is gone.
        Platform::Handle<MurroView> self(this);
        m_scanTween = Platform::Tweens::FromTo<float>(0.0f, 1.0f, k_scanSeconds, [self](float progress) {
                          MurroView* view = self.Get();
                          if (!view) return;
                          view->m_scanProgress = progress;
                          // Progress runs from 0 to 1 and the text takes a percentage: 0.25 is
                          // passed as 25.
                          view->SetLabel(view->m_scanText,
                                         LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_murroScanning, static_cast<double>(progress) * 100.0));
                          Platform::UI::Image* effect = view->m_scanEffect.Get();
                          if (effect && effect->GetMaterial()) effect->GetMaterial()->SetFloat(Platform::Material::k_propertyProgress, progress);
                      })
                          .SetTarget(this)
                          .OnComplete([self, callback] {
                              // If the view is gone the callback is dropped too, so whoever waits
                              // for it must not count on it after the view's end.
                              MurroView* view = self.Get();
                              if (!view) return;
                              // The text is cleared before the callback, which may start another
                              // scan and write its own.
                              view->SetLabel(view->m_scanText, "");
                              callback();
                          });
    }

    // Gives the object that carries the reward label, or null without a label, so callers have to
    // check.
    Platform::GameObject* MurroView::RewardHolder() const
    {
        Platform::UI::Label* label = m_rewardText.Get();
        return label ? &label->GetGameObject() : nullptr;
    }

    Platform::GameObject* MurroView::LivesHolder() const
    {
        Platform::UI::Label* label = m_livesText.Get();
        return label ? &label->GetGameObject() : nullptr;
    }
}
