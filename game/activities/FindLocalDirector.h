#pragma once

#include "overlay/core/SceneLocalDirector.h"
#include "platform/engine/Object.h"

#include <memory>
#include <string>

namespace Murro
{
    class FindSceneController;
    class FindSceneView;

    // The director of the track board ("Find"), where a field trip searches
    // the enclosure handed over in s_categoryID before it goes on to the
    // activity in s_nextSceneID ("Tag", "Protect" or "Murro"). The trip's
    // openers write the hand-over; the board keeps it, so that a restart
    // plays the same enclosure again. Once the connection is up and the
    // texts are loaded, it builds the board's controller.
    class FindLocalDirector : public DazudodarUvevoro::SceneLocalDirector
    {
    public:
        PLATFORM_TYPE(FindLocalDirector, "Murro.FindLocalDirector")

        // The enclosure of the trip; empty: the director's own m_categoryID.
        static inline std::string s_categoryID;
        // The activity after the track board; a board without one is refused.
        static inline std::string s_nextSceneID;
        // Where the trip returns; empty: "MainMenu".
        static inline std::string s_exitSceneID;
        // Today's animal of the day; empty when none.
        static inline std::string s_animalOfTheDay;

        FindLocalDirector();
        ~FindLocalDirector() override;

        static void ResetStatics();
        // Registers the board's templates and the scene "Find" (once).
        static void RegisterScene();

        void SetView(FindSceneView* view);
        FindSceneController* GetController() const { return m_controller.get(); }

        // The scene's own enclosure, for a board opened without a hand-over.
        std::string m_categoryID = "Savanna";

    protected:
        void OnDirectorDispose() override;

    private:
        void OnSceneStarted() override;

        Platform::Handle<FindSceneView> m_view;
        std::shared_ptr<FindSceneController> m_controller;
    };
}
