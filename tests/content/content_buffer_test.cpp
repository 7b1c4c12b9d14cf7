/*
 * Checks the growing byte buffer behind the _zuFSO_ exports, mostly through integer handles and in
 * one table directly on ContentBuffer, where the capacity can be read. An append returns the old
 * length plus twice the bytes added, and many expected numbers follow from that rule. Positions
 * count from 1. Refused calls must leave both the buffer and the caller's output area as they
 * were, and a handle that names no live buffer must be answered without touching another one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "content/content_buffer.h"
#include "pdfbytes.h"

namespace {

using pdfbytes::content::appendBytes;
using pdfbytes::content::ContentBuffer;

// The iterators cannot turn into byte values, so the braces pick the range constructor and copy
// the text, null bytes included.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Byte i is the seed plus 7 times i, modulo 256; seed 1 gives 1, 8, 15. As 7 is odd the values
// repeat only after 256 bytes, so lost or shifted bytes show in a comparison.
std::vector<uint8_t> pattern(size_t count, uint8_t seed) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    }
    return bytes;
}

// A buffer owned by the test through its handle.
class Buffer {
  public:
    // A quantum below 1 gives handle 0, on which the other members work without a buffer; the
    // tests here pass 1 or more.
    explicit Buffer(int32_t quantum) : handle_(_zuFSO_setup(quantum)) {}
    ~Buffer() { _zuFSO_Deallocate(handle_); }
    // A copy would hold the same handle, and the first of the two to be destroyed would release
    // the buffer under the other.
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    intptr_t handle() const { return handle_; }
    int32_t append(const std::vector<uint8_t>& bytes) {
        return _zuFSO_Append(handle_, bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    // Reads all bytes in use back through Substr, from position 1. The handle must name a live
    // buffer: otherwise the length is -1, which becomes a huge size and makes the vector throw.
    std::vector<uint8_t> contents() const {
        int32_t length = _zuFSO_GetLength(handle_);
        std::vector<uint8_t> out(static_cast<size_t>(length));
        EXPECT_EQ(_zuFSO_Substr(handle_, 1, length, out.data()), 0);
        return out;
    }
    // The export gives the address as an integer, 0 while no block exists. Fetch it again after an
    // append that may grow the buffer, since the old address may then be stale.
    const uint8_t* memory() const {
        return reinterpret_cast<const uint8_t*>(_zuFSO_GetMemoryPointer(handle_));
    }

  private:
    intptr_t handle_;
};

// The count is what one append adds; the other three are what must hold right after it.
struct Step {
    int32_t count;
    int32_t result;
    int32_t length;
    int32_t capacity;
};

// The steps run on one buffer, each from the state the last one left. With quantum 100, adding 10
// and then 90 bytes stays at capacity 100, as the need of 100 equals it; adding 100 to an empty
// buffer must allocate and gets 200, as a new capacity has to exceed the need.
struct GrowthCase {
    int32_t quantum;
    std::vector<Step> steps;
};

// Capacity: the smallest multiple of the quantum strictly above the need at
// the time of growth; a need equal to the capacity does not grow it.
// Result: old length plus twice the count.
const GrowthCase kGrowthCases[] = {
    {100, {{10, 20, 10, 100}, {90, 190, 100, 100}, {1, 102, 101, 200}, {0, 0, 101, 200}}},
    {100, {{100, 200, 100, 200}, {100, 300, 200, 200}, {1, 202, 201, 300}}},
    {1, {{1, 2, 1, 2}, {1, 3, 2, 2}, {1, 4, 3, 4}, {5, 13, 8, 9}}},
    {7, {{7, 14, 7, 14}, {6, 19, 13, 14}, {1, 15, 14, 14}, {1, 16, 15, 21}, {20, 55, 35, 42}}},
    {4096,
     {{4096, 8192, 4096, 8192},
      {4095, 12286, 8191, 8192},
      {1, 8193, 8192, 8192},
      {1, 8194, 8193, 12288}}},
};

TEST(ContentBuffer, CapacityAndResultAcrossGrowthBoundaries) {
    for (const GrowthCase& growth : kGrowthCases) {
        ContentBuffer buffer(growth.quantum);
        std::vector<uint8_t> expected;
        for (size_t i = 0; i < growth.steps.size(); ++i) {
            const Step& step = growth.steps[i];
            SCOPED_TRACE("quantum " + std::to_string(growth.quantum) + ", step " +
                         std::to_string(i));
            // The step number is the seed, so neighbouring pieces differ and a piece written at
            // the wrong offset is noticed.
            auto piece = pattern(static_cast<size_t>(step.count), static_cast<uint8_t>(i));
            EXPECT_EQ(appendBytes(buffer, piece), step.result);
            EXPECT_EQ(buffer.length(), step.length);
            EXPECT_EQ(buffer.capacity(), step.capacity);
            expected.insert(expected.end(), piece.begin(), piece.end());
            // The whole content is compared after each step, not just the new piece, because
            // growth has to carry the earlier bytes over.
            ASSERT_EQ(std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.length()),
                      expected);
        }
    }
}

TEST(ContentBuffer, ResultsThroughTheExportsMatchTheRule) {
    Buffer buffer(100);
    EXPECT_EQ(buffer.append(pattern(10, 1)), 20);
    EXPECT_EQ(buffer.append(pattern(90, 2)), 190);
    EXPECT_EQ(buffer.append(pattern(1, 3)), 102);
    EXPECT_EQ(_zuFSO_GetLength(buffer.handle()), 101);
}

TEST(ContentBuffer, EmptyAppendAllocatesNothing) {
    Buffer buffer(100);
    EXPECT_EQ(buffer.append({}), 0);
    // A pointer of 0 means a live buffer without a block; a handle that names no buffer gives -1
    // instead.
    EXPECT_EQ(_zuFSO_GetMemoryPointer(buffer.handle()), 0);
    EXPECT_EQ(_zuFSO_GetLength(buffer.handle()), 0);
}

// Assigning counts as an append to an emptied buffer, so the result is 0 + 2 * 5 = 10, also the
// second time, when five bytes were already there. The block has room for 16 bytes and is reused.
TEST(ContentBuffer, AssignEmptiesButKeepsTheBlock) {
    Buffer buffer(16);
    buffer.append(bytesOf("0123456789"));
    const uint8_t* block = buffer.memory();
    EXPECT_EQ(_zuFSO_Assign(buffer.handle(), nullptr, 0), 0);
    EXPECT_EQ(_zuFSO_GetLength(buffer.handle()), 0);
    EXPECT_EQ(buffer.memory(), block);
    auto five = bytesOf("abcde");
    EXPECT_EQ(_zuFSO_Assign(buffer.handle(), five.data(), 5), 10);
    EXPECT_EQ(buffer.memory(), block);
    EXPECT_EQ(buffer.contents(), five);
    EXPECT_EQ(_zuFSO_Assign(buffer.handle(), five.data(), 5), 10);
}

TEST(ContentBuffer, MemoryPointerIsStableUntilTheBlockGrows) {
    Buffer buffer(64);
    buffer.append(pattern(10, 0));
    const uint8_t* block = buffer.memory();
    ASSERT_NE(block, nullptr);
    buffer.append(pattern(53, 1));  // need 63 < 64: no growth
    EXPECT_EQ(buffer.memory(), block);
    buffer.append(pattern(1, 2));  // need 64 == capacity: no growth
    EXPECT_EQ(buffer.memory(), block);
    // The need is now 65, above the capacity of 64. The old address is not used from here on; the
    // pointer is read anew.
    buffer.append(pattern(1, 3));  // grows; the bytes move with it
    auto contents = buffer.contents();
    EXPECT_EQ(std::vector<uint8_t>(buffer.memory(), buffer.memory() + 65), contents);
}

// Six bytes sit in a block of 8 and the need of 12 forces a larger one. The source must be copied
// before the old block is given up, or the second half would come from released memory. The result
// is 6 + 2 * 6 = 18.
TEST(ContentBuffer, AppendingItsOwnBytesAcrossAGrowth) {
    Buffer buffer(8);
    auto start = bytesOf("abcdef");
    buffer.append(start);
    // The source lies in the block that the growth replaces.
    EXPECT_EQ(_zuFSO_Append(buffer.handle(), buffer.memory(), 6), 18);
    EXPECT_EQ(buffer.contents(), bytesOf("abcdefabcdef"));
}

TEST(ContentBuffer, AppendBeyond32BitsFailsAndLeavesTheBufferAsItWas) {
    Buffer buffer(1000);
    auto start = pattern(10, 5);
    buffer.append(start);
    const uint8_t* block = buffer.memory();
    uint8_t small[4] = {};
    // The results would not fit in 32 bits; refused before a byte is read.
    for (int32_t count : {INT32_MAX, INT32_MAX - 20, INT32_MAX / 2}) {
        EXPECT_EQ(_zuFSO_Append(buffer.handle(), small, count), -1) << count;
        EXPECT_EQ(_zuFSO_GetLength(buffer.handle()), 10);
        EXPECT_EQ(buffer.memory(), block);
        EXPECT_EQ(buffer.contents(), start);
    }
    // The buffer still works after the refusals: 10 + 2 * 3 = 16.
    EXPECT_EQ(buffer.append(pattern(3, 9)), 16);
}

TEST(ContentBuffer, GetIntReadsLittleEndianAnywhere) {
    Buffer buffer(10);
    buffer.append({0x01, 0x02, 0x03, 0x04, 0xff, 0xff, 0xff, 0xff});
    // The bytes 1, 2, 3, 4 with the lowest first are 0x04030201, which is 67305985. Position 2
    // then reads across an odd address.
    EXPECT_EQ(_zuFSO_GetInt(buffer.handle(), 1), 67305985);
    EXPECT_EQ(_zuFSO_GetInt(buffer.handle(), 2), static_cast<int32_t>(0xff040302));
    // Here -1 is the value stored, the same number that a refused read returns, so a caller cannot
    // tell the two apart by the result alone.
    EXPECT_EQ(_zuFSO_GetInt(buffer.handle(), 5), -1);
}

TEST(ContentBuffer, SubstrCopiesExactlyTheRange) {
    Buffer buffer(10);
    buffer.append(bytesOf("abcdef"));
    std::vector<uint8_t> out(8, '*');
    EXPECT_EQ(_zuFSO_Substr(buffer.handle(), 2, 3, out.data()), 0);
    // The five stars left show that only the three bytes asked for were written, with no
    // terminator after them.
    EXPECT_EQ(std::string(out.begin(), out.end()), "bcd*****");
    // Position 7 is just past the six bytes; it is accepted because nothing is read there, while a
    // count of 1 at the same place is refused.
    EXPECT_EQ(_zuFSO_Substr(buffer.handle(), 7, 0, out.data()), 0);
}

struct RangeCase {
    int32_t position;
    int32_t count;
};

TEST(ContentBuffer, ReadsOutsideTheBytesInUseAreRefused) {
    Buffer buffer(64);  // the block is larger than the six bytes in use
    buffer.append(bytesOf("abcdef"));
    // Ranges such as 1 to 7 lie inside the 64-byte block but past the bytes in use, so checking
    // against the capacity would let them through. The pairs with INT32_MAX would overflow if
    // position and count were added in 32 bits.
    const RangeCase substrCases[] = {{0, 1},  {-5, 2},        {1, 7},         {6, 2},        {7, 1},
                                     {1, -1}, {INT32_MAX, 2}, {2, INT32_MAX}, {INT32_MIN, 3}};
    for (const RangeCase& range : substrCases) {
        std::vector<uint8_t> out(16, '*');
        EXPECT_EQ(_zuFSO_Substr(buffer.handle(), range.position, range.count, out.data()), -1)
            << range.position << " " << range.count;
        EXPECT_EQ(out, std::vector<uint8_t>(16, '*'));
    }
    // An integer needs four bytes, so position 3 is the last one that fits in six; position 4
    // would need a seventh.
    for (int32_t position : {0, -1, 4, 6, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(_zuFSO_GetInt(buffer.handle(), position), -1) << position;
    }
    EXPECT_NE(_zuFSO_GetInt(buffer.handle(), 3), -1);
}

TEST(ContentBuffer, NegativeCountsAndMissingDataAreRefused) {
    Buffer buffer(16);
    auto start = bytesOf("keep");
    buffer.append(start);
    // Bad arguments give 0, while a result too large for 32 bits gives -1. An append of nothing
    // also gives 0, so that value does not prove an error.
    EXPECT_EQ(_zuFSO_Append(buffer.handle(), start.data(), -1), 0);
    EXPECT_EQ(_zuFSO_Append(buffer.handle(), nullptr, 3), 0);
    EXPECT_EQ(_zuFSO_Assign(buffer.handle(), start.data(), -4), 0);
    EXPECT_EQ(_zuFSO_Assign(buffer.handle(), nullptr, 2), 0);
    EXPECT_EQ(buffer.contents(), start);  // a refused assign does not empty it either
}

TEST(ContentBuffer, QuantumBelowOneIsRefused) {
    for (int32_t quantum : {0, -1, INT32_MIN}) {
        // Handle 0 stands for no buffer, so a caller can test the setup result against it.
        EXPECT_EQ(_zuFSO_setup(quantum), 0) << quantum;
    }
}

// What every export gives for a handle naming no buffer, with the output
// areas left untouched.
void expectNoBuffer(intptr_t handle) {
    uint8_t data[4] = {1, 2, 3, 4};
    std::vector<uint8_t> out(16, '*');
    // Without a buffer the three exports that add text or bytes give 0, and so does Deallocate, as
    // it does for a live buffer. The others give -1, which keeps a missing buffer apart from an
    // empty one with length 0.
    EXPECT_EQ(_zuFSO_Append(handle, data, 4), 0);
    EXPECT_EQ(_zuFSO_Assign(handle, data, 4), 0);
    EXPECT_EQ(_zuFSO_AppendAsUnicode(handle, "ab", 2, 1252), 0);
    EXPECT_EQ(_zuFSO_GetLength(handle), -1);
    EXPECT_EQ(_zuFSO_GetInt(handle, 1), -1);
    EXPECT_EQ(_zuFSO_GetMemoryPointer(handle), -1);
    EXPECT_EQ(_zuFSO_Substr(handle, 1, 4, out.data()), -1);
    EXPECT_EQ(_zuFSO_PDF_AddBox(handle, 1, 2, 3, 4, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0), -1);
    EXPECT_EQ(_zuFSO_SetColor(handle, "S", 1, 2, 3), -1);
    EXPECT_EQ(_zuFSO_FormatString4Float(handle, "%f", 1, 2, 3, 4), -1);
    EXPECT_EQ(_zuFSO_Deallocate(handle), 0);
    EXPECT_EQ(out, std::vector<uint8_t>(16, '*'));
}

TEST(ContentBuffer, NullHandleOnEveryExport) {
    expectNoBuffer(0);
}

TEST(ContentBuffer, ReleasedAndForgedHandlesNameNothing) {
    intptr_t released = _zuFSO_setup(10);
    ASSERT_NE(released, 0);
    uint8_t byte = 'x';
    // One byte is added so that the buffer has a block of its own when it is released.
    _zuFSO_Append(released, &byte, 1);
    EXPECT_EQ(_zuFSO_Deallocate(released), 0);
    expectNoBuffer(released);
    // A new buffer may take the released one's place; the old handle still
    // names nothing.
    Buffer next(10);
    EXPECT_NE(next.handle(), released);
    expectNoBuffer(released);
    EXPECT_EQ(_zuFSO_GetLength(next.handle()), 0);
    // The values include neighbours of a live handle: one higher, and one with bit 40 flipped, a
    // shift that needs a 64-bit intptr_t. A lookup that ignored part of the handle could take them
    // for the live buffer.
    for (intptr_t forged : {intptr_t{1}, intptr_t{-1}, next.handle() + 1,
                            next.handle() ^ (intptr_t{1} << 40), INTPTR_MAX, INTPTR_MIN}) {
        expectNoBuffer(forged);
    }
    // The forged handles were also passed to append and Deallocate, so a call that reached this
    // buffer would have changed its length or removed it.
    EXPECT_EQ(_zuFSO_GetLength(next.handle()), 0);
}

TEST(ContentBuffer, ManyBuffersStayApart) {
    std::vector<intptr_t> handles;
    for (int i = 0; i < 100; ++i) {
        handles.push_back(_zuFSO_setup(1 + i));
        uint8_t value = static_cast<uint8_t>(i);
        _zuFSO_Append(handles.back(), &value, 1);
    }
    // Releasing each second buffer leaves gaps between live ones; the odd ones must still hold
    // their own byte, also while their neighbours are released one by one.
    for (int i = 0; i < 100; i += 2) {
        _zuFSO_Deallocate(handles[i]);
    }
    for (int i = 1; i < 100; i += 2) {
        EXPECT_EQ(_zuFSO_GetLength(handles[i]), 1);
        EXPECT_EQ(*reinterpret_cast<const uint8_t*>(_zuFSO_GetMemoryPointer(handles[i])), i);
        _zuFSO_Deallocate(handles[i]);
    }
}

struct UnicodeCase {
    const char* text;
    int32_t codePage;
    std::vector<uint8_t> appended;
};

TEST(ContentBuffer, AppendAsUnicodeAddsUtf16LittleEndianUnits) {
    const UnicodeCase cases[] = {
        {"\xC3\xA9", 65001, {0xE9, 0x00}},
        {"\xE9", 1252, {0xE9, 0x00}},
        {"A\x80", 1252, {0x41, 0x00, 0xAC, 0x20}},              // euro sign
        {"\xF0\x9F\x98\x80", 65001, {0x3D, 0xD8, 0x00, 0xDE}},  // a surrogate pair
    };
    for (const UnicodeCase& c : cases) {
        Buffer buffer(8);
        buffer.append(bytesOf("xyz"));
        // The count is in bytes of the source text, not characters: the last case passes 4 bytes
        // for one character.
        auto count = static_cast<int32_t>(std::string(c.text).size());
        // The result counts the UTF-16 bytes added, so one unit adds 4 to the old length: 3 + 4 =
        // 7 for the single accented letter, 3 + 8 = 11 for the surrogate pair.
        EXPECT_EQ(_zuFSO_AppendAsUnicode(buffer.handle(), c.text, count, c.codePage),
                  3 + 2 * static_cast<int32_t>(c.appended.size()))
            << c.codePage;
        std::vector<uint8_t> expected = bytesOf("xyz");
        expected.insert(expected.end(), c.appended.begin(), c.appended.end());
        EXPECT_EQ(buffer.contents(), expected) << c.codePage;
    }
}

// Texts above a mebibyte are counted before they are converted; the units
// must be the same as for a short text.
TEST(ContentBuffer, AppendAsUnicodeOfALongTextIsCountedThenConverted) {
    Buffer buffer(4096);
    buffer.append(bytesOf("xyz"));
    std::string text;
    // Each round adds 5 bytes of UTF-8 that become 2 units, so 3,500,000 source bytes turn into
    // 2,800,000 stored ones. Byte and unit counts differ, so mixing them up would be seen.
    for (int i = 0; i < 700'000; ++i) {
        text += "\xC3\xA9\xE2\x82\xAC";  // e acute, euro sign
    }
    EXPECT_EQ(_zuFSO_AppendAsUnicode(buffer.handle(), text.data(),
                                     static_cast<int32_t>(text.size()), 65001),
              3 + 2 * 4 * 700'000);
    std::vector<uint8_t> expected = bytesOf("xyz");
    for (int i = 0; i < 700'000; ++i) {
        expected.insert(expected.end(), {0xE9, 0x00, 0xAC, 0x20});
    }
    EXPECT_EQ(buffer.contents(), expected);
}

TEST(ContentBuffer, AppendAsUnicodeRefusals) {
    Buffer buffer(8);
    EXPECT_EQ(_zuFSO_AppendAsUnicode(buffer.handle(), "abc", 0, 1252), 0);
    EXPECT_EQ(_zuFSO_AppendAsUnicode(buffer.handle(), "abc", -3, 1252), 0);
    EXPECT_EQ(_zuFSO_AppendAsUnicode(buffer.handle(), nullptr, 3, 1252), 0);
    EXPECT_EQ(_zuFSO_AppendAsUnicode(buffer.handle(), "abc", 3, 12345), 0);  // no such code page
    EXPECT_EQ(_zuFSO_GetLength(buffer.handle()), 0);
}

// Half a gigabyte of text whose units (four result points each) pass the
// result's range: refused as an append that cannot fit, the buffer as it was.
TEST(LargeContentBuffer, AppendAsUnicodeThatCannotFitIsRefused) {
#ifdef PDFBYTES_SANITIZED
    // The skip also returns from the test, so the large text below is not allocated in such a
    // build.
    GTEST_SKIP() << "half a gigabyte of text is left to the optimised builds";
#endif
    Buffer buffer(64);
    buffer.append(bytesOf("xyz"));
    // The 540,000,000 letters become 1,080,000,000 bytes, a length that would still fit in 32
    // bits, but the result of 3 + 2,160,000,000 would not.
    const std::string text(540'000'000, 'A');
    EXPECT_EQ(_zuFSO_AppendAsUnicode(buffer.handle(), text.data(),
                                     static_cast<int32_t>(text.size()), 1252),
              -1);
    EXPECT_EQ(buffer.contents(), bytesOf("xyz"));
}

}  // namespace
