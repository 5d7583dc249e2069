#pragma once

#include <string>

#include "engine/core/Runtime.h"

namespace Corvel
{

class RenderSystem;

/// Writes a PNG of the frame drawn when game time reaches `at` seconds (after everything of that
/// frame, UI included: it renders after the render system), once; optionally quits then.
class ScreenshotTrigger : public RuntimeSystem
{
public:
    ScreenshotTrigger(Runtime& runtime, RenderSystem& render, std::string path, double at, bool quitAfter);
    ~ScreenshotTrigger() override;
    ScreenshotTrigger(const ScreenshotTrigger&) = delete;
    ScreenshotTrigger& operator=(const ScreenshotTrigger&) = delete;

    void OnRender() override;
    bool done() const { return m_done; }
    bool succeeded() const { return m_succeeded; }

private:
    Runtime& m_runtime;
    RenderSystem& m_render;
    std::string m_path;
    double m_at;
    bool m_quitAfter;
    bool m_done = false;
    bool m_succeeded = false;
};

} // namespace Corvel
