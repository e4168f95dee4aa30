/*
 * Shows a message to the player and then applies the changes it carries to the park: unlocked
 * vehicles and enclosures, packs, bees and honey, petting animals and balances. The message is
 * checked as a whole first, and the helpers that read its values rely on that check instead of
 * testing types again. DisplayMessage checks, looks up the services and shows the text; Apply runs
 * when the information calls back, followed by the caller's callback. A message that fails the
 * check changes nothing, but its callback still runs, so the caller can go on.
 */
#include "game/meta/MessageAdminHandler.h"

#include "framework/core/GlobalDirector.h"
#include "framework/data/BankService.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "framework/util/List.h"
#include "game/core/GameProgressService.h"
#include "game/model/AnimalService.h"
#include "game/model/BeekeepingService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/GameUnlockableService.h"
#include "game/model/PackService.h"
#include "game/model/PettingService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/UserMessageIdentifiers.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <limits>
#include <map>

namespace Murro
{
    using namespace CoreFramework;
    using namespace CoreFramework::Json;
    using DazudodarUvevoro::UserMessageIdentifiers;

    namespace
    {
        // Accepts an integer held in either width as long as it fits in 32 bits: 2147483647
        // passes, 2147483648 does not, nor does anything that is not an integer.
        bool IsWholeAmount(const JsonValue& value)
        {
            const int64_t* number = value.TryLong();
            const int32_t* small = value.TryInt();
            if (small) return true;
            return number && *number >= std::numeric_limits<int32_t>::min() && *number <= std::numeric_limits<int32_t>::max();
        }

        // Only for values IsWholeAmount has accepted: the wide value is read without a test, and
        // the cast loses nothing because its range was checked there.
        int32_t Amount(const JsonValue& value)
        {
            if (const int32_t* small = value.TryInt()) return *small;
            return static_cast<int32_t>(*value.TryLong());
        }

        // One entry that is not text rejects the whole array; an empty array passes.
        bool IsTextArray(const JsonValue& value)
        {
            const JsonArray* list = value.TryArray();
            if (!list) return false;
            for (const JsonValue& entry : *list)
                if (!entry.TryString()) return false;
            return true;
        }

        // Entries are read without a test, so the value must have passed IsTextArray. A value that
        // is no array gives an empty list.
        std::vector<std::string> Texts(const JsonValue& value)
        {
            std::vector<std::string> texts;
            if (const JsonArray* list = value.TryArray())
                for (const JsonValue& entry : *list) texts.push_back(*entry.TryString());
            return texts;
        }

        // "Bees": an object whose "Bees" and "Honey", when there, are whole numbers.
        bool IsHiveObject(const JsonValue& value)
        {
            const JsonDictionary* hive = value.TryObject();
            if (!hive) return false;
            for (const char* key : {MessageAdminHandler::k_bees, MessageAdminHandler::k_honey})
                if (const JsonValue* amount = hive->Find(key); amount && !IsWholeAmount(*amount)) return false;
            return true;
        }
    }

    bool MessageAdminHandler::HasBody(const JsonDictionary& message)
    {
        const std::string* body = message.Get(UserMessageIdentifiers::k_defaultBody).TryString();
        return body && !body->empty();
    }

    // Negative amounts pass here and are raised to 0 when applied. An empty currency id rejects
    // the object, an empty object passes.
    bool MessageAdminHandler::IsCurrencyObject(const JsonValue& value)
    {
        const JsonDictionary* currencies = value.TryObject();
        if (!currencies) return false;
        for (const auto& [currencyID, amount] : *currencies)
            if (currencyID.empty() || !IsWholeAmount(amount)) return false;
        return true;
    }

    std::string MessageAdminHandler::Body(const JsonDictionary& message)
    {
        return DazudodarUvevoro::LocalisationExtension::Localise(Text(message, UserMessageIdentifiers::k_defaultBody));
    }

    // Needs a body, at least one known field, and the right shape for each known field present. A
    // body alone is not valid, and a body with good packs but a number for petting is refused
    // entirely, so a message is not applied in part.
    bool MessageAdminHandler::IsMessageValid(const JsonDictionary& message)
    {
        if (!HasBody(message)) return false;
        // Pairs a field's key with its check. A new field that Apply reads belongs in this table,
        // since Apply trusts the types it finds.
        struct Field
        {
            const char* key;
            bool (*isValid)(const JsonValue&);
        };
        const Field fields[] = {
            {UserMessageIdentifiers::k_keyCurrencies, &IsCurrencyObject}, {k_enclosures, &IsTextArray}, {k_vehicles, &IsTextArray},
            {k_bees, &IsHiveObject},                                     {k_petting, &IsTextArray},    {k_packs, &IsTextArray},
        };
        bool effect = false;
        for (const Field& field : fields)
        {
            const JsonValue* value = message.Find(field.key);
            if (!value) continue;
            if (!field.isValid(*value)) return false;
            effect = true;
        }
        return effect;
    }

    // Called before the message is shown, so Apply finds the pointers set. A missing service
    // leaves null, and the changes that need it are skipped.
    void MessageAdminHandler::LookUpServices()
    {
        m_packService = GlobalDirector::FindService<PackService>();
        m_animalService = GlobalDirector::FindService<AnimalService>();
        m_pettingService = GlobalDirector::FindService<PettingService>();
        m_categoryService = GlobalDirector::FindService<CategoryService>();
        m_beekeepingService = GlobalDirector::FindService<BeekeepingService>();
        // The progress service is looked up under its base type, so the cast gives null if another
        // kind of progress service is registered.
        m_progressService = dynamic_cast<GameProgressService*>(GlobalDirector::FindService<DazudodarUvevoro::PlayerProgressionService>());
    }

    void MessageAdminHandler::DisplayMessage(const JsonDictionary& message, Platform::Action callback)
    {
        if (!IsMessageValid(message))
        {
            callback();
            return;
        }
        LookUpServices();
        // A copy is kept for the callback, since the caller's message may be gone by the time the
        // information calls back.
        const JsonDictionary shown = message;
        ShowInformation("", Body(message), [this, shown, callback] {
            // Applied before the caller's callback, which therefore already sees the changed park.
            Apply(shown);
            callback();
        });
    }

    // Expects a message that passed IsMessageValid. Each field is independent: an absent one
    // changes nothing.
    void MessageAdminHandler::Apply(const JsonDictionary& message)
    {
        if (const JsonValue* vehicles = message.Find(k_vehicles))
            if (auto* unlocks = GlobalDirector::FindService<UnlockableService>())
                for (const std::string& id : Texts(*vehicles)) unlocks->SetUnlocked(id);
        // A list that is present but empty opens no enclosure, yet FastTrackPlayer still marks the
        // tutorial completed.
        if (const JsonValue* enclosures = message.Find(k_enclosures)) FastTrackPlayer(Texts(*enclosures));
        if (const JsonValue* packs = message.Find(k_packs); packs && m_packService)
        {
            const std::vector<std::string> names = Texts(*packs);
            // Each pack is asked for by name, so a name listed twice activates once and an unknown
            // name does nothing.
            auto listed = [&](const char* pack) { return std::find(names.begin(), names.end(), pack) != names.end(); };
            if (listed(k_packBooster)) m_packService->ActivateBoosterPack();
            if (listed(k_packMythical)) m_packService->ActivateMythicalPack();
            if (listed(k_packTiny)) m_packService->ActivateTinyPack();
        }
        if (const JsonDictionary* hive = message.Get(k_bees).TryObject(); hive && m_progressService)
        {
            BeekeepingModel& model = m_progressService->GetBeekeepingModel();
            if (const JsonValue* bees = hive->Find(k_bees))
            {
                // The amount replaces the current one and is held between 0 and the maximum: -5
                // becomes 0, and anything above k_maxBees becomes k_maxBees.
                model.m_bees = std::clamp(Amount(*bees), 0, BeekeepingService::k_maxBees);
                m_progressService->RequestSave();
            }
            if (const JsonValue* honey = hive->Find(k_honey))
            {
                model.m_honey = std::clamp(Amount(*honey), 0, BeekeepingService::k_maxHoney);
                m_progressService->RequestSave();
            }
        }
        // One animal per listed id: the one being earned, chosen first when the zoo has chosen none yet.
        if (const JsonValue* petting = message.Find(k_petting); petting && m_pettingService)
            for (size_t i = 0; i < Texts(*petting).size() && m_pettingService->ChooseNextAnimal(); ++i) m_pettingService->UnlockAnimal();
        // Balances are set, not added to: an amount of 500 leaves the player with 500, whatever
        // was there before.
        if (const JsonDictionary* currencies = message.Get(UserMessageIdentifiers::k_keyCurrencies).TryObject())
            if (auto* bank = GlobalDirector::FindService<BankService>())
                // A balance is never below 0: a negative amount empties the currency.
                for (const auto& [currencyID, amount] : *currencies) bank->SetBalance(currencyID, std::max(0, Amount(amount)));
    }

    // Works in two passes: the codes give the furthest index per vehicle, then all categories are
    // compared with it. If codes name indices 1 and 4 of one vehicle, its enclosures with an index
    // up to 4 open, including those not listed.
    void MessageAdminHandler::FastTrackPlayer(const std::vector<std::string>& codes)
    {
        if (!m_categoryService) return;
        // Per vehicle, the furthest enclosure listed: every enclosure of the vehicle up to it opens.
        std::map<std::string, int32_t> targets;
        for (const std::string& code : codes)
        {
            std::shared_ptr<CategoryData> category = m_categoryService->GetCategoryWithCode(code);
            // Unknown codes are skipped, and the others still count.
            if (!category) continue;
            auto [target, added] = targets.emplace(category->m_vehicle, category->m_index);
            // emplace leaves an existing entry as it is, so a second code for the same vehicle has
            // to raise the target itself; the order of the codes does not matter.
            if (!added) target->second = std::max(target->second, category->m_index);
        }
        for (const std::shared_ptr<CategoryData>& category : m_categoryService->GetAllCategories())
        {
            auto target = targets.find(category->m_vehicle);
            // Vehicles that no code named have no target, and their enclosures stay as they are.
            if (target != targets.end() && category->m_index <= target->second) UnlockEnclosure(*category);
        }
        if (m_progressService) m_progressService->SetTutorialCompleted();
    }

    // Opens the enclosure, marks it built, fills it with regular animals up to its population and
    // counts some releases.
    void MessageAdminHandler::UnlockEnclosure(const CategoryData& data)
    {
        m_categoryService->UnlockCategory(data.m_id);
        m_categoryService->SetCategoryBuilt(data.m_id);
        // Without regular species there is nothing to add or draw from, and the division by their
        // number below would be by 0.
        if (data.m_regulars.empty()) return;
        if (m_animalService)
        {
            // One animal at a time up to the population, the regular species
            // in turn from the first: added as one amount per species, which
            // leaves the same park for a fraction of the work.
            const int32_t missing = std::max(0, data.m_maxPopulation - m_animalService->GetAnimalCount(data.m_animals));
            const auto species = static_cast<int32_t>(data.m_regulars.size());
            // Each species gets an equal share and the first ones take the remainder: 7 missing
            // animals over 3 species give 3, 2 and 2. A full enclosure has 0 missing and gets
            // none.
            for (int32_t i = 0; i < species; ++i)
                if (const int32_t amount = missing / species + (i < missing % species ? 1 : 0); amount > 0)
                    m_animalService->AddAnimal(data.m_regulars[static_cast<size_t>(i)], amount);
        }
        if (!m_progressService) return;
        // Each draw picks a regular species at random and adds one release to it, so a species may
        // be drawn several times. A draw for a species without a record is lost, not repeated.
        for (int draw = 0; draw < k_releaseDraws; ++draw)
        {
            auto model = m_progressService->m_animals.find(List::GetRandom(data.m_regulars));
            if (model != m_progressService->m_animals.end() && model->second) ++model->second->m_released;
        }
        m_progressService->RequestSave();
    }
}
