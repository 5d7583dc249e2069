#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"

namespace Corvel
{

/// What a run of the game measures about itself for the speed report (`--bench` runs the game in
/// child processes with the hidden options --report-frames, --report-boot and --report-memory).
/// Attached to the runtime as a system, it sees the start of every frame and the end of its
/// late update; Report() gives the figures as one JSON object {"event": "bench_probe", ...}.
class BenchProbe : public RuntimeSystem
{
public:
    struct Settings
    {
        /// The CPU time of every frame that starts while a match runs (from the level's start to
        /// its end), and of every frame on the main menu, from one frame's start to the next
        /// one's. The game's thread's own CPU clock, so that other processes on the machine do not
        /// count. Each frame also builds the screen's interface meshes, as a drawn frame does
        /// before it hands them to the GPU, and that part is timed on its own too.
        bool frames = false;
        /// Quit at the first frame with a ready level (loaded and shown), noting the time.
        bool boot = false;
        /// The peak heap in use (sampled at every frame's start and at the end) and the process's
        /// peak resident set (VmHWM).
        bool memory = false;

        bool any() const { return frames || boot || memory; }
    };

    /// The process's own memory figures.
    struct Memory
    {
        std::uint64_t peakResidentBytes = 0; ///< VmHWM of /proc/self/status
        std::uint64_t residentBytes = 0;     ///< VmRSS
        std::uint64_t heapInUseBytes = 0;    ///< malloc's bytes in use, arenas and mapped chunks
    };

    explicit BenchProbe(Settings settings);
    ~BenchProbe() override;
    BenchProbe(const BenchProbe&) = delete;
    BenchProbe& operator=(const BenchProbe&) = delete;

    /// Adds the probe to the runtime's systems until the returned guard goes.
    class Attachment
    {
    public:
        Attachment(BenchProbe& probe, Runtime& runtime);
        ~Attachment();
        Attachment(const Attachment&) = delete;
        Attachment& operator=(const Attachment&) = delete;

    private:
        BenchProbe& m_probe;
        Runtime& m_runtime;
    };

    const Settings& settings() const { return m_settings; }

    void OnInput() override;
    void OnLateUpdate() override;

    /// {"event":"bench_probe", "frames":{count, p50_ms, p99_ms, max_ms}, "menu_frames":{...},
    /// "interface":{...} (the meshes' share of the match and menu frames), "ready_at_ns",
    /// "peak_rss_bytes", "heap_peak_bytes"}: the members of the figures asked for.
    nlohmann::ordered_json Report();

    static Memory ReadMemory();
    /// CPU nanoseconds the calling thread has used.
    static std::int64_t ThreadCpuNanoseconds();
    /// Nanoseconds on the steady clock, which every process of the machine shares.
    static std::int64_t SteadyNanoseconds();

private:
    void SampleHeap();
    void BuildInterface();

    Settings m_settings;
    Runtime* m_runtime = nullptr;
    std::optional<std::int64_t> m_frameStart; ///< the thread's CPU clock, ns
    bool m_frameInMatch = false;
    bool m_frameLoading = false;
    bool m_frameInMenu = false;
    bool m_inMatch = false;
    std::vector<float> m_frameMs;
    std::vector<float> m_menuFrameMs;
    std::vector<float> m_interfaceMs; ///< of the counted frames
    float m_frameInterfaceMs = 0.0f;
    std::optional<std::int64_t> m_readyAt;
    std::int64_t m_readyFrame = 0;
    std::uint64_t m_heapPeak = 0;
    Subscription m_levelStart;
    Subscription m_levelEnd;
};

} // namespace Corvel
