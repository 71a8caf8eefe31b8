#include "statistics.h"

#include <algorithm>
#include <thread>

#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

#include "correction.h"
#include "grouplimits.h"
#include "literallimits.h"
#include "messages.h"
#include "numformat.h"

namespace orvalis {

Meze SpocitejMeze(uint32_t N, uint32_t K, uint32_t n, double alpha)
{
    // Only totals that wrapped past 2^32 can give a sample or a type larger than the corpus; the
    // hypergeometric model means nothing there, and the steps would not end. No evidence: MR 1.
    if (K > N || n > N)
        return Meze { 0, static_cast<uint32_t>(std::min<uint64_t>(uint64_t { n } + 1, UINT32_MAX)) };
    detail::NoLimitsTrace none;
    return detail::literalLimits(N, K, n, alpha, none);
}

double mrRule(uint32_t x, Meze limits)
{
    if (x >= limits.UCL)
        return static_cast<double>(x) / static_cast<double>(limits.UCL);
    if (x <= limits.LCL && limits.LCL > 0)
        return static_cast<double>(x) / static_cast<double>(limits.LCL);
    return 1.0;
}

namespace {

// Unseeded on purpose, like the frequency list's hash: the same counts give the same group order.
struct CountHash
{
    size_t operator()(uint32_t n) const noexcept { return static_cast<size_t>(n * 0x9E3779B97F4A7C15ull); }
};

// Groups keyed by the shared reference count n, each to its number in the order the groups were made.
// A std::unordered_map because its order depends only on the keys and the order of insertion; abseil's
// tables salt their order with the table's address. The groups go out in the map's order.
using GroupMap = std::unordered_map<uint32_t, uint32_t, CountHash>;

double confidenceLevel(const StatisticsSettings& settings, MessageSink& sink)
{
    const std::u16string_view text = settings.confidenceLevel;
    const RealReading level = readReal(text, settings.decimalSeparator);
    if (level.kind == RealReading::NotANumber) {
        sink.show(std::u16string(msg::kLevelNotNumber).append(text));
        return 95;
    }
    // Outside this range the limits mean nothing and alpha >= 1 can make UCL 0. A number too large for
    // a double lies outside it too.
    if (!(level.value > 0 && level.value < 100)) {
        sink.show(std::u16string(msg::kLevelOutOfRange).append(text));
        return 95;
    }
    return level.value;
}

// The limits of every group, in the order given.
std::vector<Meze> groupLimits(
    const std::vector<TPoleVystupni>& groups, uint32_t N, uint32_t K, double alpha, RunProgress* progress)
{
    std::vector<uint32_t> counts(groups.size());
    for (size_t g = 0; g < groups.size(); ++g)
        counts[g] = groups[g].FreqCelk;
    return limitsOfGroups(N, K, counts, alpha, limitThreads(), progress);
}

/// A reference word type that the explored text holds: the index of its reference entry and its count
/// in the explored text.
struct Shared
{
    uint32_t index;
    uint32_t x;
};

/// The reference word types that the explored text holds, in the reference list's order. The explored
/// word types are looked up in the reference list, not the other way round: the explored text has far
/// fewer word types to hash than the reference corpus.
std::vector<Shared> sharedTypes(const FrequencyList& explore, const FrequencyList& reference)
{
    std::vector<Shared> shared;
    shared.reserve(explore.size());
    for (const auto& [word, box] : explore) {
        const auto found = reference.find(word);
        if (found != reference.end())
            shared.push_back(Shared { static_cast<uint32_t>(found - reference.begin()), box.H });
    }
    std::sort(shared.begin(), shared.end(), [](Shared a, Shared b) { return a.index < b.index; });
    return shared;
}

/// The evaluated word types ordered by group: the groups in the map's order, the word types of a group
/// in the order they were added.
struct Grouping
{
    std::vector<TPoleVystupni> groups;
    std::vector<TVystupni> types;
};

/// Groups the word types that `forEachEvaluated(add)` hands to `add(index, x)`, in that order (at most
/// `most` of them), by their reference counts. The map sees the same keys in the same order of first
/// insertion as one that held the word types themselves, and so gives the groups the same order.
template <class ForEach>
Grouping groupTypes(const FrequencyList& reference, size_t most, ForEach&& forEachEvaluated)
{
    struct Added
    {
        TVystupni type;
        uint32_t group;
    };
    // Most counts are small: their groups are found by index, without hashing.
    constexpr uint32_t kDirect = 1 << 16;
    constexpr uint32_t kNone = UINT32_MAX;
    std::vector<uint32_t> direct(kDirect, kNone);
    GroupMap map;
    std::vector<TPoleVystupni> made; // in the order made; `count` counts the word types
    std::vector<Added> added;
    added.reserve(most);
    const FrequencyList::Entry* const entries = reference.begin();
    forEachEvaluated([&](uint32_t index, uint32_t x) {
        const uint32_t n = entries[index].second.H;
        uint32_t group = n < kDirect ? direct[n] : kNone;
        if (group == kNone) {
            const auto [it, inserted] = map.try_emplace(n, static_cast<uint32_t>(made.size()));
            if (inserted)
                made.push_back(TPoleVystupni { n, 0, 0 });
            group = it->second;
            if (n < kDirect)
                direct[n] = group;
        }
        ++made[group].count;
        added.push_back(Added { TVystupni { index, x }, group });
    });

    Grouping out;
    out.groups.reserve(made.size());
    size_t first = 0;
    for (const auto& [n, group] : map) {
        made[group].first = first;
        first += made[group].count;
        out.groups.push_back(made[group]);
    }
    out.types.resize(added.size());
    for (const Added& a : added)
        out.types[made[a.group].first++] = a.type;
    return out;
}

} // namespace

void SpocitejStatistiku(const FrequencyList& explore, const FrequencyList& reference,
    const StatisticsSettings& settings, Results& results, MessageSink& sink, ResultsPresenter* presenter,
    const BatchBlock* batch, RunProgress* progress)
{
    const uint32_t N = tokenTotal(reference);
    const uint32_t K = tokenTotal(explore);

    const double level = confidenceLevel(settings, sink);
    const Significance significance { level, settings.correction, reference.size(),
        correctedAlpha((100.0 - level) / 200.0, settings.correction, reference.size()) };
    const double alpha = significance.alpha;

    const double share = static_cast<double>(K) / static_cast<double>(N);
    // Every reference word type in the list's order, with its count in the explored text (0 when the
    // text lacks it), goes to the group of its reference count; with positive keywords only, just those
    // relatively more frequent in the explored text, which must be among the shared ones.
    const std::vector<Shared> shared = sharedTypes(explore, reference);
    const FrequencyList::Entry* const entries = reference.begin();
    const size_t most = settings.positiveOnly ? shared.size() : reference.size();
    Grouping grouping = groupTypes(reference, most, [&](const auto& add) {
        if (settings.positiveOnly) {
            for (const Shared& s : shared) {
                const uint32_t n = entries[s.index].second.H;
                if (s.x > 0 && static_cast<double>(s.x) / static_cast<double>(n) > share)
                    add(s.index, s.x);
            }
        } else {
            auto next = shared.begin();
            for (size_t i = 0; i < reference.size(); ++i) {
                const bool held = next != shared.end() && next->index == i;
                add(static_cast<uint32_t>(i), held ? (next++)->x : 0);
            }
        }
    });
    const std::vector<TPoleVystupni>& groups = grouping.groups;

    // The limits first: they are the long part, and a cancel there leaves everything as it was.
    const std::vector<Meze> limits = groupLimits(groups, N, K, alpha, progress);

    results.D = N;
    results.Subd = K;
    results.significance = significance;

    if (batch && batch->lines) {
        batch->lines->emplace_back();
        if (batch->oneName && !batch->oneName->empty())
            batch->lines->push_back(batch->oneName->front());
    }

    results.Data.clear();

    // One row per evaluated word type, its text copied once from the reference list.
    const auto typesOf = [&](const TPoleVystupni& group) {
        return std::span<const TVystupni>(grouping.types.data() + group.first, group.count);
    };
    const auto appendRows = [&](Results& to) {
        to.D = N;
        to.Subd = K;
        to.significance = significance;
        to.Data.clear();
        to.Data.reserve(grouping.types.size());
        for (size_t g = 0; g < groups.size(); ++g) {
            const uint32_t n = groups[g].FreqCelk;
            const Meze m = limits[g];
            for (const TVystupni& t : typesOf(groups[g])) {
                const TDatova data { mrRule(t.FreqVyber, m), n - t.FreqVyber, t.FreqVyber, m.LCL, m.UCL };
                to.Data.append(entries[t.Typ].first, data);
            }
        }
    };

    if (!batch) {
        appendRows(results);
        if (presenter)
            presenter->showNewResults();
        return;
    }
    if (batch->lines) {
        for (size_t g = 0; g < groups.size(); ++g) {
            for (const TVystupni& t : typesOf(groups[g])) {
                const double mr = mrRule(t.FreqVyber, limits[g]);
                if (mr == 1.0)
                    continue;
                const std::u16string& type = entries[t.Typ].first;
                std::u16string line;
                line.reserve(type.size() + 24);
                line.append(type).push_back(u'\t');
                line.append(formatGeneral(mr, settings.decimalSeparator));
                batch->lines->push_back(std::move(line));
            }
        }
    }
    if (batch->rows)
        appendRows(*batch->rows);
}

unsigned limitThreads()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace orvalis
