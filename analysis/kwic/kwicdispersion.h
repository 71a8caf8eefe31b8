// Where the hits of a keyword-in-context search lie in their files: for each explored file its tokens
// and the places of its hits among them, as the dispersion plot shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/kwic/kwicsink.h"

namespace orvalis {

/// The hits of one explored file, by their places among its tokens.
struct FileDispersion
{
    /// The most places a file keeps: in a file with more hits, hits that lie closer together than
    /// 2^shift tokens share one place, far finer than any plot can draw.
    static constexpr size_t kMostPlaces = size_t { 1 } << 15;

    uint64_t tokens = 0; // the file's tokens, counted as the word counting counts them
    uint64_t hits = 0; // every hit, also those that share a place
    bool searched = false; // the search came to the file (one it drops, as the counting does, has no tokens)
    unsigned shift = 0;
    std::vector<uint64_t> places; // rising, each once: token indexes shifted right by `shift`

    /// Place `i` in the file, from 0 to below 1: the index of its first token over the file's tokens.
    double position(size_t i) const;
    /// Adds a hit, token `token` of the file (the hits given in text order).
    void add(uint64_t token);
};

/// The explored files, in the order of the cleaned name list.
struct KwicDispersion
{
    std::vector<FileDispersion> files;

    uint64_t hits() const;
};

/// Records the places of the hits, and the tokens of each file, of a search that counts positions
/// (`KwicOptions::positions`), and hands everything on to `inner`, when there is one, as the search
/// would. While the inner sink is full only its file under way gets more; the search itself goes on to
/// the end of the files, so that the dispersion holds every hit.
class KwicDispersionSink : public KwicSink
{
public:
    explicit KwicDispersionSink(KwicDispersion& dispersion, KwicSink* inner = nullptr)
        : dispersion_(dispersion)
        , inner_(inner)
    {
    }

    void startFile(uint32_t file) override;
    void hit(const KwicHitText& hit) override;
    bool dropsFiles() const override { return inner_ == nullptr || inner_->dropsFiles(); }
    void dropFile() override;
    void endFile(uint64_t tokens) override;
    bool keepsHits() const override { return inner_ != nullptr && inner_->keepsHits(); }
    void keep(
        const KwicKeptHits& kept, size_t from, size_t count, uint64_t lineBase, uint64_t tokenBase) override;
    void adopt(KwicKeptHits& kept) override;

    /// The search is over: the name list has `files` files (those not searched keep no hits).
    void finish(size_t files);

private:
    FileDispersion& current() { return dispersion_.files[file_]; }
    bool passing() const { return inner_ != nullptr && !closed_; }

    KwicDispersion& dispersion_;
    KwicSink* const inner_;
    uint32_t file_ = 0;
    bool closed_ = false; // the inner sink was full when a file started: it takes no more
};

} // namespace orvalis
