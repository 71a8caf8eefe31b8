// The Output window's filters: the strip under the buttons that chooses which rows the table shows
// (the command line's --min-freq, --min-ref-freq, --min-range, --max-p, --top and --stop-list), and the find
// box.
#pragma once

#include <string>

#include <QWidget>

#include "results/filters.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace orvalis {

class FilterBar : public QWidget
{
    Q_OBJECT

public:
    explicit FilterBar(QWidget* parent = nullptr);

    QSpinBox* SpinMinFreq; // 0: off
    QSpinBox* SpinMinRefFreq; // 0: off
    QSpinBox* SpinMinRange; // 0: off; explored texts with the word type
    QLineEdit* EdMaxP; // empty: off
    QSpinBox* SpinTop; // 0: all rows
    QPushButton* BtnStopList;
    QToolButton* BtnClearStopList;
    QToolButton* BtnClear; // every filter off

    /// The filters as set, the stop list folded or not by `caseSensitive`; no pattern. False in
    /// `valid` while the maximum p is no number from 0 to 1 (the field then shows it; p is off).
    RowFilters filters(bool caseSensitive, bool* valid = nullptr) const;

    /// A stop list read from `file`, its bytes kept, so that it can be folded anew for each run's case.
    void setStopList(const std::u16string& file, std::string bytes);
    void clearStopList();
    /// Marks the range field while the results have no text measures (a results file holds none), so
    /// that it hides every row.
    void showRangeState(bool noTexts);

signals:
    /// A filter was changed by the user.
    void changed();

private:
    std::u16string stopListFile_;
    std::string stopListBytes_;
};

/// The find box: a word type to jump to, or (with "Filter") the rows to keep, as an ICU regular
/// expression. Ctrl+F reaches it.
class FindBox : public QWidget
{
    Q_OBJECT

public:
    explicit FindBox(QWidget* parent = nullptr);

    QLineEdit* EdFind;
    QCheckBox* ChFilter;

    /// The pattern as typed (empty: none).
    std::u16string pattern() const;
    /// Shows that the pattern is wrong (`problem`) or found nothing (`problem` empty, `found` false).
    void showState(bool found, const QString& problem);

signals:
    /// The text or the Filter box changed.
    void changed();
    /// Enter: the next row that matches.
    void next();
};

} // namespace orvalis
