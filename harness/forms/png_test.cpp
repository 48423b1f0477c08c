// PNG files: our own round trip, files made by another encoder, and damage.
#include "forms/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "test_support/guarded_bytes.h"
#include "testing/image_fuzz.h"

namespace harness {
namespace {

// Checks the PNG encoder and decoder against each other, against stored files with known pixels,
// and against damaged input. The stored files are hex text that fromHex turns into bytes; they
// exercise the decoder without relying on the encoder. The damage tests go from cut files and
// single flipped bits, which must be refused, to random mutations whose CRCs are mostly repaired
// so that they get past the chunk check and into the deeper stages.
std::string fromHex(const char* hex) {
    std::string out;
    // Takes two digits at a time and would leave out an odd last one; std::stoi throws when a pair
    // does not start with a hex digit.
    for (const char* p = hex; p[0] && p[1]; p += 2) out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
    return out;
}

// 32 × 24 RGB, compressed with dynamic Huffman codes: red = 8x, green = 10y,
// blue 0x40 or 0xC0 in 4-pixel squares.
const char* kDynamic =
    "89504e470d0a1a0a0000000d494844520000002000000018080200000014316863000005dc4944415478da0dd111d384400006e0f0263a08"
    "8e9a70b1890e82979a70b1890e82a809176fa283e0a809179b2808a2e6c5c5260a82a3e6f030fcbe5ff0c06359162f16af166f163d0bc282"
    "6fe16e0116638bd26262f16121b7505a50169e165f16df165b8bda426761b03059a0456371b1b859fc58f85af859382d5896cd8bcdabcd9b"
    "4dcf86b0e1dbb8db80cdd8a6b499d87cd8c86d9436948da7cd97cdb7cdd6a6b6d1d9186c4c3668d3d85c6c6e363f36be367e364efb1f7078"
    "7178757873e839100e7c07770770183b940e13870f07b983d28172f074f872f876d83ad40e3a078383c9011d1a878bc3cde1c7c1d7c1cfc1"
    "e9fc032e2f2eaf2e6f2e3d17c285efe2ee022e6397d265e2f2e1227751ba502e9e2e5f2edf2e5b97da45e7627031b9a04be37271b9b9fcb8"
    "f8baf8b938dd7f40e0227015b809788242d017bc0b422016900289c04330172c0595e053e025f0166805b4602738084e821430028bc026f0"
    "11fc0afe044f41cb0a7009700d700be0051401fd80f780081007900192008f8079c032a00af80cf00af00ed006d001bb8043c02920039800"
    "4b802dc027e037e02fe019fc03212e21ae216e21bc9022a41ff21e1221e210324412e211320f598654219f215e21de21da103a6417720839"
    "856408136209b185f884fc86fc853cc37f20c225c235c22d82175144f423de2322421c414648223c22e611cb882ae233c22bc23b421b4147"
    "ec220e11a7888c60222c11b6089f88df88bf8867f40f485e24af9237494f4248f812770948c6925232917c48e412a58492784abe24df92ad"
    "a496e8240689498292467291dc243f125f899fc429ff93535e525e53de527a29440a3fc53d0552c62965ca24e523459ea24ca1523c53be52"
    "be53b629758a2ec590624ac19426e592724bf949f14df14b71a6ff40c64bc66bc65b462f83c8e067b86740c638a3cc98647c64c8339419548"
    "667c657c677c636a3ced06518324c1998d1645c326e193f19be197e19ceec1f287829782d782be8151005fc02f702281817940593828f0279"
    "81b2802af02cf82af82ed816d405ba024381a9000b9a824bc1ade0a7c0b7c0afc059fc030a1785abc24dc153148abee25d110ab1825448141"
    "e8ab962a9a8149f0a2f85b742aba0153bc5417152a48251581436858fe257f1a778aaffe40a970ad70ab70a5e4551d1af78af880a7105592"
    "1a9f0a898572c2baa8acf0aaf0aef0a6d055db1ab38549c2ab282a9b054d82a7c2a7e2bfe2a9ed53f50e352e35ae356c3ab296afa35ef3551"
    "23ae216b24351e35f39a654d55f359e355e35da3ada16b7635879a534dd63035961a5b8d4fcd6fcd5fcdb3fe071a5c1a5c1bdc1a780d4543"
    "bfe1bd211ac40d6483a4c1a361deb06ca81a3e1bbc1abc1bb40d74c3aee1d0706ac806a6c1d2606bf069f86df86b7836ff80e645f3aa79d3"
    "f4348486af71d78066ac293513cd8746ae516a288da7e64bf3add96a6a8d4e63d09834a8693417cd4df3a3f1d5f8699cfa3fb9e7a5e7b5e7"
    "ada7d743f4f07bdc7ba067dc53f64c7a3e7ae43dca1eaac7b3e7abe7bb67db53f7e87a0c3da61eec697a2e3db79e9f1edf1ebf1e67ff0f8c"
    "bc8cbc8ebc8df4468811fe88fb088c8c47ca91c9c8c7887c4439428d788e7c8d7c8f6c47ea11dd8861c4348223cdc865e436f233e23be237"
    "e21cff81999799d799b799de0c31c39f719f8199f14c393399f99891cf2867a819cf99af99ef99ed4c3da39b31cc986670a699b9ccdc667e"
    "667c67fc669cf33f607031b81adc0c3c4361e81bde0d61101b4883c4e061981b9686caf069f032781bb406dab0331c0c27431a1883c56033"
    "f8187e0d7f86a7f94f5e7159715d715be1ad142bfd95f7955811af902b92158f95f9ca72a55af95cf15af15ed1aed02bbb95c3ca6925579815"
    "cb8a6dc567e577e56fe5b9fe033b2e3bae3b6e3bbc9d62a7bff3be133be21d7247b2e3b133df59ee543b9f3b5e3bde3bda1d7a67b773d839"
    "ede40eb363d9b1edf8ecfceefced3cf77fe0c0e5c0f5c0ed8077501cf40fde0fe2407c401e480e3c0ee607cb83eae0f3c0ebc0fb407b401fe"
    "c0e0e07a7833c600e2c07b6039f83df83bf83e7c13f75a24d3dca88e12e0000000049454e44ae426082";

// 5 × 3 RGBA with Sub, Up and Paeth row filters; column 2 half transparent.
const char* kFiltered =
    "89504e470d0a1a0a0000000d49484452000000050000000308060000005b36c5f8000000234944415478da636460f8ffdf88e10603103702"
    "713d88cdc490c2c0808e59c00c340000c00e0986f7ad80a10000000049454e44ae426082";

// The filter byte of each row of one of our own files: its single IDAT
// chunk inflated by zlib.
std::vector<int> rowFilters(const std::string& file, int32_t width, int32_t height) {
    // The IHDR chunk takes 4 + 4 + 13 + 4 = 25 bytes, so the IDAT chunk of an encodePng file
    // starts at byte 33.
    size_t at = 8 + 25;  // signature, IHDR
    const uint8_t* p = reinterpret_cast<const uint8_t*>(file.data()) + at;
    uint32_t len = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    EXPECT_EQ(std::string(file, at + 4, 4), "IDAT");
    // Sized for exactly what the rows need, so uncompress reports an error when the image data is
    // longer than that.
    std::vector<uint8_t> raw((size_t(width) * 3 + 1) * height);
    uLongf size = static_cast<uLongf>(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &size, p + 8, len), Z_OK);
    std::vector<int> filters;
    // At width 300 a row takes 901 bytes, so the filter bytes stand at 0, 901, 1802 and so on.
    for (int32_t y = 0; y < height; ++y) filters.push_back(raw[y * (size_t(width) * 3 + 1)]);
    return filters;
}

TEST(Png, RoundTripOfOurOwnFilesThroughEveryFilter) {
    // Bands that favour different filters: noise, a ramp along the row, a
    // ramp down the rows, a diagonal.
    const int32_t w = 300, h = 250;
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // The unsigned product wraps and scatters neighbouring indexes; the shift leaves a
            // 24-bit value, enough for the three colour bytes.
            uint32_t noise = static_cast<uint32_t>((y * w + x) * 2654435761u) >> 8;
            uint32_t v = y < 60    ? noise
                         : y < 120 ? uint32_t(x * 0x010203)
                         : y < 180 ? uint32_t(y * 0x030201)
                                   : uint32_t((x + y) * 0x020202);
            pixels.push_back(v & 0xFFFFFF);
        }
    std::string file = encodePng(w, h, pixels);
    ASSERT_FALSE(file.empty());
    // Encoding twice guards the promise that equal pixels give equal files.
    EXPECT_EQ(encodePng(w, h, pixels), file) << "the same pixels give the same bytes";
    int32_t bw, bh;
    std::vector<uint32_t> back;
    std::string error;
    ASSERT_TRUE(decodePng(file, &bw, &bh, &back, &error)) << error;
    EXPECT_EQ(bw, w);
    EXPECT_EQ(bh, h);
    EXPECT_EQ(back, pixels);
    std::vector<int> filters = rowFilters(file, w, h), seen(5, 0);
    for (int f : filters) {
        // Also protects the indexing of seen, which has five entries.
        ASSERT_LT(f, 5);
        seen[f]++;
    }
    // This and the next check fail if None or Up was used for the whole image. They do not demand
    // that all five filters appear.
    EXPECT_GT(seen[1] + seen[2] + seen[3] + seen[4], 0) << "every row went unfiltered";
    EXPECT_GT(seen[0] + seen[1] + seen[3] + seen[4], 0) << "every row was Up-filtered";
}

TEST(Png, FlatWindowsCompressToAFewKilobytes) {
    // A white 360 × 240 window with a frame and a grey bar: 259 KB of pixels.
    const int32_t w = 360, h = 240;
    std::vector<uint32_t> pixels(size_t(w) * h, 0xFFFFFF);
    // Draws the top and bottom edges; the next loop draws the left and right ones.
    for (int32_t x = 0; x < w; ++x) pixels[x] = pixels[size_t(h - 1) * w + x] = 0;
    for (int32_t y = 0; y < h; ++y) pixels[size_t(y) * w] = pixels[size_t(y) * w + w - 1] = 0;
    for (int32_t y = 100; y < 112; ++y)
        for (int32_t x = 20; x < 200; ++x) pixels[size_t(y) * w + x] = 0x808080;
    std::string file = encodePng(w, h, pixels);
    // Repeated rows filter to long runs of zeros, so a result above 4096 bytes would point to poor
    // filtering or compression rather than to difficult content.
    EXPECT_LT(file.size(), 4096u) << "a flat window should compress well";
    int32_t bw, bh;
    std::vector<uint32_t> back;
    std::string error;
    ASSERT_TRUE(decodePng(file, &bw, &bh, &back, &error)) << error;
    EXPECT_EQ(back, pixels);
}

TEST(Png, ReadsCompressedAndFilteredFiles) {
    int32_t w, h;
    std::vector<uint32_t> p;
    std::string error;
    ASSERT_TRUE(decodePng(fromHex(kDynamic), &w, &h, &p, &error)) << error;
    ASSERT_EQ(w, 32);
    ASSERT_EQ(h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The squares alternate in both directions: (0,0) and (4,4) have 0xC0, while (4,0) has
            // 0x40.
            uint32_t blue = (x / 4 + y / 4) % 2 ? 0x40 : 0xC0;
            ASSERT_EQ(p[y * w + x], uint32_t(x * 8) << 16 | uint32_t(y * 10) << 8 | blue) << x << "," << y;
        }
    ASSERT_TRUE(decodePng(fromHex(kFiltered), &w, &h, &p, &error)) << error;
    ASSERT_EQ(w, 5);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // This column is not opaque, so its decoded colours are blended with white and do not
            // follow the formula below.
            if (x == 2) continue;
            // At x = 3, y = 1 this expects red 150, green 100 and blue 135.
            EXPECT_EQ(p[y * 5 + x], uint32_t(x * 50) << 16 | uint32_t(y * 100) << 8 | uint32_t(255 - x * 40));
        }
    // By the column formula the stored colour is 100, 0, 175. At alpha 128 over white these become
    // 177, 127 and 215, which is 0xB17FD7.
    EXPECT_EQ(p[2], 0xB17FD7u) << "half transparent over white";
}

TEST(Png, DamagedFilesAreRefused) {
    const std::string good = fromHex(kDynamic);
    int32_t w, h;
    std::vector<uint32_t> p;
    std::string error;
    // Every length tried is short of the full file, so the decoder must run out of bytes before it
    // has accepted the IEND chunk.
    for (size_t n = 0; n < good.size(); n += 7) EXPECT_FALSE(decodePng(good.substr(0, n), &w, &h, &p, &error)) << n;
    // Starts after the signature. A flipped bit in a chunk's type, data or CRC breaks the CRC
    // match; one in a length moves the place where the CRC is looked for, or runs past the end of
    // the file.
    for (size_t i = 8; i < good.size(); ++i) {
        std::string bad = good;
        bad[i] = static_cast<char>(bad[i] ^ 0x10);
        EXPECT_FALSE(decodePng(bad, &w, &h, &p, &error)) << "byte " << i;
    }
}

// Recomputes the CRC of every chunk whose length still fits the file, so that
// mutations reach the header, the inflater and the row filters.
void fixChunkCrcs(std::string& b) {
    // Skips the 8-byte signature, then goes from chunk to chunk by their lengths, which a mutation
    // may have changed.
    size_t at = 8;
    while (at + 12 <= b.size()) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(b.data()) + at;
        uint32_t len = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        // A length that runs past the file leaves no way to find the next chunk, so this one and
        // the rest keep the CRCs they have.
        if (len > b.size() - at - 12) return;
        uint32_t crc = static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), p + 4, len + 4));
        // Stored big-endian, as the decoder reads it: k = 0 writes the top byte with a shift of
        // 24.
        for (int k = 0; k < 4; ++k) b[at + 8 + len + k] = static_cast<char>(crc >> (24 - 8 * k));
        at += 12 + len;
    }
}

TEST(Png, MutatedFilesNeverReadPastTheirData) {
    std::vector<uint32_t> gradient(7 * 5);
    for (size_t i = 0; i < gradient.size(); ++i) gradient[i] = static_cast<uint32_t>(i * 0x030507);
    // Two stored files and one from our own encoder, so that mutations start from differing colour
    // types, sizes and filters.
    const std::string seeds[] = {fromHex(kDynamic), fromHex(kFiltered), encodePng(7, 5, gradient)};
    toolbox::testing::Mutator m(7919);
    int decoded = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string bytes = m.mutate(seeds[round % 3]);
        // Three rounds in four get their CRCs repaired; the fourth keeps the damage, to try the
        // chunk checks themselves. As seeds change every 3 rounds and repair every 4, each seed
        // meets both cases: rounds 0, 4 and 8 leave seeds 0, 1 and 2 unrepaired.
        if (round % 4) fixChunkCrcs(bytes);
        SCOPED_TRACE("round " + std::to_string(round));
        decoded += testing::decodeAndDrawGuarded(decodePng, bytes);
        // Stops at the first failing round, so the trace names that mutation and is not buried
        // under thousands of later ones.
        if (::testing::Test::HasFailure()) return;
    }
    // Without this the test would also pass if every mutation were turned away at the first check.
    EXPECT_GT(decoded, 0) << "no mutation got past the checks: the fuzzing reaches nothing";
}

}  // namespace
}  // namespace harness
