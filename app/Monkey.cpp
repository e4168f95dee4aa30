/*
 * Plays the game with random input from a seed and stops at the first fault it finds. Advance
 * carries out one play script step at a time; when a step is done it observes the scenes and
 * popups, has NextMove choose the next line, writes that line to the run file and parses it, so
 * the file holds the whole run as a script. NextMove switches between three modes: free play,
 * closing a popup that has stayed open too long, and going back to the park map. The first finding
 * is kept and makes each later Advance fail. Limits are counted either in frames, one per Advance,
 * or in moves, one per choice.
 */
#include "app/Monkey.h"

#include "framework/core/GlobalDirector.h"
#include "framework/ui/PopupService.h"
#include "framework/ui/PopupView.h"
#include "game/meta/TutorialService.h"
#include "overlay/core/LocalisationExtension.h"
#include "overlay/core/SceneIdentifiers.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <sstream>

namespace Murro
{
    namespace
    {
        // A name a play script can give back: one word or more, not ending
        // in digits after a space (those would read as the object's number).
        bool Nameable(const std::string& name)
        {
            // A '#' starts a comment in the run file, and a line break would cut the step in two.
            if (name.empty() || name.find_first_of("#\r\n") != std::string::npos) return false;
            // The casts matter because isspace is undefined for negative char values. This test
            // also ensures that the last word taken below is not empty.
            if (std::isspace(static_cast<unsigned char>(name.front())) || std::isspace(static_cast<unsigned char>(name.back()))) return false;
            // "Item2" and "Item 2b" pass, but "Item 2" does not: in a tap line its 2 would be
            // taken for the number.
            const size_t space = name.find_last_of(" \t");
            if (space == std::string::npos) return true;
            const std::string last = name.substr(space + 1);
            return !std::all_of(last.begin(), last.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        }

        // The developer build's debug panel is no part of the game a player plays.
        constexpr const char* k_debugPanel = "DebugPanel";

        // Walks up the parents. An object counts as being under itself, so a popup's root object
        // can be a target too.
        bool Under(const Platform::GameObject* object, const Platform::GameObject* root)
        {
            for (const Platform::GameObject* at = object; at; at = at->GetParent())
                if (at == root) return true;
            return false;
        }

        // Either kind of handler is enough, since some controls react to the press and others to
        // the click.
        bool Handles(Platform::GameObject& object)
        {
            return !Platform::EventSystem::HandlersOn<Platform::IPointerClickHandler>(&object).empty() ||
                   !Platform::EventSystem::HandlersOn<Platform::IPointerDownHandler>(&object).empty();
        }

        // The scenes in the order a script's object search walks them.
        std::vector<Platform::Scene*> SearchedScenes()
        {
            // The kept scene goes last. The order matters because Tappable numbers objects of the
            // same name across all scenes, and a script must arrive at the same numbers.
            std::vector<Platform::Scene*> scenes = Platform::SceneManager::LoadedScenes();
            if (Platform::Scene* kept = Platform::SceneManager::KeptScene()) scenes.push_back(kept);
            return scenes;
        }

        // Null as long as there is no global director, so callers test the result before using it.
        CoreFramework::PopupService* Popups()
        {
            return CoreFramework::GlobalDirector::HasInstance() ? CoreFramework::GlobalDirector::Service<CoreFramework::PopupService>() : nullptr;
        }
    }

    // The sink captures the shared errors and not this object, so it keeps them alive by itself.
    // They have a mutex because a message may be logged from another thread.
    Monkey::Monkey(uint32_t seed, const std::string& runFile)
        : m_seed(seed), m_random(seed), m_run(runFile, std::ios::trunc), m_errors(std::make_shared<Errors>())
    {
        m_run << "# The moves of the random player of seed " << seed << ", one a line, as a play script.\n" << std::flush;
        std::shared_ptr<Errors> errors = m_errors;
        m_sink = Platform::Log::AddSink([errors](Platform::LogLevel level, std::string_view message) {
            if (level != Platform::LogLevel::Error) return;
            std::lock_guard<std::mutex> lock(errors->mutex);
            // Only the first error is kept, as later ones are often its consequences. Advance
            // picks it up in the next frame.
            if (errors->first.empty()) errors->first = std::string(message);
        });
    }

    Monkey::~Monkey() { Platform::Log::RemoveSink(m_sink); }

    // Both ends are included and low must not exceed high, so callers that pick from a list check
    // that it is not empty. The standard leaves the distribution's algorithm open, so one seed can
    // give other moves with another standard library.
    long Monkey::Random(long low, long high) { return std::uniform_int_distribution<long>(low, high)(m_random); }

    // The first finding stands and later ones are dropped. Returns Failed so that Advance can pass
    // it straight on.
    Monkey::Status Monkey::Fail(std::string finding)
    {
        if (m_finding.empty())
        {
            m_finding = std::move(finding);
            Platform::Log::Info("Monkey: " + m_finding);
        }
        return Status::Failed;
    }

    // A quit counts as a fault because Tappable leaves out the button that confirms leaving the
    // game.
    void Monkey::OnGameQuit() { Fail("the game quit by itself (" + Describe() + ")"); }

    // To be called once per frame. It returns Running or Failed and has no end of its own, so the
    // length of a run is up to the caller.
    Monkey::Status Monkey::Advance(const PlayScript::ScreenshotTaker& screenshot)
    {
        if (!m_finding.empty()) return Status::Failed;
        ++m_frame;
        {
            // Fail logs while this lock is held. That works because it logs at Info level, for
            // which the sink returns before taking the mutex; an Error line here would lock it a
            // second time.
            std::lock_guard<std::mutex> lock(m_errors->mutex);
            if (!m_errors->first.empty()) return Fail("an [error] line: " + m_errors->first);
        }
        // Steps that take no frame (a finished wait) are followed at once, as in a script.
        for (int moves = 0; moves < 16; ++moves)
        {
            // The limit of 16 keeps steps that finish at once from holding up the frame for good.
            // When it is reached, the step parsed last starts in the next frame.
            if (m_step)
            {
                PlayScript::Status status = m_step->Advance(screenshot);
                if (status == PlayScript::Status::Running) return Status::Running;
                // The last entry of m_steps is the text of the current step, as both are set
                // together below.
                if (status == PlayScript::Status::Failed)
                    return Fail("the step '" + m_steps.back() + "' could not be carried out: " + m_step->GetFailure().message);
                m_step.reset();
            }
            // Must come before NextMove, which relies on the popup records being up to date and
            // uses the pointers in them.
            Observe();
            const std::string line = NextMove();
            // CloseMove and HomeMove return an empty line when they fail, which must not be
            // recorded as a step.
            if (!m_finding.empty()) return Status::Failed;
            m_steps.push_back(line);
            // Written and flushed before the step is carried out, so that after a crash the file
            // still ends with the step that led to it.
            m_run << line << '\n' << std::flush;
            PlayScript::Failure failure;
            // The run file's first line is its comment.
            m_step = PlayScript::Parse(line, failure, static_cast<int>(m_steps.size()) + 1);
            if (!m_step) return Fail("a move that is no step: '" + line + "': " + failure.message);
        }
        return Status::Running;
    }

    // Leaves out toasts and popups already on their way out, as neither asks for an answer. Those
    // of the priority queue come first, so the last entry belongs to the normal queue if that has
    // any.
    std::vector<CoreFramework::PopupView*> Monkey::Displayed() const
    {
        std::vector<CoreFramework::PopupView*> shown;
        if (CoreFramework::PopupService* popups = Popups())
            for (const auto& queue : {popups->PriorityQueue(), popups->NormalQueue()})
                for (CoreFramework::PopupView* popup : queue)
                    if (popup && popup->IsShown() && !popup->IsDismissing() && !popup->m_toast) shown.push_back(popup);
        return shown;
    }

    // True while some popup was first observed less than k_settleFrames ago. One first seen at
    // frame 100 counts as settled from frame 100 + k_settleFrames on.
    bool Monkey::PopupSettling() const
    {
        return std::any_of(m_popupSince.begin(), m_popupSince.end(), [this](const auto& entry) { return m_frame - entry.second.frame < k_settleFrames; });
    }

    // The map must be the active scene and the only one loaded, with no popup displayed. A scene
    // opened on top of it raises the count to 2 and so does not pass.
    bool Monkey::AtParkMap() const
    {
        Platform::Scene* active = Platform::SceneManager::GetActiveScene();
        if (!active || active->GetName() != DazudodarUvevoro::SceneIdentifiers::k_mainMenu) return false;
        if (Platform::SceneManager::LoadedScenes().size() != 1) return false;
        return Displayed().empty();
    }

    // Gives, for example, "scene A over B, popups C, waiting D", where the waiting ones are queued
    // but not yet shown. Empty parts are left out.
    std::string Monkey::Describe() const
    {
        std::string text = "scene ";
        Platform::Scene* active = Platform::SceneManager::GetActiveScene();
        text += active ? active->GetName() : std::string("none");
        std::string loaded;
        for (Platform::Scene* scene : Platform::SceneManager::LoadedScenes())
            if (scene != active) loaded += (loaded.empty() ? "" : ", ") + scene->GetName();
        if (!loaded.empty()) text += " over " + loaded;
        std::string popups;
        for (CoreFramework::PopupView* popup : Displayed()) popups += (popups.empty() ? "" : ", ") + popup->GetGameObject().GetName();
        if (!popups.empty()) text += ", popups " + popups;
        std::string waiting;
        if (CoreFramework::PopupService* service = Popups())
            for (const auto& queue : {service->PriorityQueue(), service->NormalQueue()})
                for (CoreFramework::PopupView* popup : queue)
                    if (popup && !popup->IsShown()) waiting += (waiting.empty() ? "" : ", ") + popup->GetGameObject().GetName();
        if (!waiting.empty()) text += ", waiting " + waiting;
        return text;
    }

    void Monkey::Observe()
    {
        if (Platform::Scene* active = Platform::SceneManager::GetActiveScene()) m_scenes.insert(active->GetName());
        const std::vector<CoreFramework::PopupView*> shown = Displayed();
        // Popups no longer displayed are dropped first, so that no stale pointer is used later and
        // a popup that opens again gets a new time.
        for (auto it = m_popupSince.begin(); it != m_popupSince.end();)
            it = std::find(shown.begin(), shown.end(), it->first) == shown.end() ? m_popupSince.erase(it) : std::next(it);
        // emplace leaves an existing entry alone, so a popup keeps the move and frame at which it
        // was first seen. The name is recorded only for a new entry.
        for (CoreFramework::PopupView* popup : shown)
            if (m_popupSince.emplace(popup, Seen{m_moves, m_frame}).second) m_popupsSeen.insert(popup->GetGameObject().GetName());
        // Stays true once set. Trips home start only after the map has been reached for the first
        // time, so the start-up is not taken for a fault.
        if (!m_reachedMap && AtParkMap()) m_reachedMap = true;
    }

    // Lists the objects that a tap at their centre would really reach, each with the number a
    // script needs to name it. With a root given, only objects under it are listed, but all are
    // still counted.
    std::vector<Monkey::Target> Monkey::Tappable(const Platform::GameObject* within) const
    {
        std::vector<Target> found;
        const float width = static_cast<float>(Platform::Screen::Width()), height = static_cast<float>(Platform::Screen::Height());
        // Leaving the game is the one answer never given.
        const Platform::GameObject* leave = nullptr;
        // The question about leaving is recognised by its body text in the current language, and
        // its confirm button is then barred below.
        const std::string leaveText = DazudodarUvevoro::LocalisationExtension::LocaliseGame("ExitGame");
        for (CoreFramework::PopupView* popup : Displayed())
            if (Platform::UI::Label* body = popup->BodyLabel(); body && body->GetText() == leaveText && popup->ConfirmButton())
                leave = &popup->ConfirmButton()->GetGameObject();
        std::map<std::string, long> seen;
        // Objects under the debug panel are counted (a script numbers them
        // too) but never tapped.
        std::function<void(Platform::GameObject&, bool)> visit = [&](Platform::GameObject& object, bool debug) {
            // An inactive object is skipped with all its children and takes no number.
            if (!object.IsAlive() || !object.IsActiveSelf()) return;
            // Counted before the tests below: if the second of three objects called Button cannot
            // be tapped, the third is still "tap Button 3".
            const long nth = ++seen[object.GetName()];
            // The flag is handed down to the children, so the whole tree under the panel is
            // barred.
            debug = debug || (!object.GetParent() && object.GetName() == k_debugPanel);
            if (!debug && &object != leave && (!within || Under(&object, within)) && object.IsActiveInHierarchy() && Handles(object) &&
                Nameable(object.GetName()))
            {
                const auto* selectable = object.GetComponent<Platform::UI::Selectable>();
                std::optional<Platform::Rect> rect = Platform::EventSystem::ScreenRectOf(object);
                const Platform::Vector2 centre = rect ? rect->Center() : Platform::Vector2();
                // An object without a selectable passes, but one whose selectable is not
                // interactable does not. The centre must lie on the screen, as that is the point
                // tested next.
                if ((!selectable || selectable->IsInteractable()) && rect && rect->width > 0 && rect->height > 0 && centre.x >= 0 &&
                    centre.x < width && centre.y >= 0 && centre.y < height)
                {
                    // Shows what lies at that point, so that an object covered by something else
                    // is not offered.
                    const std::vector<Platform::RaycastResult> hits = Platform::EventSystem::RaycastAll(centre);
                    bool reached = false;
                    if (!hits.empty() && hits.front().module == 0)
                    {
                        Platform::GameObject* hit = hits.front().gameObject.Get();
                        // The hit may be on another object than the one that handles it, such as a
                        // label on a button, so the handler is looked up from the hit. Press
                        // handlers come before click handlers.
                        Platform::GameObject* handler = Platform::EventSystem::GetEventHandler<Platform::IPointerDownHandler>(hit);
                        if (!handler) handler = Platform::EventSystem::GetEventHandler<Platform::IPointerClickHandler>(hit);
                        reached = handler == &object;
                    }
                    else
                    {
                        // In the world: nothing of the interface over it, and the object under the finger.
                        reached = std::any_of(hits.begin(), hits.end(), [&](const Platform::RaycastResult& r) { return r.gameObject.Get() == &object; });
                    }
                    if (reached) found.push_back({object.GetName(), nth, &object});
                }
            }
            // Children are visited whether or not their parent was a target, since a plain
            // container can hold buttons.
            for (auto& child : object.Children()) visit(*child, debug);
        };
        for (Platform::Scene* scene : SearchedScenes())
            for (auto& root : scene->RootObjects()) visit(*root, false);
        return found;
    }

    // Works in two passes: collect the names of objects that handle drags, then look up the one
    // object a drag step would take for each name.
    std::vector<Monkey::Target> Monkey::Draggable() const
    {
        std::vector<Target> found;
        // The set keeps each name once and in sorted order, so the same names give the same list
        // and a random index means the same object.
        std::set<std::string> names;
        std::function<void(Platform::GameObject&)> visit = [&](Platform::GameObject& object) {
            if (!object.IsAlive() || !object.IsActiveSelf() || (!object.GetParent() && object.GetName() == k_debugPanel)) return;
            if (object.IsActiveInHierarchy() && Nameable(object.GetName()) &&
                (!Platform::EventSystem::HandlersOn<Platform::IDragHandler>(&object).empty() ||
                 !Platform::EventSystem::HandlersOn<Platform::IBeginDragHandler>(&object).empty()))
                names.insert(object.GetName());
            for (auto& child : object.Children()) visit(*child);
        };
        for (Platform::Scene* scene : SearchedScenes())
            for (auto& root : scene->RootObjects()) visit(*root);
        // A drag step takes the object the search finds for the name.
        for (const std::string& name : names)
            if (Platform::GameObject* object = Platform::EventSystem::FindActiveObject(name))
                if (std::optional<Platform::Rect> rect = Platform::EventSystem::ScreenRectOf(*object); rect && rect->width > 0 && rect->height > 0)
                    found.push_back({name, 0, object});
        return found;
    }

    std::string Monkey::Wait(long low, long high) { return "wait " + std::to_string(Random(low, high)); }

    // Taps are counted by name, so objects that share a name share the count. Taps made while
    // closing popups or going home count as well.
    std::string Monkey::TapLine(const Target& target)
    {
        ++m_taps[target.name];
        return "tap " + target.name + " " + std::to_string(target.nth);
    }

    // Returns the next script line. The mode may change first, and the new mode then makes this
    // same move.
    std::string Monkey::NextMove()
    {
        // Every move that gives input is followed by a wait, as a player's would be.
        if (!m_steps.empty() && m_steps.back().rfind("wait", 0) != 0)
            return m_mode == Mode::Play ? Wait(4, 40) : Wait(20, 30);
        // The waits after an input return above, so they are not counted as moves.
        ++m_moves;
        if (m_mode == Mode::Play)
        {
            // A popup first seen at move 10 is still left alone at move 10 + k_staleMoves; closing
            // begins one move later.
            for (const auto& [popup, since] : m_popupSince)
                if (m_moves - since.move > k_staleMoves)
                {
                    m_mode = Mode::Close;
                    m_closing = popup;
                    m_closingName = popup->GetGameObject().GetName();
                    m_closeMoves = 0;
                    Platform::Log::Info("Monkey: closing the popup " + m_closingName + ", open for " + std::to_string(m_moves - since.move) + " moves");
                    break;
                }
            // Closing a popup goes first. A trip that falls due during another mode is not made up
            // for, but waits for the next multiple of k_homeEvery.
            if (m_mode == Mode::Play && m_reachedMap && m_moves % k_homeEvery == 0 && !AtParkMap())
            {
                m_mode = Mode::Home;
                m_homeStart = m_frame;
                m_homeBacks = 0;
                m_homeFrom = Describe();
                // Cleared so that a back press from the last trip is not taken as the cause of a
                // popup that is open now.
                m_backedPopup = nullptr;
                m_homePressedBack = false;
                Platform::Log::Info("Monkey: back to the park map from " + m_homeFrom);
            }
        }
        switch (m_mode)
        {
        case Mode::Close: return CloseMove();
        case Mode::Home: return HomeMove();
        case Mode::Play: break;
        }
        return PlayMove();
    }

    // Of 100 rolls, 0 to 7 press back, 8 to 17 drag, 18 to 21 wait for long, and the other 78 tap.
    std::string Monkey::PlayMove()
    {
        const long roll = Random(0, 99);
        if (roll < 8) return "back";
        // With nothing to drag, the roll falls through to a tap, which is why the next test needs
        // its lower bound of 18.
        if (roll < 18)
        {
            std::vector<Target> draggable = Draggable();
            if (!draggable.empty())
            {
                const Target& target = draggable[static_cast<size_t>(Random(0, static_cast<long>(draggable.size()) - 1))];
                return "drag " + target.name + " " + std::to_string(Random(-700, 700)) + " " + std::to_string(Random(-700, 700));
            }
        }
        if (roll >= 18 && roll < 22) return Wait(120, 600);
        std::vector<Target> tappable = Tappable();
        // Nothing can be tapped, for instance while a scene is loading, so a short wait gives the
        // game time.
        if (tappable.empty()) return Wait(10, 30);
        // What has been tapped less is tapped more: the player explores.
        std::vector<double> weights;
        // An object not tapped yet weighs 1, one tapped three times 0.25, so of these two the
        // first is picked in 80 of 100 cases. No weight reaches 0, so nothing is ruled out.
        for (const Target& target : tappable) weights.push_back(1.0 / (1.0 + m_taps[target.name]));
        std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
        return TapLine(tappable[pick(m_random)]);
    }

    // The popup may be gone by now, so m_closing is only compared with those displayed and not
    // followed; its name was saved for the log.
    std::string Monkey::CloseMove()
    {
        const std::vector<CoreFramework::PopupView*> shown = Displayed();
        CoreFramework::PopupView* closing = nullptr;
        for (CoreFramework::PopupView* popup : shown)
            if (popup == m_closing) closing = popup;
        if (!closing)
        {
            Platform::Log::Info("Monkey: the popup " + m_closingName + " closed after " + std::to_string(m_closeMoves) + " moves");
            m_mode = Mode::Play;
            m_closing = nullptr;
            // Plays on within the same move, as NextMove has to return a line.
            return PlayMove();
        }
        // These waits come before the counter, so they do not use up attempts.
        if (PopupSettling()) return Wait(15, 15);
        if (++m_closeMoves > k_closeAttempts)
        {
            Fail("the popup " + m_closingName + " stays open: the back key and every control on it were tried over " +
                 std::to_string(k_closeAttempts) + " moves (" + Describe() + ")");
            return {};
        }
        // The back key first and every other move; the popup's own controls between.
        if (m_closeMoves % 2 == 1) return "back";
        // Reached on even attempts: 1 and 3 press back, 2 and 4 tap a control.
        std::vector<Target> controls = Tappable(&closing->GetGameObject());
        // A popup covered by another has no control that can be reached, so whatever can be tapped
        // is used to clear the way.
        if (controls.empty()) controls = Tappable();
        if (controls.empty()) return "back";
        return TapLine(controls[static_cast<size_t>(Random(0, static_cast<long>(controls.size()) - 1))]);
    }

    // Arrival is tested before the time limit, so a trip that reaches the map late still counts as
    // done.
    std::string Monkey::HomeMove()
    {
        if (AtParkMap())
        {
            ++m_homeTrips;
            Platform::Log::Info("Monkey: back at the park map after " + std::to_string(m_homeBacks) + " back presses");
            m_mode = Mode::Play;
            return PlayMove();
        }
        // The limit is in frames, so slow scene changes use it up as well as back presses.
        if (m_frame - m_homeStart > k_homeFrames)
        {
            // The first field trip holds the player until the tutorial lets go.
            auto* tutorial = CoreFramework::GlobalDirector::HasInstance() ? CoreFramework::GlobalDirector::Service<TutorialService>() : nullptr;
            Platform::Scene* active = Platform::SceneManager::GetActiveScene();
            const std::string scene = active ? active->GetName() : std::string();
            using Scenes = DazudodarUvevoro::SceneIdentifiers;
            const bool trip = scene == Scenes::k_find || scene == Scenes::k_tag || scene == Scenes::k_protect || scene == Scenes::k_murro ||
                              scene == Scenes::k_ceremony;
            // Only in these five scenes, and with the tutorial unfinished, is being held no fault.
            // The trip is given up without being counted in m_homeTrips.
            if (trip && tutorial && !tutorial->IsTutorialComplete())
            {
                Platform::Log::Info("Monkey: the tutorial holds the player in " + Describe() + "; on with the play");
                m_mode = Mode::Play;
                return PlayMove();
            }
            Fail("the back key does not lead back to the park map: from " + m_homeFrom + " to " + Describe() + " after " +
                 std::to_string(m_homeBacks) + " back presses and " + std::to_string(k_homeFrames) + " frames");
            return {};
        }
        if (PopupSettling()) return Wait(15, 15);
        // A popup that the back key opened (the question the way out asks)
        // or left open is answered with its confirm button, else any of its controls.
        const std::vector<CoreFramework::PopupView*> shown = Displayed();
        // The last one displayed is taken for the one on top.
        CoreFramework::PopupView* top = shown.empty() ? nullptr : shown.back();
        // Opened means that the last back press found no popup and now there is one; stayed means
        // that the popup it was aimed at is still on top. If it closed A and now B is on top,
        // neither holds, and B gets a back press of its own.
        const bool opened = top && m_homePressedBack && !m_backedPopup;
        const bool stayed = top && m_homePressedBack && top == m_backedPopup;
        // Cleared so that an answer tapped below is followed by a new back press, not by a second
        // tap.
        m_homePressedBack = false;
        m_backedPopup = nullptr;
        if (opened || stayed)
        {
            // The confirm button is tapped only if Tappable lists it. For the question about
            // leaving the game it does not, so one of the other controls is chosen.
            std::vector<Target> controls = Tappable(&top->GetGameObject());
            if (Platform::UI::Button* confirm = top->ConfirmButton())
                for (const Target& target : controls)
                    if (target.object == &confirm->GetGameObject()) return TapLine(target);
            if (!controls.empty()) return TapLine(controls[static_cast<size_t>(Random(0, static_cast<long>(controls.size()) - 1))]);
        }
        // Remembers the press and the popup it was aimed at, for the next call to compare. Also
        // reached when a popup offers nothing to tap.
        m_homePressedBack = true;
        m_backedPopup = top;
        ++m_homeBacks;
        return "back";
    }

    std::string Monkey::Report(const std::string& replayCommand) const
    {
        std::ostringstream out;
        out << "murro: the random player of seed " << m_seed << " found a fault at frame " << m_frame << ": " << m_finding << "\n";
        // The comparison keeps the unsigned subtraction from wrapping when there are fewer steps
        // than the limit.
        const size_t first = m_steps.size() > k_reportedSteps ? m_steps.size() - k_reportedSteps : 0;
        out << "murro: its last " << (m_steps.size() - first) << " of " << m_steps.size() << " steps (from line " << first + 2 << " of the run's script):\n";
        for (size_t i = first; i < m_steps.size(); ++i) out << "  " << m_steps[i] << "\n";
        out << "murro: to play the run again: " << replayCommand << "\n";
        return out.str();
    }

    // The moves leave out the waits after inputs, so their number is lower than that of the steps
    // in the run file once input has been followed by a wait.
    std::string Monkey::Summary() const
    {
        std::ostringstream out;
        out << "murro: the random player of seed " << m_seed << " made " << m_moves << " moves in " << m_frame << " frames, back at the park map "
            << m_homeTrips << " times; scenes:";
        for (const std::string& scene : m_scenes) out << " " << scene;
        out << "; popups:";
        for (const std::string& popup : m_popupsSeen) out << " " << popup;
        out << "\n";
        return out.str();
    }
}
