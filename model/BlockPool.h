#pragma once
// A pool of equal-sized memory blocks for objects that are created and freed in great
// numbers (the beats of a song). Blocks come from chunks that the pool keeps for its whole
// life; freed blocks are reused first. Not thread-safe: use one pool per thread.

#include <cstddef>
#include <memory>
#include <vector>

class BlockPool {
public:
    BlockPool(std::size_t blockSize, std::size_t alignment, std::size_t blocksPerChunk = 1024);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* Allocate();
    void Free(void* block) noexcept;

    // False in builds with the address sanitizer, where every block is allocated on its own.
    static bool ReusesBlocks();

private:
    void* NewChunk();
    std::size_t blockSize;
    std::size_t alignment;
    std::size_t blocksPerChunk;
    // Freed blocks, reused last-in first-out. Kept apart from the blocks themselves so that
    // taking one does not wait for the block's memory to be read.
    std::vector<void*> freeBlocks;
    char* chunkCursor = nullptr;   // next never-used block of the newest chunk
    char* chunkEnd = nullptr;
    std::vector<void*> chunks;
};
