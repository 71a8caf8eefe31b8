/*
 * Measures how word types spread over texts instead of over tokens alone. prepareTexts walks the
 * explored texts' counts to build sums per type and a map from reference entries to explored
 * types, and textMeasures follows that map for each evaluated type. Its loop settles range and DP
 * directly but queues the work that needs confidence limits, so that types with equal inputs share
 * one computation. The queued results are filled in after the loop, in the order of the types
 * given.
 */
#include "analysis/statistics/textmeasures.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>

#include "analysis/base/threads.h"
#include "analysis/base/workerpool.h"
#include "analysis/statistics/grouplimits.h"

namespace orvalis {

double normalisedDp(double deviations, uint64_t heldTokens, uint64_t K, uint64_t smallestText)
{
    // The texts without the type add s_i / K each: together (K - held) / K.
    const double Kd = static_cast<double>(K);
    // The subtraction is unsigned, so heldTokens must not exceed K.
    const double dp = 0.5 * (deviations + static_cast<double>(K - heldTokens) / Kd);
    // Texts of 60 and 40 tokens, with the type only in the second: deviations 0.6, dp 0.5 * (0.6 +
    // 0.6) = 0.6, and divided by 1 - 0.4 it reaches 1.
    return dp / (1.0 - static_cast<double>(smallestText) / Kd);
}

PreparedTexts prepareTexts(const FrequencyList& explore, const TextCounts& exploreTexts,
    const FrequencyList& reference, const TextCounts& referenceTexts, bool contains)
{
    PreparedTexts p;
    p.contains = contains;
    p.exploredTexts = exploreTexts.texts;
    // With `contains`, 10 reference files and 3 explored texts leave 7; fewer reference files than
    // explored texts leave -1, which switches off the reference counts and the text limits.
    if (referenceTexts.known) {
        if (!contains)
            p.referenceTexts = static_cast<int64_t>(referenceTexts.texts);
        else if (referenceTexts.texts >= exploreTexts.texts)
            p.referenceTexts = static_cast<int64_t>(referenceTexts.texts - exploreTexts.texts);
        p.referenceHolding = referenceTexts.holding;
    }

    const size_t types = explore.size();
    p.explored.resize(types);
    if (exploreTexts.detailed) {
        uint64_t K = 0;
        uint64_t smallest = UINT64_MAX;
        for (const uint64_t s : exploreTexts.tokens) {
            K += s;
            smallest = std::min(smallest, s);
        }
        // Only texts that hold a type touch its sums, so the work follows the number of entries;
        // normalisedDp adds the other texts from `held`.
        std::vector<double> deviations(types, 0.0);
        std::vector<uint64_t> held(types, 0);
        const FrequencyList::Entry* const entries = explore.begin();
        const double Kd = static_cast<double>(K);
        for (size_t i = 0; i < exploreTexts.texts; ++i) {
            const uint64_t s = exploreTexts.tokens[i];
            const double share = static_cast<double>(s) / Kd;
            // Text i owns the entries from starts[i] up to starts[i + 1], so `starts` needs one
            // element more than there are texts.
            for (uint64_t k = exploreTexts.starts[i]; k < exploreTexts.starts[i + 1]; ++k) {
                const TextCount c = exploreTexts.entries[k];
                ExploredTypeTexts& t = p.explored[c.type];
                const double x = static_cast<double>(entries[c.type].second.H);
                deviations[c.type] += std::fabs(static_cast<double>(c.count) / x - share);
                held[c.type] += s;
                ++t.texts;
                // Texts come in list order: the first of equal largest counts stays.
                if (c.count > t.largestCount) {
                    t.largestCount = c.count;
                    t.largestTokens = s;
                }
            }
        }
        // With a single text the smallest size equals K and normalisedDp would divide by zero.
        if (exploreTexts.texts >= 2)
            for (size_t e = 0; e < types; ++e)
                if (p.explored[e].texts > 0)
                    p.explored[e].dp = normalisedDp(deviations[e], held[e], K, smallest);
    } else {
        // Without counts per text only the number of texts is filled in; `detailed` keeps
        // textMeasures from reading the other fields.
        for (size_t e = 0; e < types; ++e)
            p.explored[e].texts = exploreTexts.holdingOf(e);
    }
    p.detailed = exploreTexts.detailed;

    p.exploredOf.assign(reference.size(), PreparedTexts::kNone);
    reference.lookupAll(explore, [&](const FrequencyList::Entry& entry, const FrequencyList::Entry* found) {
        // Pointer differences give the positions in both lists, so the explored index also fits
        // `p.explored`. Reference entries that no explored type matches keep kNone.
        if (found)
            p.exploredOf[static_cast<size_t>(found - reference.begin())]
                = static_cast<uint32_t>(&entry - explore.begin());
    });
    return p;
}

namespace {

/// Groups keyed by a count, each given its number in the order first met.
class CountGroups
{
public:
    uint32_t add(uint64_t n)
    {
        // The size before the push is the new group's number: counts 5, 9, 5 get 0, 1, 0 and leave
        // counts_ as 5, 9.
        const auto [it, added] = index_.try_emplace(n, static_cast<uint32_t>(counts_.size()));
        if (added)
            counts_.push_back(n);
        return it->second;
    }
    const std::vector<Count>& counts() const { return counts_; }

private:
    std::unordered_map<uint64_t, uint32_t> index_;
    std::vector<Count> counts_;
};

/// A type's MR once its largest text is taken out of both sides.
struct WithoutLargest
{
    uint64_t tokens; // s_j
    Count n; // n - x_j
    Count x; // x - x_j
    size_t type; // in the order given
};

void limitsWithoutLargest(
    std::vector<WithoutLargest>& rest, std::vector<TextMeasures>& out, Count N, Count K, double alpha)
{
    // Sorting puts equal sizes, and within them equal n', side by side; the loops below find both
    // by comparing neighbours only.
    std::sort(rest.begin(), rest.end(), [](const WithoutLargest& a, const WithoutLargest& b) {
        return a.tokens != b.tokens ? a.tokens < b.tokens : a.n < b.n;
    });
    // One stretch per text size: the limits of its counts n' in one call, with N - s_j and K - s_j.
    std::vector<size_t> stretches;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i == 0 || rest[i].tokens != rest[i - 1].tokens)
            stretches.push_back(i);
    // The end closes the last stretch: sizes 50, 50, 80 give 0, 2, 3, that is two stretches.
    stretches.push_back(rest.size());
    std::atomic<size_t> next { 0 };
    const size_t count = stretches.size() - 1;
    // Many text sizes: a thread per stretch at a time; few (texts of one size): the threads within each.
    const unsigned threads = usableThreads();
    // 20 stretches on 8 threads make 5 parts of one thread each; below 8 stretches there is one
    // part, which passes all threads on to limitsOfGroups.
    const size_t parts = std::clamp<size_t>(count / 4, 1, threads);
    const unsigned within = parts == 1 ? threads : 1;
    runInParallel(parts, [&](size_t) {
        std::vector<Count> counts;
        // The counter hands each stretch to one worker. Relaxed order is enough, as it only claims
        // a number, and no two entries of `rest` write to the same element of `out`.
        for (size_t s; (s = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            const size_t first = stretches[s];
            const size_t last = stretches[s + 1];
            counts.clear();
            for (size_t i = first; i < last; ++i)
                if (i == first || rest[i].n != rest[i - 1].n)
                    counts.push_back(rest[i].n);
            // textMeasures queues only types with s_j below K, so K - s_j is at least 1.
            const Count sj = rest[first].tokens;
            const std::vector<ConfidenceLimits> limits
                = limitsOfGroups(N - sj, K - sj, counts, alpha, within);
            size_t group = 0;
            for (size_t i = first; i < last; ++i) {
                // This must stay the same test as the one that filled `counts`: n' of 4, 4, 7 give
                // counts 4, 7 and groups 0, 0, 1.
                if (i != first && rest[i].n != rest[i - 1].n)
                    ++group;
                out[rest[i].type].mrWithoutLargest = mrRule(rest[i].x, limits[group]);
            }
        }
    });
}

} // namespace

std::vector<TextMeasures> textMeasures(
    const PreparedTexts& texts, std::span<const EvaluatedType> types, Count N, Count K, double alpha)
{
    std::vector<TextMeasures> out(types.size());
    const uint64_t Tx = texts.exploredTexts;
    const int64_t Tr = texts.referenceTexts;
    // The text limits need texts on both sides, and texts that 32 bits count.
    const bool textLimits = Tr > 0 && Tx > 0 && Tx + static_cast<uint64_t>(Tr) <= UINT32_MAX;
    CountGroups groups;
    std::vector<uint32_t> groupOf(types.size(), UINT32_MAX);
    std::vector<WithoutLargest> rest;

    for (size_t k = 0; k < types.size(); ++k) {
        const EvaluatedType& t = types[k];
        TextMeasures& m = out[k];
        const uint32_t e
            = t.index < texts.exploredOf.size() ? texts.exploredOf[t.index] : PreparedTexts::kNone;
        // A type with x = 0 is treated like one without an explored entry: its range is 0, but its
        // reference texts are still counted.
        const ExploredTypeTexts* explored
            = e == PreparedTexts::kNone || t.x == 0 ? nullptr : &texts.explored[e];
        const uint64_t dx = explored ? explored->texts : 0;
        m.exploredTexts = static_cast<int64_t>(dx);
        if (Tx > 0)
            m.range = 100.0 * static_cast<double>(dx) / static_cast<double>(Tx);
        if (explored && texts.detailed && Tx >= 2)
            m.dp = explored->dp;

        if (Tr >= 0) {
            // An index past the reference's own counts, as for an entry a merge appended, means no
            // reference text holds the type.
            const uint64_t held
                = t.index < texts.referenceHolding.size() ? texts.referenceHolding[t.index] : 0;
            // With the contains flag the explored texts are among the reference files.
            if (!texts.contains)
                m.referenceTexts = static_cast<int64_t>(held);
            else if (held >= dx)
                m.referenceTexts = static_cast<int64_t>(held - dx);
        }
        // The limits depend on the sum, not on its split: 3 + 5 and 6 + 2 texts both join the
        // group of 8.
        if (textLimits && m.referenceTexts >= 0
            && static_cast<uint64_t>(m.referenceTexts) <= static_cast<uint64_t>(Tr))
            groupOf[k] = groups.add(dx + static_cast<uint64_t>(m.referenceTexts));

        // These bounds keep K - s_j above zero and n - x_j from going below zero.
        if (explored && texts.detailed && Tx >= 2 && explored->largestTokens < K
            && explored->largestCount <= t.n) {
            if (t.n == explored->largestCount) {
                // Nothing is left of the type: n' = 0, whose limits are 0 and 1 (c stays 1 in the first
                // phase, and the walk stops after count 0), so MR is 1; the walk would take K' steps.
                m.mrWithoutLargest = mrRule(0, ConfidenceLimits { 0, 1 });
            } else {
                // With n = 10, x = 6 and 4 in the largest text, n' = 6 and x' = 2 are queued; k
                // leads the result back to its place.
                rest.push_back(WithoutLargest {
                    explored->largestTokens, t.n - explored->largestCount, t.x - explored->largestCount, k });
            }
        }
    }

    // The groups are complete only after the loop, so one call serves them all, with texts in the
    // place of tokens.
    if (textLimits && !groups.counts().empty()) {
        const Count Ntexts = Tx + static_cast<Count>(Tr);
        const std::vector<ConfidenceLimits> limits
            = limitsOfGroups(Ntexts, Tx, groups.counts(), alpha, usableThreads());
        for (size_t k = 0; k < types.size(); ++k) {
            if (groupOf[k] == UINT32_MAX)
                continue;
            const ConfidenceLimits l = limits[groupOf[k]];
            out[k].textLCL = l.LCL;
            out[k].textUCL = l.UCL;
            out[k].textMR = mrRule(static_cast<Count>(out[k].exploredTexts), l);
        }
    }
    if (!rest.empty())
        limitsWithoutLargest(rest, out, N, K, alpha);
    return out;
}

} // namespace orvalis
