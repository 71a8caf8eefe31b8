#include "analysis/statistics/statistics.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "analysis/base/error.h"
#include "analysis/base/messages.h"
#include "analysis/base/threads.h"
#include "analysis/statistics/correction.h"
#include "analysis/statistics/grouplimits.h"
#include "analysis/text/numformat.h"

namespace orvalis {

namespace {

// Unseeded on purpose, like the frequency list's hash: the same counts give the same group order.
struct CountHash
{
    size_t operator()(Count n) const noexcept { return static_cast<size_t>(n * 0x9E3779B97F4A7C15ull); }
};

// Groups keyed by the shared reference count n, each to its number in the order the groups were made.
// A std::unordered_map because its order depends only on the keys and the order of insertion; abseil's
// tables salt their order with the table's address. The groups go out in the map's order.
using GroupMap = std::unordered_map<Count, uint32_t, CountHash>;

// The limits are exact while every count is a double exactly.
void refuseInexactTotal(Count N)
{
    if (N > kMaxExactTotal)
        throw Error("The reference corpus has " + std::to_string(N)
            + " tokens, more than 9007199254740992 (2^53), up to which the confidence limits are exact.");
}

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
std::vector<ConfidenceLimits> groupLimits(
    const std::vector<TPoleVystupni>& groups, Count N, Count K, double alpha, RunProgress* progress)
{
    std::vector<Count> counts(groups.size());
    for (size_t g = 0; g < groups.size(); ++g)
        counts[g] = groups[g].FreqCelk;
    return limitsOfGroups(N, K, counts, alpha, usableThreads(), progress);
}

/// The groups of the evaluated word types by their reference counts. The word types are handed in
/// twice in the same order: first to count the groups' members, then to be placed, each group's word
/// types together in the order they came.
class Groups
{
public:
    Groups()
        : direct_(kDirect, kNone)
    {
    }

    /// Counts a word type of reference count n into its group, made when new.
    void add(Count n)
    {
        uint32_t group = n < kDirect ? direct_[n] : kNone;
        if (group == kNone) {
            const auto [it, inserted] = map_.try_emplace(n, static_cast<uint32_t>(groups_.size()));
            if (inserted)
                groups_.push_back(TPoleVystupni { n, 0, 0 });
            group = it->second;
            if (n < kDirect)
                direct_[n] = group;
        }
        ++groups_[group].count;
    }

    /// Puts the groups in the map's order, gives each the place where its word types begin and returns
    /// them; from then on `place` hands out those places.
    const std::vector<TPoleVystupni>& order()
    {
        std::vector<TPoleVystupni> ordered;
        ordered.reserve(groups_.size());
        size_t first = 0;
        for (auto& [n, group] : map_) {
            TPoleVystupni g = groups_[group];
            g.first = first;
            first += g.count;
            group = static_cast<uint32_t>(ordered.size());
            if (n < kDirect)
                direct_[n] = group;
            ordered.push_back(g);
        }
        groups_ = std::move(ordered);
        next_.resize(groups_.size());
        for (size_t g = 0; g < groups_.size(); ++g)
            next_[g] = groups_[g].first;
        return groups_;
    }

    /// The group of a word type of reference count n, counted before, and its word type's place.
    std::pair<uint32_t, size_t> place(Count n)
    {
        const uint32_t group = n < kDirect ? direct_[n] : map_.find(n)->second;
        return { group, next_[group]++ };
    }

private:
    // Most counts are small: their groups are found by index, without hashing.
    static constexpr uint32_t kDirect = 1 << 16;
    static constexpr uint32_t kNone = UINT32_MAX;

    std::vector<uint32_t> direct_;
    GroupMap map_; // the groups' order: the map's, which depends only on the counts and their order
    std::vector<TPoleVystupni> groups_; // as made, then in the map's order
    std::vector<size_t> next_; // by group: the place of its next word type
};

/// The reference list as the rows need it: its entries, and the arena their texts lie in. `release`, when
/// set, frees the entries (and what else the rows no longer need) once the rows are made, before they are
/// shown: the sort and the save then reuse that memory instead of taking fresh pages.
struct ReferenceEntries
{
    std::span<const FrequencyList::Entry> entries;
    std::shared_ptr<const TextArena> texts;
    std::function<void()> release = {};
};

Significance significanceOf(const StatisticsSettings& settings, size_t referenceTypes, MessageSink& sink)
{
    const double level = confidenceLevel(settings, sink);
    return Significance { level, settings.correction, referenceTypes,
        correctedAlpha((100.0 - level) / 200.0, settings.correction, referenceTypes) };
}

/// The statistics once the shared word types are known; nothing more is looked up.
void evaluate(Count N, Count K, const Significance& significance, const ReferenceEntries& reference,
    std::span<const SharedType> shared, const StatisticsSettings& settings, Results& results,
    ResultsPresenter* presenter, const BatchBlock* batch, RunProgress* progress)
{
    const FrequencyList::Entry* const entries = reference.entries.data();
    const double share = static_cast<double>(K) / static_cast<double>(N);
    // Every reference word type in the list's order, with its count in the explored text (0 when the
    // text lacks it), goes to the group of its reference count; with positive keywords only, just those
    // relatively more frequent in the explored text, which must be among the shared ones.
    const auto forEachEvaluated = [&](auto&& take) {
        if (settings.positiveOnly) {
            for (const SharedType& s : shared) {
                const Count n = entries[s.index].second.H;
                if (s.x > 0 && static_cast<double>(s.x) / static_cast<double>(n) > share)
                    take(s.index, s.x, n);
            }
        } else {
            auto next = shared.begin();
            for (size_t i = 0; i < reference.entries.size(); ++i) {
                const bool held = next != shared.end() && next->index == i;
                take(static_cast<uint32_t>(i), held ? (next++)->x : 0, entries[i].second.H);
            }
        }
    };

    Groups grouping;
    size_t evaluated = 0;
    size_t units = 0;
    forEachEvaluated([&](uint32_t index, Count, Count n) {
        grouping.add(n);
        ++evaluated;
        units += entries[index].first.size();
    });
    const std::vector<TPoleVystupni>& groups = grouping.order();

    // The limits first: they are the long part, and a cancel there leaves everything as it was.
    const std::vector<ConfidenceLimits> limits = groupLimits(groups, N, K, significance.alpha, progress);

    // The text measures of the evaluated word types, in the order they are handed in.
    std::shared_ptr<TextColumns> textColumns;
    std::vector<TextMeasures> textRows;
    if (settings.texts) {
        std::vector<EvaluatedType> types;
        types.reserve(evaluated);
        forEachEvaluated([&](uint32_t index, Count x, Count n) { types.push_back({ index, x, n }); });
        textRows = textMeasures(*settings.texts, types, N, K, significance.alpha);
    }

    results.D = N;
    results.Subd = K;
    results.significance = significance;
    results.texts.reset();

    if (batch && batch->lines) {
        batch->lines->emplace_back();
        if (batch->oneName && !batch->oneName->empty())
            batch->lines->push_back(batch->oneName->front());
    }

    results.Data.clear();

    // The rows of the evaluated word types, each group's together, the groups in their order, made
    // where they belong in one pass. When the rows take most of the reference word types, their texts
    // stay where the reference list keeps them; when only a few, they are copied, so that the results
    // do not keep the whole list's texts alive.
    const bool borrow = reference.texts && 2 * evaluated >= reference.entries.size();
    const auto row = [&](Count x, Count n, uint32_t group) {
        const ConfidenceLimits m = limits[group];
        return TDatova { mrRule(x, m), n - x, x, m.LCL, m.UCL };
    };
    const auto makeRows = [&](Results& to) {
        to.D = N;
        to.Subd = K;
        to.significance = significance;
        to.Data.clear();
        to.texts.reset();
        std::shared_ptr<TextColumns> columns;
        if (settings.texts) {
            columns = std::make_shared<TextColumns>();
            columns->exploredTexts = settings.texts->exploredTexts;
            columns->referenceTexts = settings.texts->referenceTexts;
            columns->rows.resize(evaluated);
        }
        size_t k = 0;
        if (!borrow)
            to.Data.reserveTexts(units);
        ResultsList::Row* const rows
            = to.Data.appendRows(evaluated, borrow ? reference.texts : nullptr, units);
        forEachEvaluated([&](uint32_t index, Count x, Count n) {
            const auto [group, at] = grouping.place(n);
            ResultsList::Row& r = rows[at];
            r.data = row(x, n, group);
            const std::u16string_view text
                = borrow ? entries[index].first : to.Data.storeText(entries[index].first);
            r.text = text.data();
            r.textLength = static_cast<uint32_t>(text.size());
            if (columns)
                columns->rows[r.id] = textRows[k++];
        });
        to.texts = std::move(columns);
    };

    if (!batch) {
        makeRows(results);
        if (reference.release)
            reference.release();
        if (presenter)
            presenter->showNewResults();
        return;
    }
    if (batch->lines) {
        // The word types in the rows' order, for the lines of those with MR other than 1.
        Groups again = grouping;
        std::vector<TVystupni> ordered(evaluated);
        forEachEvaluated([&](uint32_t index, Count x, Count n) {
            ordered[again.place(n).second] = TVystupni { index, x };
        });
        for (size_t g = 0; g < groups.size(); ++g) {
            for (size_t i = groups[g].first; i < groups[g].first + groups[g].count; ++i) {
                const TVystupni& t = ordered[i];
                const double mr = mrRule(t.FreqVyber, limits[g]);
                if (mr == 1.0)
                    continue;
                const std::u16string_view type = entries[t.Typ].first;
                std::u16string line;
                line.reserve(type.size() + 24);
                line.append(type).push_back(u'\t');
                line.append(formatGeneral(mr, settings.decimalSeparator));
                batch->lines->push_back(std::move(line));
            }
        }
    }
    if (batch->rows)
        makeRows(*batch->rows);
}

} // namespace

void SpocitejStatistiku(const FrequencyList& explore, const FrequencyList& reference,
    const StatisticsSettings& settings, Results& results, MessageSink& sink, ResultsPresenter* presenter,
    const BatchBlock* batch, RunProgress* progress)
{
    const Count N = tokenTotal(reference);
    const Count K = tokenTotal(explore);
    refuseInexactTotal(N);
    const Significance significance = significanceOf(settings, reference.size(), sink);
    const SharedTypes shared = sharedTypes(explore, reference);
    evaluate(N, K, significance,
        ReferenceEntries { { reference.begin(), reference.size() }, reference.texts() }, shared, settings,
        results, presenter, batch, progress);
}

void SpocitejStatistiku(FrequencyList&& explore, FrequencyList&& reference, SharedTypes&& shared,
    const StatisticsSettings& settings, Results& results, MessageSink& sink, ResultsPresenter* presenter,
    RunProgress* progress)
{
    const Count N = tokenTotal(reference);
    const Count K = tokenTotal(explore);
    refuseInexactTotal(N);
    const Significance significance = significanceOf(settings, reference.size(), sink);
    explore = FrequencyList();
    FrequencyList::Entries entries = std::move(reference).takeEntries();
    giveBackFreedMemory(); // before the rows are made
    SharedTypes types = std::move(shared);
    const auto release = [&] {
        decltype(entries.entries)().swap(entries.entries);
        SharedTypes().swap(types);
    };
    evaluate(N, K, significance,
        ReferenceEntries { { entries.entries.data(), entries.entries.size() }, entries.texts, release },
        types, settings, results, presenter, nullptr, progress);
}

SharedTypes sharedTypes(const FrequencyList& explore, const FrequencyList& reference)
{
    // The explored word types are looked up in the reference list, not the other way round: the explored
    // text has far fewer word types to hash than the reference corpus.
    SharedTypes shared;
    shared.reserve(explore.size());
    reference.lookupAll(explore, [&](const FrequencyList::Entry& entry, const FrequencyList::Entry* found) {
        if (found)
            shared.push_back(SharedType { static_cast<uint32_t>(found - reference.begin()), entry.second.H });
    });
    std::sort(shared.begin(), shared.end(), [](SharedType a, SharedType b) { return a.index < b.index; });
    return shared;
}

bool containedIn(
    const FrequencyList& explore, const FrequencyList& reference, std::span<const SharedType> shared)
{
    if (tokenTotal(explore) > tokenTotal(reference))
        return false;
    const FrequencyList::Entry* const entries = reference.begin();
    return std::all_of(
        shared.begin(), shared.end(), [&](const SharedType& s) { return s.x <= entries[s.index].second.H; });
}

} // namespace orvalis
