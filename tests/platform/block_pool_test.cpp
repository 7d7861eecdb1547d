// The block pool behind scene objects, components and life tokens: blocks
// of a size class are reused, sizes never mix, large blocks go to the heap,
// and a block may go back on another thread than it came from.

#include "platform/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

using sy::BlockPool;

constexpr bool kPooled = BlockPool::kPooled;

TEST(BlockPool, BlocksAreAlignedDistinctAndWholeForEverySize) {
  for (size_t bytes : {size_t(1), size_t(16), size_t(17), size_t(200), BlockPool::kMaxBytes,
                       BlockPool::kMaxBytes + 1, size_t(5000)}) {
    SCOPED_TRACE(bytes);
    std::vector<unsigned char*> blocks;
    std::set<unsigned char*> distinct;
    for (int i = 0; i < 300; ++i) {
      auto* p = static_cast<unsigned char*>(BlockPool::take(bytes));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
      std::memset(p, i & 0xff, bytes);
      blocks.push_back(p);
      distinct.insert(p);
    }
    EXPECT_EQ(distinct.size(), blocks.size());
    // No block overlaps another: each still holds what was written into it.
    for (size_t i = 0; i < blocks.size(); ++i) {
      EXPECT_EQ(blocks[i][0], i & 0xff);
      EXPECT_EQ(blocks[i][bytes - 1], i & 0xff);
    }
    for (auto* p : blocks) BlockPool::give(p, bytes);
  }
}

TEST(BlockPool, AGivenBlockIsTakenAgainWithoutAnotherSlab) {
  if (!kPooled) GTEST_SKIP() << "every block is a heap block under AddressSanitizer";
  std::vector<void*> blocks;
  for (int i = 0; i < 2000; ++i) blocks.push_back(BlockPool::take(48));
  for (void* p : blocks) BlockPool::give(p, 48);
  const long slabs = BlockPool::slabs();
  std::set<void*> before(blocks.begin(), blocks.end());
  // Sizes of the same class share the blocks; the other classes do not touch them.
  for (int i = 0; i < 2000; ++i) {
    void* p = BlockPool::take(40 + i % 9);
    EXPECT_EQ(before.count(p), 1u);
    blocks[i] = p;
  }
  EXPECT_EQ(BlockPool::slabs(), slabs);
  void* other = BlockPool::take(64);
  EXPECT_EQ(before.count(other), 0u);
  BlockPool::give(other, 64);
  for (int i = 0; i < 2000; ++i) BlockPool::give(blocks[i], 40 + i % 9);
}

TEST(BlockPool, ALifeTokenOutlivesItsObjectAndMayBeLetGoOnAnotherThread) {
  std::weak_ptr<char> watch;
  std::shared_ptr<char> held;
  {
    auto token = std::allocate_shared<char>(sy::PoolAllocator<char>(), 0);
    watch = token;
    held = token;
  }
  EXPECT_FALSE(watch.expired());
  std::thread([&] { held.reset(); }).join();
  EXPECT_TRUE(watch.expired());
  watch.reset();
  // This thread's lists still work after the other's took a block back.
  void* p = BlockPool::take(32);
  ASSERT_NE(p, nullptr);
  BlockPool::give(p, 32);
}

}  // namespace
