#include "platform/BlockPool.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

// Under the address sanitizer every block is a separate allocation, so that a use after free
// of a pooled object is caught instead of hidden by the reuse.
#if defined(__SANITIZE_ADDRESS__)
#define LB_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LB_POOL_BYPASS 1
#endif
#endif

namespace {
constexpr std::size_t kLargePage = std::size_t(2) << 20;
#ifndef LB_POOL_BYPASS
// Blocks ahead of the one handed out that are asked for early.
constexpr std::size_t kLookAhead = 4;
#endif
}

BlockPool::BlockPool(std::size_t size, std::size_t align, std::size_t perChunk)
    : alignment(std::max<std::size_t>(align, 1)), blocksPerChunk(std::max<std::size_t>(perChunk, 1))
{
    blockSize = std::max<std::size_t>(size, 2);
    blockSize = (blockSize + alignment - 1) / alignment * alignment;
    // A chunk of large pages is filled to its end rather than left partly unused.
    const std::size_t bytes = blockSize * blocksPerChunk;
    largeChunks = bytes >= kLargePage && alignment <= kLargePage;
    if (largeChunks)
        blocksPerChunk = (bytes + kLargePage - 1) / kLargePage * kLargePage / blockSize;
    // Exact for every offset within a chunk (far below 2^32 bytes).
    blockInverse = uint64_t(~uint64_t(0) / blockSize) + 1;
}

// A chunk of a large pool is a whole number of 2 MB pages, which the system may back with
// large pages: a song copy walks tens of megabytes of blocks, and fewer page-table misses
// make it noticeably faster.
void* BlockPool::NewChunk()
{
    const std::size_t bytes = blockSize * blocksPerChunk;
    if (largeChunks) {
        const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        void* chunk = std::aligned_alloc(kLargePage, rounded);
        if (!chunk)
            throw std::bad_alloc();
#ifdef __linux__
        madvise(chunk, rounded, MADV_HUGEPAGE);
#endif
        return chunk;
    }
    return ::operator new(bytes, std::align_val_t(alignment));
}

BlockPool::~BlockPool()
{
    // Every block goes with its chunk: the owner makes sure none is still in use.
    for (Chunk& chunk : chunks) {
        if (largeChunks)
            std::free(chunk.base);
        else
            ::operator delete(chunk.base, std::align_val_t(alignment));
    }
}

// A new chunk, all of its blocks free, in its place in address order; the search goes on
// from its first block.
void BlockPool::AddChunk()
{
    Chunk chunk;
    chunk.free.assign((blocksPerChunk + 63) / 64, ~uint64_t(0));
    if (blocksPerChunk % 64 != 0)
        chunk.free.back() = (uint64_t(1) << (blocksPerChunk % 64)) - 1;
    chunk.freeCount = blocksPerChunk;
    chunks.reserve(chunks.size() + 1);
    chunk.base = static_cast<char*>(NewChunk());
    const auto at = std::upper_bound(chunks.begin(), chunks.end(), chunk.base,
                                     [](const char* base, const Chunk& c) { return base < c.base; });
    cursorChunk = std::size_t(at - chunks.begin());
    cursorBlock = 0;
    chunks.insert(at, std::move(chunk));
    freeCount += blocksPerChunk;
}

long BlockPool::FindFree(const Chunk& chunk, std::size_t from) const
{
    std::size_t word = from / 64;
    if (word >= chunk.free.size())
        return -1;
    uint64_t bits = chunk.free[word] & (~uint64_t(0) << (from % 64));
    for (;;) {
        if (bits)
            return long(word * 64 + std::size_t(__builtin_ctzll(bits)));
        if (++word == chunk.free.size())
            return -1;
        bits = chunk.free[word];
    }
}

bool BlockPool::ReusesBlocks()
{
#ifdef LB_POOL_BYPASS
    return false;
#else
    return true;
#endif
}

void* BlockPool::Allocate()
{
#ifdef LB_POOL_BYPASS
    return ::operator new(blockSize, std::align_val_t(alignment));
#else
    if (!adopted.empty()) {
        void* block = adopted.back();
        adopted.pop_back();
        return block;
    }
    if (freeCount == 0)
        AddChunk();
    // The first free block from the cursor on (the search goes round to the first chunk only
    // if the cursor was left behind a block freed in between).
    for (std::size_t visited = 0; visited <= chunks.size(); ++visited) {
        Chunk& chunk = chunks[cursorChunk];
        const long found = chunk.freeCount > 0 ? FindFree(chunk, cursorBlock) : -1;
        if (found >= 0) {
            const std::size_t index = std::size_t(found);
            chunk.free[index / 64] &= ~(uint64_t(1) << (index % 64));
            --chunk.freeCount;
            --freeCount;
            cursorBlock = index + 1;
            char* block = chunk.base + index * blockSize;
            // Blocks are usually taken many in a row: have the ones after this one on their
            // way (the nearer ones were asked for by the calls before).
            if (index + kLookAhead < blocksPerChunk) {
                const char* ahead = block + kLookAhead * blockSize;
                for (std::size_t line = 0; line < blockSize; line += 64)
                    __builtin_prefetch(ahead + line, 1);
            }
            return block;
        }
        cursorChunk = cursorChunk + 1 == chunks.size() ? 0 : cursorChunk + 1;
        cursorBlock = 0;
    }
    // Not reached: freeCount says a block is free.
    AddChunk();
    return Allocate();
#endif
}

void BlockPool::Free(void* block) noexcept
{
#ifdef LB_POOL_BYPASS
    ::operator delete(block, std::align_val_t(alignment));
#else
    if (!block)
        return;
    const char* p = static_cast<const char*>(block);
    const std::size_t chunkBytes = blocksPerChunk * blockSize;
    // The chunk holding the block: mostly that of the block freed before, else the last one
    // that starts at or before it.
    std::size_t at = lastFreed;
    if (at >= chunks.size() || p < chunks[at].base || p >= chunks[at].base + chunkBytes) {
        const auto after = std::upper_bound(chunks.begin(), chunks.end(), p,
                                            [](const char* q, const Chunk& c) { return q < c.base; });
        at = std::size_t(after - chunks.begin()) - 1;   // wraps round when there is none
        if (after == chunks.begin() || p >= chunks[at].base + chunkBytes) {
            try {
                adopted.push_back(block);
            } catch (...) {
                // No room to remember it: the block stays unused.
            }
            return;
        }
        lastFreed = at;
    }
    Chunk& chunk = chunks[at];
    const std::size_t index = BlockIndex(std::size_t(p - chunk.base));
    uint64_t& word = chunk.free[index / 64];
    const uint64_t bit = uint64_t(1) << (index % 64);
    if (!(word & bit)) {
        word |= bit;
        ++chunk.freeCount;
        ++freeCount;
        // The lowest free block is handed out first.
        if (at < cursorChunk || (at == cursorChunk && index < cursorBlock)) {
            cursorChunk = at;
            cursorBlock = index;
        }
    }
#endif
}
