#include "analysis/counting/parallelcounting.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <sched.h>

#include "analysis/base/threads.h"
#include "analysis/files/filenames.h"
#include "analysis/files/namelist.h"
#include "analysis/memory/largememory.h"

namespace orvalis {

namespace {

/// One reading of a file (a file that is not UTF-8 after all is read twice).
struct FileState
{
    FileState(size_t listIndex, unsigned threads)
        : index(listIndex)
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
            countBlock(task.block, format_, fold_, table, blockStart(task.sequence), task.runOn, [this] {
                if (aborted_.load(std::memory_order_relaxed))
                    throw Aborted {};
                if (progress_)
                    progress_->throwIfCancelled();
            });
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
// The blocks of a file that is cut anyway: small enough that the few blocks held at once stay in the
// memory they were first read into, large enough that handing them over costs next to nothing.
constexpr size_t kCutBlock = size_t { 4 } << 20;

/// Reads the files of the cleaned list one after the other, in blocks of whole lines, and counts the
/// blocks on a pool of threads. In the end the word types of all tables join `list` in the order of
/// their first tokens, as counting token by token would have added them.
class Counting
{
public:
    Counting(FrequencyList& list, const NameList& names, const CountingOptions& options, const Format& format)
        : slovnik_(list)
        , names_(names)
        , options_(options)
        , format_(format)
        , threads_(options.threads != 0 ? options.threads : usableThreads())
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
    /// Running text may end a block within a line, so that a file without line breaks is never held
    /// whole.
    BlockEnd blockEnd() const
    {
        return format_.cut == Cut::WordRuns || format_.cut == Cut::ArabicRuns ? BlockEnd::Separator
                                                                              : BlockEnd::LineBreak;
    }

    size_t blockBytes(const TextBlockReader& reader) const
    {
        if (options_.blockBytes != 0)
            return options_.blockBytes;
        // Many files keep every thread busy by themselves: each is best read in one block.
        if (names_.size() >= 2 * size_t { threads_ })
            return kMaxBlock;
        return std::clamp<size_t>(static_cast<size_t>(reader.size() / threads_), kMinBlock, kCutBlock);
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
                            nameToPath(names_[next]), format_.decoding, options_.ansiCodePage, blockEnd());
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

    /// Adds the word types of all tables to `list` in the order of their first tokens: a type in
    /// several tables is added at its first position and counted up at the others.
    void finish(std::vector<std::unique_ptr<CountingTable>> workers)
    {
        struct Type
        {
            uint64_t position;
            std::u16string_view text;
            uint32_t count;
        };
        std::vector<Type, LargeAllocator<Type>> types;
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

} // namespace

void countFiles(
    FrequencyList& list, const NameList& names, const CountingOptions& options, const Format& format)
{
    Counting(list, names, options, format).run();
    // The blocks read and the workers' tables are gone; what comes next is of another size.
    releaseKeptBlocks();
}

} // namespace orvalis
