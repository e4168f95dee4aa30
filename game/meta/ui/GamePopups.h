#pragma once

namespace Murro
{
    // The game's own popups of the online services, registered as templates
    // under "Prefabs/Popups/" + their ids: the account-clash question
    // ("GameAccountClash"), the privacy notice ("GamePrivacyNotice") and the
    // personalised-ads question ("GameOptinAd"), and the hive's new-bee,
    // save-the-bees and collection popups, and the petting animal's
    // information ("AnimalPettingInfo"); the spending flow's can't-afford,
    // conversion and time-skip popups; and the meta-game's species
    // information ("AnimalInfo"), conservation level-up ("ReleaseLevelUp"),
    // reward ("Reward"), statistics ("CategoryInfoPanel", "StatsPanel")
    // and banner purchase ("BannerPurchase") popups; the tutorial's dialogue
    // ("TutorialPopup"), its step popups (named after their steps) and quests, the
    // hint toasts ("ToastHint", "ToastHintImage") and the park map's news
    // ("TeaserWhatsNew"). Until the game's art exists most take the
    // framework's layouts.
    struct GamePopups
    {
        static void RegisterTemplates();
    };
}
