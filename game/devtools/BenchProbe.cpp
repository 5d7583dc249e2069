/*
 * Measures per-frame CPU time, the moment the first level is ready and memory peaks, and returns
 * them as JSON. A timed frame runs from one OnInput to the next, with OnLateUpdate in between
 * adding the interface timing and the boot check. Level start and end events keep the match flag
 * that decides which list a frame's time goes to. Attachment ties the probe to a runtime for its
 * own lifetime, and Report turns what was gathered into figures.
 */
#include "game/devtools/BenchProbe.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <string>
#include <time.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocator statistics (its public interface; the header is not always installed).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/ui/CanvasInterface.h"
#include "game/match/GameManager.h"

namespace Corvel
{

namespace
{
/// The value at quantile q (0..1) of sorted values, the nearest rank.
float Quantile(const std::vector<float>& sorted, double q)
{
    // With no values the clamp below would have an upper bound of 0 under its lower bound of 1,
    // which is undefined.
    if (sorted.empty())
    {
        return 0.0f;
    }
    // For 10 values, q 0.99 gives ceil(9.9) = 10, the last value, and q 0.5 gives 5, the fifth.
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

/// The level is loaded and shown; the opponent search that follows is a timed part of the game.
bool LevelReady()
{
    GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->level() != nullptr && !manager->inLoading();
}

bool Loading()
{
    GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->inLoading();
}

bool OnTheMenu()
{
    GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->gameState() == GameState::InMenu;
}

// Takes its own copy, because Quantile needs sorted values while the probe's lists stay in frame
// order.
nlohmann::ordered_json Figures(std::vector<float> values)
{
    std::sort(values.begin(), values.end());
    return {{"count", values.size()},
            {"p50_ms", Quantile(values, 0.5)},
            {"p99_ms", Quantile(values, 0.99)},
            {"max_ms", values.empty() ? 0.0f : values.back()}};
}
} // namespace

BenchProbe::BenchProbe(Settings settings) : m_settings(settings)
{
    if (!m_settings.frames)
    {
        return;
    }
    m_levelStart = GameManager::onLevelStart.Subscribe([this] { m_inMatch = true; });
    m_levelEnd = GameManager::onLevelEnd.Subscribe([this](bool) { m_inMatch = false; });
}

BenchProbe::~BenchProbe() = default;

BenchProbe::Attachment::Attachment(BenchProbe& probe, Runtime& runtime) : m_probe(probe), m_runtime(runtime)
{
    m_probe.m_runtime = &runtime;
    runtime.AddSystem(probe);
}

BenchProbe::Attachment::~Attachment()
{
    // Unregistering comes first, so the runtime no longer calls the probe once its pointer is
    // cleared.
    m_runtime.RemoveSystem(m_probe);
    m_probe.m_runtime = nullptr;
}

void BenchProbe::OnInput()
{
    // Read before anything else, so the probe's bookkeeping is not charged to the frame that just
    // ended.
    const std::int64_t now = ThreadCpuNanoseconds();
    // The flags still describe the frame being closed. The first call has no start time and
    // records nothing.
    if (m_settings.frames && m_frameStart && (m_frameInMatch || (m_frameInMenu && !m_frameLoading)))
    {
        const auto ms = static_cast<float>(static_cast<double>(now - *m_frameStart) / 1e6);
        (m_frameInMatch ? m_frameMs : m_menuFrameMs).push_back(ms);
        // Match and menu frames share this list, so its count is the sum of the other two.
        m_interfaceMs.push_back(m_frameInterfaceMs);
    }
    if (m_settings.memory)
    {
        SampleHeap();
    }
    // Sampling the heap is not part of the frame.
    m_frameStart = m_settings.memory ? ThreadCpuNanoseconds() : now;
    m_frameInMatch = m_inMatch;
    // A running match takes precedence, so a frame is never counted as both.
    m_frameInMenu = !m_inMatch && OnTheMenu();
    m_frameLoading = Loading();
}

void BenchProbe::OnLateUpdate()
{
    // A menu frame that loads the next level behind the menu is a loading frame, not a menu frame.
    m_frameLoading = m_frameLoading || Loading();
    if (m_settings.frames)
    {
        // This runs inside the timed frame, so its cost is part of the frame time as well as
        // reported separately.
        BuildInterface();
    }
    if (m_settings.boot && !m_readyAt && LevelReady())
    {
        // An absolute steady clock reading, not a duration; only the first ready frame sets it.
        m_readyAt = SteadyNanoseconds();
        m_readyFrame = Time::frameCount;
        if (m_runtime != nullptr)
        {
            m_runtime->RequestQuit();
        }
    }
}

void BenchProbe::BuildInterface()
{
    // The collected draws are discarded; only the CPU time of building them is kept.
    const std::int64_t start = ThreadCpuNanoseconds();
    std::vector<InterfaceDraw> draws;
    UI::CanvasInterface::Get().CollectScreen(Device::screenWidth(), Device::screenHeight(), draws);
    m_frameInterfaceMs = static_cast<float>(static_cast<double>(ThreadCpuNanoseconds() - start) / 1e6);
}

void BenchProbe::SampleHeap()
{
    // The peak is the highest sample, so memory allocated and freed between two samples does not
    // show.
    m_heapPeak = std::max(m_heapPeak, ReadMemory().heapInUseBytes);
}

nlohmann::ordered_json BenchProbe::Report()
{
    nlohmann::ordered_json report;
    report["event"] = "bench_probe";
    if (m_settings.frames)
    {
        report["frames"] = Figures(m_frameMs);
        report["menu_frames"] = Figures(m_menuFrameMs);
        report["interface"] = Figures(m_interfaceMs);
    }
    if (m_settings.boot)
    {
        // Null when no level became ready, which keeps that case distinct from a time of 0.
        report["ready_at_ns"] = m_readyAt ? nlohmann::ordered_json(*m_readyAt) : nlohmann::ordered_json();
        report["ready_frame"] = m_readyFrame;
    }
    if (m_settings.memory)
    {
        // A last sample gives a heap figure even when no frame ran.
        SampleHeap();
        const Memory memory = ReadMemory();
        report["peak_rss_bytes"] = memory.peakResidentBytes;
        report["heap_peak_bytes"] = m_heapPeak;
    }
    return report;
}

BenchProbe::Memory BenchProbe::ReadMemory()
{
    Memory memory;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
    {
        std::istringstream fields(line);
        std::string key;
        std::uint64_t kilobytes = 0;
        // Lines whose second field is not a number leave 0 here, which matters only for the two
        // keys matched below.
        fields >> key >> kilobytes;
        if (key == "VmHWM:")
        {
            memory.peakResidentBytes = kilobytes * 1024;
        }
        else if (key == "VmRSS:")
        {
            memory.residentBytes = kilobytes * 1024;
        }
    }
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator replaces malloc's arenas, which then report nothing.
    memory.heapInUseBytes = __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps directly are not in uordblks, so hblkhd is added.
    memory.heapInUseBytes = info.uordblks + info.hblkhd;
#endif
    return memory;
}

std::int64_t BenchProbe::ThreadCpuNanoseconds()
{
    timespec now = {};
    // Counts only time the calling thread spends on a CPU, so sleeping and waiting are left out;
    // two readings compare only when taken on the same thread.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::int64_t BenchProbe::SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace Corvel
