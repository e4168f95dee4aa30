#include "platform/anim/Animator.h"

// Placeholder so that the engine links until the animation runtime lands.
namespace Platform
{
    struct Animator::Impl {};
    Animator::Animator() : m_impl(std::make_unique<Impl>()) {}
    Animator::~Animator() = default;
    int Animator::StringToHash(std::string_view text)
    {
        uint32_t hash = 2166136261u;
        for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
        return static_cast<int>(hash);
    }
    void Animator::UpdateAll(float) {}
}
