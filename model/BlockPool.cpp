#include "model/BlockPool.h"

#include <algorithm>
#include <new>

BlockPool::BlockPool(std::size_t size, std::size_t align, std::size_t perChunk)
    : alignment(std::max<std::size_t>(align, 1)), blocksPerChunk(perChunk)
{
    blockSize = std::max<std::size_t>(size, 1);
    blockSize = (blockSize + alignment - 1) / alignment * alignment;
}

BlockPool::~BlockPool()
{
    // Every block goes with its chunk: the owner makes sure none is still in use.
    for (void* chunk : chunks)
        ::operator delete(chunk, std::align_val_t(alignment));
}

void* BlockPool::Allocate()
{
    if (!freeBlocks.empty()) {
        void* block = freeBlocks.back();
        freeBlocks.pop_back();
        // Blocks are usually taken many in a row: have the one after this one on its way.
        if (freeBlocks.size() >= 2) {
            const char* next = static_cast<const char*>(freeBlocks[freeBlocks.size() - 2]);
            for (std::size_t line = 0; line < blockSize; line += 64)
                __builtin_prefetch(next + line, 1);
        }
        return block;
    }
    if (chunkCursor == chunkEnd) {
        char* chunk = static_cast<char*>(::operator new(blockSize * blocksPerChunk, std::align_val_t(alignment)));
        chunks.push_back(chunk);
        chunkCursor = chunk;
        chunkEnd = chunk + blockSize * blocksPerChunk;
    }
    void* block = chunkCursor;
    chunkCursor += blockSize;
    return block;
}

void BlockPool::Free(void* block) noexcept
{
    try {
        freeBlocks.push_back(block);
    } catch (...) {
        // No room to remember it: the block stays unused until its chunk goes.
    }
}
