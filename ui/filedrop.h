// Files dragged from a file manager onto a file list.
#pragma once

#include <functional>

#include <QObject>

#include "analysis/text/utf.h"

class QMimeData;
class QPlainTextEdit;
class QUrl;

namespace orvalis {

/// The name of a local file's URL, from the bytes of its path (see analysis/filenames.h), so that a
/// name that is not UTF-8 is kept. Empty for a URL that is no local file.
std::u16string nameOfUrl(const QUrl& url);

/// The names of the files a drag carries; empty when it carries anything but local files.
Lines droppedNames(const QMimeData* mime);

/// Takes drops of files on a memo and hands their names to `append`; any other drop (text) goes to
/// the memo as before.
class FileDrop : public QObject
{
    Q_OBJECT

public:
    FileDrop(QPlainTextEdit* memo, std::function<void(const Lines&)> append);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* viewport_;
    std::function<void(const Lines&)> append_;
};

} // namespace orvalis
