#include "model/BlockPool.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {
constexpr std::size_t kLargePage = std::size_t(2) << 20;
constexpr std::size_t kFreeBlockLookAhead = 4;
}

BlockPool::BlockPool(std::size_t size, std::size_t align, std::size_t perChunk)
    : alignment(std::max<std::size_t>(align, 1)), blocksPerChunk(perChunk)
{
    blockSize = std::max<std::size_t>(size, 1);
    blockSize = (blockSize + alignment - 1) / alignment * alignment;
    // A chunk of large pages is filled to its end rather than left partly unused.
    const std::size_t bytes = blockSize * blocksPerChunk;
    if (bytes >= kLargePage && alignment <= kLargePage)
        blocksPerChunk = (bytes + kLargePage - 1) / kLargePage * kLargePage / blockSize;
}

// A chunk of a large pool is a whole number of 2 MB pages, which the system may back with
// large pages: a song copy walks tens of megabytes of blocks, and fewer page-table misses
// make it noticeably faster.
void* BlockPool::NewChunk()
{
    const std::size_t bytes = blockSize * blocksPerChunk;
    if (bytes >= kLargePage && alignment <= kLargePage) {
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
    const bool large = blockSize * blocksPerChunk >= kLargePage && alignment <= kLargePage;
    for (void* chunk : chunks) {
        if (large)
            std::free(chunk);
        else
            ::operator delete(chunk, std::align_val_t(alignment));
    }
}

// Under the address sanitizer every block is a separate allocation, so that a use after free
// of a pooled object is caught instead of hidden by the reuse.
#if defined(__SANITIZE_ADDRESS__)
#define LB_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LB_POOL_BYPASS 1
#endif
#endif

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
    if (!freeBlocks.empty()) {
        void* block = freeBlocks.back();
        freeBlocks.pop_back();
        // Blocks are usually taken many in a row: have the ones after this one on their way
        // (those up to three ahead were asked for by the calls before).
        if (freeBlocks.size() >= kFreeBlockLookAhead) {
            const char* next = static_cast<const char*>(freeBlocks[freeBlocks.size() - kFreeBlockLookAhead]);
            for (std::size_t line = 0; line < blockSize; line += 64)
                __builtin_prefetch(next + line, 1);
        }
        return block;
    }
    if (chunkCursor == chunkEnd) {
        char* chunk = static_cast<char*>(NewChunk());
        chunks.push_back(chunk);
        chunkCursor = chunk;
        chunkEnd = chunk + blockSize * blocksPerChunk;
    }
    void* block = chunkCursor;
    chunkCursor += blockSize;
    return block;
#endif
}

void BlockPool::Free(void* block) noexcept
{
#ifdef LB_POOL_BYPASS
    ::operator delete(block, std::align_val_t(alignment));
#else
    try {
        freeBlocks.push_back(block);
    } catch (...) {
        // No room to remember it: the block stays unused until its chunk goes.
    }
#endif
}
