#pragma once

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Testing
{
    // A fresh world for every test: no scenes, virtual clocks, a data folder of
    // the test's own (emptied first).
    class EngineFixture : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // Runs frames of the given length in seconds.
        void Step(int frames = 1, float delta = 1.0f / 60.0f);
        // Runs frames until the condition holds, letting a millisecond of real
        // time pass between frames, for work done by other threads (HTTP,
        // files); false when it still fails after the real seconds.
        bool StepUntil(const std::function<bool()>& condition, double realSeconds = 10.0, float delta = 1.0f / 60.0f);

        // The data folder of this test.
        const std::string& DataFolder() const { return m_dataFolder; }

        Platform::LogCapture m_log;

    private:
        std::string m_dataFolder;
    };

    // A temporary folder for the current test, emptied.
    std::string TestFolder(const std::string& suffix = "");
}
