/*
 * Builds an information window that switches between two read-only text pages, the terms and the
 * documentation, stacked in the same place. The constructor fills both pages from fixed line lists
 * and wires the two buttons; from then on one button toggles the upper page and the other hides
 * the window. There is no layout object, so resizeEvent places every child by hand from the
 * current window size.
 */
#include "ui/INFO.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace orvalis {

namespace {

constexpr int kButtonHeight = 25;
constexpr int kButtonTop = 464; // of 489: the buttons keep their distance from the bottom right corner
// Height of the text area at the designed size; it ends 6 pixels above the buttons (464 - 458).
constexpr int kTermsHeight = 458;

// The parent owns the returned memo and deletes it, so callers keep a plain pointer.
QPlainTextEdit* makeMemo(QWidget* parent, const char* name, const QStringList& lines)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    // Must follow setReadOnly, which replaces the interaction flags with its own set; keyboard
    // selection is added here.
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The texts fit at the designed font; a larger font of the user's still reaches all of them.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Each list entry becomes one line, so an empty QString gives a blank line.
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    return memo;
}

} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QStringList& TfrmInfo::aboutLines()
{
    static const QStringList lines {
        QStringLiteral("Orvalis"),
        QString(),
        QStringLiteral("Orvalis developers, 2026"),
        QStringLiteral("Free software for corpus linguistics"),
        QString(),
        QString(),
        QString(),
        QStringLiteral("Source code and updates: the Orvalis project repository"),
        QString(),
        QString(),
        QString(),
        QStringLiteral("Terms of Use"),
        QString(),
        QStringLiteral("Orvalis is free software: you may use, copy and share it for any purpose."),
        QStringLiteral("It comes with no warranty of any kind; you use it and its results at your own risk."),
        QStringLiteral("The results you obtain with it are yours to publish."),
    };
    return lines;
}

const QStringList& TfrmInfo::documentationLines()
{
    // Some sentences are split over two entries, which forces a line break at that point; the memo
    // still wraps entries that are too wide for it.
    static const QStringList lines {
        QStringLiteral("Documentation"),
        QString(),
        QStringLiteral(
            "The program is based on exact hypergeometric confidence limits of word counts and on the "
            "MR (Minimal "),
        QStringLiteral("Ratio) metric computed from them."),
        QString(),
        QString(),
        QStringLiteral("A) Input"),
        QString(),
        QStringLiteral(
            "1) Choose the text(s) you want to explore. Use multiple selection if you want to add more "
            "than one text."),
        QStringLiteral(
            "2) Choose the reference text(s) (the first text will be compared with it). Use multiple "
            "selection if you want to "),
        QStringLiteral("add more than one text."),
        QStringLiteral("3) Specify the type of the texts in the comboboxes. Concordance in the following "
                       "formatting can be also "),
        QStringLiteral("used: "),
        QStringLiteral("WordType1\t8"),
        QStringLiteral("WordType2\t19"),
        QStringLiteral(
            "(The word types should be delimited by a tab from their frequencies, each entry on a new "
            "line)"),
        QStringLiteral("4) Specify the case sensitivity."),
        QStringLiteral("5) Specify the confidence level (95 % by default)."),
        QStringLiteral(
            "6) Specify whether the reference corpus contains the text to explore (the second text is "
            "a submultiset of the "),
        QStringLiteral("first text). "),
        QStringLiteral("7) Press the \"Find the keywords\" button."),
        QString(),
        QString(),
        QStringLiteral("B) Processing"),
        QString(),
        QStringLiteral("The algorithm is quite greedy so please be patient when exploring long texts (the "
                       "progress is not visible)."),
        QString(),
        QString(),
        QStringLiteral("C) Output"),
        QString(),
        QStringLiteral(
            "1) Output data will be shown in separate window automatically after the finish of the "
            "process. You can save "),
        QStringLiteral("it and load and sort the table according to the columns in both directions."),
        QStringLiteral("2) The \"Show results\" button shows the results when they are not visible."),
    };
    return lines;
}

// Qt::Window makes this a separate window even when it has a parent, which still owns it.
TfrmInfo::TfrmInfo(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Info"));

    terms = makeMemo(this, "terms", aboutLines());
    // Created after the terms, so it lies above them when shown.
    Doc = makeMemo(this, "Doc", documentationLines());
    // An explicitly hidden child stays hidden when its window is shown, so the terms appear first.
    Doc->hide();

    Button2 = new QPushButton(QStringLiteral("Documentation"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    BtnClose = new QPushButton(QStringLiteral("Close"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    connect(Button2, &QPushButton::clicked, this, &TfrmInfo::Button2Click);
    connect(BtnClose, &QPushButton::clicked, this, &TfrmInfo::BtnCloseClick);

    setMinimumSize(160, 80);
    // Qt delivers the resize event before the window is first shown. resizeEvent uses all four
    // children without a null check, so they are created before this point.
    resize(537, 489);
}

void TfrmInfo::Button2Click()
{
    // isHidden reports the widget's own flag, not whether it is on screen, so the toggle does not
    // depend on the window being visible.
    Doc->setHidden(!Doc->isHidden());
    // The caption names the page that the next click brings up, not the one on display.
    Button2->setText(Doc->isHidden() ? QStringLiteral("Documentation") : QStringLiteral("Terms Of Use"));
}

void TfrmInfo::BtnCloseClick()
{
    // The window is kept, so showing it again brings back the page that was last open.
    hide();
}

void TfrmInfo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    // The bottom margin is 489 - 464 = 25, the button height, so the buttons touch the bottom
    // edge: a height of 600 puts them at 575.
    const int buttonTop = h - (489 - kButtonTop);
    terms->setGeometry(0, 0, w, kTermsHeight);
    // Unlike the terms, this page follows the window height: 458 at the designed 489, 569 at 600.
    // The minimum height of 80 still leaves it 49.
    Doc->setGeometry(0, 0, w, buttonTop - (kButtonTop - kTermsHeight));
    // The offset 153 is 96 + 57, so the two buttons sit side by side against the right edge; the
    // minimum width of 160 keeps both inside the window.
    Button2->setGeometry(w - 153, buttonTop, 96, kButtonHeight);
    BtnClose->setGeometry(w - 57, buttonTop, 57, kButtonHeight);
}

} // namespace orvalis
