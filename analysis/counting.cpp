#include "counting.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "arabic.h"
#include "casefold.h"
#include "filenames.h"
#include "numformat.h"
#include "tokenunits.h"
#include "wordchars.h"

namespace orvalis {

namespace {

/// Tokens of running text: longest runs of word characters. Line breaks are no word characters, so
/// a whole text gives the same tokens as its lines one by one.
void countWordRuns(FrequencyList& Slovnik, std::u16string_view text)
{
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    while (p != end) {
        while (p != end && !JePismeno(*p))
            ++p;
        const char16_t* const start = p;
        while (p != end && JePismeno(*p))
            ++p;
        if (p != start)
            PridejSlovo(Slovnik, std::u16string_view(start, static_cast<size_t>(p - start)));
    }
}

/// Arabic running text: the hamza and madda alefs and alef wasla become plain alef, the tatweel and
/// the harakat inside a run vanish. As above, line breaks separate like any other non-word character.
void countArabicRuns(FrequencyList& Slovnik, std::u16string_view text, std::u16string& token)
{
    token.clear();
    for (const char16_t c : text) {
        if (JePismeno(c)) {
            if (const char16_t unit = arabicTokenUnit(c))
                token.push_back(unit);
        } else if (!token.empty()) {
            PridejSlovo(Slovnik, token);
            token.clear();
        }
    }
    if (!token.empty())
        PridejSlovo(Slovnik, token);
}

/// The cutting of formats 3 and 4 over a text that is the lines joined, each followed by CR LF. The
/// token under construction carries over from one line to the next.
class DelimitedCutter
{
public:
    DelimitedCutter(FrequencyList& Slovnik, char16_t delimiter)
        : slovnik_(Slovnik)
        , delimiter_(delimiter)
    {
    }

    void line(std::u16string_view text)
    {
        feed(text);
        feed(u"\r\n");
    }

    void finish()
    {
        if (!token_.empty())
            PridejSlovo(slovnik_, token_);
        token_.clear();
    }

private:
    void feed(std::u16string_view text)
    {
        for (size_t cut; (cut = text.find(delimiter_)) != std::u16string_view::npos;) {
            if (token_.empty()) {
                PridejSlovo(slovnik_, text.substr(0, cut));
            } else {
                token_.append(text.substr(0, cut));
                PridejSlovo(slovnik_, token_);
                token_.clear();
            }
            text.remove_prefix(cut + 1);
        }
        token_.append(text);
    }

    FrequencyList& slovnik_;
    char16_t delimiter_;
    std::u16string token_;
};

/// One concordance line: word type, tab, frequency from 1 to 2147483647; any other line is skipped.
void countConcordanceLine(FrequencyList& Slovnik, std::u16string_view line)
{
    const size_t tab = line.find(u'\t');
    const std::u16string_view type
        = tab == std::u16string_view::npos ? std::u16string_view() : line.substr(0, tab);
    const std::u16string_view frequency
        = tab == std::u16string_view::npos ? std::u16string_view() : line.substr(tab + 1);
    const std::optional<int32_t> number = parseInteger(frequency);
    if (!number || *number < 1)
        return;
    const auto count = static_cast<uint32_t>(*number);
    if (auto [entry, added] = Slovnik.try_emplace(type, TCardinal { count }); !added)
        entry->second.H += count;
}

std::filesystem::path path(const std::u16string& name)
{
    return nameToPath(name);
}

/// The total of the phase that the run has begun: the bytes of all files to read.
void startProgress(const NameList& names, RunProgress& progress)
{
    uint64_t total = 0;
    for (const std::u16string& name : names) {
        std::error_code ec;
        const uintmax_t size = std::filesystem::file_size(path(name), ec);
        if (!ec)
            total += size;
    }
    progress.startPhase(progress.snapshot().phase, total);
}

// ---- Counting files in blocks, on several threads ----

/// How a reader cuts text into tokens.
enum class Cut { WordRuns, ArabicRuns, Lines, Delimited };

struct Format
{
    Decoding decoding;
    bool folds; // the case is folded when the flag is off
    Cut cut;
    char16_t delimiter = 0;
};

// Where a token stands in the text of one call: the number of its block, then its number in the block.
// Ordinal 0 of a block is the delimited token that runs into it from the block before.
constexpr int kOrdinalBits = 36;
constexpr uint64_t kLastOrdinal = (uint64_t { 1 } << kOrdinalBits) - 1;

constexpr uint64_t blockStart(uint64_t sequence)
{
    return sequence << kOrdinalBits;
}

/// Tokens on their way into a counting table. Each is hashed as it comes and its slot fetched while
/// the tokens before it are counted, so that the cache misses of a run of tokens overlap. A token's
/// text must stay in place until `flush`.
class TokenPipe
{
public:
    TokenPipe(CountingTable& table, uint64_t start)
        : table_(table)
        , position_(start + 1)
    {
    }

    /// A token followed by at least 8 more code units that may be read (see `WordTypeHash::padded`).
    void addPadded(const char16_t* text, size_t length)
    {
        push(text, length, WordTypeHash::padded(text, length), true);
    }

    void add(const char16_t* text, size_t length) { push(text, length, hasher_({ text, length }), false); }

    /// A token whose text does not stay in place: counted at once, after the ones before it.
    void addNow(std::u16string_view token)
    {
        flush();
        table_.add(token, hasher_(token), 1, position_++);
    }

    void flush()
    {
        for (size_t i = added_ > kDepth ? added_ - kDepth : 0; i < added_; ++i)
            count(i & kMask);
        added_ = 0;
    }

private:
    static constexpr size_t kDepth = 32;
    static constexpr size_t kMask = kDepth - 1;

    void push(const char16_t* text, size_t length, uint64_t hash, bool padded)
    {
        table_.prefetchSlot(hash);
        const size_t k = added_ & kMask;
        if (added_ >= kDepth)
            count(k);
        texts_[k] = text;
        lengths_[k] = length;
        hashes_[k] = hash;
        positions_[k] = position_++;
        padded_[k] = padded;
        ++added_;
    }

    void count(size_t k)
    {
        if (padded_[k])
            table_.addPadded({ texts_[k], lengths_[k] }, hashes_[k], 1, positions_[k]);
        else
            table_.add({ texts_[k], lengths_[k] }, hashes_[k], 1, positions_[k]);
    }

    CountingTable& table_;
    WordTypeHash hasher_;
    uint64_t position_;
    size_t added_ = 0;
    std::array<const char16_t*, kDepth> texts_ {};
    std::array<size_t, kDepth> lengths_ {};
    std::array<uint64_t, kDepth> hashes_ {};
    std::array<uint64_t, kDepth> positions_ {};
    std::array<bool, kDepth> padded_ {};
};

/// Formats 3 and 4: a token may run on from the block before and into the one after. `head` is the
/// text before the block's first delimiter (all of it when `cut` is false), `tail` the text after its
/// last; the tokens between are counted with the block.
struct RunOn
{
    bool cut = false;
    std::u16string head;
    std::u16string tail;
};

/// Counts the pieces of one block into a table, cut as the format cuts them. The pieces are whole
/// lines, so nothing but the delimited token runs on from one piece to the next.
class BlockCounter
{
public:
    BlockCounter(const Format& format, bool fold, CountingTable& table, uint64_t start, RunOn& runOn)
        : format_(format)
        , fold_(fold)
        , units_(tokenUnits(fold))
        , pipe_(table, start)
        , runOn_(runOn)
    {
    }

    void piece(std::span<char16_t> piece)
    {
        char16_t* const begin = piece.data();
        char16_t* const end = begin + piece.size();
        const std::u16string_view text(begin, piece.size());
        switch (format_.cut) {
        case Cut::WordRuns:
            wordRuns(begin, end);
            break;
        case Cut::ArabicRuns:
            arabicRuns(begin, end);
            break;
        case Cut::Lines:
            if (fold_)
                foldCase(begin, end);
            forEachLine(text, [&](std::u16string_view line) { pipe_.add(line.data(), line.size()); });
            break;
        case Cut::Delimited:
            if (fold_)
                foldCase(begin, end);
            forEachLine(text, [&](std::u16string_view line) {
                feed(line);
                feed(u"\r\n");
            });
            break;
        }
        pipe_.flush();
    }

    /// The end of the block.
    void finish()
    {
        if (format_.cut == Cut::Delimited)
            (runOn_.cut ? runOn_.tail : runOn_.head) = std::move(token_);
    }

private:
    // Runs of word characters; the units are folded in place.
    void wordRuns(char16_t* p, char16_t* const end)
    {
        const TokenUnits& units = units_;
        while (p != end) {
            while (p != end && units[*p] == 0)
                ++p;
            char16_t* const start = p;
            for (char16_t c; p != end && (c = units[*p]) != 0; ++p)
                *p = c;
            if (p != start)
                pipe_.addPadded(start, static_cast<size_t>(p - start));
        }
    }

    // As `countArabicRuns`, the token written in place over its run: it is never longer.
    void arabicRuns(char16_t* p, char16_t* const end)
    {
        const TokenUnits& units = units_;
        while (p != end) {
            while (p != end && units[*p] == 0)
                ++p;
            char16_t* const start = p;
            char16_t* out = p;
            for (char16_t c; p != end && (c = units[*p]) != 0; ++p)
                if (const char16_t unit = arabicTokenUnit(c))
                    *out++ = unit;
            if (out != start)
                pipe_.addPadded(start, static_cast<size_t>(out - start));
        }
    }

    // As `DelimitedCutter`, but the block's first token goes to `head`, uncounted.
    void feed(std::u16string_view text)
    {
        for (size_t cut; (cut = text.find(format_.delimiter)) != std::u16string_view::npos;) {
            const std::u16string_view part = text.substr(0, cut);
            if (!runOn_.cut) {
                token_.append(part);
                runOn_.head = std::move(token_);
                token_.clear();
                runOn_.cut = true;
            } else if (token_.empty()) {
                pipe_.add(part.data(), part.size());
            } else {
                token_.append(part);
                pipe_.addNow(token_);
                token_.clear();
            }
            text.remove_prefix(cut + 1);
        }
        token_.append(text);
    }

    const Format& format_;
    const bool fold_;
    const TokenUnits& units_;
    TokenPipe pipe_;
    RunOn& runOn_;
    std::u16string token_; // formats 3 and 4: the token under construction
};

/// One reading of a file (a file that is not UTF-8 after all is read twice).
struct FileState
{
    FileState(size_t index, unsigned threads)
        : index(index)
        , deltas(threads)
    {
    }

    const size_t index; // in the name list
    // Read in one block, and so known to be well-formed before it is counted: counted straight into the
    // workers' tables. Otherwise each worker counts the file into a table of its own here, and those join
    // the rest once the whole file has been read and found well-formed.
    bool whole = false;
    std::vector<std::unique_ptr<CountingTable>> deltas; // by worker; each written only by its worker
    std::atomic<bool> dropped { false }; // read again: its blocks need no counting
};

/// An entry of the queue that the counting goes through in order: a block, or the end of a file.
struct Task
{
    enum class Kind { Block, FileEnd, Restart };

    Kind kind = Kind::Block;
    std::shared_ptr<FileState> file;
    uint64_t sequence = 0; // of the block, over the call
    TextBlock block;
    RunOn runOn;
    bool malformed = false; // FileEnd: the text is empty
    bool skipped = false;
    std::exception_ptr error;
    bool done = false; // guarded by the pool's mutex
};

/// Thrown on a worker when the pool stops early; its block is dropped.
struct Aborted
{
};

/// Worker threads that count blocks, taken in the order they come. Each worker counts into a table of
/// its own, which lives as long as the pool.
class CountingPool
{
public:
    CountingPool(unsigned threads, const Format& format, bool fold, RunProgress* progress)
        : format_(format)
        , fold_(fold)
        , progress_(progress)
    {
        for (unsigned i = 0; i < threads; ++i)
            tables_.push_back(std::make_unique<CountingTable>());
        workers_.reserve(threads);
        try {
            for (unsigned i = 0; i < threads; ++i)
                workers_.emplace_back([this, i] { run(i); });
        } catch (...) {
            stop();
            throw;
        }
    }

    ~CountingPool() { stop(); }

    CountingPool(const CountingPool&) = delete;
    CountingPool& operator=(const CountingPool&) = delete;

    /// Queues a block. Small ones wake no thread until `start`, or until enough of them wait: waking a
    /// thread costs more than counting a short file.
    void submit(Task* task)
    {
        bool wake;
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(task);
            ++unfinished_;
            unfinishedBytes_ += task->block.size();
            queuedBytes_ += task->block.size();
            wake = queuedBytes_ >= kBatch || queue_.size() >= kBatchBlocks;
            if (wake)
                queuedBytes_ = 0;
        }
        if (wake)
            work_.notify_all();
    }

    /// Wakes the threads for whatever is queued.
    void start()
    {
        {
            const std::lock_guard lock(mutex_);
            queuedBytes_ = 0;
        }
        work_.notify_all();
    }

    /// True while another block should be read: until each thread has one and one more waits, or while
    /// the blocks waiting are small (short files), so that the threads need not wait for each.
    bool wantsMore()
    {
        const std::lock_guard lock(mutex_);
        return hungry();
    }

    /// Waits until `task` is done or, when `more` is true, until another block should be read. True
    /// when the task is done.
    bool waitFor(const Task& task, bool more)
    {
        std::unique_lock lock(mutex_);
        waitingFor_ = &task;
        waitingForMore_ = more;
        done_.wait(lock, [&] { return task.done || (more && hungry()); });
        waitingFor_ = nullptr;
        return task.done;
    }

    bool isDone(const Task& task)
    {
        const std::lock_guard lock(mutex_);
        return task.done;
    }

    /// Keeps a block's memory to be read into again.
    void recycle(TextBlock block)
    {
        const std::lock_guard lock(mutex_);
        spareBlocks_.push_back(std::move(block));
    }

    /// A block whose memory can be read into again (empty when there is none).
    TextBlock spareBlock()
    {
        const std::lock_guard lock(mutex_);
        if (spareBlocks_.empty())
            return {};
        TextBlock block = std::move(spareBlocks_.back());
        spareBlocks_.pop_back();
        return block;
    }

    /// Stops the workers (all submitted blocks done) and hands over their tables.
    std::vector<std::unique_ptr<CountingTable>> finish()
    {
        stop();
        return std::move(tables_);
    }

private:
    static constexpr size_t kReadAhead = size_t { 1 } << 20;
    static constexpr size_t kBatch = size_t { 1 } << 16;
    static constexpr size_t kBatchBlocks = 32;

    bool hungry() const { return unfinished_ <= workers_.size() || unfinishedBytes_ < kReadAhead; }

    void stop()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        aborted_.store(true, std::memory_order_relaxed);
        work_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
        workers_.clear();
    }

    void run(unsigned worker)
    {
        for (;;) {
            Task* task = nullptr;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (stopping_)
                    return;
                task = queue_.front();
                queue_.pop_front();
            }
            count(*task, worker);
            bool wake;
            {
                // The block's bytes are no longer needed: its memory takes the next block read.
                const std::lock_guard lock(mutex_);
                unfinishedBytes_ -= task->block.size();
                spareBlocks_.push_back(std::move(task->block));
                task->done = true;
                --unfinished_;
                // Only what the reading thread waits for wakes it.
                wake = waitingFor_ == task || (waitingForMore_ && hungry());
            }
            if (wake)
                done_.notify_all();
        }
    }

    void count(Task& task, unsigned worker)
    {
        try {
            FileState& file = *task.file;
            if (file.dropped.load(std::memory_order_relaxed)) {
                task.skipped = true;
                return;
            }
            std::unique_ptr<CountingTable>& delta = file.deltas[worker];
            if (!file.whole && !delta)
                delta = std::make_unique<CountingTable>();
            CountingTable& table = file.whole ? *tables_[worker] : *delta;
            BlockCounter counter(format_, fold_, table, blockStart(task.sequence), task.runOn);
            task.block.decode([&](std::span<char16_t> piece) {
                if (aborted_.load(std::memory_order_relaxed))
                    throw Aborted {};
                if (progress_)
                    progress_->throwIfCancelled();
                counter.piece(piece);
            });
            counter.finish();
        } catch (...) {
            task.error = std::current_exception();
        }
    }

    const Format& format_;
    const bool fold_;
    RunProgress* const progress_;
    std::vector<std::unique_ptr<CountingTable>> tables_; // by worker
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<Task*> queue_;
    std::vector<TextBlock> spareBlocks_;
    size_t unfinished_ = 0; // blocks submitted and not yet counted
    size_t unfinishedBytes_ = 0; // their bytes
    size_t queuedBytes_ = 0; // bytes queued since the threads were last woken
    const Task* waitingFor_ = nullptr; // what the reading thread waits for
    bool waitingForMore_ = false;
    bool stopping_ = false;
    std::atomic<bool> aborted_ { false };
};

/// A block failed on a worker: its file is the first that cannot be counted.
struct FailedFile
{
    size_t index;
    std::exception_ptr error;
};

constexpr size_t kMinBlock = size_t { 1 } << 20;
constexpr size_t kMaxBlock = size_t { 16 } << 20;

/// Reads the files of the cleaned list one after the other, in blocks of whole lines, and counts the
/// blocks on a pool of threads. In the end the word types of all tables join `Slovnik` in the order of
/// their first tokens, as counting token by token would have added them.
class Counting
{
public:
    Counting(
        FrequencyList& Slovnik, const NameList& names, const CountingOptions& options, const Format& format)
        : slovnik_(Slovnik)
        , names_(names)
        , options_(options)
        , format_(format)
        , threads_(options.threads != 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency()))
    {
    }

    void run()
    {
        if (names_.empty())
            return;
        if (options_.progress)
            startProgress(names_, *options_.progress);
        try {
            count();
        } catch (const FailedFile& failed) {
            // What the workers counted may hold files after the failed one: the files before it are
            // counted again, alone, before the failure is reported.
            const NameList before(names_.begin(), names_.begin() + static_cast<std::ptrdiff_t>(failed.index));
            CountingOptions again = options_;
            again.progress = nullptr;
            Counting(slovnik_, before, again, format_).run();
            std::rethrow_exception(failed.error);
        }
    }

private:
    size_t blockBytes(const TextBlockReader& reader) const
    {
        if (options_.blockBytes != 0)
            return options_.blockBytes;
        // Many files keep every thread busy by themselves: each is best read in one block.
        if (names_.size() >= 2 * size_t { threads_ })
            return kMaxBlock;
        return std::clamp<size_t>(static_cast<size_t>(reader.size() / threads_), kMinBlock, kMaxBlock);
    }

    void count()
    {
        RunProgress* const progress = options_.progress;
        // Tasks not yet gone through in order. Of their blocks only those not yet counted are held (see
        // `CountingPool::wantsMore`).
        const size_t window = 64 * size_t { threads_ } + 64;
        std::deque<std::unique_ptr<Task>> pending;
        std::unique_ptr<TextBlockReader> reader;
        std::shared_ptr<FileState> file;
        bool textEnded = false; // the file's text has ended at a U+0000: the rest is only read
        size_t blocks = 0; // of the file, in this reading
        uint64_t reported = 0; // bytes of the file told to the progress
        size_t next = 0; // the next file to open
        uint64_t sequence = 0;
        std::exception_ptr readError;
        // Declared last, so that its threads have stopped before the tasks go.
        CountingPool pool(threads_, format_, format_.folds && !options_.caseSensitive, progress);

        const auto report = [&](uint64_t upTo) {
            if (progress && upTo > reported)
                progress->advance(upTo - reported);
            reported = std::max(reported, upTo);
        };
        const auto marker = [&](Task::Kind kind) {
            auto task = std::make_unique<Task>();
            task->kind = kind;
            task->file = file;
            task->done = true;
            pending.push_back(std::move(task));
        };

        const auto canRead
            = [&] { return !readError && pending.size() < window && (reader || next < names_.size()); };
        for (;;) {
            while (canRead() && pool.wantsMore()) {
                if (progress)
                    progress->throwIfCancelled();
                try {
                    if (!reader) {
                        reader = std::make_unique<TextBlockReader>(
                            path(names_[next]), format_.decoding, options_.ansiCodePage);
                        file = std::make_shared<FileState>(next, threads_);
                        ++next;
                        textEnded = false;
                        blocks = 0;
                        reported = 0;
                    }
                    TextBlock block = pool.spareBlock();
                    if (!reader->next(block, blockBytes(*reader))) {
                        pool.recycle(std::move(block));
                        report(reader->bytesRead());
                        marker(Task::Kind::FileEnd);
                        pending.back()->malformed = reader->malformed();
                        reader.reset();
                        continue;
                    }
                    report(reader->bytesRead());
                    if (reader->restarted()) {
                        file->dropped.store(true, std::memory_order_relaxed);
                        file = std::make_shared<FileState>(file->index, threads_);
                        textEnded = false;
                        blocks = 0;
                        marker(Task::Kind::Restart);
                    }
                    if (textEnded) {
                        pool.recycle(std::move(block));
                        continue;
                    }
                    if (blocks++ == 0 && reader->finished())
                        file->whole = true;
                    textEnded = block.endAtNul();
                    auto task = std::make_unique<Task>();
                    task->file = file;
                    task->sequence = sequence++;
                    task->block = std::move(block);
                    pending.push_back(std::move(task));
                    pool.submit(pending.back().get());
                } catch (...) {
                    // Reported once the files before it are counted; this file counts nothing.
                    readError = std::current_exception();
                    reader.reset();
                }
            }
            if (pending.empty())
                break;
            pool.start();
            Task& task = *pending.front();
            if (!pool.waitFor(task, canRead()))
                continue; // a thread is free: read on
            do {
                merge(*pending.front());
                pending.pop_front();
            } while (!pending.empty() && pool.isDone(*pending.front()));
        }
        finish(pool.finish());
        if (readError)
            std::rethrow_exception(readError);
    }

    void merge(Task& task)
    {
        switch (task.kind) {
        case Task::Kind::Restart:
            carry_.clear();
            joints_.clear();
            break;
        case Task::Kind::FileEnd:
            // The token under construction ends with the text.
            if (!carry_.empty())
                joints_.add(carry_, hasher_(carry_), 1, blockStart(lastSequence_) + kLastOrdinal);
            carry_.clear();
            if (!task.malformed) {
                for (auto& delta : task.file->deltas)
                    if (delta)
                        commit(std::move(delta));
                if (!joints_.empty()) {
                    auto joints = std::make_unique<CountingTable>();
                    std::swap(*joints, joints_);
                    commit(std::move(joints));
                }
            }
            joints_.clear();
            break;
        case Task::Kind::Block:
            if (task.error) {
                try {
                    std::rethrow_exception(task.error);
                } catch (const Cancelled&) {
                    throw;
                } catch (...) {
                    throw FailedFile { task.file->index, task.error };
                }
            }
            if (task.skipped || format_.cut != Cut::Delimited)
                break;
            carry_ += task.runOn.head;
            if (task.runOn.cut) {
                joints_.add(carry_, hasher_(carry_), 1, blockStart(task.sequence));
                carry_ = std::move(task.runOn.tail);
            }
            lastSequence_ = task.sequence;
            break;
        }
    }

    /// Keeps a table of a file read whole and found well-formed. A few are kept as they are; more are
    /// merged into the largest, so that the memory held stays that of the word types.
    void commit(std::unique_ptr<CountingTable> table)
    {
        constexpr size_t kKept = 8;
        committed_.push_back(std::move(table));
        if (committed_.size() <= kKept)
            return;
        auto largest = std::max_element(committed_.begin(), committed_.end(),
            [](const auto& a, const auto& b) { return a->size() < b->size(); });
        std::swap(*largest, committed_.front());
        for (auto it = committed_.begin() + 1; it != committed_.end(); ++it)
            (*it)->mergeInto(*committed_.front());
        committed_.resize(1);
    }

    /// Adds the word types of all tables to `Slovnik` in the order of their first tokens: a type in
    /// several tables is added at its first position and counted up at the others.
    void finish(std::vector<std::unique_ptr<CountingTable>> workers)
    {
        struct Type
        {
            uint64_t position;
            std::u16string_view text;
            uint32_t count;
        };
        std::vector<Type> types;
        size_t total = 0;
        for (const auto& table : workers)
            total += table->size();
        for (const auto& table : committed_)
            total += table->size();
        types.reserve(total);
        const auto collect = [&](const CountingTable& table) {
            table.forEach([&](std::u16string_view text, uint32_t count, uint64_t position) {
                types.push_back({ position, text, count });
            });
        };
        for (const auto& table : workers)
            collect(*table);
        for (const auto& table : committed_)
            collect(*table);
        std::sort(
            types.begin(), types.end(), [](const Type& a, const Type& b) { return a.position < b.position; });
        slovnik_.reserve(slovnik_.size() + types.size());
        for (const Type& type : types) {
            if (auto [entry, added]
                = slovnik_.emplaceHashed(type.text, hasher_(type.text), TCardinal { type.count });
                !added)
                entry->second.H += type.count;
        }
    }

    FrequencyList& slovnik_;
    const NameList& names_;
    const CountingOptions& options_;
    const Format& format_;
    const unsigned threads_;
    WordTypeHash hasher_;
    std::vector<std::unique_ptr<CountingTable>>
        committed_; // files of several blocks, read whole and well-formed
    CountingTable joints_; // formats 3 and 4: the tokens that run across blocks, of the current file
    std::u16string carry_; // formats 3 and 4: the token running on into the next block
    uint64_t lastSequence_ = 0; // the last block merged
};

void read(FrequencyList& Slovnik, const NameList& names, const CountingOptions& options, const Format& format)
{
    Counting(Slovnik, names, options, format).run();
}

void NactiText(FrequencyList& Slovnik, const NameList& names, const CountingOptions& options)
{
    read(Slovnik, names, options, Format { Decoding::ByteOrderMark, true, Cut::WordRuns });
}

void NactiArabskyText(FrequencyList& Slovnik, const NameList& names, const CountingOptions& options)
{
    read(Slovnik, names, options, Format { Decoding::Utf8, true, Cut::ArabicRuns });
}

void NactiRadky(FrequencyList& Slovnik, const NameList& names, const CountingOptions& options)
{
    read(Slovnik, names, options, Format { Decoding::Utf8, true, Cut::Lines });
}

void NactiOddelene(
    FrequencyList& Slovnik, const NameList& names, const CountingOptions& options, char16_t delimiter)
{
    read(Slovnik, names, options, Format { Decoding::Utf8, true, Cut::Delimited, delimiter });
}

/// A frequency list holds about one word type per line: counted on threads, each type would be added
/// twice. Its files are counted here, piece by piece, straight into `Slovnik`.
void NactiKonkordanci(FrequencyList& Slovnik, const NameList& names, const CountingOptions& options)
{
    RunProgress* const progress = options.progress;
    std::function<void(size_t)> onBytes;
    if (progress) {
        startProgress(names, *progress);
        onBytes = [progress](size_t bytes) {
            progress->advance(bytes);
            progress->throwIfCancelled();
        };
    }
    for (const std::u16string& name : names) {
        if (progress)
            progress->throwIfCancelled();
        readTextPieces(
            path(name), Decoding::Utf8, {},
            [&](std::span<char16_t> piece) {
                forEachLine({ piece.data(), piece.size() },
                    [&](std::u16string_view line) { countConcordanceLine(Slovnik, line); });
            },
            onBytes);
    }
}

bool isRegularFile(const std::u16string& name)
{
    std::error_code ec;
    // Follows symbolic links: a link to a regular file counts, a directory or a device does not.
    return std::filesystem::is_regular_file(nameToPath(name), ec);
}

} // namespace

bool hasExtension(std::u16string_view name)
{
    const size_t last = name.find_last_of(u"./");
    return last != std::u16string_view::npos && name[last] == u'.';
}

void cleanNameList(NameList& names)
{
    size_t position = 0;
    while (position < names.size()) {
        std::u16string& name = names[position];
        if (name.empty()) {
            names.erase(names.begin() + static_cast<std::ptrdiff_t>(position));
            continue;
        }
        if (!hasExtension(name))
            name += u".txt";
        if (isRegularFile(name))
            ++position;
        else
            names.erase(names.begin() + static_cast<std::ptrdiff_t>(position));
    }
}

// A new type starts at 1 and skips the increment; a second token makes it 2.
void PridejSlovo(FrequencyList& Slovnik, std::u16string_view token)
{
    // One probe; the key is copied only for a new word type.
    if (auto [entry, added] = Slovnik.try_emplace(token, TCardinal { 1 }); !added)
        ++entry->second.H;
}

void countText(FrequencyList& Slovnik, const Lines& lines)
{
    for (const std::u16string& line : lines)
        countWordRuns(Slovnik, line);
}

void countArabicText(FrequencyList& Slovnik, const Lines& lines)
{
    std::u16string token;
    for (const std::u16string& line : lines)
        countArabicRuns(Slovnik, line, token);
}

void countLines(FrequencyList& Slovnik, const Lines& lines)
{
    for (const std::u16string& line : lines)
        PridejSlovo(Slovnik, line);
}

void countDelimited(FrequencyList& Slovnik, const Lines& lines, char16_t delimiter)
{
    DelimitedCutter cutter(Slovnik, delimiter);
    for (const std::u16string& line : lines)
        cutter.line(line);
    cutter.finish();
}

void countConcordance(FrequencyList& Slovnik, const Lines& lines)
{
    for (const std::u16string& line : lines)
        countConcordanceLine(Slovnik, line);
}

void countLinesAs(FrequencyList& Slovnik, const Lines& lines, int DruhVstupu)
{
    switch (DruhVstupu) {
    case StandardText:
        countText(Slovnik, lines);
        break;
    case ArabicText:
        countArabicText(Slovnik, lines);
        break;
    case WordsByLines:
        countLines(Slovnik, lines);
        break;
    case WordsBySpaces:
        countDelimited(Slovnik, lines, u' ');
        break;
    case WordsByTabs:
        countDelimited(Slovnik, lines, u'\t');
        break;
    case Concordance:
        countConcordance(Slovnik, lines);
        break;
    default:
        break;
    }
}

void zmer(
    FrequencyList& Slovnik, NameList& JmenavStupuAktualne, int DruhVstupu, const CountingOptions& options)
{
    // Changes the caller's list itself, before the readers and the progress see it.
    cleanNameList(JmenavStupuAktualne);
    const NameList& names = JmenavStupuAktualne;
    switch (DruhVstupu) {
    case StandardText:
        NactiText(Slovnik, names, options);
        break;
    case ArabicText:
        NactiArabskyText(Slovnik, names, options);
        break;
    case WordsByLines:
        NactiRadky(Slovnik, names, options);
        break;
    case WordsBySpaces:
        NactiOddelene(Slovnik, names, options, u' ');
        break;
    case WordsByTabs:
        NactiOddelene(Slovnik, names, options, u'\t');
        break;
    case Concordance:
        NactiKonkordanci(Slovnik, names, options);
        break;
    default:
        break; // an unknown format reads nothing
    }
}

} // namespace orvalis
