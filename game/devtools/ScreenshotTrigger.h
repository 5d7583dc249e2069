#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Runtime.h"

namespace Corvel
{

class RenderSystem;

/// Writes PNGs of drawn frames (after everything of the frame, UI included: it renders after the
/// render system). Either one picture, of the frame drawn when game time reaches `at` seconds,
/// optionally quitting then; or a series into a folder, one picture every `every` seconds of game
/// time for as long as the run goes on, named so that they sort by time.
class ScreenshotTrigger : public RuntimeSystem
{
public:
    ScreenshotTrigger(Runtime& runtime, RenderSystem& render, std::string path, double at, bool quitAfter);
    /// The series: the first picture at `every` seconds, then every `every` seconds.
    ScreenshotTrigger(Runtime& runtime, RenderSystem& render, std::filesystem::path folder, double every);
    ~ScreenshotTrigger() override;
    ScreenshotTrigger(const ScreenshotTrigger&) = delete;
    ScreenshotTrigger& operator=(const ScreenshotTrigger&) = delete;

    void OnRender() override;
    /// The single picture was taken (or tried); a series is done once a picture failed.
    bool done() const { return m_done; }
    bool succeeded() const { return m_succeeded; }
    /// Pictures written so far.
    int written() const { return m_written; }

    /// The file name of a series' `index`-th picture (from 1), taken at `time` seconds:
    /// "shot_0003_1.50s.png".
    static std::string SeriesFileName(int index, double time);

private:
    Runtime& m_runtime;
    RenderSystem& m_render;
    std::string m_path;
    std::filesystem::path m_folder;
    double m_at;
    double m_every = 0.0;  ///< 0 for the single picture
    double m_frozen = 0.0; ///< s of real time the series ran while game time was frozen
    bool m_quitAfter = false;
    bool m_done = false;
    bool m_succeeded = false;
    int m_written = 0;
};

} // namespace Corvel
