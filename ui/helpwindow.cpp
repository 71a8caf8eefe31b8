#include "ui/helpwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include "ui/placement.h"

namespace orvalis {

namespace {

// Where the manual is built into the program (see ui/CMakeLists.txt).
const QString kRoot = QStringLiteral("qrc:/help/");

QString pageText(const QString& file)
{
    QFile page(QStringLiteral(":/help/") + file);
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
}

/// The file of the manual at `url`: "qrc:/help/docs/desktop.md" is "docs/desktop.md".
QString pageOf(const QUrl& url)
{
    const QString path = url.path();
    return path.startsWith(QLatin1String("/help/")) ? path.mid(6) : path;
}

/// A page's title: its first heading.
QString titleOf(const QString& file)
{
    const QString text = pageText(file);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("# ")))
            return line.mid(2).trimmed();
    }
    return file;
}

/// A heading as a link names it: lower case, spaces as hyphens, other punctuation left out.
QString slugOf(const QString& heading)
{
    QString slug;
    for (const QChar c : heading.toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            slug += c;
        else if (c == QLatin1Char(' '))
            slug += QLatin1Char('-');
    }
    return slug;
}

/// Markdown as the toolkit's reader takes it whole: it stops at the first inline HTML, so outside code
/// a line break "<br>" (in tables) becomes " · " and any other "<" before a letter is escaped.
QString readableMarkdown(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    bool fenced = false;
    for (QString& line : lines) {
        if (line.trimmed().startsWith(QLatin1String("```"))) {
            fenced = !fenced;
            continue;
        }
        if (fenced)
            continue;
        QString out;
        bool code = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == QLatin1Char('`'))
                code = !code;
            if (!code && line.mid(i, 4) == QLatin1String("<br>")) {
                out += QStringLiteral(" · ");
                i += 3;
                continue;
            }
            if (!code && c == QLatin1Char('<') && i + 1 < line.size()
                && (line[i + 1].isLetter() || line[i + 1] == QLatin1Char('/'))
                && (i == 0 || line[i - 1] != QLatin1Char('\\')))
                out += QLatin1Char('\\');
            out += c;
        }
        line = out;
    }
    return lines.join(QLatin1Char('\n'));
}

/// The pictures of a page, named relative to the page shown.
class ManualBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    QUrl page; // the page shown

    QVariant loadResource(int type, const QUrl& name) override
    {
        return QTextBrowser::loadResource(type, name.isRelative() ? page.resolved(name) : name);
    }
};

} // namespace

const QStringList& HelpWindow::pageFiles()
{
    static const QStringList files {
        QStringLiteral("README.md"),
        QStringLiteral("docs/desktop.md"),
        QStringLiteral("docs/command-line.md"),
        QStringLiteral("docs/formats.md"),
        QStringLiteral("docs/statistics.md"),
        QStringLiteral("docs/guarantees.md"),
        QStringLiteral("docs/choices.md"),
        QStringLiteral("docs/performance.md"),
        QStringLiteral("docs/architecture.md"),
        QStringLiteral("docs/building.md"),
    };
    return files;
}

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Help"));
    setWindowTitle(QStringLiteral("Orvalis %1 Help").arg(QStringLiteral(ORVALIS_VERSION)));

    EdSearch = new QLineEdit(this);
    EdSearch->setObjectName(QStringLiteral("EdSearch"));
    EdSearch->setPlaceholderText(QStringLiteral("Search the manual (Ctrl+F)"));
    EdSearch->setClearButtonEnabled(true);
    EdSearch->setToolTip(QStringLiteral("Lists the pages that hold the text; Enter finds it in the page"));
    Found = new QLabel(this);
    Found->setObjectName(QStringLiteral("Found"));

    Pages = new QListWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    for (const QString& file : pageFiles()) {
        auto* item = new QListWidgetItem(titleOf(file), Pages);
        item->setData(Qt::UserRole, file);
        item->setToolTip(file);
    }
    Browser = new ManualBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    // The window opens the links: a page read into a new document takes a small part of the time
    // that the browser's own loading takes over the tables of a page.
    Browser->setOpenLinks(false);

    auto* split = new QSplitter(this);
    split->addWidget(Pages);
    split->addWidget(Browser);
    split->setStretchFactor(1, 1);
    split->setSizes({ 260, 700 });

    auto* bar = new QHBoxLayout;
    bar->addWidget(EdSearch, 1);
    bar->addWidget(Found);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    connect(Pages, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item && item->data(Qt::UserRole).toString() != currentPage())
            followLink(QUrl(kRoot + item->data(Qt::UserRole).toString()));
    });
    connect(Browser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    connect(EdSearch, &QLineEdit::textChanged, this, &HelpWindow::search);
    connect(EdSearch, &QLineEdit::returnPressed, this, &HelpWindow::findNext);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        EdSearch->setFocus(Qt::ShortcutFocusReason);
        EdSearch->selectAll();
    });
    resize(960, 700);
}

void HelpWindow::showPage(const QString& page)
{
    followLink(QUrl(kRoot + page));
    bringUp(this);
    fitToScreen(this);
}

void HelpWindow::followLink(const QUrl& link)
{
    auto* browser = static_cast<ManualBrowser*>(Browser);
    const QUrl url = link.isRelative() ? browser->page.resolved(link) : link;
    if (url.scheme() != QLatin1String("qrc")) {
        QDesktopServices::openUrl(url); // a page on the web
        return;
    }
    const QString page = pageOf(url);
    if (page != currentPage()) {
        QFile file(QStringLiteral(":/help/") + page);
        if (!file.open(QIODevice::ReadOnly))
            return;
        QUrl where = url;
        where.setFragment(QString());
        browser->page = where;
        auto* document = new QTextDocument(Browser);
        document->setMetaInformation(QTextDocument::DocumentUrl, where.toString());
        document->setMarkdown(readableMarkdown(QString::fromUtf8(file.readAll())));
        Browser->setDocument(document); // which deletes the page before, a child of the browser too
        for (int i = 0; i < Pages->count(); ++i) {
            // The list's handler loads nothing for the page shown.
            if (Pages->item(i)->data(Qt::UserRole).toString() == page && Pages->currentRow() != i)
                Pages->setCurrentRow(i);
        }
    }
    if (url.hasFragment())
        goToAnchor(url.fragment());
    else
        Browser->verticalScrollBar()->setValue(0);
    if (!EdSearch->text().isEmpty())
        findNext();
}

QString HelpWindow::currentPage() const
{
    return pageOf(static_cast<const ManualBrowser*>(Browser)->page);
}

void HelpWindow::goToAnchor(const QString& anchor)
{
    // The heading of that name; the toolkit's reading of Markdown does not mark every heading as one,
    // so failing a heading, the first block of that text.
    QTextBlock target;
    for (QTextBlock block = Browser->document()->begin(); block.isValid(); block = block.next()) {
        if (slugOf(block.text()) != anchor)
            continue;
        if (!target.isValid())
            target = block;
        if (block.blockFormat().headingLevel() > 0) {
            target = block;
            break;
        }
    }
    if (!target.isValid())
        return;
    Browser->setTextCursor(QTextCursor(target));
    // With the heading at the top of the view.
    const QRectF at = Browser->document()->documentLayout()->blockBoundingRect(target);
    Browser->verticalScrollBar()->setValue(static_cast<int>(at.top()));
}

void HelpWindow::search(const QString& text)
{
    int found = 0;
    for (int i = 0; i < Pages->count(); ++i) {
        QListWidgetItem* item = Pages->item(i);
        const bool holds = text.isEmpty()
            || pageText(item->data(Qt::UserRole).toString()).contains(text, Qt::CaseInsensitive);
        item->setHidden(!holds);
        found += holds;
    }
    Found->setText(text.isEmpty() ? QString()
            : found == 1          ? QStringLiteral("1 page")
                                  : QStringLiteral("%1 pages").arg(found));
    if (text.isEmpty())
        return;
    // As it is typed, from where the text found so far begins.
    QTextCursor cursor = Browser->textCursor();
    cursor.setPosition(cursor.selectionStart());
    Browser->setTextCursor(cursor);
    // Go to the first page that holds it, unless the one shown does.
    if (!findNext()) {
        for (int i = 0; i < Pages->count(); ++i) {
            if (!Pages->item(i)->isHidden()) {
                Pages->setCurrentRow(i);
                break;
            }
        }
    }
}

bool HelpWindow::findNext()
{
    const QString text = EdSearch->text();
    if (text.isEmpty())
        return false;
    if (Browser->find(text))
        return true;
    Browser->moveCursor(QTextCursor::Start);
    return Browser->find(text);
}

} // namespace orvalis
