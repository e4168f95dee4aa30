/*
 * Builds the bottom offer strip in code: a coloured panel with a BottomOfferView on it and six
 * overlapping offers, each a text with a button. Four offers forward their button to a handler of
 * the strip's view, while the food and credits ones carry their own conversion view, which handles
 * the press and fills in the texts. The strip is kept inactive until every field and handle is
 * set, then switched on so that the view can choose an offer. Click handlers hold handles instead
 * of raw pointers, so a press after the view has gone does nothing.
 */
#include "game/meta/ui/BottomOfferPrefabs.h"

#include "game/meta/ui/BottomOfferView.h"
#include "game/meta/ui/ConvertCurrencyByLevelView.h"
#include "game/world/ui/ScreenParts.h"
#include "overlay/core/LocalisationExtension.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace Murro
{
    using Platform::Color;
    using Platform::GameObject;
    using Platform::Vector2;

    namespace
    {
        constexpr Color k_stripColour{0.2f, 0.36f, 0.27f, 0.97f};
        constexpr Color k_buttonColour{0.3f, 0.68f, 0.35f, 1};
        constexpr Color k_packColour{0.55f, 0.35f, 0.85f, 1};
        constexpr Color k_inviteColour{0.3f, 0.5f, 0.85f, 1};

        std::string Text(const char* key) { return DazudodarUvevoro::LocalisationExtension::LocaliseGame(key); }

        // Gives null when the button has no child named "Label"; the conversion's price handle is
        // then empty and its price text is simply not written.
        Platform::UI::Label* LabelOf(Platform::UI::Button* button)
        {
            GameObject* label = button->GetGameObject().Find("Label");
            return label ? label->GetComponent<Platform::UI::Label>() : nullptr;
        }

        struct Parts
        {
            GameObject* offer = nullptr;
            Platform::UI::Label* text = nullptr;
            Platform::UI::Button* button = nullptr;
        };

        // One offer: its line of text on the left, its button on the right.
        Parts Offer(GameObject* strip, const char* name, const std::string& text, const std::string& caption, float width, Color colour)
        {
            Parts parts;
            parts.offer = &ScreenParts::Rect(strip, name, {width, BottomOfferPrefabs::k_height}, {})->GetGameObject();
            const float buttonWidth = 260;
            // With positions measured from the centre and a width of 1000, the text is 680 wide
            // around -140, from -480 to 200, and the button is 260 wide around 350, from 220 to
            // 480. That leaves 20 at both edges and 20 between the two.
            parts.text = ScreenParts::Text(parts.offer, "Text", text, {width - buttonWidth - 60, BottomOfferPrefabs::k_height - 20},
                                           {-(buttonWidth + 20) / 2, 0}, 36);
            parts.button = ScreenParts::Button(parts.offer, BottomOfferPrefabs::k_button, caption, {buttonWidth, 96},
                                               {width / 2 - buttonWidth / 2 - 20, 0}, colour, 34);
            // Offers share one spot, so each starts hidden and BottomOfferView::Show turns on the
            // chosen one.
            parts.offer->SetActive(false);
            return parts;
        }

        // A conversion: what it brings on the left, its price on the button.
        template <class View>
        View* Conversion(GameObject* strip, const char* name, float width, CoreFramework::CurrencyItem from, CoreFramework::CurrencyItem to)
        {
            // Both texts start empty because ConvertCurrencyView::Initialise writes them from the
            // currencies set below.
            Parts parts = Offer(strip, name, "", "", width, k_buttonColour);
            auto* view = parts.offer->AddComponent<View>();
            view->m_fromCurrency = std::move(from);
            view->m_toCurrency = std::move(to);
            view->m_priceText = LabelOf(parts.button);
            view->m_rewardText = parts.text;
            // Held as the base type, so one handler serves both the plain conversion and the one
            // that grows with the park.
            Platform::Handle<ConvertCurrencyView> target(view);
            parts.button->OnClick.Add([target] {
                if (ConvertCurrencyView* each = target.Get()) each->OnConvertRequested();
            });
            return view;
        }
    }

    BottomOfferView* BottomOfferPrefabs::Build(GameObject* parent, Vector2 position, float width)
    {
        Platform::UI::Image* panel = ScreenParts::Panel(parent, k_strip, {width, k_height}, position, k_stripColour);
        GameObject* strip = &panel->GetGameObject();
        // Set up before it wakes, as the scene sets its components.
        strip->SetActive(false);
        auto* view = strip->AddComponent<BottomOfferView>();
        // Must be set before the strip wakes: with it false, Initialise hides all the offers and
        // draws nothing.
        view->m_offersEnabled = true;
        Platform::Handle<BottomOfferView> target(view);
        // The reference captures are used only while Build runs; the click handler inside copies
        // the handle and the method pointer, which it needs long after.
        auto offer = [&](const char* name, const char* textKey, const char* captionKey, Color colour, void (BottomOfferView::*press)()) {
            Parts parts = Offer(strip, name, Text(textKey), Text(captionKey), width, colour);
            parts.button->OnClick.Add([target, press] {
                if (BottomOfferView* v = target.Get()) (v->*press)();
            });
            return parts.offer;
        };
        view->m_premiumOffer = offer(k_premium, "BottomPremium", "BottomShopButton", k_buttonColour, &BottomOfferView::OnPremiumTapped);
        view->m_inviteOffer = offer(k_invite, "ShopInvite", "ShopInviteButton", k_inviteColour, &BottomOfferView::OnInviteTapped);
        view->m_mythicalOffer = offer(k_mythical, "BottomMythical", "BottomShopButton", k_packColour, &BottomOfferView::OnMythicalTapped);
        view->m_tinyOffer = offer(k_tiny, "BottomTiny", "BottomShopButton", k_packColour, &BottomOfferView::OnTinyTapped);
        view->m_foodOffer = Conversion<ConvertCurrencyView>(strip, k_food, width, {"premium", 5}, {"food", 100});
        auto* credits = Conversion<ConvertCurrencyByLevelView>(strip, k_credits, width, {"premium", 5}, {"credits", 500});
        // Also has to precede the wake-up, since the raise is worked out once. With three built
        // enclosures the 5 premium buy 500 + 100 * 2 = 700 credits.
        credits->m_increasePerLevel = 100;
        view->m_creditsOffer = credits;
        strip->SetActive(true);
        return view;
    }
}
