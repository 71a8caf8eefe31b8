/*
 * Turns the hits of each file into places among its tokens and passes the same calls on to the
 * inner sink. The places are thinned as they grow in number, and `position` scales them back by
 * `shift`. It divides by the count that `endFile` sets, so until then it gives 0.
 */
#include "analysis/kwic/kwicdispersion.h"

#include <algorithm>

namespace orvalis {

double FileDispersion::position(size_t i) const
{
    if (tokens == 0)
        return 0;
    // Shifting back gives the first token of the place: with `shift` 2, token 70001 is kept as
    // 17500 and read as 70000.
    return static_cast<double>(places[i] << shift) / static_cast<double>(tokens);
}

void FileDispersion::add(uint64_t token)
{
    ++hits;
    const uint64_t place = token >> shift;
    if (!places.empty() && places.back() == place)
        return;
    places.push_back(place);
    if (places.size() <= kMostPlaces)
        return;
    // Twice as coarse: neighbours that now fall together become one place.
    ++shift;
    // Halving keeps the places rising, so equal ones end up side by side, as `unique` needs: 6 and
    // 7 both become 3.
    for (uint64_t& p : places)
        p >>= 1;
    places.erase(std::unique(places.begin(), places.end()), places.end());
}

uint64_t KwicDispersion::hits() const
{
    uint64_t n = 0;
    for (const FileDispersion& file : files)
        n += file.hits;
    return n;
}

void KwicDispersionSink::startFile(uint32_t file)
{
    if (dispersion_.files.size() <= file)
        dispersion_.files.resize(size_t { file } + 1);
    file_ = file;
    current() = FileDispersion();
    current().searched = true;
    // Tested only here, so an inner sink that fills up midway still gets the rest of that file,
    // its end included.
    if (inner_ != nullptr && !closed_ && inner_->full())
        closed_ = true;
    if (passing())
        inner_->startFile(file);
}

void KwicDispersionSink::hit(const KwicHitText& hit)
{
    current().add(hit.token);
    if (passing())
        inner_->hit(hit);
}

void KwicDispersionSink::dropFile()
{
    current() = FileDispersion();
    current().searched = true;
    if (passing())
        inner_->dropFile();
}

void KwicDispersionSink::endFile(uint64_t tokens)
{
    current().tokens = tokens;
    if (passing())
        inner_->endFile(tokens);
}

void KwicDispersionSink::keep(
    const KwicKeptHits& kept, size_t from, size_t count, uint64_t lineBase, uint64_t tokenBase)
{
    FileDispersion& file = current();
    for (size_t i = from; i < from + count; ++i)
        file.add(tokenBase + kept.tokens[i]);
    if (passing())
        inner_->keep(kept, from, count, lineBase, tokenBase);
}

void KwicDispersionSink::adopt(KwicKeptHits& kept)
{
    if (passing())
        inner_->adopt(kept);
    else
        kept.clear();
}

void KwicDispersionSink::finish(size_t files)
{
    // Never shrinks the list; entries added here keep `searched` false.
    dispersion_.files.resize(std::max(files, dispersion_.files.size()));
}

} // namespace orvalis
