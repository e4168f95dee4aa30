/*
 * Spawns effects from templates by id and returns the instance, or null when there is none. The
 * overloads lead to the one that takes a parent, which instantiates; a position is applied to the
 * finished instance, and the text variants then fill in its label. RegisterTemplates has to run
 * before the first spawn of the effects it registers.
 */
#include "game/meta/ParticleUtils.h"

#include "game/core/GameIdentifiers.h"
#include "game/meta/ParticlePrefabs.h"
#include "game/meta/ui/ParticleReward.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace Murro
{
    namespace
    {
        // Null passes straight through: a failed spawn, or an object without the view, gives null
        // and sets no text, so callers have to check the result.
        ParticleTextView* TextOf(Platform::GameObject* object, std::string_view text)
        {
            ParticleTextView* view = object ? object->GetComponent<ParticleTextView>() : nullptr;
            if (view) view->SafeText(text);
            return view;
        }
    }

    Platform::GameObject* ParticleUtils::SpawnParticles(const std::string& particleID) { return SpawnParticles(particleID, nullptr); }

    Platform::GameObject* ParticleUtils::SpawnParticles(const std::string& particleID, Platform::Transform* parent)
    {
        return Platform::Resources::Instantiate(particleID, parent ? &parent->Owner() : nullptr);
    }

    Platform::GameObject* ParticleUtils::SpawnParticles(const std::string& particleID, Platform::Vector3 position)
    {
        return SpawnParticles(particleID, nullptr, position);
    }

    Platform::GameObject* ParticleUtils::SpawnParticles(const std::string& particleID, Platform::Transform* parent, Platform::Vector3 position)
    {
        Platform::GameObject* object = SpawnParticles(particleID, parent);
        // Set once the parent is in place, so the given point decides where the effect stands and
        // not the position stored in the template.
        if (object) object->GetTransform().SetPosition(position);
        return object;
    }

    ParticleTextView* ParticleUtils::SpawnTextParticles(std::string_view text, Platform::Transform* parent)
    {
        return TextOf(SpawnParticles(ParticleIdentifiers::k_textReward, parent), text);
    }

    ParticleTextView* ParticleUtils::SpawnTextParticles(std::string_view text, Platform::Vector3 position)
    {
        return TextOf(SpawnParticles(ParticleIdentifiers::k_textReward, position), text);
    }

    ParticleTextView* ParticleUtils::SpawnTextParticles(std::string_view text, Platform::Transform* parent, Platform::Vector3 position)
    {
        return TextOf(SpawnParticles(ParticleIdentifiers::k_textReward, parent, position), text);
    }

    void ParticleUtils::RegisterTemplates()
    {
        ParticleReward::RegisterTemplate();
        ParticleTextView::RegisterTemplate();
        ParticlePrefabs::RegisterTemplates();
    }
}
