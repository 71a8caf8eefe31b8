// The dispersion plot in the Keyword in context window: as tall as its strips need, in a scroll area,
// drawing only the strips in sight. Hovering a strip shows its file, hits and tokens; a click on it
// asks for that file's lines.
#pragma once

#include <optional>

#include <QWidget>

#include "analysis/files/namelist.h"
#include "plot/dispersion.h"
#include "plot/geometry.h"

namespace orvalis {

class DispersionView : public QWidget
{
    Q_OBJECT

public:
    explicit DispersionView(QWidget* parent = nullptr);

    /// Shows the plot of the files `names` (cleaned), as tall as its strips need.
    void setPlot(NameList names, plot::DispersionPlot plot);
    const plot::DispersionPlot& plot() const { return plot_; }
    /// Where the strips are drawn at the view's present width.
    const plot::DispersionGeometry& stripGeometry();
    /// The strip (its place in the plot) at a point of the view, if any.
    std::optional<size_t> stripAt(QPointF position);
    /// The tool tip of a strip: its file's name in full, its hits and tokens.
    QString describe(size_t strip) const;

signals:
    /// A strip was clicked: the file at `file` in the name list.
    void fileClicked(int file);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    NameList names_;
    plot::DispersionPlot plot_;
    plot::DispersionGeometry geometry_;
    bool stale_ = true; // the geometry is to be laid out again
};

} // namespace orvalis
