#pragma once

#include "platform/core/Math.h"

#include <string>

namespace Platform
{
    class GameObject;
}

namespace Murro
{
    class BottomOfferView;

    // The bottom offer strip as the screens place it: one panel holding
    // every offer (premium, the invitation, the mythical and tiny packs, a
    // food and a coins conversion) at the same spot, of which the strip
    // shows one, with the offers switched on. It picks its offer (random
    // draws) when it first wakes: under a panel that starts hidden, when
    // that panel first shows, so a screen's own draws before it keep their
    // order.
    struct BottomOfferPrefabs
    {
        static constexpr const char* k_strip = "BottomOffer";
        static constexpr const char* k_premium = "Premium";
        static constexpr const char* k_invite = "Invite";
        static constexpr const char* k_mythical = "Mythical";
        static constexpr const char* k_tiny = "Tiny";
        static constexpr const char* k_food = "Food";
        static constexpr const char* k_credits = "Credits";
        // Each offer's button.
        static constexpr const char* k_button = "OfferButton";

        static constexpr float k_height = 120;

        static BottomOfferView* Build(Platform::GameObject* parent, Platform::Vector2 position, float width);
    };
}
