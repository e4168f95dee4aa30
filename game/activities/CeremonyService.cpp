/*
 * Turns game events such as a rescue, a birth or a release into a ceremony by filling static
 * fields on the scene directors and asking the scene service to switch. A start first records what
 * the following scene needs, then the ceremony's pictures, templates, sounds and texts, its id and
 * the scene after it. SetAnimal, SetBaby and SetBackground fill the shared tables by slot key, and
 * SetShareData adds share content where the settings allow it. Because this state is static and
 * shared, a start touches just the fields it needs and relies on the others still holding their
 * start values.
 */
#include "game/activities/CeremonyService.h"

#include "framework/core/Director.h"
#include "framework/ui/SceneService.h"
#include "framework/util/StringFormat.h"
#include "game/activities/CeremonyLocalDirector.h"
#include "game/activities/FindLocalDirector.h"
#include "game/activities/trip/RescueLocalDirector.h"
#include "game/core/DangerIdentifiers.h"
#include "game/core/GameSettingsService.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/VehicleService.h"
#include "game/world/EnclosureLocalDirector.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/SceneIdentifiers.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "platform/core/Random.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::StringFormat;
    using DazudodarUvevoro::LocalisationExtension;
    using DazudodarUvevoro::SceneIdentifiers;

    namespace
    {
        // Passes count + 1 because the upper bound is left out of the draw: with a count of 3 the
        // call is Range(1, 4), so "Rescue{0}" becomes Rescue1, Rescue2 or Rescue3. Raising a count
        // therefore needs a ceremony template of the new number.
        std::string Variant(const char* format, int count) { return StringFormat::Format(format, Platform::Random::Range(1, count + 1)); }

        // The category id doubles as the text key of the enclosure's name.
        std::string EnclosureName(const CategoryData& category) { return LocalisationExtension::LocaliseGame(category.m_id); }
    }

    void CeremonyService::OnCompleteInitialisation()
    {
        // The pointers are borrowed and any of them may be null, so each use below checks its
        // pointer and falls back to a default or does nothing.
        CoreFramework::ServiceSupplier* services = m_ownerDirector ? m_ownerDirector->GetServiceSupplier() : nullptr;
        m_sceneService = CoreFramework::FindService<CoreFramework::SceneService>(services);
        m_animalService = CoreFramework::FindService<AnimalService>(services);
        m_vehicleService = CoreFramework::FindService<VehicleService>(services);
        m_categoryService = CoreFramework::FindService<CategoryService>(services);
        m_settingsService = CoreFramework::FindService<GameSettingsService>(services);
    }

    // Drops the borrowed pointers so that a late call takes the null fallbacks instead of reaching
    // a service that may be gone.
    void CeremonyService::OnUnregister()
    {
        m_sceneService = nullptr;
        m_animalService = nullptr;
        m_vehicleService = nullptr;
        m_categoryService = nullptr;
        m_settingsService = nullptr;
    }

    // The enclosure's name goes into the body text as an argument; no title, animal or share
    // content is written, so those fields keep what they held.
    void CeremonyService::StartNewEnclosure(const CategoryData& category)
    {
        EnclosureLocalDirector::s_categoryID = category.m_id;
        SetBackground(category.m_type);
        CeremonyLocalDirector::s_bodyText = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_newEnclosure, EnclosureName(category));
        CeremonyLocalDirector::s_sceneID = SceneIdentifiers::k_enclosure;
        CeremonyLocalDirector::s_ceremonyID = category.IsUnderwater() ? k_openingUnderwater : k_opening;
        SwitchToCeremony();
    }

    // Rescue and estimate trips share one path and differ only in the scene handed over for after
    // the track board.
    void CeremonyService::StartRescueTrip(const CategoryData& category) { StartFieldTrip(category, GetRescueScene(category)); }

    void CeremonyService::StartEstimateTrip(const CategoryData& category) { StartFieldTrip(category, SceneIdentifiers::k_murro); }

    void CeremonyService::StartRescueTripImmediate(const CategoryData& category) { StartTripImmediate(category, GetRescueScene(category)); }

    void CeremonyService::StartEstimateTripImmediate(const CategoryData& category) { StartTripImmediate(category, SceneIdentifiers::k_murro); }

    // Takes an id instead of a definition, so it has to cope with an unknown animal: the scene
    // still plays, but without the "Animal" slot entries and with an empty conservation status.
    void CeremonyService::StartRescue(const CategoryData& category, const std::string& animalID)
    {
        EnclosureLocalDirector::s_categoryID = category.m_id;
        EnclosureLocalDirector::s_newAnimalID = animalID;
        std::shared_ptr<AnimalData> animal = m_animalService ? m_animalService->GetAnimalData(animalID) : nullptr;
        if (animal) SetAnimal(*animal);
        SetBackground(category.m_type);
        SetShareData(ShareKind::Rescue, animalID);
        // Without a definition the id alone decides whether the title is mythical.
        CeremonyLocalDirector::s_mythical = animal ? animal->m_mythical : AnimalData::IsMythical(animalID);
        // The animal has been granted before this call, so a count of 1 is the first of its kind
        // and 2 or more is a repeat. Moving the grant after this start would make the second
        // rescue read as new. With no animal service the rescue counts as new.
        const bool first = !m_animalService || m_animalService->GetAnimalCaptured(animalID) <= 1;
        CeremonyLocalDirector::s_bodyText = LocalisationExtension::LocaliseGame(first ? GameTextIdentifiers::k_rescueNew : GameTextIdentifiers::k_rescueRegular);
        CeremonyLocalDirector::s_nameText = GameTextIdentifiers::LocaliseAnimal(animalID);
        CeremonyLocalDirector::s_conservationStatus = animal ? animal->m_endangeredStart : std::string();
        CeremonyLocalDirector::s_sceneID = SceneIdentifiers::k_enclosure;
        CeremonyLocalDirector::s_ceremonyID = Variant(k_rescueFormat, k_rescueCount);
        SwitchToCeremony();
    }

    // Also the base of StartIncubate, so a change to this hand-over reaches hatched babies as
    // well.
    void CeremonyService::StartBirth(const CategoryData& category, const AnimalData& animal)
    {
        EnclosureLocalDirector::s_categoryID = category.m_id;
        EnclosureLocalDirector::s_newAnimalID = animal.m_id;
        // Set here alone among the starts; it marks the new animal as a baby for the enclosure
        // scene, next to the id in s_newAnimalID.
        EnclosureLocalDirector::s_newBaby = true;
        // Localised in two steps: the baby's own name first, then the sentence that takes it as an
        // argument.
        CeremonyLocalDirector::s_nameText =
            LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_babyDelivered, GameTextIdentifiers::LocaliseBaby(animal.m_id));
        // The same definition fills both slots: "Animal" gets the template under Prefabs/Animals
        // and "Baby" the one under Prefabs/Babies, so the ceremony can show parent and child
        // together.
        SetAnimal(animal);
        SetBaby(animal);
        SetBackground(category.m_type);
        SetShareData(ShareKind::Baby, animal.m_id);
        CeremonyLocalDirector::s_sceneID = SceneIdentifiers::k_enclosure;
        // The id joins birth type and variant without a separator: a type that prints as 2 with
        // variant 3 gives "Birth23". Each birth type therefore needs templates for variants 1 to
        // 3.
        CeremonyLocalDirector::s_ceremonyID = StringFormat::Format(k_birthFormat, animal.m_birthType, Platform::Random::Range(1, k_birthCount + 1));
        SwitchToCeremony();
    }

    void CeremonyService::StartIncubate(const CategoryData& category, const AnimalData& animal)
    {
        StartBirth(category, animal);
        // The switch completes on a later frame: the ceremony scene reads this id.
        CeremonyLocalDirector::s_ceremonyID = k_incubate;
    }

    void CeremonyService::StartMythical(const CategoryData& category, const AnimalData& animal)
    {
        EnclosureLocalDirector::s_categoryID = category.m_id;
        // The definition passed in is the form before the upgrade, so the id of the animal now
        // living in the enclosure has to be derived from it.
        EnclosureLocalDirector::s_newAnimalID = AnimalData::GetMythicalID(animal.m_id);
        SetBackground(category.m_type);
        SetAnimal(animal);
        // "Animal" keeps the form before the upgrade and "Animal1" gets the mythical one, so the
        // ceremony has both at hand. Swapping the keys would play the change backwards.
        CeremonyLocalDirector::s_entityPaths[k_keyAnimal1] = StringFormat::Format(k_animalFormat, AnimalData::GetMythicalID(animal.m_id));
        SetShareData(ShareKind::Special, animal.m_id);
        CeremonyLocalDirector::s_mythical = true;
        CeremonyLocalDirector::s_bodyText = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_upgradedMythical);
        CeremonyLocalDirector::s_nameText = GameTextIdentifiers::LocaliseAnimal(animal.m_id);
        CeremonyLocalDirector::s_sceneID = SceneIdentifiers::k_enclosure;
        CeremonyLocalDirector::s_ceremonyID = k_mythical;
        SwitchToCeremony();
    }

    void CeremonyService::StartRelease(const CategoryData& category, const AnimalData& animal)
    {
        EnclosureLocalDirector::s_categoryID = category.m_id;
        // The release has been counted before this call, so the number shown includes the animal
        // being released. Without the animal service it shows 0.
        const int32_t released = m_animalService ? m_animalService->GetAnimalReleased(animal.m_id) : 0;
        CeremonyLocalDirector::s_bodyText =
            LocalisationExtension::LocaliseGame(category.m_canDrill ? GameTextIdentifiers::k_releasedInfoWild : GameTextIdentifiers::k_releasedInfo,
                                              released, GameTextIdentifiers::LocaliseAnimal(animal.m_id), EnclosureName(category));
        SetShareData(ShareKind::Release, animal.m_id);
        SetBackground(category.m_type);
        SetAnimal(animal);
        // Prefers the species' current status from the service; the definition's starting status
        // stands in when the service is missing.
        const std::string status = m_animalService ? m_animalService->GetSpeciesEndangerment(animal.m_id) : animal.m_endangeredStart;
        if (status == DangerIdentifiers::k_extinct || status == DangerIdentifiers::k_extinctInWild)
        {
            // This ceremony is written with the single "Animal" slot; the numbered slots are
            // filled only in the other branch.
            CeremonyLocalDirector::s_ceremonyID = k_releaseExtinct;
        }
        else
        {
            // The four numbered slots show the regular form even when a mythical animal is
            // released, while "Animal" keeps the released animal's own id.
            const std::string path = StringFormat::Format(k_animalFormat, AnimalData::GetRegularID(animal.m_id));
            for (const char* key : {k_keyAnimal1, k_keyAnimal2, k_keyAnimal3, k_keyAnimal4}) CeremonyLocalDirector::s_entityPaths[key] = path;
            CeremonyLocalDirector::s_ceremonyID = Variant(k_releaseFormat, k_releaseCount);
        }
        CeremonyLocalDirector::s_sceneID = SceneIdentifiers::k_enclosure;
        SwitchToCeremony();
    }

    // Belongs to no enclosure, so no category, background or share content is written. It is also
    // the one start that sets music, played at twice the normal pitch value (2.0 against 1.0).
    void CeremonyService::StartZany(const AnimalData& animal)
    {
        SetAnimal(animal);
        CeremonyLocalDirector::s_mythical = true;
        CeremonyLocalDirector::s_nameText = GameTextIdentifiers::LocaliseAnimal(animal.m_id);
        CeremonyLocalDirector::s_bodyText = LocalisationExtension::LocaliseGame(GameTextIdentifiers::k_animalOfTheDay);
        CeremonyLocalDirector::s_musicID = DazudodarUvevoro::AudioIdentifiers::k_musicMenu;
        CeremonyLocalDirector::s_musicPitch = k_zanyPitch;
        CeremonyLocalDirector::s_sceneID = SceneIdentifiers::k_mainMenu;
        CeremonyLocalDirector::s_ceremonyID = Variant(k_zanyFormat, k_zanyCount);
        SwitchToCeremony();
    }

    // Assigns through the key, so a second call replaces the slot's picture, template and sound
    // together and leaves the other slots alone.
    void CeremonyService::SetAnimal(const AnimalData& animal)
    {
        CeremonyLocalDirector::s_spritePaths[k_keyAnimal] = GameUtils::GetAnimalSprite(animal.m_id);
        CeremonyLocalDirector::s_entityPaths[k_keyAnimal] = StringFormat::Format(k_animalFormat, animal.m_id);
        CeremonyLocalDirector::s_soundPaths[k_keyAnimal] = animal.m_sfxPath;
    }

    void CeremonyService::SetBaby(const AnimalData& animal)
    {
        CeremonyLocalDirector::s_spritePaths[k_keyBaby] = GameUtils::GetAnimalSprite(animal.m_id);
        CeremonyLocalDirector::s_entityPaths[k_keyBaby] = StringFormat::Format(k_babyFormat, animal.m_id);
        // The baby's sound is derived from the adult's effect id, so a definition needs no second
        // sound field.
        CeremonyLocalDirector::s_soundPaths[k_keyBaby] = DazudodarUvevoro::AudioIdentifiers::GetBabyShout(animal.m_sfxPath);
    }

    void CeremonyService::SetBackground(const std::string& type)
    {
        CeremonyLocalDirector::s_entityPaths[k_keyBackground] = StringFormat::Format(k_backgroundFormat, type);
    }

    // Fills three directors: the track board's category and next scene, the way back for both the
    // track board and the rescue activity, and the ceremony itself.
    void CeremonyService::StartFieldTrip(const CategoryData& category, const std::string& nextScene)
    {
        FindLocalDirector::s_categoryID = category.m_id;
        FindLocalDirector::s_nextSceneID = nextScene;
        // A trip started again from the track board keeps the first trip's way back.
        const std::string active = m_sceneService ? m_sceneService->GetActiveScene() : std::string();
        if (active != SceneIdentifiers::k_find)
        {
            // Only an enclosure is remembered as the way back. A trip begun from another scene, or
            // with no scene service to ask, stores an empty exit. Both directors get the same
            // value so that leaving either one leads to the same place.
            const std::string exit = active == SceneIdentifiers::k_enclosure ? SceneIdentifiers::k_enclosure : "";
            FindLocalDirector::s_exitSceneID = exit;
            RescueLocalDirector::s_exitSceneID = exit;
        }
        SetBackground(category.m_type);
        CeremonyLocalDirector::s_sceneID = SceneIdentifiers::k_find;
        // An estimate may set out before its vehicle is owned: that plays level 0.
        const int32_t level = m_vehicleService ? std::max(0, m_vehicleService->GetVehicleLevel(category.m_vehicle)) : 0;
        CeremonyLocalDirector::s_ceremonyID = StringFormat::Format(k_fieldTripFormat, category.m_vehicle, level);
        SwitchToCeremony();
    }

    // Writes no exit and no ceremony field: a retry keeps the way back stored by the trip it
    // repeats.
    void CeremonyService::StartTripImmediate(const CategoryData& category, const std::string& nextScene)
    {
        FindLocalDirector::s_categoryID = category.m_id;
        FindLocalDirector::s_nextSceneID = nextScene;
        if (m_sceneService) m_sceneService->SwitchToScene(SceneIdentifiers::k_find);
    }

    // The category service picks the activity; the tag scene is the fallback, so a rescue trip has
    // a scene to go on to even without that service.
    std::string CeremonyService::GetRescueScene(const CategoryData& category) const
    {
        return m_categoryService ? m_categoryService->GetRescueGameID(category) : std::string(SceneIdentifiers::k_tag);
    }

    void CeremonyService::SetShareData(ShareKind kind, const std::string& animalID) const
    {
        if (!m_settingsService) return;
        const std::vector<std::string>& shared = m_settingsService->ShareAnimals();
        // An animal outside the settings' list leaves before anything is written, so the ceremony
        // is handed no share content by this call.
        if (std::find(shared.begin(), shared.end(), animalID) == shared.end()) return;
        using T = GameTextIdentifiers;
        using M = DazudodarUvevoro::MetricsIdentifiers;
        struct Row
        {
            // A reference member cannot be set later, so the row has to be built in one step; the
            // lambda called on the spot lets a switch do that.
            const std::string& image;
            const char* message;
            const char* title;
            const char* description;
            const char* event;
        };
        const Row row = [&]() -> Row {
            switch (kind)
            {
            case ShareKind::Rescue:
                return {m_settingsService->ShareRescueImage(), T::k_shareRescueMessage, T::k_shareRescueTitle, T::k_shareRescueDescription,
                        M::k_eventShareRescue};
            case ShareKind::Baby:
                return {m_settingsService->ShareBabyImage(), T::k_shareBabyMessage, T::k_shareBabyTitle, T::k_shareBabyDescription, M::k_eventShareBaby};
            case ShareKind::Special:
                return {m_settingsService->ShareSpecialImage(), T::k_shareSpecialMessage, T::k_shareSpecialTitle, T::k_shareSpecialDescription,
                        M::k_eventShareSpecial};
            case ShareKind::Release:
            // Sharing a label with Release gives every value a row, so the lambda cannot end
            // without returning.
            default:
                return {m_settingsService->ShareReleaseImage(), T::k_shareReleaseMessage, T::k_shareReleaseTitle, T::k_shareReleaseDescription,
                        M::k_eventShareRelease};
            }
        }();
        DazudodarUvevoro::ShareLinkData data;
        // The animal id fills {0} in the image address from the settings. The texts below go
        // through localisation, while the metrics event is passed on as a raw key.
        data.m_imageUrl = StringFormat::Format(row.image, animalID);
        data.m_message = LocalisationExtension::LocaliseGame(row.message);
        data.m_title = LocalisationExtension::LocaliseGame(row.title);
        data.m_contentDescription = LocalisationExtension::LocaliseGame(row.description);
        data.m_metricsEvent = row.event;
        CeremonyLocalDirector::s_shareData = std::move(data);
    }

    // Does nothing without a scene service; the hand-over then stays in the statics until it is
    // overwritten or reset.
    void CeremonyService::SwitchToCeremony()
    {
        if (m_sceneService) m_sceneService->SwitchToScene(SceneIdentifiers::k_ceremony);
    }
}
