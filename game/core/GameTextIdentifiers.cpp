/*
 * Builds player-facing strings in layers: a currency id becomes a text key, the key's text becomes
 * a name, and the name and amount go into a cost or reward sentence. Lists are made by running the
 * single-item functions and joining the results. Species functions first reduce the id to its
 * regular form, then differ in category or key suffix. Nothing is cached here, so a later call can
 * return different text once texts have arrived.
 */
#include "game/core/GameTextIdentifiers.h"

#include "framework/core/GlobalDirector.h"
#include "framework/util/StringFormat.h"
#include "framework/util/TextUtils.h"
#include "game/model/AnimalData.h"
#include "overlay/core/LocalisationService.h"

namespace Murro
{
    using CoreFramework::CurrencyItem;
    using CoreFramework::StringFormat;
    using CoreFramework::TextUtils;
    using DazudodarUvevoro::LocalisationExtension;

    namespace
    {
        // The separator depends on whether the result is still empty, not on the position, so
        // empty leading texts add no comma: "", "a" gives "a", while "a", "", "b" gives "a, , b".
        std::string Joined(const std::vector<std::string>& texts)
        {
            std::string joined;
            for (const std::string& text : texts)
            {
                if (!joined.empty()) joined += ", ";
                joined += text;
            }
            return joined;
        }

        // Shared body of the two public reward lists. With 50 "credits" and 3 "shard", withShards
        // gives two "+" entries and its absence gives one; a list of shards alone then gives an
        // empty string.
        std::string Rewards(const CoreFramework::OrderedDictionary<std::string, int32_t>& currencies, bool withShards)
        {
            std::vector<std::string> texts;
            for (const auto& [currencyID, amount] : currencies)
            {
                // Skipped before the text is built, so no stray separator is left behind.
                if (!withShards && currencyID == "shard") continue;
                texts.push_back(StringFormat::Format(GameTextIdentifiers::k_rewardFormat, GameTextIdentifiers::GetLocalisedReward(currencyID, amount)));
            }
            return Joined(texts);
        }
    }

    std::string GameTextIdentifiers::LocaliseCurrencyName(const std::string& currencyID, int32_t amount)
    {
        // The id completes the key before the lookup: "premium" with 1 asks for
        // "CurrencyNameOne_premium", with 0 or 5 for "CurrencyName_premium".
        return LocalisationExtension::LocaliseGame(StringFormat::Format(amount == 1 ? k_currencyNameOneFormat : k_currencyNameFormat, currencyID));
    }

    std::string GameTextIdentifiers::LocaliseCost(const CurrencyItem& currencyItem) { return GetLocalisedCost(currencyItem.m_currencyID, currencyItem.m_value); }

    std::string GameTextIdentifiers::GetLocalisedCost(const std::string& currencyID, int32_t amount)
    {
        if (amount <= 0) return LocalisationExtension::LocaliseGame(k_free);
        return LocalisationExtension::LocaliseGame(k_cost, LocaliseCurrencyName(currencyID, amount), TextUtils::GetFormattedCurrencyString(amount));
    }

    std::string GameTextIdentifiers::LocaliseCosts(const std::vector<CurrencyItem>& costs)
    {
        // Without this check an empty list would come out as an empty string instead of a price.
        if (costs.empty()) return LocalisationExtension::LocaliseGame(k_free);
        std::vector<std::string> texts;
        texts.reserve(costs.size());
        for (const CurrencyItem& cost : costs) texts.push_back(LocaliseCost(cost));
        return Joined(texts);
    }

    std::string GameTextIdentifiers::GetSkipFlatText(const CurrencyItem& skipCost)
    {
        // IsFree picks the key, while LocaliseCost decides on "Free" by its own test of the
        // amount.
        return LocalisationExtension::LocaliseGame(skipCost.IsFree() ? k_skipButtonFlat : k_skipButtonFlatWatch, LocaliseCost(skipCost));
    }

    std::string GameTextIdentifiers::LocaliseReward(const CurrencyItem& currencyItem) { return GetLocalisedReward(currencyItem.m_currencyID, currencyItem.m_value); }

    std::string GameTextIdentifiers::GetLocalisedReward(const std::string& currencyID, int32_t amount)
    {
        return LocalisationExtension::LocaliseGame(k_reward, LocaliseCurrencyName(currencyID, amount), TextUtils::GetFormattedCurrencyString(amount));
    }

    std::string GameTextIdentifiers::GetLocalisedRewards(const CoreFramework::OrderedDictionary<std::string, int32_t>& currencies)
    {
        return Rewards(currencies, true);
    }

    std::string GameTextIdentifiers::GetIAPLocalisedRewards(const CoreFramework::OrderedDictionary<std::string, int32_t>& currencies)
    {
        return Rewards(currencies, false);
    }

    std::string GameTextIdentifiers::LocaliseRewardAmount(const CurrencyItem& currencyItem)
    {
        // The number skips GetFormattedCurrencyString and the currency id is ignored.
        return StringFormat::Format(k_rewardFormat, currencyItem.m_value);
    }

    std::string GameTextIdentifiers::LocaliseAnimal(const std::string& animalID)
    {
        return LocalisationExtension::Localise(AnimalData::GetRegularID(animalID), std::string_view(k_categoryAnimals));
    }

    std::string GameTextIdentifiers::LocaliseAnimalLong(const std::string& animalID)
    {
        // The suffix is added after the id is reduced, so a mythical form shares its regular's
        // long text.
        return LocalisationExtension::Localise(StringFormat::Format(k_animalLongFormat, AnimalData::GetRegularID(animalID)), std::string_view(k_categoryAnimals));
    }

    std::string GameTextIdentifiers::LocaliseBaby(const std::string& animalID) { return LocalisationExtension::LocaliseGame(k_babyName, LocaliseAnimal(animalID)); }

    std::string GameTextIdentifiers::LocaliseInfo(const std::string& animalID)
    {
        return LocalisationExtension::Localise(AnimalData::GetRegularID(animalID), std::string_view(k_categoryInfos));
    }

    bool GameTextIdentifiers::HasAnimalText(const std::string& key)
    {
        auto* texts = CoreFramework::GlobalDirector::FindService<DazudodarUvevoro::LocalisationService>();
        // With no service the answer is false, which sends LocaliseUnlock to the "Game" category.
        return texts && texts->HasText(k_categoryAnimals, key);
    }
}
