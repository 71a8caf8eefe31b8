/*
 * Provides the filter controls and the find box of the results table. The controls are the state:
 * filters() and pattern() read them anew at each call, and only the stop list is kept apart, as a
 * file name and raw bytes. User changes go out as a plain `changed` signal that does not say what
 * changed, so a listener asks for the full set again. showRangeState and showState work the other
 * way and mark a field according to the outcome they are given.
 */
#include "ui/filterbar.h"

#include <limits>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "ui/sizing.h"

namespace orvalis {

namespace {

// 0 is the minimum, and a spin box shows its special text at the minimum, so `offText` stands for
// "no filter"; filters() relies on this by skipping a value of 0.
QSpinBox* countBox(QWidget* parent, const char* name, const QString& offText, const QString& tip)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, std::numeric_limits<int>::max());
    box->setSpecialValueText(offText);
    box->setAccelerated(true);
    box->setToolTip(tip);
    // Measured in the box's own font, so that seven digits fit at any font size.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 24);
    return box;
}

QLabel* labelFor(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    label->setContentsMargins(6, 0, 2, 0);
    return label;
}

// Kept in one place because showRangeState puts it back after its warning.
const QString kRangeTip
    = QStringLiteral("Only word types found in at least this many of the texts to explore");

/// A maximum p typed with a full stop or a comma, from 0 to 1.
std::optional<double> pValue(const QString& text)
{
    QString typed = text.trimmed();
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double p = typed.toDouble(&ok);
    if (!ok || !(p >= 0 && p <= 1))
        return std::nullopt;
    return p;
}

} // namespace

FilterBar::FilterBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FilterBar"));
    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(2, 1, 2, 1);
    bar->setSpacing(0);

    SpinMinFreq = countBox(this, "SpinMinFreq", QStringLiteral("any"),
        QStringLiteral("Only word types found at least this often in the explored text"));
    SpinMinRefFreq = countBox(this, "SpinMinRefFreq", QStringLiteral("any"),
        QStringLiteral("Only word types found at least this often in the reference text"));
    SpinMinRange = countBox(this, "SpinMinRange", QStringLiteral("any"), kRangeTip);
    EdMaxP = new QLineEdit(this);
    EdMaxP->setObjectName(QStringLiteral("EdMaxP"));
    EdMaxP->setPlaceholderText(QStringLiteral("any"));
    EdMaxP->setToolTip(QStringLiteral("Only word types whose log-likelihood p is at most this (0 to 1)"));
    fitWidth(EdMaxP, 56, QStringLiteral("0.00001"));
    SpinTop = countBox(this, "SpinTop", QStringLiteral("all"),
        QStringLiteral("Only the first rows that the other filters keep"));
    BtnStopList = new QPushButton(QStringLiteral("Stop list…"), this);
    BtnStopList->setObjectName(QStringLiteral("BtnStopList"));
    BtnStopList->setToolTip(QStringLiteral("Leave out the word types of a UTF-8 file, one per line"));
    fitWidth(BtnStopList, 64);
    BtnClearStopList = new QToolButton(this);
    BtnClearStopList->setObjectName(QStringLiteral("BtnClearStopList"));
    BtnClearStopList->setText(QStringLiteral("×"));
    BtnClearStopList->setToolTip(QStringLiteral("No stop list"));
    // Matches the start without a stop list; setStopList and clearStopList switch it from then on.
    BtnClearStopList->setEnabled(false);
    BtnClear = new QToolButton(this);
    BtnClear->setObjectName(QStringLiteral("BtnClearFilters"));
    BtnClear->setText(QStringLiteral("Show all"));
    BtnClear->setToolTip(QStringLiteral("Every filter off"));

    bar->addWidget(labelFor(this, QStringLiteral("Min. freq."), SpinMinFreq));
    bar->addWidget(SpinMinFreq);
    bar->addWidget(labelFor(this, QStringLiteral("Min. ref. freq."), SpinMinRefFreq));
    bar->addWidget(SpinMinRefFreq);
    bar->addWidget(labelFor(this, QStringLiteral("Min. range"), SpinMinRange));
    bar->addWidget(SpinMinRange);
    bar->addWidget(labelFor(this, QStringLiteral("Max. p"), EdMaxP));
    bar->addWidget(EdMaxP);
    bar->addWidget(labelFor(this, QStringLiteral("Rows"), SpinTop));
    bar->addWidget(SpinTop);
    bar->addSpacing(6);
    bar->addWidget(BtnStopList);
    bar->addWidget(BtnClearStopList);
    bar->addSpacing(6);
    bar->addWidget(BtnClear);
    bar->addStretch(1);

    // These signals also come when the program sets a value, which is why the "Show all" handler
    // blocks them.
    for (QSpinBox* box : { SpinMinFreq, SpinMinRefFreq, SpinMinRange, SpinTop })
        connect(box, &QSpinBox::valueChanged, this, &FilterBar::changed);
    connect(EdMaxP, &QLineEdit::textChanged, this, &FilterBar::changed);
    // clearStopList sends no signal itself, so that each button can send exactly one after its own
    // work.
    connect(BtnClearStopList, &QToolButton::clicked, this, [this] {
        clearStopList();
        emit changed();
    });
    // Signals are blocked while the fields are reset, so the table is filtered once and not again
    // for each field, with some filters still on. The stop list goes before the signal too, so a
    // listener finds every filter off.
    connect(BtnClear, &QToolButton::clicked, this, [this] {
        for (QSpinBox* box : { SpinMinFreq, SpinMinRefFreq, SpinMinRange, SpinTop }) {
            const QSignalBlocker quiet(box);
            box->setValue(0);
        }
        {
            const QSignalBlocker quiet(EdMaxP);
            EdMaxP->clear();
        }
        clearStopList();
        emit changed();
    });
}

// A field of the result keeps its default when its control is off. `valid` may be null; it tells
// only whether the maximum p can be read.
RowFilters FilterBar::filters(bool caseSensitive, bool* valid) const
{
    RowFilters f;
    f.caseSensitive = caseSensitive;
    if (SpinMinFreq->value() > 0)
        f.minFreq = static_cast<uint32_t>(SpinMinFreq->value());
    if (SpinMinRefFreq->value() > 0)
        f.minRefFreq = static_cast<uint32_t>(SpinMinRefFreq->value());
    if (SpinMinRange->value() > 0)
        f.minRange = static_cast<uint32_t>(SpinMinRange->value());
    if (SpinTop->value() > 0)
        f.top = static_cast<size_t>(SpinTop->value());
    // An empty field and an unreadable one both leave maxP unset, and only `valid` tells them
    // apart: blanks give true, "abc" or "2" gives false, and "0,05" gives 0.05 and true.
    const bool typed = !EdMaxP->text().trimmed().isEmpty();
    f.maxP = typed ? pValue(EdMaxP->text()) : std::nullopt;
    if (valid)
        *valid = !typed || f.maxP.has_value();
    // The file name marks whether a list is set, even if the list has no words. It is parsed at
    // each call because the result depends on `caseSensitive`, which can change while the list
    // stays.
    if (!stopListFile_.empty()) {
        f.stopList = parseStopList(stopListBytes_, caseSensitive);
        f.stopListFile = stopListFile_;
    }
    return f;
}

// Expects a name that is not empty, since filters() takes an empty one for no list. The bytes are
// those already read by the caller, and `changed` is not sent, so the caller has to refresh the
// rows.
void FilterBar::setStopList(const std::u16string& file, std::string bytes)
{
    stopListFile_ = file;
    stopListBytes_ = std::move(bytes);
    BtnStopList->setToolTip(QString::fromStdU16String(file));
    BtnClearStopList->setEnabled(true);
    QFont font = BtnStopList->font();
    font.setBold(true);
    BtnStopList->setFont(font);
}

void FilterBar::clearStopList()
{
    stopListFile_.clear();
    stopListBytes_.clear();
    BtnStopList->setToolTip(QStringLiteral("Leave out the word types of a UTF-8 file, one per line"));
    BtnClearStopList->setEnabled(false);
    // A default QFont sets no attribute of its own, so the button loses the bold of setStopList
    // and takes its inherited font again.
    BtnStopList->setFont(QFont());
}

void FilterBar::showRangeState(bool noTexts)
{
    // An empty style sheet takes the colour off again. The value of the box is left alone, so the
    // filter stays in force while marked.
    SpinMinRange->setStyleSheet(noTexts ? QStringLiteral("QSpinBox { background: #fdd; }") : QString());
    SpinMinRange->setToolTip(noTexts
            ? QStringLiteral("No texts were counted for these results (a results file holds none): the "
                             "filter hides every row")
            : kRangeTip);
}

FindBox::FindBox(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FindBox"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 2, 0);
    layout->setSpacing(4);
    EdFind = new QLineEdit(this);
    EdFind->setObjectName(QStringLiteral("EdFind"));
    EdFind->setPlaceholderText(QStringLiteral("Find (Ctrl+F)"));
    EdFind->setClearButtonEnabled(true);
    EdFind->setToolTip(QStringLiteral(
        "A word type, or an ICU regular expression (^ and $ for whole words); Enter finds the next"));
    EdFind->setMinimumWidth(EdFind->fontMetrics().horizontalAdvance(QStringLiteral("Find (Ctrl+F)")) + 40);
    ChFilter = new QCheckBox(QStringLiteral("Filter"), this);
    ChFilter->setObjectName(QStringLiteral("ChFilter"));
    ChFilter->setToolTip(QStringLiteral("Show only the word types that match"));
    layout->addWidget(EdFind, 1);
    layout->addWidget(ChFilter);
    // Sent at each keystroke, so a half-typed regular expression reaches the listener too;
    // showState can then show its problem. Enter sends `next` and leaves the pattern as it is.
    connect(EdFind, &QLineEdit::textChanged, this, &FindBox::changed);
    connect(EdFind, &QLineEdit::returnPressed, this, &FindBox::next);
    connect(ChFilter, &QCheckBox::toggled, this, &FindBox::changed);
}

std::u16string FindBox::pattern() const
{
    // Not trimmed: a blank typed before or after a word is part of the pattern.
    return EdFind->text().toStdU16String();
}

void FindBox::showState(bool found, const QString& problem)
{
    // Either a problem or no match marks the field. An empty pattern has no special case here, so
    // the caller must pass `found` as true for the field to stay plain.
    const bool wrong = !problem.isEmpty() || !found;
    EdFind->setStyleSheet(wrong ? QStringLiteral("QLineEdit { background: #fdd; }") : QString());
    // The problem comes first: a pattern that cannot be used finds nothing either, and "No word
    // type matches" would hide the reason.
    EdFind->setToolTip(!problem.isEmpty() ? problem
            : !found                      ? QStringLiteral("No word type matches")
                     : QStringLiteral("A word type, or an ICU regular expression (^ and $ for whole words); "
                                      "Enter finds the next"));
}

} // namespace orvalis
