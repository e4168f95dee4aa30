#pragma once

#include "framework/ui/ImageEffect.h"

namespace Murro
{
    // The picture of a mythical form, drawn with the mythical material: its
    // colours cycle through the hues. The image's own picture is both the
    // main texture and the mask of the material.
    class MythicalEffect : public CoreFramework::ImageEffect
    {
    public:
        PLATFORM_TYPE(MythicalEffect, "Murro.MythicalEffect")

        static constexpr const char* k_materialPath = "Shaders/MythicalMaterial";
        static constexpr const char* k_keyMain = "_MainTex";
        static constexpr const char* k_keyMask = "_MaskTex";

        void ApplyMaterial() override;

    protected:
        void OnInitialise() override { m_materialPath = k_materialPath; }
    };
}
