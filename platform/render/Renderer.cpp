/*
 * Holds what renderers share whatever they draw with: saving a screenshot, hooking into the
 * engine's frame and converting between screen and target pixels. The drawing itself is left to
 * the virtual Draw and ReadRows. The conversions all start from FitScreen, computed anew at each
 * call, so they follow a change of screen or target size.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Screen.h"
#include "platform/engine/Engine.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/Texture.h"
#include "platform/render/sdl/SdlRenderer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace Platform
{
    namespace
    {
        struct Fit
        {
            float scale = 1;
            float offsetX = 0, offsetY = 0;
        };

        // The smaller ratio lets the whole screen fit, and the rest is split evenly. A 1080x1920
        // screen on a 540x1000 target gets scale 0.5 (of 0.5 and 0.52), offsetX 0 and offsetY
        // (1000 - 960) / 2 = 20. At least 1 pixel a side avoids dividing by zero.
        Fit FitScreen(int targetWidth, int targetHeight)
        {
            float w = static_cast<float>(std::max(1, Screen::Width())), h = static_cast<float>(std::max(1, Screen::Height()));
            Fit fit;
            fit.scale = std::min(static_cast<float>(targetWidth) / w, static_cast<float>(targetHeight) / h);
            fit.offsetX = (static_cast<float>(targetWidth) - w * fit.scale) / 2;
            fit.offsetY = (static_cast<float>(targetHeight) - h * fit.scale) / 2;
            return fit;
        }

        // A band of the picture at a time goes to the file: a screenshot needs no copy of the whole picture.
        constexpr int k_bandRows = 64;
    }

    // The engine's hook holds a plain pointer to this object, so it has to be cleared before the
    // object is gone.
    Renderer::~Renderer() { DetachFromEngine(); }

    std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height, std::string& error)
    {
        return SdlRenderer::CreateOffscreen(width, height, error);
    }

    bool Renderer::SaveScreenshot(const std::string& path, std::string& error)
    {
        Draw();
        const int width = Width(), height = Height();
        std::filesystem::path target(path);
        // Beside the target, so the rename stays within one directory; the process id keeps two
        // processes from sharing a file. Process 42 writes "shots/a.png" through
        // "shots/.a.png.tmp42".
        const std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()))).string();
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        if (!file)
        {
            error = "cannot write " + path + ": " + std::strerror(errno);
            return false;
        }
        bool encoded = true;
        {
            PngFileWriter png(file, width, height);
            std::vector<uint8_t> band(static_cast<size_t>(width) * 4 * k_bandRows);
            for (int y = 0; y < height && encoded; y += k_bandRows)
            {
                // The last band may be shorter: 150 rows go out as 64, 64 and 22.
                const int rows = std::min(k_bandRows, height - y);
                encoded = ReadRows(y, rows, band.data()) && png.Write(band.data(), rows);
            }
            // Finish comes first in the condition, so it runs even after a band failed.
            encoded = png.Finish() && encoded;
        }
        // Saved now, because the flush and close below may overwrite errno.
        const int writeError = errno;
        const bool flushed = std::fflush(file) == 0;
        const int closed = std::fclose(file);
        // The rename is tested last, so it happens only once the file is encoded, flushed and
        // closed without error.
        if (!encoded || !flushed || closed != 0 || std::rename(temporary.c_str(), path.c_str()) != 0)
        {
            error = "cannot write " + path + ": " + (encoded ? std::strerror(errno) : std::strerror(writeError));
            std::remove(temporary.c_str());
            return false;
        }
        return true;
    }

    void Renderer::AttachToEngine()
    {
        Engine::Instance().SetDrawHook(&Renderer::OnEngineFrame, this);
        m_attached = true;
    }

    void Renderer::DetachFromEngine()
    {
        if (!m_attached) return;
        m_attached = false;
        // Another renderer may have taken the hook since.
        Engine::Instance().ClearDrawHook(this);
    }

    void Renderer::OnEngineFrame(void* context) { static_cast<Renderer*>(context)->Draw(); }

    Vector2 Renderer::ScreenToTarget(Vector2 screen) const
    {
        Fit fit = FitScreen(Width(), Height());
        // Flips y, as the screen counts from the bottom. With the fit of 0.5 and 20 above, screen
        // y 1920 lands on target y 20, and 0 on 980.
        return {fit.offsetX + screen.x * fit.scale, fit.offsetY + (static_cast<float>(Screen::Height()) - screen.y) * fit.scale};
    }

    Vector2 Renderer::TargetToScreen(Vector2 target) const
    {
        Fit fit = FitScreen(Width(), Height());
        // The exact inverse, without clamping: target y 0, in the upper band, gives 1920 + 40 =
        // 1960.
        return {(target.x - fit.offsetX) / fit.scale, static_cast<float>(Screen::Height()) - (target.y - fit.offsetY) / fit.scale};
    }

    float Renderer::Scale() const { return FitScreen(Width(), Height()).scale; }
}
