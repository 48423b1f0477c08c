// Binary items and fixed-length strings: big-endian integers, packed reals,
// reals as text, strings, and what each gives short of bytes.
#include "documents/document_test_support.h"
#include "lathe/result_codes.h"

namespace lathe {

namespace {

using namespace testing;

// Reads numbers and strings back from documents with known bytes and compares both the answer code
// and the value. The wrappers call each command by name with the addresses of its arguments.
// Successive reads on one document continue where the last one stopped, so the order of the calls
// and their byte counts belong together. A numeric read that runs short answers end of file but
// still gives a value made from the bytes it found.
class DocumentValues : public DocumentTest {
protected:
    int32_t readInteger(uint32_t d, int32_t& v) { return callNamed("DocumentReadInteger", {&d, &v}); }
    int32_t readLongint(uint32_t d, int32_t& v) { return callNamed("DocumentReadLongint", {&d, &v}); }
    int32_t readPacked(uint32_t d, double& v, int16_t n) { return callNamed("DocumentReadPackedReal", {&d, &v, &n}); }
    int32_t readRealText(uint32_t d, double& v, int16_t n) { return callNamed("DocumentReadRealText", {&d, &v, &n}); }
    int32_t readString(uint32_t d, Pascal& s, int16_t n) { return callNamed("DocumentReadString", {&d, s.bytes, &n}); }
};

TEST_F(DocumentValues, BigEndianIntegers) {
    // The eleven bytes split as 2 + 4 + 4 + 1: FF FE is -2, 00 00 01 00 is 256, 80 00 00 00 is the
    // lowest 32-bit value, and 12 is left over. The length is given because the bytes contain
    // zeros, where a C string would end.
    uint32_t doc = openWith(std::string("\xFF\xFE\x00\x00\x01\x00\x80\x00\x00\x00\x12", 11));
    int32_t v = 0;
    EXPECT_EQ(readInteger(doc, v), 0);
    EXPECT_EQ(v, -2);
    EXPECT_EQ(readLongint(doc, v), 0);
    EXPECT_EQ(v, 256);
    EXPECT_EQ(readLongint(doc, v), 0);
    EXPECT_EQ(v, static_cast<int32_t>(0x80000000));
    EXPECT_EQ(readInteger(doc, v), kEndOfFile) << "one byte left";
    EXPECT_EQ(v, 0x1200) << "the missing byte counts as zero";
    // The short read before this took the last byte, so nothing is left and the value is zero.
    EXPECT_EQ(readLongint(doc, v), kEndOfFile);
    EXPECT_EQ(v, 0);
}

TEST_F(DocumentValues, PackedReals) {
    // The first two bytes hold a sign bit and a 15-bit signed power of ten; then comes one digit
    // per half-byte, with the point after the first. 00 02 12 34 is 1.234 times 10 to the 2, or
    // 123.4; in 7F FE the power is -2.
    const struct {
        std::string bytes;
        int16_t n;
        double value;
    } cases[] = {
        {std::string("\x00\x02\x12\x34", 4), 4, 123.4},
        {std::string("\x80\x00\x50\x00", 4), 4, -5.0},
        {std::string("\x7F\xFE\x12\x34\x56\x78", 6), 6, 0.012345678},
        {std::string("\x00\x00\x1F\x23", 4), 4, 1.0},  // a half-byte above 9 ends the number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        uint32_t doc = openWith(c.bytes);
        double v = -1;
        EXPECT_EQ(readPacked(doc, v, c.n), 0);
        EXPECT_DOUBLE_EQ(v, c.value);
    }
    uint32_t doc = openWith(std::string("\x00\x02\x12", 3));
    double v = -1;
    // Refused counts take no bytes: the read of 4 after them still finds 00 02 12, which with a
    // zero byte added is 1.200 times 10 to the 2.
    for (int16_t bad : {0, 2, 5, 18, -4}) EXPECT_EQ(readPacked(doc, v, bad), kBadParameter) << bad;
    EXPECT_EQ(readPacked(doc, v, 4), kEndOfFile);
    EXPECT_DOUBLE_EQ(v, 120.0) << "the missing byte counts as zero";
}

TEST_F(DocumentValues, RealsAsText) {
    uint32_t doc = openWith("3,5-1.25e2 7");
    double v = 0;
    EXPECT_EQ(readRealText(doc, v, 3), 0);
    EXPECT_DOUBLE_EQ(v, 3.5);
    EXPECT_EQ(readRealText(doc, v, 7), 0);
    EXPECT_DOUBLE_EQ(v, -125.0);
    EXPECT_EQ(readRealText(doc, v, 5), kEndOfFile) << "two characters left";
    EXPECT_DOUBLE_EQ(v, 7.0) << "the characters read are converted";
    // The document is already at its end, yet the answer concerns the count.
    for (int16_t bad : {0, 42}) EXPECT_EQ(readRealText(doc, v, bad), kBadParameter);
}

TEST_F(DocumentValues, Strings) {
    uint32_t doc = openWith("  ab  cd  rest", kLeading | kCollapse | kTrailing);
    Pascal s("unchanged");
    // The count is of characters in the document, before the space rules: ten are taken, five
    // remain in the string, and only "rest" is left for the next read.
    EXPECT_EQ(readString(doc, s, 10), 0);
    EXPECT_EQ(s.str(), "ab cd");
    EXPECT_EQ(readString(doc, s, 10), kEndOfFile);
    EXPECT_EQ(s.bytes[0], 5) << "the length byte stays as it was";
    uint32_t raw = openWith("a\x01 b");
    EXPECT_EQ(readString(raw, s, 4), 0);
    EXPECT_EQ(s.str(), "a\x01 b") << "characters below 32 are kept";
    uint32_t bad = 0x12345678;
    for (int16_t n : {0, 256}) EXPECT_EQ(readString(bad, s, n), kBadParameter) << "the count is checked first";
}

TEST_F(DocumentValues, RefusedWithoutAStream) {
    uint32_t place = 0;
    // A reference without a stream is a valid document, so reads answer kFileNotOpen; a value that
    // names no document answers kBadParameter.
    ASSERT_EQ(open(place, dir.folder(), kReferenceOnly), 0);
    int32_t v = 0;
    double r = 0;
    Pascal s;
    EXPECT_EQ(readInteger(place, v), kFileNotOpen);
    EXPECT_EQ(readPacked(place, r, 4), kFileNotOpen);
    EXPECT_EQ(readString(place, s, 4), kFileNotOpen);
    EXPECT_EQ(readInteger(0x12345678, v), kBadParameter);
    EXPECT_EQ(close(place), 0);
}

}  // namespace

}  // namespace lathe
