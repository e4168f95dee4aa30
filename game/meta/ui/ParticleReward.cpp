/*
 * Animates the two effects of a reward: a currency icon that bursts out, rests and flies to its
 * destination, and a text that floats up and fades. Both build a tween sequence that moves their
 * object, destroy the object when it ends, and stop the sequence in OnDestroy if the object goes
 * first. They differ in that stop: the icon's sequence is run to its end so its events still fire,
 * the text's is simply dropped. Initialise starts the icon, while the text starts itself in Start
 * and needs its label and plate set by then.
 */
#include "game/meta/ui/ParticleReward.h"

#include "framework/util/TextExtension.h"
#include "game/core/GameIdentifiers.h"
#include "game/core/GameUtils.h"
#include "platform/core/Screen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/image/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace Murro
{
    namespace
    {
        constexpr Platform::Vector2 k_particleSize{96, 96};
        constexpr Platform::Color k_coinColour{1.0f, 0.82f, 0.2f, 1};
        constexpr Platform::Color32 k_textColour{255, 255, 255, 255};
        constexpr Platform::Color k_plateColour{0.16f, 0.12f, 0.08f, 0.67f};
        constexpr float k_fontSize = 64;

        // Moves the object by `offset` over the tween, on top of whatever
        // else moves it at the same time.
        Platform::Tween MoveBy(const Platform::Handle<Platform::GameObject>& owner, Platform::Vector3 offset, float duration, Platform::Ease ease)
        {
            // How much of the offset is already added, shared by the ticks of this tween. Adding
            // only the difference lets several of these run at once: values of 30 and then 70 move
            // the object by 30 and then 40, whatever the others do.
            auto applied = std::make_shared<Platform::Vector3>();
            return Platform::Tweens::FromTo<Platform::Vector3>({}, offset, duration, [owner, applied](Platform::Vector3 value) {
                       Platform::GameObject* object = owner.Get();
                       if (!object) return;
                       Platform::Transform& transform = object->GetTransform();
                       transform.SetPosition(transform.Position() + (value - *applied));
                       *applied = value;
                   })
                .SetEase(ease);
        }
    }

    ParticleReward::ParticleReward()
    {
        // On a screen 1000 wide the burst lands up to 150 to either side on each axis.
        const float spread = 0.15f * static_cast<float>(Platform::Screen::Width());
        m_burstDistance = CoreFramework::RangeFloat(-spread, spread);
    }

    void ParticleReward::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(ParticleIdentifiers::k_currencyReward, [](Platform::GameObject& root) {
            root.AddComponent<Platform::UI::RectTransform>()->SetSizeDelta(k_particleSize);
            auto* icon = root.AddComponent<Platform::UI::Image>();
            icon->SetPreserveAspect(true);
            icon->SetRaycastTarget(false);
            root.AddComponent<ParticleReward>()->SetIcon(icon);
        });
    }

    void ParticleReward::SetIcon(Platform::UI::Image* icon) { m_icon = icon; }

    void ParticleReward::Initialise(const std::string& currencyID, Platform::Vector3 origin, Platform::Vector3 destination)
    {
        if (Platform::UI::Image* icon = m_icon.Get())
        {
            std::shared_ptr<Platform::Sprite> sprite = GameUtils::GetCurrencySprite(currencyID);
            icon->SetSprite(sprite);
            // Until the currency pictures exist a coloured square stands for them.
            icon->SetColor(sprite ? Platform::Color{1, 1, 1, 1} : k_coinColour);
        }
        Platform::Transform& transform = GetGameObject().GetTransform();
        transform.SetPosition(origin);
        transform.SetLocalScale({0, 0, 0});

        const float burst = m_burstTime.GetRandomValue();
        const Platform::Vector3 offset{m_burstDistance.GetRandomValue(), m_burstDistance.GetRandomValue(), 0};
        const float hop = 0.05f * static_cast<float>(Platform::Screen::Width());
        const float idle = m_idleTime.GetRandomValue();
        Platform::Handle<Platform::GameObject> owner(&GetGameObject());

        Platform::Sequence sequence = Platform::Tweens::CreateSequence();
        // OutBack overshoots, so the icon grows a little past full size before it settles at 1.
        sequence.Insert(0, Platform::Tweens::FromTo<float>(0.0f, 1.0f, burst, [owner](float scale) {
                               if (Platform::GameObject* object = owner.Get()) object->GetTransform().SetLocalScale({scale, scale, 1});
                           }).SetEase(Platform::Ease::OutBack));
        sequence.Insert(0, MoveBy(owner, offset, burst, Platform::Ease::OutQuad));
        // The hop goes up in the first half of the burst and down by the same amount in the
        // second, so it adds an arc but leaves the landing point at origin plus offset.
        sequence.Insert(0, MoveBy(owner, {0, hop, 0}, burst / 2, Platform::Ease::OutQuad));
        sequence.Insert(burst / 2, MoveBy(owner, {0, -hop, 0}, burst / 2, Platform::Ease::InQuad));
        // Appended steps start after the longest inserted one, here at burst. With a burst of 0.4
        // and an idle of 0.3, the flight runs from 0.7 to 0.9.
        sequence.AppendInterval(idle);
        // An absolute move, unlike the burst: it starts from where the getter finds the object and
        // ends on the destination, so the random offset does not matter.
        sequence.Append(Platform::Tweens::To<Platform::Vector3>(
                            [owner, origin] {
                                Platform::GameObject* object = owner.Get();
                                return object ? object->GetTransform().Position() : origin;
                            },
                            [owner](Platform::Vector3 position) {
                                if (Platform::GameObject* object = owner.Get()) object->GetTransform().SetPosition(position);
                            },
                            destination, burst / 2)
                            .SetEase(Platform::Ease::InBack));
        Platform::Handle<ParticleReward> self(this);
        sequence.AppendCallback([this, self] {
            // Reached also through the kill of a particle already being destroyed.
            if (m_arrived) return;
            Arrive();
        });
        sequence.OnComplete([this] { OnRewarded.Invoke(); });
        m_rewardSequence = sequence;
        sequence.Play();
    }

    void ParticleReward::Arrive()
    {
        // Set before anything else: the handlers or the Destroy below can lead to OnDestroy, whose
        // kill reaches the callback again, and the flag stops a second arrival.
        m_arrived = true;
        OnReachedDestination.Invoke();
        // When the kill in OnDestroy brought it here, the object is already going and must not be
        // destroyed again.
        if (IsAlive()) Platform::Object::Destroy(&GetGameObject());
    }

    // A particle destroyed before it arrives skips to its end here: the arrival callback raises
    // OnReachedDestination, then completion raises OnRewarded.
    void ParticleReward::OnDestroy()
    {
        // The sequence ends with the particle: its completion still reports the reward.
        if (m_rewardSequence.IsActive()) m_rewardSequence.Kill(true);
        m_rewardSequence = {};
    }

    // --- ParticleTextView ---

    void ParticleTextView::RegisterTemplate()
    {
        Platform::Resources::RegisterTemplate(ParticleIdentifiers::k_textReward, [](Platform::GameObject& root) {
            root.AddComponent<Platform::UI::RectTransform>()->SetSizeDelta({400, 120});
            // A dark plate under the text, so that it reads on the coins
            // flying past as on any ground.
            Platform::GameObject* plate = root.CreateChild("Plate");
            plate->AddComponent<Platform::UI::RectTransform>()->SetSizeDelta({200, 96});
            auto* backing = plate->AddComponent<Platform::UI::Image>();
            backing->SetColor(k_plateColour);
            backing->SetRaycastTarget(false);
            Platform::GameObject* text = root.CreateChild("Text");
            text->AddComponent<Platform::UI::RectTransform>()->SetSizeDelta({400, 120});
            auto* label = text->AddComponent<Platform::UI::Label>();
            label->SetFontSize(k_fontSize);
            label->SetColor(k_textColour);
            label->SetRaycastTarget(false);
            auto* view = root.AddComponent<ParticleTextView>();
            view->SetLabel(label);
            view->SetPlate(backing);
        });
    }

    void ParticleTextView::SetLabel(Platform::UI::Label* label) { m_text = label; }

    void ParticleTextView::SetPlate(Platform::UI::Image* plate) { m_plate = plate; }

    void ParticleTextView::SafeText(std::string_view text)
    {
        CoreFramework::TextExtension::SafeText(m_text.Get(), text);
        // The plate takes the width of the text, a character's breadth to spare.
        size_t characters = 0;
        // Counts characters rather than bytes: UTF-8 continuation bytes have the top bits 10 and
        // are skipped, so an accented letter of two bytes counts once.
        for (unsigned char c : text) characters += (c & 0xC0) != 0x80 ? 1 : 0;
        // Each character is taken as 0.6 of the font size, 38.4, with one more to spare: "+50"
        // gives 4 x 38.4 = 153.6. From ten characters on the width stays at 400, the width of the
        // label.
        if (Platform::UI::Image* plate = m_plate.Get())
            plate->GetRectTransform()->SetSizeDelta({std::min(400.0f, k_fontSize * 0.6f * static_cast<float>(characters + 1)), k_fontSize * 1.5f});
    }

    const std::string& ParticleTextView::Text() const
    {
        // Static, because the function returns a reference that has to outlive the call.
        static const std::string k_none;
        Platform::UI::Label* label = m_text.Get();
        return label ? label->GetText() : k_none;
    }

    void ParticleTextView::Start()
    {
        // The float: up and fading, then gone.
        Platform::Handle<Platform::GameObject> owner(&GetGameObject());
        // The handles are copied here, so a label or plate set later would float but not fade.
        Platform::Handle<Platform::UI::Label> label = m_text;
        Platform::Handle<Platform::UI::Image> plate = m_plate;
        Platform::Sequence sequence = Platform::Tweens::CreateSequence();
        sequence.Insert(0, MoveBy(owner, {0, k_floatHeight, 0}, k_floatTime, Platform::Ease::OutQuad));
        sequence.Insert(k_floatTime / 2, Platform::Tweens::FromTo<float>(1.0f, 0.0f, k_floatTime / 2, [label, plate](float alpha) {
                                             // Keeps the product below within 0 to 255, as a float
                                             // outside that range has no defined conversion to
                                             // uint8_t.
                                             const float shown = std::clamp(alpha, 0.0f, 1.0f);
                                             if (Platform::UI::Label* text = label.Get())
                                             {
                                                 Platform::Color32 colour = text->GetColor();
                                                 colour.a = static_cast<uint8_t>(shown * 255.0f);
                                                 text->SetColor(colour);
                                             }
                                             if (Platform::UI::Image* backing = plate.Get())
                                             {
                                                 Platform::Color colour = backing->GetColor();
                                                 // Starts from the plate's own 0.67 rather than 1, so
                                                 // it does not turn darker as the fade begins; at
                                                 // half fade it is 0.335.
                                                 colour.a = shown * k_plateColour.a;
                                                 backing->SetColor(colour);
                                             }
                                         }));
        Platform::Handle<ParticleTextView> self(this);
        sequence.OnComplete([self] {
            if (ParticleTextView* view = self.Get()) view->OnAnimationDone();
        });
        m_float = sequence;
        sequence.Play();
    }

    void ParticleTextView::OnAnimationDone()
    {
        if (IsAlive()) Platform::Object::Destroy(&GetGameObject());
    }

    // Killed without completing, as OnAnimationDone has nothing left to destroy.
    void ParticleTextView::OnDestroy() { m_float.Kill(false); }
}
