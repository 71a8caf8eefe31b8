// --plot through the drawing module (plotmodule.h), loaded on the first request for a plot.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include <dlfcn.h>

#include "analysis/files/safewrite.h"
#include "cli/plotmodule.h"
#include "plot/plotmodel.h"

namespace orvalis::cli {

namespace {

/// The module, or the reason it cannot be loaded. Only the program's own folders are searched: never
/// the library path or the working folder, where another file of that name could lie.
struct Loaded
{
    const PlotModule* module = nullptr;
    std::string error;
};

Loaded load()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return { nullptr, "--plot: cannot find the program's folder: " + ec.message() };
    const std::filesystem::path folder = exe.parent_path();
    std::string error;
    for (const std::filesystem::path& file : { folder / kPlotModuleName,
             (folder / ORVALIS_PLOT_MODULE_DIR / kPlotModuleName).lexically_normal() }) {
        if (!std::filesystem::exists(file, ec))
            continue;
        void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = ::dlerror();
            error = "--plot: cannot load " + file.string() + (reason ? std::string(": ") + reason : "");
            continue;
        }
        // Never closed: Qt keeps state until the program ends.
        using Entry = const PlotModule* (*)();
        if (const auto entry = reinterpret_cast<Entry>(::dlsym(handle, kPlotModuleEntry)))
            return { entry(), {} };
        error = "--plot: " + file.string() + " is not the drawing module of this orvalis-cli";
    }
    if (error.empty())
        error = "--plot: the drawing module " + std::string(kPlotModuleName) + " is not installed beside "
            + exe.string();
    return { nullptr, error };
}

const Loaded& loaded()
{
    static const Loaded once = load();
    return once;
}

} // namespace

std::string checkPlotRequest(const PlotRequest& request)
{
    if (request.kind == "interval" && request.top
        && static_cast<size_t>(*request.top) > plot::kMaxIntervalRows)
        return "--plot-top: the interval plot shows at most " + std::to_string(plot::kMaxIntervalRows)
            + " rows: " + std::to_string(*request.top);
    const Loaded& m = loaded();
    return m.module ? m.module->check(request) : m.error;
}

namespace {

/// Writes the bytes that the module's `render` makes into the request's file.
template <class Render> void writeRendered(const PlotRequest& request, Render&& render)
{
    const Loaded& m = loaded();
    if (!m.module)
        throw std::runtime_error(m.error);
    std::string error;
    const std::string bytes = render(*m.module, error);
    if (!error.empty())
        throw std::runtime_error(error);
    writeBinaryFile(request.file, bytes);
}

} // namespace

void writePlot(const PlotRequest& request, const Results& results, const PlotContext& context)
{
    writeRendered(request, [&](const PlotModule& module, std::string& error) {
        return module.render(request, results, context, error);
    });
}

void writeDispersionPlot(const PlotRequest& request, const DispersionData& data)
{
    writeRendered(request, [&](const PlotModule& module, std::string& error) {
        return module.renderDispersion(request, data, error);
    });
}

} // namespace orvalis::cli
