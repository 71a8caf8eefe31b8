// The Help window: the user manual (README.md and the pages of docs/, built into the program) rendered,
// with a list of its pages and a search across them.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace orvalis {

class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    QListWidget* Pages; // one item per page, its title; the search hides pages without the text
    QLineEdit* EdSearch;
    QTextBrowser* Browser;
    QLabel* Found; // how many pages hold the text searched

    /// Shows the window at `page` (a file of the manual, as "docs/desktop.md", with an optional
    /// "#heading" anchor).
    void showPage(const QString& page);
    /// Goes where a link leads: a page of the manual (relative to the page shown, maybe with a
    /// "#heading" anchor), or a web page, opened outside.
    void followLink(const QUrl& link);
    /// The page shown, as a file of the manual.
    QString currentPage() const;
    /// The next place of the searched text in the page shown, from the cursor on (then from the top);
    /// false when the page lacks it.
    bool findNext();

    /// The files of the manual, the front page first.
    static const QStringList& pageFiles();

private:
    void search(const QString& text);
    void goToAnchor(const QString& anchor);
};

} // namespace orvalis
