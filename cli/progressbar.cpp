/*
 * Draws the state of a run on stderr from its own thread, which rewrites one line about every 100
 * ms. The mutex guards shown_ and keeps printed lines and the bar apart. stop joins the thread
 * before clearing, so no bar is drawn afterwards.
 */
#include "cli/progressbar.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "analysis/text/utf.h"

namespace orvalis::cli {

ProgressBar::ProgressBar(const RunProgress& progress, bool enabled)
    : progress_(progress)
{
    // When disabled, no thread starts and shown_ stays false, so clearing writes nothing.
    if (enabled)
        thread_ = std::jthread([this](std::stop_token stop) { draw(stop); });
}

ProgressBar::~ProgressBar()
{
    stop();
}

void ProgressBar::stop()
{
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    clear();
}

void ProgressBar::print(const std::string& line)
{
    std::lock_guard lock(mutex_);
    clearLocked();
    std::cerr << line << '\n' << std::flush;
}

void ProgressBar::draw(std::stop_token stop)
{
    const auto start = std::chrono::steady_clock::now();
    while (!stop.stop_requested()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500))
            continue;
        const RunProgress::Snapshot now = progress_.snapshot();
        std::string line = "\r";
        if (now.files > 0)
            line += "File " + std::to_string(now.file) + " of " + std::to_string(now.files) + ": ";
        line += toUtf8(phaseText(now.phase));
        if (now.total > 0) {
            // For example, 37 of 80 gives 46 percent, drawn as 9 '#' and 11 dots.
            const int percent = static_cast<int>(std::min<uint64_t>(100, now.done * 100 / now.total));
            line += " [" + std::string(static_cast<size_t>(percent / 5), '#')
                + std::string(static_cast<size_t>(20 - percent / 5), '.') + "] " + std::to_string(percent)
                + "%";
        }
        // Erases what a longer earlier line left behind.
        line += "\x1b[K";
        std::lock_guard lock(mutex_);
        std::cerr << line << std::flush;
        shown_ = true;
    }
}

void ProgressBar::clear()
{
    std::lock_guard lock(mutex_);
    clearLocked();
}

// The caller must hold mutex_; print already does, and locking it twice would deadlock.
void ProgressBar::clearLocked()
{
    if (shown_) {
        std::cerr << "\r\x1b[K" << std::flush;
        shown_ = false;
    }
}

} // namespace orvalis::cli
