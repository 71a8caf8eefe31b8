// The busy cursor over the program while a long piece of work runs on the GUI thread.
#pragma once

#include <QGuiApplication>

namespace orvalis {

/// Sorts of this many rows and more take about 0.2 s or more: they show the busy cursor.
inline constexpr size_t kBusySortRows = 200'000;
/// So do Loads of results files of this many bytes and more.
inline constexpr qint64 kBusyLoadBytes = 2'000'000;

class BusyCursor
{
public:
    explicit BusyCursor(bool show)
        : shown_(show)
    {
        if (shown_)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (shown_)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool shown_;
};

} // namespace orvalis
