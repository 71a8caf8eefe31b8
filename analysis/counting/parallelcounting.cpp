#include "analysis/counting/parallelcounting.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "analysis/base/threads.h"
#include "analysis/base/workerpool.h"
#include "analysis/counting/texttally.h"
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
    // Counted by texts and read in one block: its worker lists the text's types, hashed, once counted.
    bool single = false;
    std::vector<TextTally::HashedType> types;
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
};

/// Thrown on a worker when the counting stops early; its block is dropped.
struct Aborted
{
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
        , fold_(format.folds && !options.caseSensitive)
        , texts_(options.texts)
    {
        for (unsigned i = 0; i < threads_; ++i)
            tables_.push_back(std::make_unique<CountingTable>());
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
            again.texts = nullptr; // the run fails: the texts are not needed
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
        // Tasks not yet gone through in order: at most `window`, and of their blocks only those not yet
        // counted are held, a few per thread (`wantsMore`). Blocks of short files wake no thread one by
        // one: waking a thread costs more than counting a short file.
        const size_t window = 64 * size_t { threads_ } + 64;
        constexpr size_t kReadAhead = size_t { 1 } << 20;
        constexpr size_t kWakeBytes = size_t { 1 } << 16;
        constexpr size_t kWakeBlocks = 32;
        std::unique_ptr<TextBlockReader> reader;
        std::shared_ptr<FileState> file;
        bool textEnded = false; // the file's text has ended at a U+0000: the rest is only read
        size_t blocks = 0; // of the file, in this reading
        uint64_t reported = 0; // bytes of the file told to the progress
        size_t next = 0; // the next file to open
        uint64_t sequence = 0;
        std::exception_ptr readError;
        // Counted by texts: the texts go to the tally in order on a thread of their own, so that the
        // lookups of their types run beside the reading (on this thread when there is one CPU).
        WorkerPool tally(texts_ && threads_ > 1 ? 1 : 0);
        tally_ = &tally;
        // Declared last, so that its threads have stopped before what they use goes.
        OrderedPipeline<Task> pending(threads_,
            [this](Task& task, unsigned worker) { countTask(task, worker); },
            { .ahead = kReadAhead, .wakeWeight = kWakeBytes, .wakeItems = kWakeBlocks });
        pending_ = &pending;

        const auto report = [&](uint64_t upTo) {
            if (progress && upTo > reported)
                progress->advance(upTo - reported);
            reported = std::max(reported, upTo);
        };
        const auto marker = [&](Task::Kind kind) {
            Task task;
            task.kind = kind;
            task.file = file;
            pending.pushDone(std::move(task));
        };

        const auto canRead
            = [&] { return !readError && pending.size() < window && (reader || next < names_.size()); };
        for (;;) {
            while (canRead() && pending.wantsMore()) {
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
                    TextBlock block = spareBlock();
                    if (!reader->next(block, blockBytes(*reader))) {
                        recycle(std::move(block));
                        report(reader->bytesRead());
                        marker(Task::Kind::FileEnd);
                        pending.back().malformed = reader->malformed();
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
                        recycle(std::move(block));
                        continue;
                    }
                    // Counted by texts, every file is counted into tables of its own.
                    if (blocks++ == 0 && reader->finished()) {
                        if (texts_)
                            file->single = true;
                        else
                            file->whole = true;
                    }
                    textEnded = block.endAtNul();
                    Task task;
                    task.file = file;
                    task.sequence = sequence++;
                    const size_t bytes = block.size();
                    task.block = std::move(block);
                    pending.push(std::move(task), bytes);
                } catch (...) {
                    // Reported once the files before it are counted; this file counts nothing.
                    readError = std::current_exception();
                    reader.reset();
                }
            }
            if (pending.empty())
                break;
            if (!pending.waitFront(canRead()))
                continue; // a thread is free: read on
            do {
                Task task = pending.take();
                merge(task);
            } while (!pending.empty() && pending.frontDone());
        }
        tally.wait();
        if (!texts_)
            finish(std::move(tables_));
        if (readError)
            std::rethrow_exception(readError);
    }

    /// On a worker: counts a block into the worker's table, or into the file's own table of the
    /// worker while the file is not known to be well-formed.
    void countTask(Task& task, unsigned worker)
    {
        try {
            FileState& file = *task.file;
            if (file.dropped.load(std::memory_order_relaxed)) {
                task.skipped = true;
            } else {
                std::unique_ptr<CountingTable>& delta = file.deltas[worker];
                if (!file.whole && !delta)
                    delta = texts_ ? spareTable() : std::make_unique<CountingTable>();
                CountingTable& table = file.whole ? *tables_[worker] : *delta;
                countBlock(task.block, format_, fold_, table, blockStart(task.sequence), task.runOn, [this] {
                    if (pending_->stopping())
                        throw Aborted {};
                    if (options_.progress)
                        options_.progress->throwIfCancelled();
                });
                if (file.single) {
                    file.types.reserve(table.size());
                    table.forEach([&](std::u16string_view type, Count count, uint64_t position) {
                        file.types.push_back({ type, hasher_(type), count, position });
                    });
                }
            }
        } catch (...) {
            task.error = std::current_exception();
        }
        // The block's bytes are no longer needed: its memory takes the next block read.
        recycle(std::move(task.block));
    }

    /// Keeps a block's memory to be read into again.
    void recycle(TextBlock block)
    {
        const std::lock_guard lock(spareMutex_);
        spareBlocks_.push_back(std::move(block));
    }

    /// A block whose memory can be read into again (empty when there is none).
    TextBlock spareBlock()
    {
        const std::lock_guard lock(spareMutex_);
        if (spareBlocks_.empty())
            return {};
        TextBlock block = std::move(spareBlocks_.back());
        spareBlocks_.pop_back();
        return block;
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
            if (texts_) {
                handText(std::move(task.file), task.malformed);
                break;
            }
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

    /// Counted by texts: hands a file at its end to the tally's thread, with the tokens that ran across
    /// its blocks, and waits while too many are on their way.
    void handText(std::shared_ptr<FileState> file, bool malformed)
    {
        std::shared_ptr<CountingTable> joints;
        if (!joints_.empty() && !malformed) {
            joints = std::make_shared<CountingTable>();
            std::swap(*joints, joints_);
        }
        joints_.clear();
        constexpr size_t kHanded = 64;
        {
            std::unique_lock lock(handMutex_);
            handDone_.wait(lock, [&] { return handed_ < kHanded; });
            ++handed_;
        }
        tally_->post([this, file = std::move(file), joints = std::move(joints), malformed](unsigned) {
            // Told as done also when the tally fails (the pool keeps the failure for its wait).
            struct Done
            {
                Counting& counting;
                ~Done()
                {
                    {
                        const std::lock_guard lock(counting.handMutex_);
                        --counting.handed_;
                    }
                    counting.handDone_.notify_one();
                }
            } done { *this };
            if (!malformed)
                tellText(*file, joints.get());
            for (auto& delta : file->deltas)
                if (delta)
                    recycle(std::move(delta));
        });
    }

    /// On the tally's thread: the file's tables (by worker, and `joints`, the tokens that ran across its
    /// blocks) joined, told to the tally as one text.
    void tellText(FileState& file, CountingTable* joints)
    {
        if (file.single && !joints) {
            texts_->addText(static_cast<uint32_t>(file.index), file.types);
            return;
        }
        CountingTable* text = nullptr;
        for (auto& delta : file.deltas) {
            if (!delta)
                continue;
            if (!text)
                text = delta.get();
            else
                delta->mergeInto(*text);
        }
        if (joints) {
            if (text)
                joints->mergeInto(*text);
            else
                text = joints;
        }
        texts_->beginText(static_cast<uint32_t>(file.index));
        if (text)
            text->forEach([&](std::u16string_view type, Count count, uint64_t position) {
                texts_->add(type, count, position);
            });
        texts_->endText();
    }

    /// A table to count a file's text into, emptied, with the memory of one used before where there is
    /// (emptied here, on the worker, not where the merge goes through the files in order).
    std::unique_ptr<CountingTable> spareTable()
    {
        std::unique_ptr<CountingTable> table;
        {
            const std::lock_guard lock(spareMutex_);
            if (spareTables_.empty())
                return std::make_unique<CountingTable>();
            table = std::move(spareTables_.back());
            spareTables_.pop_back();
        }
        table->clear();
        return table;
    }

    void recycle(std::unique_ptr<CountingTable> table)
    {
        const std::lock_guard lock(spareMutex_);
        spareTables_.push_back(std::move(table));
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

    /// Adds the word types of all tables to the list in the order of their first tokens.
    void finish(std::vector<std::unique_ptr<CountingTable>> workers)
    {
        std::vector<const CountingTable*> tables;
        for (const auto& table : workers)
            tables.push_back(table.get());
        for (const auto& table : committed_)
            tables.push_back(table.get());
        addInTextOrder(slovnik_, tables);
    }

    FrequencyList& slovnik_;
    const NameList& names_;
    const CountingOptions& options_;
    const Format& format_;
    const unsigned threads_;
    const bool fold_;
    TextTally* const texts_; // counting by texts: each file's table goes there, not into `slovnik_`
    WorkerPool* tally_ = nullptr; // counting by texts: the thread that hands the texts to `texts_`
    std::mutex handMutex_;
    std::condition_variable handDone_;
    size_t handed_ = 0; // texts handed to the tally's thread and not yet told
    std::vector<std::unique_ptr<CountingTable>> tables_; // by worker: the files read in one block
    std::mutex spareMutex_;
    std::vector<TextBlock> spareBlocks_; // memory of blocks counted, to read into again
    std::vector<std::unique_ptr<CountingTable>> spareTables_; // counting by texts: tables to count into again
    OrderedPipeline<Task>* pending_ = nullptr; // while the files are counted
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
}

} // namespace orvalis
