// A run of the analysis on a worker thread: the windows keep painting but take no input, and a run
// that lasts shows how far it is, with Cancel.
#pragma once

#include <functional>

#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include "analysis/base/messagesink.h"
#include "analysis/base/progress.h"
#include "analysis/statistics/statistics.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvalis {

/// What the progress box says about a state of the run.
QString progressText(const RunProgress::Snapshot& snapshot);

/// The modal box of a long run: what it does, how far it is, and Cancel.
class RunProgressDialog : public QDialog
{
    Q_OBJECT

public:
    RunProgressDialog(RunProgress& progress, QWidget* parent);

    QLabel* Text;
    QProgressBar* Bar;
    QPushButton* BtnCancel;

    /// Shows the state of the run.
    void refresh();
    /// Escape, the close box and Cancel ask the run to stop; the box stays until it has.
    void reject() override;

private:
    RunProgress& progress_;
};

/// One run on a worker thread, driven from the GUI thread.
class BackgroundRun : public QObject
{
    Q_OBJECT

public:
    /// How long a run works before its progress box appears (milliseconds).
    static constexpr int kDialogDelay = 500;

    BackgroundRun(QWidget* window, RunProgress& progress);
    ~BackgroundRun() override;

    /// Runs `work` on a worker thread and returns when it has ended, throwing what it threw. Until
    /// then this thread goes on with its events, but the user's input reaches only the boxes the run
    /// shows.
    void run(const std::function<void()>& work);

    /// From the worker: runs `task` on the GUI thread and waits for it; what it throws is thrown
    /// here. With `final`, the progress box is put away for good first (the run is all but over).
    void onGuiThread(const std::function<void()>& task, bool final = false);

    /// The progress box, while it is shown.
    RunProgressDialog* dialog() const { return dialog_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();

    QWidget* window_;
    RunProgress& progress_;
    QPointer<RunProgressDialog> dialog_;
    QElapsedTimer busy_; // the time the run has worked since the start or since the user last answered it
    int answering_ = 0; // tasks on the GUI thread under way
    bool final_ = false;
};

/// A message sink whose texts are shown on the GUI thread, the run waiting for each.
class GuiThreadSink : public MessageSink
{
public:
    GuiThreadSink(BackgroundRun& run, MessageSink& sink)
        : run_(run)
        , sink_(sink)
    {
    }
    void show(const std::u16string& text) override;

private:
    BackgroundRun& run_;
    MessageSink& sink_;
};

/// New results shown on the GUI thread, the run waiting until they are.
class GuiThreadPresenter : public ResultsPresenter
{
public:
    GuiThreadPresenter(BackgroundRun& run, ResultsPresenter& presenter)
        : run_(run)
        , presenter_(presenter)
    {
    }
    void showNewResults() override;

private:
    BackgroundRun& run_;
    ResultsPresenter& presenter_;
};

} // namespace orvalis
