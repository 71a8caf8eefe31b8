// The scatter of a million word types: the model, the drawing (one point per pixel), and the PNG file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "bench/randomresults.h"
#include "plot/plotfile.h"

namespace orvalis {
namespace {

/// A million word types whose frequencies spread evenly over the decades (10^0 to 10^6 in a reference
/// corpus of 10^8 tokens, 0 to 10^4 in a text of 10^6): far more distinct pixels than a real vocabulary.
const Results& millionRows()
{
    static const Results results = [] {
        Results r;
        r.Data = bench::randomResults(1'000'000, 1000, 100);
        r.D = 100'000'000;
        r.Subd = 1'000'000;
        std::mt19937 random(7);
        std::uniform_real_distribution<double> decades(0, 1);
        for (size_t i = 0; i < r.Data.count(); ++i) {
            TDatova& d = r.Data.record(i);
            d.F = static_cast<uint32_t>(std::pow(10.0, 6 * decades(random)));
            d.FSub = random() % 20 == 0 ? 0 : static_cast<uint32_t>(std::pow(10.0, 4 * decades(random)));
        }
        return r;
    }();
    return results;
}

plot::Figure scatterFigure()
{
    plot::Figure figure;
    figure.kind = plot::Kind::Scatter;
    figure.scatter = plot::makeScatterPlot(millionRows(), 20, {});
    return figure;
}

void BM_ScatterModel(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(plot::makeScatterPlot(millionRows(), 20, {}));
}
BENCHMARK(BM_ScatterModel)->Unit(benchmark::kMillisecond);

/// Model and drawing, as the Plot window draws a 1200 x 800 view.
void BM_ScatterDraw(benchmark::State& state)
{
    const qreal ratio = static_cast<qreal>(state.range(0));
    size_t drawn = 0;
    for (auto _ : state) {
        const plot::Figure figure = scatterFigure();
        QImage image(QSize(1200, 800) * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        drawn = plot::draw(painter, figure, QRectF(0, 0, 1200, 800)).scatter->points().size();
    }
    state.counters["points_drawn"] = static_cast<double>(drawn);
}
BENCHMARK(BM_ScatterDraw)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

/// The whole PNG file as --plot writes it (2400 x 1600 pixels), encoding included.
void BM_ScatterPng(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(plot::renderFigure(scatterFigure(), plot::ImageFormat::Png));
}
BENCHMARK(BM_ScatterPng)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvalis

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    orvalis::millionRows();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
