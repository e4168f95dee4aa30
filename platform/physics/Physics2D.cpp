/*
 * Moves bodies on request in fixed steps and finds what their box colliders hit. Transforms hold
 * the true positions; Sync copies them into Box2D, which serves for its broad phase and shape
 * tests while its solver never runs. Colliders and bodies enter one shared World when enabled.
 * Simulate turns frame time into Step calls, and a Step syncs, sweeps each body with a pending
 * move, compares contacts and trigger pairs with the last step's, and only then delivers events
 * and calls the step handlers. Queries sync first, so they see objects where they are now. Nothing
 * here locks.
 */
#include "platform/physics/Physics2D.h"

#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace Platform
{
    // Box2D keeps the bodies and their fixtures in its broad phase; the
    // queries and the sweep read it, and the exact tests are Box2D's shape
    // tests on the boxes of our own colliders.
    struct PhysicsAccess
    {
        // Lets Step read and clear the move that MovePosition stored.
        static std::optional<Vector2>& PendingMove(Rigidbody2D& body) { return body.m_pendingMove; }
    };

    namespace
    {
        // Smallest half extent of a box: a collider with a size or scale of zero still gets a box
        // 0.001 wide, since Box2D needs a polygon with an area.
        constexpr float k_minExtent = 0.0005f;

        // What Box2D holds for one registered collider, with the values last copied into it, by
        // which Sync tells what has changed.
        struct Entry
        {
            Handle<BoxCollider2D> collider;
            b2Body* body = nullptr;
            b2Fixture* fixture = nullptr;
            // What the fixture was made from; a change makes it anew.
            Vector2 halfExtents;
            // Where the body was last placed; it is moved only when the collider's centre differs
            // from this.
            Vector2 centre;
            bool trigger = false;
            uint64_t order = 0;
        };

        // A contact or trigger entry found during a step and delivered at its end. It keeps
        // handles because an earlier listener may destroy either collider before this event's turn
        // comes.
        struct PendingEvent
        {
            Handle<BoxCollider2D> hearer;
            Handle<BoxCollider2D> other;
            bool trigger = false;
            ContactPoint2D contact;
        };

        // All state of the simulation. The map `entries` and the list `order` hold the same
        // colliders and must change together, as they do in Register and Unregister. The pairs in
        // `contacts` and `triggers` are instance ids left by the last step; a pair already there
        // is not reported again.
        struct World
        {
            b2World world{b2Vec2(0, 0)};
            std::unordered_map<BoxCollider2D*, Entry> entries;
            // Registration order: queries answer in it among equals.
            std::vector<BoxCollider2D*> order;
            // In the order they were enabled, which is also the order a step moves them in, so an
            // earlier body's new place can block a later one.
            std::vector<Handle<Rigidbody2D>> bodies;
            // Touching pairs (the mover's collider, the blocker's), by the
            // axis the mover was held on: 0 for x, 1 for y.
            std::map<std::pair<uint64_t, uint64_t>, int> contacts;
            // Pairs that met at the last step, the smaller id first, so that a pair is the same
            // whichever side finds it.
            std::set<std::pair<uint64_t, uint64_t>> triggers;
            std::vector<std::pair<Handle<Component>, IPhysicsStepHandler*>> stepHandlers;
            bool layers[Physics2D::k_layerCount][Physics2D::k_layerCount];
            // Frame time in seconds that no step has used up yet.
            double owed = 0;
            uint64_t steps = 0;
            // Only grows, so a collider registered again goes behind those already there.
            uint64_t nextOrder = 0;

            World() { ResetLayers(); }

            void ResetLayers()
            {
                for (auto& row : layers)
                    for (bool& cell : row) cell = true;
            }
        };

        // The slot itself, null before the first use and after Reset. Code that only removes or
        // counts reads it directly, so that shutting down does not make a new world.
        std::unique_ptr<World>& Instance()
        {
            static std::unique_ptr<World> s_world;
            return s_world;
        }

        // Makes the world when there is none; the reference is good until Reset.
        World& W()
        {
            auto& world = Instance();
            if (!world) world = std::make_unique<World>();
            return *world;
        }

        bool ValidLayer(int layer) { return layer >= 0 && layer < Physics2D::k_layerCount; }

        // The box in world space from the object's position and scale; rotation plays no part. A
        // negative scale mirrors the offset but not the size: at x 10 with scale -1.5, size 2 and
        // offset 1 the half extent is 1.5 and the centre 10 - 1.5 = 8.5.
        Vector2 WorldCentreOf(const BoxCollider2D& collider, Vector2& halfExtents)
        {
            const Transform& transform = collider.GetGameObject().GetTransform();
            Vector3 scale = transform.LossyScale();
            Vector3 position = transform.Position();
            Vector2 offset = collider.Offset();
            Vector2 size = collider.Size();
            halfExtents = {std::max(std::fabs(size.x * scale.x) / 2, k_minExtent), std::max(std::fabs(size.y * scale.y) / 2, k_minExtent)};
            return {position.x + offset.x * scale.x, position.y + offset.y * scale.y};
        }

        Rect BoxOf(Vector2 centre, Vector2 half) { return Rect(centre.x - half.x, centre.y - half.y, 2 * half.x, 2 * half.y); }

        // The body and fixture of a collider follow its object and settings.
        void Sync(World& w, Entry& entry)
        {
            BoxCollider2D* collider = entry.collider.Get();
            if (!collider) return;
            Vector2 half;
            Vector2 centre = WorldCentreOf(*collider, half);
            if (!entry.body)
            {
                b2BodyDef definition;
                // The type is chosen only here, when the body is made, so a collider that gains a
                // rigid body must be registered anew to change it.
                definition.type = collider->AttachedRigidbody() ? b2_kinematicBody : b2_staticBody;
                definition.position.Set(centre.x, centre.y);
                entry.body = w.world.CreateBody(&definition);
            }
            if (!entry.fixture || half.x != entry.halfExtents.x || half.y != entry.halfExtents.y || collider->IsTrigger() != entry.trigger)
            {
                // Only the fixture is replaced; the body and its place stay.
                if (entry.fixture) entry.body->DestroyFixture(entry.fixture);
                b2PolygonShape shape;
                shape.SetAsBox(half.x, half.y);
                b2FixtureDef definition;
                definition.shape = &shape;
                definition.isSensor = collider->IsTrigger();
                // Leads Collect from the fixture back to the collider. It is a plain pointer, so
                // the collider must be unregistered, which destroys the fixture, before it goes
                // away.
                definition.userData.pointer = reinterpret_cast<uintptr_t>(collider);
                entry.fixture = entry.body->CreateFixture(&definition);
                entry.halfExtents = half;
                entry.trigger = collider->IsTrigger();
            }
            if (centre.x != entry.centre.x || centre.y != entry.centre.y)
            {
                entry.body->SetTransform(b2Vec2(centre.x, centre.y), 0);
                entry.centre = centre;
            }
        }

        // Visits each registered collider, so a step or a query calls it once at its start; during
        // the sweep Step syncs just the colliders of the body it moved.
        void SyncAll(World& w)
        {
            for (BoxCollider2D* collider : w.order)
            {
                auto it = w.entries.find(collider);
                if (it != w.entries.end()) Sync(w, it->second);
            }
        }

        // The colliders whose boxes meet the area's fat box, in registration order.
        class Collect : public b2QueryCallback
        {
        public:
            explicit Collect(World& w) : m_world(w) {}
            bool ReportFixture(b2Fixture* fixture) override
            {
                auto* collider = reinterpret_cast<BoxCollider2D*>(fixture->GetUserData().pointer);
                if (!collider) return true;
                // Each collider's order is looked up once, not at every comparison of the sort.
                if (auto it = m_world.entries.find(collider); it != m_world.entries.end()) m_found.emplace_back(it->second.order, collider);
                // True lets the query go on; false would end it at this fixture.
                return true;
            }
            std::vector<BoxCollider2D*> Take(const b2AABB& area)
            {
                // Calls ReportFixture for each fixture whose broad-phase box meets the area. Those
                // boxes are larger than the colliders, so callers must still test exactly.
                m_world.world.QueryAABB(this, area);
                std::sort(m_found.begin(), m_found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
                std::vector<BoxCollider2D*> found;
                found.reserve(m_found.size());
                // After the sort a collider reported twice stands next to itself and is kept once.
                for (const auto& entry : m_found)
                    if (found.empty() || found.back() != entry.second) found.push_back(entry.second);
                m_found.clear();
                return found;
            }

        private:
            World& m_world;
            std::vector<std::pair<uint64_t, BoxCollider2D*>> m_found;
        };

        b2AABB AreaOf(const Rect& box)
        {
            b2AABB area;
            area.lowerBound.Set(box.XMin(), box.YMin());
            area.upperBound.Set(box.XMax(), box.YMax());
            return area;
        }

        // Whether a collider takes part right now; callers test it before using what a query
        // found.
        bool Live(BoxCollider2D* collider) { return collider && collider->IsAlive() && collider->IsActiveAndEnabled(); }

        // Box2D's own overlap test of two boxes, where they are now.
        bool ShapesOverlap(const Rect& a, const Rect& b)
        {
            b2PolygonShape shapeA, shapeB;
            shapeA.SetAsBox(a.width / 2, a.height / 2);
            shapeB.SetAsBox(b.width / 2, b.height / 2);
            b2Transform at(b2Vec2(a.Center().x, a.Center().y), b2Rot(0));
            b2Transform bt(b2Vec2(b.Center().x, b.Center().y), b2Rot(0));
            // Boxes that only touch do not overlap; Box2D counts a touch.
            return a.Overlaps(b) && b2TestOverlap(&shapeA, 0, &shapeB, 0, at, bt);
        }

        // Where the mover at its tried box meets the blocker: the first point
        // of Box2D's manifold of the two boxes, else the middle of their overlap.
        Vector2 ContactPoint(const Rect& tried, const Rect& blocker)
        {
            b2PolygonShape shapeA, shapeB;
            shapeA.SetAsBox(tried.width / 2, tried.height / 2);
            shapeB.SetAsBox(blocker.width / 2, blocker.height / 2);
            b2Transform at(b2Vec2(tried.Center().x, tried.Center().y), b2Rot(0));
            b2Transform bt(b2Vec2(blocker.Center().x, blocker.Center().y), b2Rot(0));
            b2Manifold manifold;
            b2CollidePolygons(&manifold, &shapeA, at, &shapeB, bt);
            if (manifold.pointCount > 0)
            {
                b2WorldManifold world;
                world.Initialize(&manifold, at, shapeA.m_radius, bt, shapeB.m_radius);
                // A touch has up to two points and listeners are given the first. It belongs to
                // the box at the place it tried to reach, not where it was stopped.
                return {world.points[0].x, world.points[0].y};
            }
            // With x from 0 to 2 against 1 to 4 this gives 1.5. A fast move may have tried a place
            // beyond the blocker; the same sums then give the middle of the gap between the boxes.
            float x0 = std::max(tried.XMin(), blocker.XMin()), x1 = std::min(tried.XMax(), blocker.XMax());
            float y0 = std::max(tried.YMin(), blocker.YMin()), y1 = std::min(tried.YMax(), blocker.YMax());
            return {(x0 + x1) / 2, (y0 + y1) / 2};
        }

        // What stopped a move: the mover's own collider, the blocker, the mover's box at the end
        // of the full move, the blocker's box, and the distance between the two before the move.
        struct Block
        {
            BoxCollider2D* own = nullptr;
            BoxCollider2D* blocker = nullptr;
            Rect tried;
            Rect blockerBox;
            float gap = 0;
        };

        // The nearest solid collider the boxes would enter moving by `delta`
        // along one axis; colliders they already overlap do not hold them.
        std::optional<Block> FirstBlock(World& w, const std::vector<BoxCollider2D*>& own, Vector2 at, Vector2 delta, bool alongX)
        {
            std::optional<Block> first;
            for (BoxCollider2D* mine : own)
            {
                Vector2 half;
                Vector2 centre = WorldCentreOf(*mine, half);
                Vector3 objectPosition = mine->GetGameObject().GetTransform().Position();
                // Shifts the box from where the object stands to `at`. Sweep tries y after x
                // without having written the transform yet, so with the object at x 2, the
                // collider's centre at 2.5 and `at` at x 4, the box must be tested at 4.5.
                centre = centre - Vector2(objectPosition.x, objectPosition.y) + at;
                Rect start = BoxOf(centre, half);
                Rect moved = BoxOf(centre + delta, half);
                // Covers the whole way from start to end. A box from 0 to 1 moved by 5 sweeps 0 to
                // 6 and so meets a thin wall at 3, which a test of the end place alone would miss.
                Rect swept(std::min(start.XMin(), moved.XMin()), std::min(start.YMin(), moved.YMin()),
                           std::max(start.XMax(), moved.XMax()) - std::min(start.XMin(), moved.XMin()),
                           std::max(start.YMax(), moved.YMax()) - std::min(start.YMin(), moved.YMin()));
                Collect collect(w);
                for (BoxCollider2D* other : collect.Take(AreaOf(swept)))
                {
                    // Triggers never hold a body, and neither do other colliders of its own
                    // object.
                    if (!Live(other) || other->IsTrigger() || &other->GetGameObject() == &mine->GetGameObject()) continue;
                    if (!Physics2D::LayersCollide(mine->Layer(), other->Layer())) continue;
                    Rect box = other->WorldBounds();
                    // Boxes that merely touch must not count as overlapping here: a body flush
                    // against a wall would be taken for one already inside it, and the wall would
                    // let it through.
                    if (!ShapesOverlap(swept, box) || ShapesOverlap(start, box)) continue;
                    // The free distance towards the blocker on the moving axis: going right with
                    // the mover's right edge at 2 and the blocker's left edge at 5 it is 3.
                    float gap = alongX ? (delta.x > 0 ? box.XMin() - start.XMax() : start.XMin() - box.XMax())
                                       : (delta.y > 0 ? box.YMin() - start.YMax() : start.YMin() - box.YMax());
                    // On equal gaps the first one found stays, which is the body's earlier
                    // collider and then the blocker registered earlier.
                    if (!first || gap < first->gap) first = Block{mine, other, moved, box, gap};
                }
            }
            return first;
        }

        using Contacts = std::map<std::pair<uint64_t, uint64_t>, int>;

        void QueueCollision(std::vector<PendingEvent>& events, Contacts& touching, const Contacts& before, const Block& block, Vector2 normal,
                            int axis)
        {
            // The mover comes first, so A running into B and B running into A are two different
            // pairs.
            auto pair = std::make_pair(block.own->GetInstanceID(), block.blocker->GetInstanceID());
            // Recorded even when the contact is old: a pair missing from `touching` is forgotten
            // after the step and would be reported as new at the next hit.
            touching[pair] = axis;
            // A body pushed against a wall for ten steps is reported at the first of them only.
            if (before.count(pair)) return;
            Vector2 point = ContactPoint(block.tried, block.blockerBox);
            // Both sides hear of it, each with the normal that points from the other collider
            // towards itself.
            events.push_back({block.own, block.blocker, false, {point, normal}});
            events.push_back({block.blocker, block.own, false, {point, -normal}});
        }

        // A move that does not try an axis keeps what it touched on that axis.
        void KeepTouches(const World& w, const std::vector<BoxCollider2D*>& own, int axis, Contacts& touching)
        {
            // Without this, a body sliding down a wall with no sideways move would lose the
            // contact and report the same wall again at its next push.
            for (BoxCollider2D* mine : own)
                for (const auto& [pair, heldOn] : w.contacts)
                    if (pair.first == mine->GetInstanceID() && heldOn == axis) touching[pair] = axis;
        }

        // `colliders`: the body's own, as its object holds them.
        void Sweep(World& w, Rigidbody2D& body, const std::vector<BoxCollider2D*>& colliders, Vector2 target, std::vector<PendingEvent>& events,
                   Contacts& touching)
        {
            Transform& transform = body.GetGameObject().GetTransform();
            Vector3 position = transform.Position();
            std::vector<BoxCollider2D*> own;
            // Triggers and disabled colliders do not stop their body.
            for (BoxCollider2D* collider : colliders)
                if (Live(collider) && !collider->IsTrigger()) own.push_back(collider);
            Vector2 at(position.x, position.y);
            float dx = target.x - at.x;
            if (dx != 0)
            {
                // A blocked axis keeps its old coordinate for this step; the body is not moved up
                // to the blocker. A body without solid colliders goes straight to its target.
                if (auto block = own.empty() ? std::nullopt : FirstBlock(w, own, at, {dx, 0}, true))
                    QueueCollision(events, touching, w.contacts, *block, {dx > 0 ? -1.0f : 1.0f, 0}, 0);
                else at.x = target.x;
            }
            else KeepTouches(w, own, 0, touching);
            // Tried from the x just reached, so a blocked x does not stop y: from (0, 0) to (5, 5)
            // with a wall on the right the body ends at (0, 5).
            float dy = target.y - at.y;
            if (dy != 0)
            {
                if (auto block = own.empty() ? std::nullopt : FirstBlock(w, own, at, {0, dy}, false))
                    QueueCollision(events, touching, w.contacts, *block, {0, dy > 0 ? -1.0f : 1.0f}, 1);
                else at.y = target.y;
            }
            else KeepTouches(w, own, 1, touching);
            // Written once, after both axes, and only on a change; z is not part of the simulation
            // and stays.
            if (at.x != position.x || at.y != position.y) transform.SetPosition({at.x, at.y, position.z});
        }

        // Trigger entries: pairs that meet now and did not at the last step.
        void FindTriggers(World& w, std::vector<PendingEvent>& events)
        {
            std::set<std::pair<uint64_t, uint64_t>> now;
            for (BoxCollider2D* trigger : w.order)
            {
                if (!Live(trigger) || !trigger->IsTrigger()) continue;
                bool meetsAny = false;
                // A trigger whose layer collides with no layer cannot report anything, so its
                // query is spared.
                for (int layer = 0; layer < Physics2D::k_layerCount && !meetsAny; ++layer)
                    meetsAny = Physics2D::LayersCollide(trigger->Layer(), layer);
                if (!meetsAny) continue;
                Rect box = trigger->WorldBounds();
                Collect collect(w);
                for (BoxCollider2D* other : collect.Take(AreaOf(box)))
                {
                    if (other == trigger || !Live(other) || &other->GetGameObject() == &trigger->GetGameObject()) continue;
                    if (!Physics2D::LayersCollide(trigger->Layer(), other->Layer())) continue;
                    if (!ShapesOverlap(box, other->WorldBounds())) continue;
                    uint64_t a = trigger->GetInstanceID(), b = other->GetInstanceID();
                    // Ids 7 and 4 become (4, 7) from either side.
                    auto pair = std::minmax(a, b);
                    // Two triggers that meet find each other in turn; the second finding stops
                    // here, so each side gets one event.
                    if (!now.insert(pair).second) continue;
                    if (w.triggers.count(pair)) continue;
                    events.push_back({trigger, other, true, {}});
                    events.push_back({other, trigger, true, {}});
                }
            }
            // Pairs that have parted drop out here, so meeting again counts as a new entry.
            w.triggers = std::move(now);
        }

        // Keeps an exception of one listener from reaching the step: it is logged under the given
        // name and the remaining listeners still run.
        template <class F>
        void Guard(const char* what, F&& call)
        {
            try
            {
                call();
            }
            catch (const std::exception& e)
            {
                Log::Error(std::string(what) + " failed: " + e.what());
            }
            catch (...)
            {
                Log::Error(std::string(what) + " failed");
            }
        }

        void Deliver(const PendingEvent& event)
        {
            BoxCollider2D* hearer = event.hearer.Get();
            BoxCollider2D* other = event.other.Get();
            if (!hearer || !other) return;
            // The handlers are gathered before any is called, because a handler may add or remove
            // components of this very object.
            std::vector<Handle<Component>> handlers;
            for (auto& component : hearer->GetGameObject().Components())
                if (component->IsActiveAndEnabled() && dynamic_cast<ICollisionHandler2D*>(component.get()))
                    handlers.emplace_back(component.get());
            Collision2D collision{other, hearer, {event.contact}};
            for (const Handle<Component>& handle : handlers)
            {
                // Fetched again before each call, since an earlier handler may have destroyed this
                // component or the other collider.
                Component* component = handle.Get();
                auto* handler = component ? dynamic_cast<ICollisionHandler2D*>(component) : nullptr;
                BoxCollider2D* stillThere = event.other.Get();
                if (!handler || !stillThere) continue;
                if (event.trigger) Guard("OnTriggerEnter2D", [&] { handler->OnTriggerEnter2D(*stillThere); });
                else Guard("OnCollisionEnter2D", [&] { handler->OnCollisionEnter2D(collision); });
            }
        }

        // Registering twice has no effect; the first order number stays.
        void Register(BoxCollider2D* collider)
        {
            World& w = W();
            if (w.entries.count(collider)) return;
            Entry entry;
            entry.collider = collider;
            entry.order = ++w.nextOrder;
            w.entries.emplace(collider, entry);
            w.order.push_back(collider);
            // Makes the body and fixture at once, so the collider is in the broad phase before the
            // next full sync.
            Sync(w, w.entries[collider]);
        }

        // Does nothing without a world or for an unknown collider, so it may run late, after
        // Reset.
        void Unregister(BoxCollider2D* collider)
        {
            auto& instance = Instance();
            if (!instance) return;
            World& w = *instance;
            auto it = w.entries.find(collider);
            if (it == w.entries.end()) return;
            // Destroying the body takes its fixture along, and with it the pointer to the
            // collider.
            if (it->second.body) w.world.DestroyBody(it->second.body);
            w.entries.erase(it);
            w.order.erase(std::remove(w.order.begin(), w.order.end(), collider), w.order.end());
        }
    }

    // Null once the other collider is gone, so a listener that keeps the collision for later must
    // test the answer.
    GameObject* Collision2D::GetGameObject() const
    {
        BoxCollider2D* other = collider.Get();
        return other ? &other->GetGameObject() : nullptr;
    }

    // --- Rigidbody2D ---

    void Rigidbody2D::MovePosition(Vector2 position) { m_pendingMove = position; }

    Vector2 Rigidbody2D::Position() const
    {
        Vector3 position = GetGameObject().GetTransform().Position();
        return {position.x, position.y};
    }

    void Rigidbody2D::OnEnable()
    {
        World& w = W();
        w.bodies.emplace_back(this);
        // Colliders that came first were static until now.
        for (BoxCollider2D* collider : GetGameObject().GetComponents<BoxCollider2D>())
            if (collider->IsActiveAndEnabled())
            {
                // Registering anew makes Box2D bodies of the right type. It also gives these
                // colliders new order numbers, so queries now list them behind the others.
                Unregister(collider);
                Register(collider);
            }
    }

    void Rigidbody2D::OnDisable()
    {
        // A move asked for before the body was disabled must not happen when it is enabled again.
        m_pendingMove.reset();
        auto& instance = Instance();
        if (!instance) return;
        // Clears out handles of destroyed bodies on the way.
        std::erase_if(instance->bodies, [this](const Handle<Rigidbody2D>& body) { return !body || body.Get() == this; });
    }

    // --- BoxCollider2D ---

    void BoxCollider2D::SetSize(Vector2 size) { m_size = {std::fabs(size.x), std::fabs(size.y)}; }
    // Like the size and the trigger flag, the offset is only stored: WorldBounds shows it at once,
    // the Box2D fixture from the next sync on.
    void BoxCollider2D::SetOffset(Vector2 offset) { m_offset = offset; }
    void BoxCollider2D::SetTrigger(bool trigger) { m_trigger = trigger; }

    // The layer indexes the collision table and is used as a bit number in query masks, so one out
    // of range is refused and the old one kept.
    void BoxCollider2D::SetLayer(int layer)
    {
        if (!ValidLayer(layer))
        {
            Log::Error("Collision layer " + std::to_string(layer) + " is not between 0 and 31; '" + GetName() + "' keeps layer " +
                       std::to_string(m_layer));
            return;
        }
        m_layer = layer;
    }

    // Worked out from the transform at each call, so it is right even between syncs.
    Rect BoxCollider2D::WorldBounds() const
    {
        Vector2 half;
        Vector2 centre = WorldCentreOf(*this, half);
        return BoxOf(centre, half);
    }

    // Looks at the collider's own object only, and a disabled body counts as none.
    Rigidbody2D* BoxCollider2D::AttachedRigidbody() const
    {
        Rigidbody2D* body = GetGameObject().GetComponent<Rigidbody2D>();
        return body && body->IsActiveAndEnabled() ? body : nullptr;
    }

    void BoxCollider2D::OnEnable() { Register(this); }
    void BoxCollider2D::OnDisable() { Unregister(this); }

    // --- Physics2D ---

    void Physics2D::SetLayerCollision(int layerA, int layerB, bool collide)
    {
        if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
        // Both halves of the table are set, so LayersCollide answers the same in either order.
        W().layers[layerA][layerB] = W().layers[layerB][layerA] = collide;
    }

    // An invalid layer collides with nothing.
    bool Physics2D::LayersCollide(int layerA, int layerB)
    {
        if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
        return W().layers[layerA][layerB];
    }

    // Includes the layer itself, so two colliders on it do not meet either.
    void Physics2D::SetLayerCollidesWithNothing(int layer)
    {
        for (int other = 0; other < k_layerCount; ++other) SetLayerCollision(layer, other, false);
    }

    // Takes triggers as well and ignores the layer table. Hits come in registration order.
    std::vector<BoxCollider2D*> Physics2D::OverlapPointAll(Vector2 point)
    {
        World& w = W();
        SyncAll(w);
        std::vector<BoxCollider2D*> hits;
        Collect collect(w);
        b2AABB area;
        area.lowerBound.Set(point.x, point.y);
        area.upperBound.Set(point.x, point.y);
        // The search area is the bare point; the broad phase's larger boxes bring in near misses
        // too, which the exact test drops.
        for (BoxCollider2D* collider : collect.Take(area))
            if (Live(collider) && collider->WorldBounds().Contains(point)) hits.push_back(collider);
        return hits;
    }

    // Unlike the sweep's test, a box that the circle only touches is a hit. Triggers are included,
    // and the mask alone chooses the layers.
    std::vector<BoxCollider2D*> Physics2D::OverlapCircleAll(Vector2 centre, float radius, uint32_t layerMask)
    {
        World& w = W();
        SyncAll(w);
        std::vector<BoxCollider2D*> hits;
        // Written this way round to turn away NaN as well as negative radii.
        if (!(radius >= 0)) return hits;
        Collect collect(w);
        b2CircleShape circle;
        circle.m_radius = radius;
        b2Transform at(b2Vec2(centre.x, centre.y), b2Rot(0));
        for (BoxCollider2D* collider : collect.Take(AreaOf(Rect(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius))))
        {
            // One bit per layer: layer 3 is found when the mask contains 8.
            if (!Live(collider) || !(layerMask & (1u << collider->Layer()))) continue;
            Rect box = collider->WorldBounds();
            b2PolygonShape shape;
            shape.SetAsBox(box.width / 2, box.height / 2);
            b2Transform bt(b2Vec2(box.Center().x, box.Center().y), b2Rot(0));
            if (b2TestOverlap(&circle, 0, &shape, 0, at, bt)) hits.push_back(collider);
        }
        return hits;
    }

    void Physics2D::SyncTransforms()
    {
        // Without a world there is nothing to bring up to date, and none is made.
        if (auto& instance = Instance()) SyncAll(*instance);
    }

    void Physics2D::AddStepHandler(IPhysicsStepHandler* handler)
    {
        // The handle to the component lets Step pass over a handler that has been destroyed or
        // disabled without being removed.
        auto* component = dynamic_cast<Component*>(handler);
        if (!handler) return;
        auto& handlers = W().stepHandlers;
        // Added twice, a handler is still called once per step.
        for (auto& entry : handlers)
            if (entry.second == handler) return;
        handlers.emplace_back(Handle<Component>(component), handler);
    }

    void Physics2D::RemoveStepHandler(IPhysicsStepHandler* handler)
    {
        auto& instance = Instance();
        if (!instance) return;
        // Compares addresses only, so a handler may remove itself while it is being destroyed.
        std::erase_if(instance->stepHandlers, [handler](const auto& entry) { return entry.second == handler; });
    }

    // Starts again from 0 after Reset.
    uint64_t Physics2D::StepCount() { return Instance() ? Instance()->steps : 0; }
    size_t Physics2D::ColliderCount() { return Instance() ? Instance()->entries.size() : 0; }

    // Saves up frame time and spends it in whole fixed steps: a frame two and a half steps long
    // runs two, if the limit allows, and leaves half a step for the next frame.
    void Physics2D::Simulate(float deltaTime)
    {
        World& w = W();
        // A negative, infinite or NaN frame time adds nothing; an infinite one would otherwise
        // never be paid off.
        if (std::isfinite(deltaTime) && deltaTime > 0) w.owed += deltaTime;
        // A frame a hair short of a step still takes it: frames of 1/60 s
        // add up to slightly less than whole steps in floating point.
        constexpr double k_tolerance = 1e-6;
        int steps = 0;
        while (w.owed + k_tolerance >= k_fixedDeltaTime && steps < k_maxStepsPerFrame)
        {
            // The tolerance allows a step slightly too early, which would leave a tiny negative
            // rest; it is cut to 0.
            w.owed = std::max(0.0, w.owed - k_fixedDeltaTime);
            Step();
            ++steps;
        }
        // A frame that owes more than the steps allowed forgets the rest.
        if (steps == k_maxStepsPerFrame) w.owed = std::min(w.owed, static_cast<double>(k_fixedDeltaTime));
    }

    // Works in two halves: first all moving and testing, with events only queued, then the
    // listeners. Whatever a listener changes thus takes effect on later steps, not on the sweep of
    // this one.
    void Physics2D::Step()
    {
        World& w = W();
        ++w.steps;
        SyncAll(w);
        std::vector<PendingEvent> events;
        Contacts touching;
        std::set<uint64_t> moved;
        std::vector<Handle<Rigidbody2D>> bodies = w.bodies;
        for (const Handle<Rigidbody2D>& handle : bodies)
        {
            Rigidbody2D* body = handle.Get();
            if (!body || !body->IsActiveAndEnabled()) continue;
            std::optional<Vector2>& pending = PhysicsAccess::PendingMove(*body);
            if (!pending) continue;
            Vector2 target = *pending;
            // A request lasts for one step even if it is blocked; a body that should keep pushing
            // must ask again. Clearing it before the listeners run also lets them ask for the next
            // step's move.
            pending.reset();
            // Looked up once: nothing runs during the sweep that could add or remove one
            // (its events are delivered once every body has moved).
            const std::vector<BoxCollider2D*> colliders = body->GetGameObject().GetComponents<BoxCollider2D>();
            // Marks the body as having tried, so its old contacts are not carried over below:
            // Sweep alone decides which of them last.
            for (BoxCollider2D* collider : colliders) moved.insert(collider->GetInstanceID());
            Sweep(w, *body, colliders, target, events, touching);
            // Brings the moved colliders' fixtures up to date at once, since the bodies that
            // follow and the trigger search find them through the broad phase.
            for (BoxCollider2D* collider : colliders)
            {
                auto it = w.entries.find(collider);
                if (it != w.entries.end()) Sync(w, it->second);
            }
        }
        // A body that did not try to move this step still touches what it touched.
        for (const auto& [pair, axis] : w.contacts)
            if (!moved.count(pair.first)) touching[pair] = axis;
        // Comes after all sweeps, as they compare against the contacts of the last step.
        w.contacts = std::move(touching);
        FindTriggers(w, events);
        // Nothing changes the world from inside its own queries: the
        // listeners hear of it once every body has moved.
        for (const PendingEvent& event : events) Deliver(event);
        // A copy, because a listener may add or remove handlers while the loop runs; one added now
        // is first called at the next step.
        auto handlers = w.stepHandlers;
        for (auto& entry : handlers)
        {
            auto* listener = entry.second;
            if (entry.first && entry.first->IsActiveAndEnabled()) Guard("OnPhysicsStep", [listener] { listener->OnPhysicsStep(); });
        }
    }

    // Drops everything: colliders, contacts, step handlers, owed time and layer settings. The next
    // use makes a fresh world in which all layers collide, so layer settings must be made again.
    void Physics2D::Reset()
    {
        auto& instance = Instance();
        if (!instance) return;
        // Colliders still registered belong to a world being torn down.
        instance.reset();
    }
}
