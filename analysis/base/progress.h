// Progress and cancellation of a long run, shared between the run and the front end that shows it.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <string_view>

namespace orvalis {

/// Thrown by the run when the user cancelled it; the run has then changed neither the results list
/// nor the batch output file beyond its last complete write.
class Cancelled : public std::exception
{
public:
    const char* what() const noexcept override { return "cancelled"; }
};

enum class RunPhase : int {
    Starting,
    ReadingReference,
    ReadingExplore,
    Statistics,
};

/// What a front end says the run is doing in a phase.
constexpr std::u16string_view phaseText(RunPhase phase)
{
    switch (phase) {
    case RunPhase::ReadingReference:
        return u"Reading the reference corpus";
    case RunPhase::ReadingExplore:
        return u"Reading the texts to explore";
    case RunPhase::Statistics:
        return u"Computing the confidence limits";
    case RunPhase::Starting:
        break;
    }
    return u"Starting the analysis";
}

/// Written by the run (any thread), read by the front end (any thread). `total` and `done` count bytes
/// while reading and groups during the statistics.
class RunProgress
{
public:
    struct Snapshot
    {
        RunPhase phase = RunPhase::Starting;
        uint64_t done = 0;
        uint64_t total = 0;
        uint32_t file = 0; // batch mode: the file being analysed, from 1
        uint32_t files = 0; // batch mode: how many
    };

    void cancel() noexcept { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }
    void throwIfCancelled() const
    {
        if (cancelled())
            throw Cancelled();
    }

    void startPhase(RunPhase phase, uint64_t total) noexcept
    {
        done_.store(0, std::memory_order_relaxed);
        total_.store(total, std::memory_order_relaxed);
        phase_.store(static_cast<int>(phase), std::memory_order_relaxed);
    }
    void advance(uint64_t amount) noexcept { done_.fetch_add(amount, std::memory_order_relaxed); }
    void setFile(uint32_t file, uint32_t files) noexcept
    {
        file_.store(file, std::memory_order_relaxed);
        files_.store(files, std::memory_order_relaxed);
    }

    Snapshot snapshot() const noexcept
    {
        return { static_cast<RunPhase>(phase_.load(std::memory_order_relaxed)),
            done_.load(std::memory_order_relaxed), total_.load(std::memory_order_relaxed),
            file_.load(std::memory_order_relaxed), files_.load(std::memory_order_relaxed) };
    }

private:
    std::atomic<bool> cancelled_ { false };
    std::atomic<int> phase_ { 0 };
    std::atomic<uint64_t> done_ { 0 };
    std::atomic<uint64_t> total_ { 0 };
    std::atomic<uint32_t> file_ { 0 };
    std::atomic<uint32_t> files_ { 0 };
};

} // namespace orvalis
