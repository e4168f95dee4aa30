#pragma once

#include <string>

namespace Testing
{
    // Writes a WAV file of a steady tone level at resources/<path>.wav under
    // the given resources folder: `seconds` long, mono, at `frequency`.
    // Low frequencies keep long test tracks small.
    void WriteClip(const std::string& resourcesFolder, const std::string& path, float seconds, int frequency = 1000,
                   float level = 0.25f);
}
