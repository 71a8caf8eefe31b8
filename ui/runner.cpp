#include "ui/runner.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace orvalis {

namespace {

// Milliseconds between two calls of tick(). With a kDialogDelay of 500 the box comes at about the
// fifth.
constexpr int kPollInterval = 100;
constexpr int kBarSteps = 1000;

/// Input from the user, which the windows must not act on while a run lasts.
bool isUserInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        // The window manager's close box; a window closing itself is no input.
        return event->spontaneous();
    default:
        return false;
    }
}

/// Whether `object` is part of the top-level widget `modal`.
bool isPartOf(QObject* object, QWidget* modal)
{
    // Input reaches the native window first and the widget after it, so both kinds of object have
    // to be recognised.
    if (auto* widget = qobject_cast<QWidget*>(object))
        return widget->window() == modal;
    if (auto* window = qobject_cast<QWindow*>(object)) {
        const QWindow* handle = modal->windowHandle();
        // The handle is null until the widget has a native window. Transient children count as
        // well, such as windows opened on top of the box.
        return handle && (window == handle || handle->isAncestorOf(window, QWindow::IncludeTransients));
    }
    // Shortcut objects and the like: the toolkit already routes them to the active window only.
    return true;
}

} // namespace

QString progressText(const RunProgress::Snapshot& snapshot)
{
    const QString phase = QString::fromStdU16String(std::u16string(phaseText(snapshot.phase)));
    if (snapshot.files == 0)
        return phase;
    return QStringLiteral("File %1 of %2").arg(snapshot.file).arg(snapshot.files) + QLatin1Char('\n') + phase;
}

RunProgressDialog::RunProgressDialog(RunProgress& progress, QWidget* parent)
    : QDialog(parent)
    , progress_(progress)
{
    setObjectName(QStringLiteral("RunProgress"));
    setWindowTitle(QStringLiteral("Orvalis"));
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Text = new QLabel(this);
    Text->setObjectName(QStringLiteral("Text"));
    // Room for two lines, so the box keeps its size as the text changes.
    Text->setMinimumSize(340, 2 * fontMetrics().lineSpacing());
    Text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(Text);
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setTextVisible(false);
    layout->addWidget(Bar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // Otherwise Return would press Cancel and stop the run by accident.
    BtnCancel->setAutoDefault(false);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(BtnCancel, &QPushButton::clicked, this, &RunProgressDialog::reject);
    refresh();
}

void RunProgressDialog::refresh()
{
    const RunProgress::Snapshot snapshot = progress_.snapshot();
    const QString text = progressText(snapshot);
    if (Text->text() != text)
        Text->setText(text);
    if (snapshot.total > 0) {
        // Held to the total, so the bar cannot pass its end: 3 of 8 gives 375 of 1000 steps.
        const uint64_t done = std::min(snapshot.done, snapshot.total);
        Bar->setRange(0, kBarSteps);
        Bar->setValue(
            static_cast<int>(static_cast<double>(done) / static_cast<double>(snapshot.total) * kBarSteps));
    } else {
        // An empty range makes the bar show activity without an amount, as the total is not known
        // yet.
        Bar->setRange(0, 0);
    }
}

void RunProgressDialog::reject()
{
    // Leaves out QDialog::reject(), which would hide the box. The run ends only when the work
    // notices the request; the disabled button shows that it was made.
    progress_.cancel();
    BtnCancel->setEnabled(false);
}

BackgroundRun::BackgroundRun(QWidget* window, RunProgress& progress)
    : window_(window)
    , progress_(progress)
{
}

BackgroundRun::~BackgroundRun()
{
    delete dialog_;
}

void BackgroundRun::run(const std::function<void()>& work)
{
    QTimer poll;
    poll.setInterval(kPollInterval);
    connect(&poll, &QTimer::timeout, this, &BackgroundRun::tick);
    qApp->installEventFilter(this);
    // Undone on every way out, also when the failure is rethrown, so a box the caller then shows
    // gets its input again.
    struct Restore
    {
        BackgroundRun* run;
        ~Restore()
        {
            qApp->removeEventFilter(run);
            delete run->dialog_;
        }
    } restore { this };
    busy_.start();
    poll.start();

    std::exception_ptr failure;
    std::atomic<bool> ended { false };
    {
        // Leaving this block joins the worker, so `failure` is complete and no longer written when
        // it is read below.
        std::jthread worker([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            // Set before the wake-up is posted: the other way round the loop could handle that
            // event, still find `ended` false and wait again.
            ended = true;
            // Wakes the loop below.
            QMetaObject::invokeMethod(
                this, [] {}, Qt::QueuedConnection);
        });
        // Not an event loop of its own: a quit of the application would end that at once, while the
        // worker may still need this thread.
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    poll.stop();
    if (failure)
        std::rethrow_exception(failure);
}

void BackgroundRun::onGuiThread(const std::function<void()>& task, bool final)
{
    // Filled on the GUI thread and read here. The references in `answer` stay valid because this
    // function does not return before the task has ended.
    std::exception_ptr failure;
    const auto answer = [&] {
        // While this is above 0, tick() opens no progress box, even though a box shown by the task
        // keeps the timer running in its own event loop.
        ++answering_;
        if (final) {
            // Stays set for the rest of the run, so tick() cannot bring the hidden box back.
            final_ = true;
            if (dialog_)
                dialog_->hide();
        }
        try {
            task();
        } catch (...) {
            failure = std::current_exception();
        }
        --answering_;
        // Time spent waiting for the user is not working time: after an answer the delay counts
        // from zero again.
        busy_.restart();
    };
    // A blocking call to the own thread would wait for itself forever, so there the task runs
    // directly.
    if (QThread::currentThread() == thread())
        answer();
    else
        QMetaObject::invokeMethod(this, answer, Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

void BackgroundRun::tick()
{
    if (dialog_ && dialog_->isVisible()) {
        dialog_->refresh();
        return;
    }
    // Never over a box the run waits on: a later modal box would block that one.
    if (final_ || answering_ > 0 || busy_.elapsed() < kDialogDelay)
        return;
    // Made at the first need; a short run never creates it.
    if (!dialog_)
        dialog_ = new RunProgressDialog(progress_, window_);
    dialog_->refresh();
    dialog_->show();
}

bool BackgroundRun::eventFilter(QObject* watched, QEvent* event)
{
    if (!isUserInput(event))
        return false;
    // Input goes only to the box on top: the progress box or a box the run waits on.
    QWidget* modal = QApplication::activeModalWidget();
    // True swallows the event. Without a modal box that holds for all user input; with one, only
    // input to the box itself passes.
    return !(modal && isPartOf(watched, modal));
}

void GuiThreadSink::show(const std::u16string& text)
{
    run_.onGuiThread([&] { sink_.show(text); });
}

void GuiThreadPresenter::showNewResults()
{
    // The flag puts the progress box away before the results appear.
    run_.onGuiThread([&] { presenter_.showNewResults(); }, true);
}

} // namespace orvalis
