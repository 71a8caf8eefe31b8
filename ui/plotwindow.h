// The Plot window: the results table drawn as the interval plot and the scatter plot, following the
// table's rows and order. Hovering a row or point shows its values; clicking selects its row in the
// Output window's table.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QWidget>

#include "plot/render.h"

class QPushButton;
class QSpinBox;
class QTabWidget;

namespace orvalis {

class FileDialogs;
class Prompts;
class TVysledek;

/// One plot on screen, drawn into an image once per change of data or size.
class PlotView : public QWidget
{
    Q_OBJECT

public:
    explicit PlotView(QWidget* parent = nullptr);

    void setFigure(std::shared_ptr<const plot::Figure> figure);
    const plot::Figure* figure() const { return figure_.get(); }
    /// The results row drawn at a point of the view, if any.
    std::optional<size_t> rowAt(QPointF position);
    /// The image of the view as last drawn (drawn now when out of date).
    const QImage& image();
    /// The scale the figure was last drawn at: below 1 in a view smaller than the figure needs.
    double scale() const { return scale_; }
    /// The share of a plot file's size that a view needs to show the figure unscaled.
    static constexpr double kScreenShare = 0.8;

    /// Gives the tool tip text of a row.
    std::function<QString(size_t row)> describe;

signals:
    void rowClicked(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ensureDrawn();

    std::shared_ptr<const plot::Figure> figure_;
    QImage image_;
    plot::Drawn drawn_;
    double scale_ = 1;
    bool stale_ = true;
};

class PlotWindow : public QWidget
{
    Q_OBJECT

public:
    PlotWindow(TVysledek& output, FileDialogs& dialogs, Prompts& prompts, char16_t decimalSeparator,
        QWidget* parent = nullptr);

    QPushButton* BtnSave;
    QSpinBox* SpinRows; // "Rows": of the interval plot, or labelled word types of the scatter (its tab's)
    QTabWidget* Tabs;
    PlotView* Interval;
    PlotView* Scatter;

    /// Rows of the interval plot, and labelled word types of the scatter, at first.
    static constexpr size_t kIntervalRows = 30, kScatterLabels = 20;
    static_assert(kIntervalRows <= plot::kMaxIntervalRows);

    /// Draws the results list anew, as the table now shows it.
    void refresh();
    /// "Save…": the plot of the current tab as PNG or SVG, by the extension of the chosen name.
    void BtnSaveClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void selectRow(int row);

    TVysledek& output_;
    FileDialogs& dialogs_;
    Prompts& prompts_;
    char16_t decimalSeparator_;
    bool stale_ = true;
    size_t intervalRows_ = kIntervalRows;
    size_t scatterLabels_ = kScatterLabels;
};

} // namespace orvalis
