#include "analysis/kwic/kwicblocks.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/base/threads.h"
#include "analysis/base/workerpool.h"
#include "analysis/counting/bytetokens.h"
#include "analysis/files/fileaccess.h"
#include "analysis/files/filenames.h"
#include "analysis/kwic/kwicbytes.h"
#include "analysis/reading/textblock.h"
#include "analysis/reading/textdecoding.h"

namespace orvalis {

namespace {

constexpr size_t kMinBlock = size_t { 128 } << 10;
constexpr size_t kMaxBlock = size_t { 512 } << 10;
constexpr size_t kOneThreadBlock = size_t { 256 } << 10;
/// Bytes of records that a worker makes of a block; the rest the joining makes, a stretch at a time, so
/// that wide contexts of many hits never take much memory.
constexpr size_t kRecordBudget = size_t { 2 } << 20;

/// An entry of the pipeline that the joining goes through in order: a block, or a mark in a file's
/// reading.
struct Task
{
    enum class Kind { FileStart, Block, Restart, FileEnd };

    Kind kind = Kind::Block;
    uint32_t file = 0;
    TextBlock block;
    bool afterCr = false; // the block before ended with CR
    std::shared_ptr<std::atomic<bool>> dropped; // the reading the block belongs to was given up
    std::shared_ptr<TextBlockReader> reader; // FileStart, Restart: the file's reader
    KwicBlockSearch search;
    KwicBlock found;
    KwicKeptHits kept; // the hits of `found` in the sink's form, when it takes them so
    bool malformed = false; // FileEnd: the text is empty
};

/// Thrown on a worker when the pipeline stops early; its block is dropped.
struct Aborted
{
};

/// True when the file's text is in an encoding that `cutsFromBytes`, as its first bytes tell; false
/// also when it cannot be told without reading the file (a pipe) or it cannot be opened.
bool searchableInBytes(const std::filesystem::path& file, const AnsiCodePage& ansi)
{
    try {
        const OpenedFile opened = openForReading(file);
        char start[4];
        ssize_t n;
        do
            n = ::pread(opened.fd.get(), start, sizeof start, 0);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return false;
        const Settled settled
            = settleEncoding(std::string_view(start, static_cast<size_t>(n)), Decoding::ByteOrderMark, ansi);
        return cutsFromBytes(settled.encoding);
    } catch (...) {
        return false;
    }
}

/// Reads the files one after the other in blocks, has the pool search them, and joins what it found
/// in order.
class Search
{
public:
    Search(const NameList& names, std::u16string_view type, const KwicOptions& options, KwicFileGate& gate,
        const std::function<void(size_t index)>& searchDecoded)
        : names_(names)
        , type_(type)
        , options_(options)
        , threads_(options.threads != 0 ? options.threads : usableThreads())
        , join_(gate, options.width)
        , keepsHits_(join_.keepsHits() && threads_ > 1)
        , searchDecoded_(searchDecoded)
    {
    }

    void run()
    {
        // Declared after the tasks, so that its threads have stopped before the tasks go. On one core
        // the blocks are searched by the reading thread itself.
        Pipeline pool(
            threads_ > 1 ? threads_ : 0, [this](std::unique_ptr<Task>& task, unsigned) { search(*task); });
        pipeline_ = &pool;
        try {
            std::exception_ptr readError;
            try {
                readFiles(pool);
            } catch (const Cancelled&) {
                throw;
            } catch (...) {
                if (joinFailed_)
                    throw;
                // The files before the one that could not be read keep their hits.
                readError = std::current_exception();
            }
            while (!pool.empty())
                joinFirst(pool);
            if (readError)
                std::rethrow_exception(readError);
        } catch (...) {
            join_.dropFile();
            throw;
        }
    }

private:
    using Pipeline = OrderedPipeline<std::unique_ptr<Task>>;

    /// Searches a block, on a worker (or on the reading thread, when there is none).
    void search(Task& task)
    {
        if (task.dropped->load(std::memory_order_relaxed))
            return;
        const KwicBytesQuery query { type_, !options_.caseSensitive, options_.width, options_.positions };
        task.search.start(task.block.bytes(), task.block.encoding(), task.afterCr, query, task.found);
        task.search.resume(kRecordBudget, task.found, [this] {
            if (pipeline_->stopping())
                throw Aborted {};
            if (options_.progress)
                options_.progress->throwIfCancelled();
        });
        // The hits in the sink's own form, made here rather than on the thread that joins the blocks.
        if (keepsHits_) {
            task.kept.clear();
            const KwicBlock& found = task.found;
            for (const KwicBlock::Hit& hit : found.hits)
                task.kept.add({ task.file, hit.line, std::string_view(found.records).substr(hit.at, hit.size),
                    hit.leftLength, hit.keywordLength, hit.token });
        }
    }

    size_t blockBytes(const TextBlockReader& reader) const
    {
        if (options_.blockBytes != 0)
            return options_.blockBytes;
        // Small enough that the blocks in flight and their records take a few tens of megabytes; on one
        // thread, that a block stays in the processor's cache from its reading to its search.
        if (threads_ <= 1)
            return kOneThreadBlock;
        return std::clamp<size_t>(
            static_cast<size_t>(reader.size() / (8 * size_t { threads_ })), kMinBlock, kMaxBlock);
    }

    void readFiles(Pipeline& pool)
    {
        RunProgress* const progress = options_.progress;
        for (size_t index = 0; index < names_.size() && !join_.full(); ++index) {
            if (progress)
                progress->throwIfCancelled();
            const std::filesystem::path path = nameToPath(names_[index]);
            if (!searchableInBytes(path, options_.ansiCodePage)) {
                while (!pool.empty())
                    joinFirst(pool);
                searchDecoded_(index);
                continue;
            }
            readFile(pool, path, static_cast<uint32_t>(index));
        }
    }

    void readFile(Pipeline& pool, const std::filesystem::path& path, uint32_t index)
    {
        RunProgress* const progress = options_.progress;
        const auto shared = std::make_shared<TextBlockReader>(
            path, Decoding::ByteOrderMark, options_.ansiCodePage, BlockEnd::Separator);
        TextBlockReader& reader = *shared;
        auto dropped = std::make_shared<std::atomic<bool>>(false);
        const auto mark = [&](Task::Kind kind) {
            auto task = std::make_unique<Task>();
            task->kind = kind;
            task->file = index;
            task->dropped = dropped;
            if (kind == Task::Kind::FileStart || kind == Task::Kind::Restart)
                task->reader = shared;
            pool.pushDone(std::move(task));
        };
        mark(Task::Kind::FileStart);
        uint64_t reported = 0;
        bool ended = false; // a U+0000 has ended the text: the rest is only read
        bool afterCr = false;
        const size_t window = 3 * size_t { threads_ } + 2; // blocks read ahead of the joining
        for (;;) {
            while (!pool.empty() && (pool.size() >= window || !pool.wantsMore() || pool.frontDone()))
                joinFirst(pool);
            if (join_.full())
                break;
            std::unique_ptr<Task> task = spareTask();
            if (!reader.next(task->block, blockBytes(reader))) {
                spare_.push_back(std::move(task));
                break;
            }
            reportRead(progress, reader, reported);
            if (reader.restarted()) {
                // Not UTF-8 after all: what was found in the blocks before counts no more.
                dropped->store(true, std::memory_order_relaxed);
                dropped = std::make_shared<std::atomic<bool>>(false);
                mark(Task::Kind::Restart);
                ended = false;
                afterCr = false;
            }
            if (ended) {
                spare_.push_back(std::move(task));
                continue;
            }
            ended = task->block.endAtNul();
            task->file = index;
            task->afterCr = afterCr;
            task->dropped = dropped;
            if (const std::string_view bytes = task->block.bytes(); !bytes.empty())
                afterCr = bytes.back() == '\r';
            const size_t weight = task->block.size();
            pool.push(std::move(task), weight);
        }
        if (progress && reader.size() > reported)
            progress->advance(reader.size() - reported);
        mark(Task::Kind::FileEnd);
        pool.back()->malformed = reader.malformed();
    }

    /// Waits for the first task, and joins what it found.
    void joinFirst(Pipeline& pool)
    {
        std::unique_ptr<Task> task;
        try {
            task = pool.take();
        } catch (...) {
            joinFailed_ = true; // a block could not be searched
            throw;
        }
        const auto settle = [reader = task->reader] { return reader->settleRest(); };
        switch (task->kind) {
        case Task::Kind::FileStart:
            join_.startFile(task->file, settle);
            break;
        case Task::Kind::Restart:
            join_.dropFile();
            join_.startFile(task->file, settle);
            break;
        case Task::Kind::FileEnd:
            if (task->malformed)
                join_.dropFile();
            else
                join_.endFile();
            break;
        case Task::Kind::Block:
            if (!task->dropped->load(std::memory_order_relaxed)) {
                joinBlock(*task);
                // What it found is joined: its memory, for blocks and records, takes the next block.
                spare_.push_back(std::move(task));
            }
            break;
        }
    }

    /// Joins what the search of a block found; the stretches that the worker left are searched here.
    void joinBlock(Task& task)
    {
        join_.beginBlock(task.found);
        join_.hits(task.found, keepsHits_ ? &task.kept : nullptr);
        while (!task.found.complete && !join_.full()) {
            task.search.resume(kRecordBudget, task.found, [this] {
                if (options_.progress)
                    options_.progress->throwIfCancelled();
            });
            join_.hits(task.found);
        }
        join_.endBlock(task.found);
    }

    /// A task for the next block, with the memory of one gone before where there is one.
    std::unique_ptr<Task> spareTask()
    {
        if (spare_.empty())
            return std::make_unique<Task>();
        std::unique_ptr<Task> task = std::move(spare_.back());
        spare_.pop_back();
        task->kind = Task::Kind::Block;
        task->reader = nullptr;
        return task;
    }

    const NameList& names_;
    const std::u16string_view type_;
    const KwicOptions& options_;
    const unsigned threads_;
    KwicJoin join_;
    // The sink takes the hits made on the workers; on one thread they are made as they are joined, with
    // no copy between.
    const bool keepsHits_;
    const std::function<void(size_t index)>& searchDecoded_;
    Pipeline* pipeline_ = nullptr;
    std::vector<std::unique_ptr<Task>> spare_; // tasks whose memory can be used again
    bool joinFailed_ = false; // a block could not be searched
};

} // namespace

void reportRead(RunProgress* progress, const TextBlockReader& reader, uint64_t& reported)
{
    if (!progress)
        return;
    const uint64_t read = reader.bytesRead();
    if (read > reported)
        progress->advance(read - reported);
    reported = std::max(reported, read);
    progress->throwIfCancelled();
}

void searchRunningText(const NameList& names, std::u16string_view type, const KwicOptions& options,
    KwicFileGate& gate, const std::function<void(size_t index)>& searchDecoded)
{
    Search(names, type, options, gate, searchDecoded).run();
}

} // namespace orvalis
