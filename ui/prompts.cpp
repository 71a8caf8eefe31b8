/*
 * Puts messages, errors and questions to the user in modal Qt boxes, and turns an exception that
 * leaves an event handler into an error box. runHandler catches the exception, has errorReportText
 * finish its wording and passes it to the Prompts it was given. PromptSink feeds UTF-16 texts into
 * the same interface.
 */
#include "ui/prompts.h"

#include <exception>

#include <QMessageBox>

#include "analysis/base/error.h"

namespace orvalis {

namespace {

const QString kTitle = QStringLiteral("Orvalis");

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, kTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

void MessageBoxPrompts::message(QWidget* parent, const QString& text)
{
    showBox(parent, QMessageBox::Information, text);
}

void MessageBoxPrompts::error(QWidget* parent, const QString& text)
{
    showBox(parent, QMessageBox::Critical, text);
}

Prompts::Answer Prompts::question(QWidget*, const QString&)
{
    return Answer::No;
}

Prompts::Answer MessageBoxPrompts::question(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Orvalis"), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    // Escape and the close box return the escape button set above, so they end in the default
    // branch as Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void PromptSink::show(const std::u16string& text)
{
    prompts_.message(parent_, QString::fromStdU16String(text));
}

QString errorReportText(const QString& text)
{
    // "Disk full" ends in a letter, above '.', and becomes "Disk full."; "Done!" stays, as '!'
    // lies below it.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

void runHandler(QWidget* window, Prompts& prompts, const std::function<void()>& handler)
{
    QString text;
    try {
        handler();
        // Success leaves here, so the report below is reached only after a catch.
        return;
    } catch (const std::exception& e) {
        text = QString::fromUtf8(failureText(e));
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    prompts.error(window, errorReportText(text));
}

} // namespace orvalis
