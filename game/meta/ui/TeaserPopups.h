#pragma once

namespace Murro
{
    // The teasers' questions, registered as templates under
    // "Prefabs/Popups/" + their ids: "TeaserMythical", "TeaserTiny",
    // "TeaserBooster", "TeaserSea" and "TeaserShards" (whose body the teaser
    // service fills with the exchange). The starter pack's teaser comes with
    // the shop's popups; the low-premium question is the spending flow's.
    struct TeaserPopups
    {
        static void RegisterTemplates();
    };
}
