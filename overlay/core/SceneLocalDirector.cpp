/*
 * Holds back the start of a scene until the connection, the player's record where it is needed,
 * and the texts are there. StartInitialisedState, AfterConnection, AfterProgress and OnTextsLoaded
 * run in that order, each handing over to the next, and a service that is not found counts as
 * ready.
 */
#include "overlay/core/SceneLocalDirector.h"

#include "framework/core/GlobalDirector.h"
#include "overlay/core/ConnectionService.h"
#include "overlay/core/LocalisationService.h"
#include "overlay/core/PlayerProgressionService.h"

namespace DazudodarUvevoro
{
    using CoreFramework::GlobalDirector;

    void SceneLocalDirector::StartInitialisedState()
    {
        // The callbacks hold a handle and not this, so a connection that completes after the
        // director has gone or been disposed starts nothing.
        Platform::Handle<SceneLocalDirector> self(this);
        auto next = [self] {
            if (SceneLocalDirector* director = self.Get(); director && !director->IsDisposed()) director->AfterConnection();
        };
        if (auto* connection = GlobalDirector::FindService<ConnectionService>()) connection->CallWhenConnected(next);
        else next();
    }

    void SceneLocalDirector::AfterConnection()
    {
        auto* progress = WaitsForProgress() ? GlobalDirector::FindService<PlayerProgressionService>() : nullptr;
        if (!progress) return AfterProgress();
        Platform::Handle<SceneLocalDirector> self(this);
        progress->CallWhenConnected([self] {
            if (SceneLocalDirector* director = self.Get(); director && !director->IsDisposed()) director->AfterProgress();
        });
    }

    void SceneLocalDirector::AfterProgress()
    {
        LocalisationService* texts = GlobalDirector::FindService<LocalisationService>();
        if (!texts || texts->IsLoaded()) return OnTextsLoaded();
        // m_texts is set only while the listener is registered; OnTextsLoaded and Dispose use it
        // to know whether there is one to remove.
        m_texts = texts;
        texts->OnLanguageChanged.Add(this, &SceneLocalDirector::OnTextsLoaded);
    }

    void SceneLocalDirector::OnTextsLoaded()
    {
        if (m_texts) m_texts->OnLanguageChanged.Remove(this, &SceneLocalDirector::OnTextsLoaded);
        m_texts = nullptr;
        // Keeps OnSceneStarted to a single run should this be reached again.
        if (m_sceneStarted) return;
        m_sceneStarted = true;
        OnSceneStarted();
    }

    void SceneLocalDirector::Dispose()
    {
        if (m_texts) m_texts->OnLanguageChanged.Remove(this, &SceneLocalDirector::OnTextsLoaded);
        m_texts = nullptr;
        LocalDirector::Dispose();
    }
}
