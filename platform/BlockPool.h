#pragma once
// A pool of equal-sized memory blocks for objects that are created and freed in great
// numbers (the beats of a song). Blocks come from chunks that the pool keeps for its whole
// life; freed blocks are reused before a new chunk is made. The free block with the lowest
// address is handed out first: objects made one after the other (the beats of a song being
// read or built) then lie one after the other in memory, whatever order the blocks were freed
// in, which is what makes walking a song fast, and a song built after another one was freed
// takes its place. Not thread-safe: use one pool per thread.

#include <cstddef>
#include <cstdint>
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
    struct Chunk {
        char* base = nullptr;
        std::vector<uint64_t> free;   // bit per block: set while the block is free
        std::size_t freeCount = 0;    // set bits (a chunk without any is passed over at once)
    };

    void* NewChunk();
    void AddChunk();
    // The first free block of a chunk at or after block `from`, -1 when there is none.
    long FindFree(const Chunk& chunk, std::size_t from) const;

    // Block number of an offset into a chunk, offset / blockSize, with a multiplication.
    std::size_t BlockIndex(std::size_t offset) const
    {
        return std::size_t((unsigned __int128)(offset) * blockInverse >> 64);
    }

    std::size_t blockSize;
    std::size_t alignment;
    std::size_t blocksPerChunk;
    uint64_t blockInverse = 0;      // 2^64 / blockSize, rounded up
    bool largeChunks = false;
    // In address order. The free bits are kept apart from the blocks themselves so that
    // finding one does not wait for the blocks' memory to be read.
    std::vector<Chunk> chunks;
    std::size_t freeCount = 0;
    // Blocks of other pools freed here (an object freed on another thread than the one that
    // made it): they join this pool and are handed out first.
    std::vector<void*> adopted;
    // Where the search for the next block starts: no block before it is free.
    std::size_t cursorChunk = 0;
    std::size_t cursorBlock = 0;
    [[maybe_unused]] std::size_t lastFreed = 0;      // chunk of the block freed last (blocks are mostly freed in runs)
};
