// A progress bar on stderr for the long commands.
#pragma once

#include <mutex>
#include <string>
#include <thread>

#include "analysis/base/progress.h"

namespace orvalis::cli {

/// A progress bar on stderr while a command lasts longer than half a second; cleared before any other
/// text goes to stderr.
class ProgressBar
{
public:
    ProgressBar(const RunProgress& progress, bool enabled);
    ~ProgressBar();

    void stop();

    /// Writes one line to stderr without tearing the bar.
    void print(const std::string& line);

private:
    void draw(std::stop_token stop);
    void clear();
    void clearLocked();

    const RunProgress& progress_;
    std::mutex mutex_;
    bool shown_ = false;
    std::jthread thread_;
};

} // namespace orvalis::cli
