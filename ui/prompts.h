// The modal boxes of the windows and the program's report of a failure that leaves an event handler.
#pragma once

#include <functional>
#include <string>

#include <QString>

#include "analysis/base/messagesink.h"

class QWidget;

namespace orvalis {

/// Shows a text and returns when the user has closed it.
class Prompts
{
public:
    virtual ~Prompts() = default;
    /// The program's own texts: an information box with an OK button.
    virtual void message(QWidget* parent, const QString& text) = 0;
    /// The error report: a box with an error sign.
    virtual void error(QWidget* parent, const QString& text) = 0;
    enum class Answer { Yes, No, Cancel };
    /// A question with the buttons Yes, No and Cancel; Escape and the close box answer Cancel. No where
    /// no box can be shown.
    virtual Answer question(QWidget* parent, const QString& text);
};

/// The toolkit's message boxes.
class MessageBoxPrompts : public Prompts
{
public:
    void message(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    Answer question(QWidget* parent, const QString& text) override;
};

/// The analysis run's message sink: every text goes to Prompts::message.
class PromptSink : public MessageSink
{
public:
    PromptSink(Prompts& prompts, QWidget* parent)
        : prompts_(prompts)
        , parent_(parent)
    {
    }
    void show(const std::u16string& text) override;

private:
    Prompts& prompts_;
    QWidget* parent_;
};

/// The text of the error report: a full stop is appended when the text ends in a character whose
/// code is above that of the full stop.
QString errorReportText(const QString& text);

/// Runs one event handler. A failure that leaves it is shown as the error report over `window`, and
/// the program goes on: whatever the handler changed before the failure stays changed.
void runHandler(QWidget* window, Prompts& prompts, const std::function<void()>& handler);

} // namespace orvalis
