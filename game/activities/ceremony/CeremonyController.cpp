/*
 * Runs one ceremony scene as a small state machine fed by the static hand-over of the local
 * director. Entering Init builds and fills the template and starts its first clip, Idle listens
 * for taps and sound triggers, and Finish leaves the scene. In between, control bounces between
 * this controller and the item view: the controller asks for the next clip and passes two
 * callbacks, and the one that fires starts another clip, ends the ceremony or shows the skip
 * prompt and waits for a tap. Subscriptions made on entering Idle are taken back on leaving it and
 * again on disposal.
 */
#include "game/activities/ceremony/CeremonyController.h"

#include "framework/core/GlobalDirector.h"
#include "framework/remote/ResourceUtils.h"
#include "framework/ui/SceneService.h"
#include "framework/util/StringFormat.h"
#include "game/activities/CeremonyLocalDirector.h"
#include "game/activities/ceremony/CeremonyItemView.h"
#include "game/activities/ceremony/CeremonyView.h"
#include "game/core/GameUtils.h"
#include "game/meta/TutorialService.h"
#include "game/world/characters/CharacterView.h"
#include "overlay/core/AudioService.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"

namespace Murro
{
    CeremonyController::CeremonyController(CoreFramework::LocalDirector* localDirector, CeremonyView* view)
        : SceneFSMController(localDirector, view, ""), m_view(view)
    {
        // Without a running global director the service stays null, which OnEnterIdle treats as an
        // unfinished tutorial, so the share button stays hidden.
        m_tutorialService = CoreFramework::GlobalDirector::HasInstance() ? CoreFramework::GlobalDirector::Service<TutorialService>() : nullptr;
        using D = CeremonyLocalDirector;
        // The members hold their own copies, so a later write to the director's statics does not
        // alter a ceremony that is already running. The sprites themselves are shared through
        // their pointers.
        m_shareData = D::s_shareData;
        m_nextScene = D::s_sceneID;
        m_ceremonyID = D::s_ceremonyID;
        m_nameText = D::s_nameText;
        m_bodyText = D::s_bodyText;
        m_conservationStatus = D::s_conservationStatus;
        m_mythical = D::s_mythical;
        m_spritePaths = D::s_spritePaths;
        m_entityPaths = D::s_entityPaths;
        m_soundPaths = D::s_soundPaths;
        m_musicID = D::s_musicID;
        m_musicPitch = D::s_musicPitch;
        // The share button's widget shares what this ceremony celebrates.
        if (ShareView* share = view ? view->ShareView() : nullptr) share->SetShareData(m_shareData);
    }

    void CeremonyController::OnConstructed()
    {
        if (DazudodarUvevoro::AudioService* audio = m_audioService)
        {
            // An empty music id means silence: the current music fades out and the pitch is left
            // as it is. Otherwise the pitch is set before the cross-fade starts, and OnDispose
            // puts it back.
            if (m_musicID.empty())
            {
                audio->StopMusicFade();
            }
            else
            {
                audio->SetPitch(m_musicPitch);
                audio->PlayMusicFadeCross(m_musicID);
            }
        }
        // The callbacks have to be in place before the first action below, or entering Init would
        // go unnoticed and no ceremony would be built.
        m_fsm.RegisterStateCallback(k_stateInit, [this] { OnEnterInit(); }, nullptr, nullptr);
        m_fsm.RegisterStateCallback(k_stateIdle, [this] { OnEnterIdle(); }, nullptr, [this] { OnExitIdle(); });
        m_fsm.RegisterStateCallback(k_stateFinish, [this] { OnEnterFinish(); }, nullptr, nullptr);
        m_fsm.ExecuteAction(k_actionNext);
    }

    void CeremonyController::OnDispose()
    {
        // The pitch belongs to the audio service, not to this scene, so without this reset a
        // ceremony's pitch would carry over to later music.
        if (m_audioService) m_audioService->SetPitch(1.0f);
        // Disposal can come while the machine is still in Idle, where OnExitIdle has not run, so
        // both subscriptions are removed here as well.
        if (CeremonyItemView* item = m_ceremonyItem.Get()) item->OnTriggerSound.Remove(this, &CeremonyController::OnTriggerSound);
        if (CeremonyView* view = m_view.Get()) view->OnSkipRequested.Remove(this, &CeremonyController::OnSkipRequested);
        SceneFSMController::OnDispose();
    }

    void CeremonyController::OnEnterInit()
    {
        const std::string path = CoreFramework::StringFormat::Format(k_ceremonyFormat, m_ceremonyID);
        CeremonyView* view = m_view.Get();
        Platform::GameObject* holder = view && view->ObjectsHolder() ? &view->ObjectsHolder()->Owner() : nullptr;
        // The template is looked up first, so an unknown id gives a null object and takes the
        // fallback below instead of a failed load.
        Platform::GameObject* object =
            Platform::Resources::HasTemplate(path) ? CoreFramework::ResourceUtils::LoadAndInstantiate(path, holder, m_ceremonyID) : nullptr;
        CeremonyItemView* item = object ? object->GetComponent<CeremonyItemView>() : nullptr;
        if (!item)
        {
            // Nothing to play: go on at once rather than leave the player on an empty scene.
            Platform::Log::Error("No ceremony template with its view at '" + path + "'; going on to " +
                                 (m_nextScene.empty() ? std::string("the scene below") : m_nextScene));
            // An instance that lacks its item view can't be played, so it is removed before the
            // scene moves on.
            if (object) Platform::Object::Destroy(object);
            // Called directly, not through the machine, which stays in Init. The m_finished flag
            // keeps a later entry into Finish from changing the scene a second time.
            OnEnterFinish();
            return;
        }
        // Must be set before PlayNextAnimation, which reads this handle and returns without
        // playing when it is empty.
        m_ceremonyItem = item;
        FillTemplate(*item);
        PlayNextAnimation();
        m_fsm.ExecuteAction(k_actionNext);
    }

    void CeremonyController::FillTemplate(CeremonyItemView& item)
    {
        item.SetBody(m_bodyText);
        // With no status the badge keeps the state the template gave it, which is hidden for the
        // templates built in CeremonyPrefabs.
        if (!m_conservationStatus.empty()) item.SetConservationStatus(GameUtils::GetEndangeredSprite(m_conservationStatus));
        item.SetName(m_nameText);
        if (m_mythical) item.SetMythical();

        // Pictures are matched to the template by slot key. A key for which the template has no
        // holder is skipped, so one hand-over can serve templates with different slots.
        for (const auto& [key, sprite] : m_spritePaths)
        {
            auto found = item.SpriteHolders().find(key);
            Platform::GameObject* holder = found == item.SpriteHolders().end() ? nullptr : found->second.Get();
            if (!holder) continue;
            // Looks at direct children alone: an inactive child, or one without a sprite renderer,
            // keeps what it had.
            for (const auto& child : holder->Children())
                if (child->IsActiveSelf())
                    if (auto* renderer = child->GetComponent<Platform::SpriteRenderer>()) renderer->SetSprite(sprite);
        }
        for (const auto& [key, templatePath] : m_entityPaths)
        {
            auto found = item.EntityHolders().find(key);
            Platform::GameObject* holder = found == item.EntityHolders().end() ? nullptr : found->second.Get();
            if (!holder) continue;
            // Ids come from records and definitions: only packaged templates are placed.
            if (!Platform::Resources::HasTemplate(templatePath))
            {
                Platform::Log::Warning("Ceremony slot " + key + ": no template " + templatePath);
                continue;
            }
            Platform::GameObject* character = CoreFramework::ResourceUtils::LoadAndInstantiate(templatePath, holder);
            if (!character) continue;
            // The shadow is turned off just for instances with a CharacterView; other templates,
            // such as a backdrop, have none to hide and stay as loaded.
            if (auto* characterView = character->GetComponent<CharacterView>())
                if (Platform::GameObject* shadow = characterView->ShadowObject()) shadow->SetActive(false);
        }
    }

    void CeremonyController::PlayNextAnimation()
    {
        // Hiding the prompt for each new clip also resets the two-tap rule in OnSkipRequested.
        if (CeremonyView* view = m_view.Get()) view->HideSkip();
        CeremonyItemView* item = m_ceremonyItem.Get();
        if (!item) return;
        // The item view keeps these callbacks until its clip ends, which may be after this
        // controller is gone. A weak pointer neither prolongs its life nor dangles, and the
        // IsDisposed test covers a controller that is disposed but still referenced.
        std::weak_ptr<Controller> weak = weak_from_this();
        auto guarded = [weak](void (CeremonyController::*call)()) {
            return [weak, call] {
                auto self = std::static_pointer_cast<CeremonyController>(weak.lock());
                if (self && !self->IsDisposed()) (self.get()->*call)();
            };
        };
        item->PlayNextAnimation(guarded(&CeremonyController::OnAnimationDone), guarded(&CeremonyController::OnCeremonyDone));
    }

    void CeremonyController::OnAnimationDone()
    {
        // With m_autoNext the clips chain by themselves. Otherwise the prompt appears and the next
        // clip waits for a tap.
        CeremonyItemView* item = m_ceremonyItem.Get();
        if (item && item->m_autoNext) PlayNextAnimation();
        else if (CeremonyView* view = m_view.Get()) view->ShowSkip();
    }

    void CeremonyController::OnCeremonyDone()
    {
        // Same choice for the end: m_autoFinish moves on to Finish, else the prompt waits for a
        // tap, and OnSkipRequested then finds no clip left and leaves.
        CeremonyItemView* item = m_ceremonyItem.Get();
        if (item && item->m_autoFinish) m_fsm.ExecuteAction(k_actionNext);
        else if (CeremonyView* view = m_view.Get()) view->ShowSkip();
    }

    void CeremonyController::OnEnterIdle()
    {
        CeremonyView* view = m_view.Get();
        if (view) view->OnSkipRequested.Add(this, &CeremonyController::OnSkipRequested);
        if (CeremonyItemView* item = m_ceremonyItem.Get()) item->OnTriggerSound.Add(this, &CeremonyController::OnTriggerSound);
        // Sharing needs both something to share and a completed tutorial.
        const bool tutorialDone = m_tutorialService && m_tutorialService->IsTutorialComplete();
        if (view) view->ShowShare(m_shareData.has_value() && tutorialDone);
    }

    void CeremonyController::OnExitIdle()
    {
        CeremonyView* view = m_view.Get();
        if (view)
        {
            view->OnSkipRequested.Remove(this, &CeremonyController::OnSkipRequested);
            view->ShowShare(false);
        }
        if (CeremonyItemView* item = m_ceremonyItem.Get()) item->OnTriggerSound.Remove(this, &CeremonyController::OnTriggerSound);
    }

    void CeremonyController::OnSkipRequested()
    {
        CeremonyView* view = m_view.Get();
        CeremonyItemView* item = m_ceremonyItem.Get();
        if (!view) return;
        // The first tap just reveals the prompt, the second acts. Two taps during the first of two
        // clips start the second clip and hide the prompt again, so leaving early takes two more.
        if (!view->IsSkipShown())
        {
            view->ShowSkip();
            return;
        }
        if (item && item->CanPlayNextAnimation()) PlayNextAnimation();
        else m_fsm.ExecuteAction(k_actionNext);
    }

    void CeremonyController::OnTriggerSound(const std::string& soundID)
    {
        // The clip sends a slot key, which the hand-over maps to the real sound id. A key without
        // an entry makes no sound.
        auto found = m_soundPaths.find(soundID);
        if (found != m_soundPaths.end() && m_audioService) m_audioService->PlaySFX(found->second);
    }

    void CeremonyController::OnEnterFinish()
    {
        // Both the fallback in OnEnterInit and the Finish state arrive here, and the scene may be
        // changed just once.
        if (m_finished) return;
        m_finished = true;
        if (!m_sceneService) return;
        if (!m_nextScene.empty()) m_sceneService->SwitchToScene(m_nextScene);
        else m_sceneService->UnloadScene();
    }
}
