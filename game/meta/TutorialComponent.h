#pragma once

#include "overlay/core/ui/GameBehaviour.h"

#include <string>

namespace DazudodarUvevoro
{
    class FirstEncounterService;
}

namespace Murro
{
    class TutorialService;

    // Shows or hides its scene object by the tutorial: once the
    // first-encounter counts are loaded it decides from the tutorial flag
    // and its two ids, and an object decided by an id then follows that
    // id's later recordings (the flag is not read again).
    //
    // Main thread only.
    class TutorialComponent : public DazudodarUvevoro::GameBehaviour
    {
    public:
        PLATFORM_TYPE(TutorialComponent, "Murro.TutorialComponent")

        // The first-encounter id whose recording shows the object.
        std::string m_showID;
        // The first-encounter id whose recording hides it.
        std::string m_hideID;
        bool m_hideIfTutorialDone = true;
        // Shown once the tutorial is over, whatever the other settings say.
        bool m_showIfTutorialDone = false;
        bool m_hideIfTutorialNotDone = false;

        void OnLoaded();
        void OnEventTriggered(const std::string& eventID);

    protected:
        void Initialise() override;
        void OnDestroy() override;

    private:
        // Shared by every component; looked up again by each that
        // initialises, so a new run's services replace the last run's.
        static TutorialService* s_tutorialService;
        static DazudodarUvevoro::FirstEncounterService* s_firstEncounterService;

        bool m_waiting = false;
        bool m_listening = false;
    };
}
