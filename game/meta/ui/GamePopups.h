#pragma once

namespace Murro
{
    // The game's own popups of the online services, registered as templates
    // under "Prefabs/Popups/" + their ids: the account-clash question
    // ("GameAccountClash"), the privacy notice ("GamePrivacyNotice") and the
    // personalised-ads question ("GameOptinAd"), and the hive's new-bee,
    // save-the-bees and collection popups, and the petting animal's
    // information ("AnimalPettingInfo"), and the spending flow's
    // can't-afford, conversion and time-skip popups. Until the game's art exists
    // they take the framework's layouts.
    struct GamePopups
    {
        static void RegisterTemplates();
    };
}
