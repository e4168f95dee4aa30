// The enclosure scene's panels and the player's requests made from them:
// the adult and baby panels, the breeding hut, the incubator, the mythical
// upgrade, the baby transfer, a returned adult, the keeper hire and the
// information popups.
#include "game/world/enclosure/EnclosureCeremonies.h"
#include "game/world/enclosure/EnclosureSceneController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/core/RoutineExtension.h"
#include "framework/ui/PopupIdentifiers.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupYesNoView.h"
#include "game/core/GameTextIdentifiers.h"
#include "game/core/GameUtils.h"
#include "game/meta/PopupAnimalQuestion.h"
#include "game/meta/PopupData.h"
#include "game/meta/StatsPanelView.h"
#include "game/meta/TutorialService.h"
#include "game/meta/ui/WatchComponent.h"
#include "game/model/AnimalData.h"
#include "game/model/AnimalService.h"
#include "game/model/BabyModel.h"
#include "game/model/BreedingModel.h"
#include "game/model/CategoryData.h"
#include "game/model/CategoryService.h"
#include "game/model/EnclosedModel.h"
#include "game/model/GameTransactionService.h"
#include "game/model/TransactionData.h"
#include "game/world/EnclosureLocalDirector.h"
#include "game/world/camera/CameraController.h"
#include "game/world/characters/AnimalController.h"
#include "game/world/characters/BabyController.h"
#include "game/world/characters/CharacterView.h"
#include "game/world/characters/EnclosedController.h"
#include "game/world/enclosure/AnimalItemController.h"
#include "game/world/enclosure/AnimalItemView.h"
#include "game/world/enclosure/BabyItemController.h"
#include "game/world/enclosure/BabyItemView.h"
#include "game/world/enclosure/BreedingHutController.h"
#include "game/world/enclosure/BreedingHutView.h"
#include "game/world/enclosure/EnclosurePanelPrefabs.h"
#include "game/world/enclosure/EnclosureSceneView.h"
#include "game/world/enclosure/EnclosureView.h"
#include "game/world/enclosure/IncubatorController.h"
#include "game/world/enclosure/IncubatorView.h"
#include "game/world/park/BuildingFactory.h"
#include "overlay/core/AudioIdentifiers.h"
#include "overlay/core/AudioService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/social/MetricsIdentifiers.h"
#include "overlay/social/MetricsService.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"

#include <algorithm>

namespace Murro
{
    using CoreFramework::GlobalDirector;
    using DazudodarUvevoro::AudioIdentifiers;
    using DazudodarUvevoro::LocalisationExtension;
    using DazudodarUvevoro::MetricsIdentifiers;
    using Texts = GameTextIdentifiers;

    namespace
    {
        // Shared by the walkers' move, the camera's focus and the timer that ends the walk.
        // Changing it for one of them alone would start the breeding before or after the pair and
        // the camera arrive.
        constexpr float k_breedWalkTime = 2.0f;
        constexpr float k_breedWalkSpeed = 2.0f;
        constexpr const char* k_eventUpgraded = "upgraded";
        constexpr const char* k_eventZookeeper = "zookeeper";
        constexpr const char* k_itemZookeeper = "zookeeper";
    }

    // --- the panels ---

    void EnclosureSceneController::CreatePanels()
    {
        // Each part is built only while its controller is still null, so a repeated call keeps
        // what exists and adds what could not be built before. A missing view or director ends the
        // call with nothing built.
        EnclosureSceneView* view = m_view.Get();
        EnclosureView* enclosure = m_enclosureView.Get();
        CoreFramework::LocalDirector* director = m_localDirector.Get();
        if (!view || !director) return;
        if (Platform::GameObject* holder = view->AnimalItemView(); holder && !m_animalItemController)
        {
            // The prefab builder fills the holder that the scene view already has, and the
            // controller drives the result. The panel starts hidden and is shown by
            // UpdateAnimalDetails when an adult is selected.
            m_animalItemController = CoreFramework::Controller::Create<AnimalItemController>(director, EnclosurePanelPrefabs::BuildAnimalPanel(*holder));
            if (AnimalItemView* panel = holder->GetComponent<AnimalItemView>()) panel->Show(false);
        }
        if (Platform::GameObject* holder = view->BabyItemView(); holder && !m_babyItemController)
        {
            m_babyItemController = CoreFramework::Controller::Create<BabyItemController>(director, EnclosurePanelPrefabs::BuildBabyPanel(*holder));
            m_babyItemController->ShowPanel(false);
        }
        // The hut stands in the enclosure while its panel belongs to the scene view, so both must
        // be there before the controller is made. It also gets the category and shares the scene's
        // camera controller.
        Platform::GameObject* hut = enclosure ? enclosure->BreedingView() : nullptr;
        Platform::GameObject* hutPanel = view->BreedingItemView();
        if (hut && hutPanel && !m_breedingController)
            m_breedingController = CoreFramework::Controller::Create<BreedingHutController>(
                director, EnclosurePanelPrefabs::BuildBreedingHut(*hut), EnclosurePanelPrefabs::BuildBreedingPanel(*hutPanel), m_categoryData,
                m_cameraController);
        // The incubator comes after the tutorial.
        if (Platform::GameObject* incubator = enclosure ? enclosure->IncubatorView() : nullptr; incubator && !m_incubatorController)
        {
            // A missing tutorial service counts as an unfinished tutorial and hides the incubator
            // object. The controller then stays null, so a later call after the tutorial can still
            // switch the object on and build it.
            auto* tutorial = GlobalDirector::FindService<TutorialService>();
            const bool shown = tutorial && tutorial->IsTutorialComplete();
            incubator->SetActive(shown);
            if (!shown) return;
            if (auto* buildings = SceneFactory<BuildingFactory>())
                m_incubatorController = buildings->CreateIncubatorBuilding(EnclosurePanelPrefabs::BuildIncubator(*incubator), m_categoryData);
        }
    }

    void EnclosureSceneController::SubscribePanels(bool subscribe)
    {
        // Handlers are removed before they are added, so subscribing twice still leaves one of
        // each and a single tap cannot run a request twice. A panel that was not built is skipped.
        if (AnimalItemController* panel = m_animalItemController.get())
        {
            panel->OnCloseRequested.Remove(this, &EnclosureSceneController::OnDetailsCloseRequested);
            panel->OnBreedRequested.Remove(this, &EnclosureSceneController::OnBreedRequested);
            panel->OnUpgradeRequested.Remove(this, &EnclosureSceneController::OnUpgradeRequested);
            panel->OnAnimalReturned.Remove(this, &EnclosureSceneController::OnAnimalReturned);
            if (subscribe)
            {
                panel->OnCloseRequested.Add(this, &EnclosureSceneController::OnDetailsCloseRequested);
                panel->OnBreedRequested.Add(this, &EnclosureSceneController::OnBreedRequested);
                panel->OnUpgradeRequested.Add(this, &EnclosureSceneController::OnUpgradeRequested);
                panel->OnAnimalReturned.Add(this, &EnclosureSceneController::OnAnimalReturned);
            }
        }
        if (BabyItemController* panel = m_babyItemController.get())
        {
            // Both panels send their close request to the same handler, so leaving the details
            // works alike for adults and babies.
            panel->OnCloseRequested.Remove(this, &EnclosureSceneController::OnDetailsCloseRequested);
            panel->OnTransferRequested.Remove(this, &EnclosureSceneController::OnTransferRequested);
            if (subscribe)
            {
                panel->OnCloseRequested.Add(this, &EnclosureSceneController::OnDetailsCloseRequested);
                panel->OnTransferRequested.Add(this, &EnclosureSceneController::OnTransferRequested);
            }
        }
        // Out of the details neither panel shows; the details show the one of the selection.
        if (subscribe) return;
        ShowAdultPanel(false);
        if (m_babyItemController) m_babyItemController->ShowPanel(false);
    }

    void EnclosureSceneController::ShowAdultPanel(bool show)
    {
        // Visibility goes through the view's component, not the panel's controller, so this works
        // with or without m_animalItemController. A missing view, holder or component makes it do
        // nothing.
        EnclosureSceneView* view = m_view.Get();
        Platform::GameObject* holder = view ? view->AnimalItemView() : nullptr;
        if (AnimalItemView* panel = holder ? holder->GetComponent<AnimalItemView>() : nullptr) panel->Show(show);
    }

    void EnclosureSceneController::CreateIncubator() {}

    void EnclosureSceneController::UpdateAnimalDetails(const std::string& animalID)
    {
        auto* animals = GlobalDirector::FindService<AnimalService>();
        // For a species that has not been created the call changes nothing: the panels and the
        // remembered id stay as they were.
        if (!animals || !animals->IsAnimalCreated(animalID)) return;
        m_animalDetail = animalID;
        // The selected character, not animalID, decides which panel opens; the id is only
        // remembered in m_animalDetail. A baby opens the baby panel, an adult the adult panel, and
        // each branch hides the other one first so that the two never overlap.
        AnimalController* selected = SelectedAnimal();
        if (auto* baby = dynamic_cast<BabyController*>(selected))
        {
            ShowAdultPanel(false);
            if (m_babyItemController)
            {
                m_babyItemController->ShowPanel(true);
                m_babyItemController->SetBaby(baby);
            }
            return;
        }
        if (m_babyItemController) m_babyItemController->ShowPanel(false);
        auto* adult = dynamic_cast<EnclosedController*>(selected);
        // With nothing selected (every adult of the species in the hut) no panel shows.
        ShowAdultPanel(adult != nullptr);
        // The panel gets its animal only when an adult is selected; with none it keeps its last
        // content but is hidden by the line above.
        if (adult && m_animalItemController) m_animalItemController->SetAnimal(adult);
    }

    void EnclosureSceneController::OnAnimalReturned()
    {
        if (AnimalController* selected = SelectedAnimal())
        {
            Forget(selected);
            selected->Dispose();
        }
        m_selectedAnimal.reset();
        // Returning the adult ends the details, and the selection is cleared before the state
        // machine is asked for Idle.
        m_fsm.ExecuteAction(k_actionIdle);
    }

    void EnclosureSceneController::Forget(AnimalController* animal)
    {
        // Characters are matched by address, and both lists are searched because the caller need
        // not know whether it has an adult or a baby. This only drops the lists' references;
        // disposing the character is left to the caller.
        std::erase_if(m_animals, [animal](const auto& adult) { return adult.get() == animal; });
        std::erase_if(m_babies, [animal](const auto& baby) { return static_cast<AnimalController*>(baby.get()) == animal; });
    }

    // --- information ---

    void EnclosureSceneController::OnInfoRequested()
    {
        if (m_audioService) m_audioService->PlaySFX(AudioIdentifiers::k_sfxButtonNeutral);
        auto* popups = GlobalDirector::FindService<CoreFramework::PopupService>();
        // The statistics are filled in only when the popup service returned a popup; otherwise the
        // request ends after the button sound.
        if (auto* stats = popups ? popups->QueuePopup<StatsPanelView>(CoreFramework::PopupIdentifiers::k_categoryStats, true) : nullptr)
            stats->InitialiseStats(*m_categoryData);
    }

    void EnclosureSceneController::OnAnimalInfoRequested(const std::string& animalID)
    {
        if (auto* animals = GlobalDirector::FindService<AnimalService>()) animals->ShowAnimalInfo(animalID);
    }

    // --- breeding ---

    void EnclosureSceneController::OnBreedRequested()
    {
        // Sends the selected adult and a random partner to the hut. The request passes only if the
        // hut is free, the hut controller allows breeding and a partner exists; until then nothing
        // in the scene has changed. The pair is handed to OnBreedingPairArrived by a timer, not by
        // the walkers themselves.
        auto* categories = GlobalDirector::FindService<CategoryService>();
        auto* selected = dynamic_cast<EnclosedController*>(SelectedAnimal());
        if (!categories || !selected || !m_breedingController) return;
        if (categories->GetBreedingInfo(m_categoryData->m_id)->IsOccupied()) return;
        if (!m_breedingController->CanBreed()) return;
        // Species are compared by their regular id, so adults whose own ids differ can still pair
        // when GetRegularID gives the same result for both.
        const std::string regular = AnimalData::GetRegularID(selected->AnimalID());
        std::vector<std::shared_ptr<EnclosedController>> partners;
        // A partner must be another adult than the selected one, not disposed, of the same regular
        // species, and have a model that is not tired.
        for (const auto& adult : m_animals)
            if (adult.get() != selected && !adult->IsDisposed() && AnimalData::GetRegularID(adult->AnimalID()) == regular && adult->GetEnclosedModel() &&
                !adult->GetEnclosedModel()->m_tired)
                partners.push_back(adult);
        if (partners.empty()) return;
        // The check for an empty list above must come first, as the draw needs at least one entry.
        // With three partners the index is 0, 1 or 2.
        std::shared_ptr<EnclosedController> partner = partners[static_cast<size_t>(Platform::Random::Range(0, static_cast<int>(partners.size())))];

        // The arrow is held back only during this call and allowed again at its end, so the change
        // to Idle below cannot bring it up. m_breeding lasts longer: it stays set until the pair
        // arrives.
        m_allowArrow = false;
        m_breeding = true;
        DeactivateAnimalArrow();
        Platform::GameObject* hut = m_enclosureView ? m_enclosureView.Get()->BreedingView() : nullptr;
        // Without a hut object the target is a default vector, and both the walkers and the camera
        // use it.
        const Platform::Vector3 target = hut ? hut->GetTransform().Position() : Platform::Vector3{};
        // The dynamic_cast at the top has already proved the type, so the static cast holds.
        // Taking shared ownership gives the timer something to refer to weakly.
        std::shared_ptr<EnclosedController> first = std::static_pointer_cast<EnclosedController>(selected->shared_from_this());
        for (EnclosedController* walker : {first.get(), partner.get()})
        {
            // The collisions are not switched on again here, since both walkers are disposed when
            // the walk ends.
            if (CharacterView* view = walker->GetCharacterView()) view->DisableAllCollisions();
            walker->SetSpeed(k_breedWalkSpeed);
            walker->MoveToTarget(target, k_breedWalkTime);
        }
        if (m_cameraController) m_cameraController->FocusOnTarget(target, k_breedWalkTime);

        // The walkers are held weakly: a scene gone meanwhile stops the timer with it.
        std::weak_ptr<EnclosureSceneController> weak = Weak();
        std::weak_ptr<EnclosedController> firstWalker = first, secondWalker = partner;
        // The ids are copied now because the timer may find a walker gone; the breeding request
        // can then still be made with both ids.
        const std::string firstID = first->AnimalID(), secondID = partner->AnimalID();
        // Only one breeding timer may be pending, so an earlier one is stopped before its handle
        // is overwritten.
        CoreFramework::RoutineExtension::Stop(m_breedRoutine);
        m_breedRoutine = GlobalDirector::WaitFor(k_breedWalkTime, [weak, firstWalker, secondWalker, firstID, secondID] {
            std::shared_ptr<EnclosureSceneController> self = weak.lock();
            if (!self || self->IsDisposed()) return;
            self->OnBreedingPairArrived(firstWalker, secondWalker, firstID, secondID);
        });
        // The details are left at once, while the pair is still walking; the timer runs
        // independently of the state.
        m_fsm.ExecuteAction(k_actionIdle);
        m_allowArrow = true;
    }

    void EnclosureSceneController::OnBreedingPairArrived(const std::weak_ptr<EnclosedController>& first, const std::weak_ptr<EnclosedController>& second,
                                                         const std::string& firstID, const std::string& secondID)
    {
        // Runs when the walk time is over. The request goes to the hut by id first, and only then
        // are the two adults taken out of the scene, each one skipped if it is already gone.
        m_breeding = false;
        if (m_breedingController) m_breedingController->RequestBreed(firstID, secondID);
        for (const auto& walker : {first, second})
            if (std::shared_ptr<EnclosedController> adult = walker.lock())
            {
                // The selection goes with the walker it names.
                if (SelectedAnimal() == adult.get()) m_selectedAnimal.reset();
                // The locked pointer keeps the adult alive after the list has let go of it, so it
                // can still be disposed on the next line.
                Forget(adult.get());
                adult->Dispose();
            }
        auto* tutorial = GlobalDirector::FindService<TutorialService>();
        if (!tutorial) return;
        std::weak_ptr<EnclosureSceneController> weak = Weak();
        // The hut's own tutorial starts only if the breeding step was really shown and the scene
        // and hut controller still exist by then.
        tutorial->ShowBreeding([weak](bool shown) {
            std::shared_ptr<EnclosureSceneController> self = weak.lock();
            if (shown && self && !self->IsDisposed() && self->m_breedingController) self->m_breedingController->StartTutorial();
        });
    }

    // --- the mythical upgrade ---

    void EnclosureSceneController::OnUpgradeRequested()
    {
        // Only asks the question; the upgrade itself happens in the confirm callback. If the
        // selection is not an adult, or its species has no data, no popup is queued.
        auto* selected = dynamic_cast<EnclosedController*>(SelectedAnimal());
        auto* popups = GlobalDirector::FindService<CoreFramework::PopupService>();
        auto* animals = GlobalDirector::FindService<AnimalService>();
        if (!selected || !popups || !animals) return;
        std::shared_ptr<AnimalData> species = animals->GetAnimalData(selected->AnimalID());
        if (!species) return;
        auto* popup = popups->QueuePopup<PopupAnimalQuestion>(CoreFramework::PopupIdentifiers::k_animalUpgrade, true);
        if (!popup) return;
        const std::string name = Texts::LocaliseAnimal(species->m_id);
        popup->SetHeaderText(LocalisationExtension::LocaliseGame(Texts::k_upgradeAnimalHeader));
        popup->SetBodyText(LocalisationExtension::LocaliseGame(Texts::k_upgradeAnimalBody, name));
        popup->SetAnimalSprite(GameUtils::GetPrintSprite(species->m_id));
        popup->SetAnimalAmount(species->m_mythicalCost);
        // The callback holds the model, species and category by shared pointer and not the scene,
        // so an answer still works after the scene has been disposed.
        std::shared_ptr<EnclosedModel> model = selected->GetEnclosedModel();
        std::shared_ptr<CategoryData> category = m_categoryData;
        popup->OnPopupConfirmed.Add([model, species, category] {
            auto* rules = GlobalDirector::FindService<AnimalService>();
            if (!rules || !model) return;
            // An adult gone meanwhile (returned, or upgraded by another answer) is not upgraded again.
            const AnimalService::EnclosedModels enclosed = rules->GetEnclosedModels(model->m_animalID);
            // The search compares shared pointers, so it looks for this very adult. Another adult
            // of the same species in the list does not count as a match.
            if (std::find(enclosed.begin(), enclosed.end(), model) == enclosed.end()) return;
            // The upgrade is made before the event is logged and the ceremony starts, so neither
            // happens for an answer turned away above.
            rules->UpgradeAnimal(model);
            if (auto* metrics = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>())
                metrics->LogEvent(k_eventUpgraded, MetricsIdentifiers::k_keyItemID, species->m_id);
            StartCeremony(&CeremonyService::StartMythical, *category, *species);
        });
    }

    // --- the baby transfer ---

    void EnclosureSceneController::OnTransferRequested(const std::shared_ptr<BabyModel>& babyModel)
    {
        // Asks before moving the baby. The confirm callback keeps the baby's model alive and
        // copies the enclosure's id, so it needs nothing from the scene.
        auto* popups = GlobalDirector::FindService<CoreFramework::PopupService>();
        if (!babyModel || !popups) return;
        auto* popup = popups->QueuePopup<CoreFramework::PopupYesNoView>(CoreFramework::PopupIdentifiers::k_gameQuestion, true);
        if (!popup) return;
        popup->SetHeaderText(LocalisationExtension::LocaliseGame(Texts::k_transferHeader));
        popup->SetBodyText(LocalisationExtension::LocaliseGame(Texts::k_transferBody, Texts::LocaliseAnimal(babyModel->m_animalID)));
        const std::string categoryID = m_categoryData->m_id;
        popup->OnPopupConfirmed.Add([babyModel, categoryID] {
            auto* animals = GlobalDirector::FindService<AnimalService>();
            auto* categories = GlobalDirector::FindService<CategoryService>();
            if (!animals || !categories) return;
            // A baby moved or released meanwhile (a second question) does not move twice.
            const AnimalService::Babies babies = animals->GetBabies(babyModel->m_animalID);
            // The baby is matched by identity, as with the upgrade: a sibling of the same species
            // does not stand in for it.
            if (std::find(babies.begin(), babies.end(), babyModel) == babies.end()) return;
            animals->TransferBaby(babyModel);
            // The hand-over id must be set before the visit, because the scene built by that visit
            // takes its new arrival from the director's fields. Set later, the transferred baby
            // would not be celebrated.
            EnclosureLocalDirector::s_newAnimalID = babyModel->m_animalID;
            categories->VisitCategory(categoryID);
        });
    }

    // --- the keeper hire ---

    void EnclosureSceneController::OnZookeeperRequested()
    {
        // Offers the keeper for the enclosure's price, or for a watched video when the popup
        // carries a watch button. Both ways check that no keeper is there yet, record the hire
        // with the category service and end in OnKeeperHired.
        if (m_audioService) m_audioService->PlaySFX(AudioIdentifiers::k_sfxButtonPositive);
        auto* spending = GlobalDirector::FindService<GameTransactionService>();
        if (!spending) return;
        // The cost is copied once, so the price on the button, the amount spent and the amount
        // logged are the same.
        const CoreFramework::CurrencyItem cost = m_categoryData->m_keeperCost;
        const std::string categoryID = m_categoryData->m_id;
        PopupData popup;
        popup.m_popupID = CoreFramework::PopupIdentifiers::k_hireKeeper;
        popup.m_header = LocalisationExtension::LocaliseGame(Texts::k_buyZookeeperHeader);
        popup.m_body = LocalisationExtension::LocaliseGame(Texts::k_buyZookeeperBody);
        popup.m_confirm = LocalisationExtension::LocaliseGame(Texts::k_buyZookeeperFull, Texts::LocaliseCost(cost));
        std::weak_ptr<EnclosureSceneController> weak = Weak();
        CoreFramework::PopupView* offer = spending->TryToSpend(popup, TransactionData(cost), [weak, cost, categoryID](bool paid) {
            if (!paid) return;
            // Paid, the keeper is hired even when the scene that asked has gone (a shop detour).
            auto* categories = GlobalDirector::FindService<CategoryService>();
            if (!categories || categories->HasZookeeper(categoryID)) return;
            categories->AddZookeeper(categoryID);
            if (auto* metrics = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>())
                metrics->LogEvent(k_eventZookeeper, categoryID, cost);
            // Only the keeper's appearance and ceremony need the scene, so this is the one step
            // that is skipped when it has gone.
            if (std::shared_ptr<EnclosureSceneController> self = weak.lock(); self && !self->IsDisposed()) self->OnKeeperHired();
        });
        // The spend may return no popup or one of another kind. The cast then gives null, no watch
        // button is looked for, and only the paid way remains.
        auto* question = dynamic_cast<CoreFramework::PopupYesNoView*>(offer);
        WatchComponent* watch = question ? question->GetGameObject().GetComponentInChildren<WatchComponent>() : nullptr;
        if (!watch) return;
        // The popup may be closed before the video ends, so the callback reaches it through a
        // handle that reads null once it is gone.
        Platform::Handle<CoreFramework::PopupYesNoView> offerHandle(question);
        watch->OnWatched.Add([weak, offerHandle, categoryID] {
            // The offer closes as declined: the video hires the keeper for a while instead.
            if (CoreFramework::PopupYesNoView* live = offerHandle.Get()) live->OnCancelButtonPressed();
            auto* categories = GlobalDirector::FindService<CategoryService>();
            // Checked again when the video has ended, since a keeper may have been hired while it
            // played.
            if (!categories || categories->HasZookeeper(categoryID)) return;
            // The temporary hire has its own call and is logged as a watched video, not as a
            // purchase with a cost.
            categories->AddZookeeperTemp(categoryID);
            if (auto* metrics = GlobalDirector::FindService<DazudodarUvevoro::MetricsService>())
                metrics->LogEvent(MetricsIdentifiers::k_eventWatchedAd, MetricsIdentifiers::k_keyItemID, k_itemZookeeper);
            if (std::shared_ptr<EnclosureSceneController> self = weak.lock(); self && !self->IsDisposed()) self->OnKeeperHired();
        });
    }

    void EnclosureSceneController::OnKeeperHired()
    {
        // The keeper is spawned before its ceremony starts, so the ceremony has a character to
        // celebrate.
        SpawnZookeeper();
        StartKeeperCeremony();
    }
}
