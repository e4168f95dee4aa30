/*
 * Names at compile time the strings that texts are looked up by: the categories, the keys inside
 * the "Framework" category, and the device key of the language. A category and a key go to the
 * LocalisationService, and the key is matched exactly against the texts of that category's file.
 * The string values are therefore a contract with the downloaded files, while the constant names
 * matter to the code alone. k_frameworkKeys repeats the framework keys as literals, for going
 * through them as a list.
 */
#pragma once

#include <array>
#include <string_view>

namespace DazudodarUvevoro
{
    // The framework's text keys and category names, and the device key of the language.
    struct LocalisedTextIdentifiers
    {
        // Device key-value store.
        static constexpr const char* k_languageSettings = "Language";

        // Categories.
        static constexpr const char* k_categoryAchievements = "GameAchievements";
        // The category is also the file name: LocalisedTextLoader::GetResourceID puts it into
        // "{0}{1}/{2}.json", so "Framework" with the language name "English" gives
        // "Localisation/English/Framework.json". Changing the value asks for another file.
        static constexpr const char* k_categoryFramework = "Framework";
        // One letter apart from "Game" below, yet a different category with its own file, so a key
        // has to be looked up in the one that holds it.
        static constexpr const char* k_categoryGames = "Games";
        static constexpr const char* k_categoryGame = "Game";

        // Duration patterns of TextUtils; each receives seconds {0}, minutes {1}, hours {2} and days {3}.
        static constexpr const char* k_timeFormatDays = "TimeFormatDays";
        // The argument positions go by unit and are the same for all seven patterns, so a pattern
        // picks what it shows and may put it in any order. With 2 hours and 5 minutes, "{2}h {1}m"
        // reads "2h 5m".
        static constexpr const char* k_timeFormatHours = "TimeFormatHours";
        static constexpr const char* k_timeFormatMinutes = "TimeFormatMinutes";
        static constexpr const char* k_timeFormatSeconds = "TimeFormatSeconds";
        static constexpr const char* k_timeFormatDH = "TimeFormatDH";
        static constexpr const char* k_timeFormatHM = "TimeFormatHM";
        static constexpr const char* k_timeFormatMS = "TimeFormatMS";

        // Framework texts (category "Framework").
        static constexpr const char* k_enterName = "EnterName";
        // Here and below the string must equal the key in the text files letter for letter. After
        // a change on one side only, the lookup still runs but answers the key, so the player
        // reads "TrophiesAmount" in place of a text and the log has an error.
        static constexpr const char* k_trophiesAmount = "TrophiesAmount";
        static constexpr const char* k_inviteHeader = "InviteHeader";
        static constexpr const char* k_inviteBody = "InviteBody";
        static constexpr const char* k_offlineHeader = "OfflineHeader";
        static constexpr const char* k_offlineCancel = "OfflineCancel";
        static constexpr const char* k_offlineBody = "OfflineBody";
        // A key of its own and not an addition to "OfflineBody": each lookup gives one whole text,
        // and neither stands in for the other.
        static constexpr const char* k_offlineBodyRetry = "OfflineBodyRetry";
        // The key has "FB" in capitals where the constant has "fb". Keys are compared by case, so
        // "FbDisconnected" would not be found.
        static constexpr const char* k_fbDisconnected = "FBDisconnected";
        static constexpr const char* k_fbLogin = "FBLogin";
        static constexpr const char* k_fbLogoutButton = "FBLogoutButton";
        static constexpr const char* k_fbFailed = "FBFailed";
        static constexpr const char* k_errorHeader = "ErrorHeader";
        static constexpr const char* k_errorBody = "ErrorBody";
        static constexpr const char* k_updateHeader = "UpdateHeader";
        static constexpr const char* k_updateBody = "UpdateBody";
        static constexpr const char* k_updateForcedBody = "UpdateForcedBody";
        static constexpr const char* k_updateCancel = "UpdateCancel";
        static constexpr const char* k_updateConfirm = "UpdateConfirm";
        static constexpr const char* k_retry = "Retry";
        // Texts can be patterns, whose placeholders are filled after the lookup. A missing pattern
        // answers its key, which has no braces: formatting "ConvertTextFormat" gives the same word
        // back, and the arguments are not shown.
        static constexpr const char* k_convertTextFormat = "ConvertTextFormat";
        static constexpr const char* k_trophiesUnlockedTextFormat = "TrophiesUnlockedTextFormat";
        static constexpr const char* k_inBankTextFormat = "InBankTextFormat";
        static constexpr const char* k_achievementRewardFormat = "AchievementRewardFormat";
        static constexpr const char* k_addFriendSuccessFormat = "AddFriendSuccessFormat";
        static constexpr const char* k_addFriendFailedFormat = "AddFriendFailedFormat";
        static constexpr const char* k_accountClashChooseButton = "AccountClashChooseButton";
        static constexpr const char* k_accountClashCurrent = "AccountClashCurrent";
        static constexpr const char* k_accountClashOther = "AccountClashOther";
        static constexpr const char* k_confirmButton = "ConfirmButton";
        static constexpr const char* k_cancelButton = "CancelButton";
        // The keys that start with "RemoveFriend" and those that start with "RemovedFriend" are
        // different texts; the letter d is part of the key and has to match the file.
        static constexpr const char* k_removeFriendHeader = "RemoveFriendHeader";
        static constexpr const char* k_removeFriendBodyFormat = "RemoveFriendBodyFormat";
        static constexpr const char* k_removedFriendSuccessHeader = "RemovedFriendSuccessHeader";
        static constexpr const char* k_removedFriendSuccessBodyFormat = "RemovedFriendSuccessBodyFormat";
        static constexpr const char* k_removedFriendFailHeader = "RemovedFriendFailHeader";
        static constexpr const char* k_removedFriendFailBodyFormat = "RemovedFriendFailBodyFormat";
        static constexpr const char* k_addedFriendHeader = "AddedFriendHeader";
        static constexpr const char* k_friendRequestConfirm = "FriendRequestConfirm";
        static constexpr const char* k_friendRequestCancel = "FriendRequestCancel";
        static constexpr const char* k_requestHeader = "RequestHeader";
        static constexpr const char* K_requestBodyFormat = "RequestBodyFormat";
        static constexpr const char* k_inviteDescriptionFormat = "InviteDescriptionFormat";
        static constexpr const char* k_invitedFriendSuccessHeader = "InvitedFriendSuccessHeader";
        static constexpr const char* k_invitedFriendSuccessBodyFormat = "InvitedFriendSuccessBodyFormat";
        static constexpr const char* k_invitedFriendFailHeader = "InvitedFriendFailHeader";
        static constexpr const char* k_invitedFriendFailBody = "InvitedFriendFailBody";
        static constexpr const char* k_conversionConfirmHeader = "ConversionConfirmHeader";
        static constexpr const char* k_conversionConfirmBodyFormat = "ConversionConfirmBodyFormat";
        static constexpr const char* k_conversionSuccessHeader = "ConversionSuccessHeader";
        static constexpr const char* k_conversionSuccessBodyFormat = "ConversionSuccessBodyFormat";
        static constexpr const char* k_frameworkTutorialHeader = "FrameworkTutorialHeader";
        static constexpr const char* k_changeNameFailHeader = "ChangeNameFailHeader";
        static constexpr const char* k_changeNameFailProfanityBodyFormat = "ChangeNameFailProfanityBodyFormat";
        static constexpr const char* k_changeNameSuccessHeader = "ChangeNameSuccessHeader";
        static constexpr const char* k_changeNameSuccessBodyFormat = "ChangeNameSuccessBodyFormat";
        // The string has no "Format" although the constant has, so the entry to look for in the
        // text files is "ChallengeDescription".
        static constexpr const char* k_challengeDescriptionFormat = "ChallengeDescription";
        static constexpr const char* k_leaderboardTitleTop10Player = "LeaderboardTitleTop10Player";
        static constexpr const char* k_leaderboardTitleMyPlacing = "LeaderboardTitleMyPlacing";
        static constexpr const char* k_leaderboardTitleTop10Friends = "LeaderboardTitleTop10Friends";
        static constexpr const char* k_popupConnecting = "PopupConnecting";
        // Separate from "FrameworkTutorialAP" near the end of the list. The choice between them is
        // made before the lookup, since a missing key leads to the key itself and not to the other
        // text.
        static constexpr const char* k_frameworkTutorialAPNoConversion = "FrameworkTutorialAPNoConversion";
        // Constant and key differ here: the entry in the file is "TermsOfServiceButton".
        static constexpr const char* k_tosButton = "TermsOfServiceButton";
        static constexpr const char* k_termsHeader = "TermsHeader";
        // Separate from "TermsHeader", as "TermsBodyUpdate" is from "TermsBody"; a language's file
        // has to carry all four, or a key shows up in place of the one it lacks.
        static constexpr const char* k_termsHeaderUpdate = "TermsHeaderUpdate";
        static constexpr const char* k_termsBody = "TermsBody";
        static constexpr const char* k_termsBodyUpdate = "TermsBodyUpdate";
        static constexpr const char* k_acceptTermsButton = "AcceptTermsButton";
        static constexpr const char* k_optInHeader = "OptInHeader";
        static constexpr const char* k_optInBody = "OptInBody";
        static constexpr const char* k_optInButton = "OptInButton";
        static constexpr const char* k_optOutButton = "OptOutButton";
        static constexpr const char* k_pushChallengeHeader = "PushChallengeHeader";
        static constexpr const char* k_pushChallengeBodyFormat = "PushChallengeBodyFormat";
        static constexpr const char* k_millionFormat = "MillionFormat";
        static constexpr const char* k_billionFormat = "BillionFormat";
        static constexpr const char* k_retentionTitle = "RetentionTitle";
        static constexpr const char* k_retentionBody = "RetentionBody";
        static constexpr const char* k_yearBCFormat = "YearBCFormat";
        static constexpr const char* k_tonFormat = "TonFormat";
        // Two keys, "TonFormat" and "TonsFormat", because the lookup knows nothing of amounts: the
        // caller has to pick the right one before asking for the text.
        static constexpr const char* k_tonsFormat = "TonsFormat";
        static constexpr const char* k_challengeHeader = "ChallengeHeader";
        static constexpr const char* k_challengeBodyFormat = "ChallengeBodyFormat";
        static constexpr const char* k_rewardsHeader = "RewardsHeader";
        static constexpr const char* k_rewardsBodyFormat = "RewardsBodyFormat";
        static constexpr const char* k_energyFull = "EnergyFull";
        // The texts of two templates: the achievements page's information
        // button while conversion is on, and the terms popup's agree box.
        static constexpr const char* k_frameworkTutorialAP = "FrameworkTutorialAP";
        static constexpr const char* k_termsAgreeToggle = "TermsAgreeToggle";
        // The friend code's share: its subject ({0} the game's name) and text
        // ({0} the code in groups, {1} the share link).
        static constexpr const char* k_codeShareTitle = "CodeShareTitle";
        // Last declared and last in k_frameworkKeys: 7 duration keys, 86 from EnterName to
        // EnergyFull and the final 4 make its 97 entries. The array holds its own literals, so a
        // key added or renamed here has to be changed there too, with the size raised for a new
        // one. Too many initialisers do not compile; a size larger than the list compiles and
        // leaves empty views at the end.
        static constexpr const char* k_codeShareBodyWithURL = "CodeShareBodyWithURL";

        // Every framework text key above, durations included, in the order given.
        static constexpr std::array<std::string_view, 97> k_frameworkKeys = {
            "TimeFormatDays", "TimeFormatHours", "TimeFormatMinutes", "TimeFormatSeconds", "TimeFormatDH", "TimeFormatHM",
            "TimeFormatMS", "EnterName", "TrophiesAmount", "InviteHeader", "InviteBody", "OfflineHeader", "OfflineCancel",
            "OfflineBody", "OfflineBodyRetry", "FBDisconnected", "FBLogin", "FBLogoutButton", "FBFailed", "ErrorHeader",
            "ErrorBody", "UpdateHeader", "UpdateBody", "UpdateForcedBody", "UpdateCancel", "UpdateConfirm", "Retry",
            "ConvertTextFormat", "TrophiesUnlockedTextFormat", "InBankTextFormat", "AchievementRewardFormat",
            "AddFriendSuccessFormat", "AddFriendFailedFormat", "AccountClashChooseButton", "AccountClashCurrent",
            "AccountClashOther", "ConfirmButton", "CancelButton", "RemoveFriendHeader", "RemoveFriendBodyFormat",
            "RemovedFriendSuccessHeader", "RemovedFriendSuccessBodyFormat", "RemovedFriendFailHeader",
            "RemovedFriendFailBodyFormat", "AddedFriendHeader", "FriendRequestConfirm", "FriendRequestCancel", "RequestHeader",
            "RequestBodyFormat", "InviteDescriptionFormat", "InvitedFriendSuccessHeader", "InvitedFriendSuccessBodyFormat",
            "InvitedFriendFailHeader", "InvitedFriendFailBody", "ConversionConfirmHeader", "ConversionConfirmBodyFormat",
            "ConversionSuccessHeader", "ConversionSuccessBodyFormat", "FrameworkTutorialHeader", "ChangeNameFailHeader",
            "ChangeNameFailProfanityBodyFormat", "ChangeNameSuccessHeader", "ChangeNameSuccessBodyFormat",
            "ChallengeDescription", "LeaderboardTitleTop10Player", "LeaderboardTitleMyPlacing", "LeaderboardTitleTop10Friends",
            "PopupConnecting", "FrameworkTutorialAPNoConversion", "TermsOfServiceButton", "TermsHeader", "TermsHeaderUpdate",
            "TermsBody", "TermsBodyUpdate", "AcceptTermsButton", "OptInHeader", "OptInBody", "OptInButton", "OptOutButton",
            "PushChallengeHeader", "PushChallengeBodyFormat", "MillionFormat", "BillionFormat", "RetentionTitle",
            "RetentionBody", "YearBCFormat", "TonFormat", "TonsFormat", "ChallengeHeader", "ChallengeBodyFormat",
            "RewardsHeader", "RewardsBodyFormat", "EnergyFull", "FrameworkTutorialAP", "TermsAgreeToggle", "CodeShareTitle",
            "CodeShareBodyWithURL"
        };
    };
}
