/*
 * Turns files dragged onto a memo into names and hands them to a callback. The event filter
 * applies droppedNames both while the drag hovers and when it is dropped, so the two stages agree
 * on what is taken; whatever it turns down goes on to the memo.
 */
#include "ui/filedrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>

#include "analysis/files/filenames.h"

namespace orvalis {

std::u16string nameOfUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    // The encoded path holds the name's bytes as they are, also those that are not UTF-8.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return nameFromBytes(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

Lines droppedNames(const QMimeData* mime)
{
    Lines names;
    if (!mime || !mime->hasUrls())
        return names;
    for (const QUrl& url : mime->urls()) {
        std::u16string name = nameOfUrl(url);
        // One URL without a local name refuses the whole drag, so a mixed drag does not add just
        // some of its files.
        if (name.empty())
            return {};
        names.push_back(std::move(name));
    }
    return names;
}

// The memo becomes the parent and so deletes this object with itself. The filter sits on the
// viewport, because that is the widget of a scroll area that receives the drag events.
FileDrop::FileDrop(QPlainTextEdit* memo, std::function<void(const Lines&)> append)
    : QObject(memo)
    , viewport_(memo->viewport())
    , append_(std::move(append))
{
    memo->setAcceptDrops(true);
    viewport_->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event)
{
    // Compared, not asked of the memo: events also come while the memo is being destroyed.
    if (watched != viewport_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Qt's enter and move events both derive from QDropEvent, so one cast serves for the two.
        auto* drag = static_cast<QDropEvent*>(event);
        if (droppedNames(drag->mimeData()).empty())
            return QObject::eventFilter(watched, event);
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const Lines names = droppedNames(drop->mimeData());
        if (names.empty())
            return QObject::eventFilter(watched, event);
        // Set to copy whatever was proposed: after a move, the file manager could remove the
        // originals.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        append_(names);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace orvalis
