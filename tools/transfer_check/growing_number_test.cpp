// A record's number followed byte by byte gives, at every length, exactly
// what the writer reads from the record of that length: the same double, bit
// for bit, on blocks of random bytes and on the shapes where reading a long
// number is hard (ties, the ends of the range, long exponents, zeros).
#include "tools/transfer_check/growing_number.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "transfer/transfer_format.h"

namespace {

using transfer_check::GrowingNumber;
using transfer_check::kLongestRecord;

// Each block of text is tried from every starting position, and for each start one follower takes
// the bytes in turn while the writer's function reads the same record afresh at each length. The
// two answers are compared as raw bytes, because == would call 0.0 and -0.0 equal. One test
// supplies chosen shapes, the other random blocks from several alphabets.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every record starting anywhere in `block`, at every length it can have.
void expectWritersReading(const std::string& block, const std::string& what) {
    for (size_t from = 0; from < block.size(); ++from) {
        uint8_t text[kLongestRecord + 1];
        // A record's length must fit its one length byte, so starts early in a long block are cut
        // at 255.
        size_t longest = std::min(kLongestRecord, block.size() - from);
        std::memcpy(text + 1, block.data() + from, longest);
        // The follower reads from the same buffer as the writer, past the length byte, and must be
        // new for each start because it carries state from one length to the next.
        GrowingNumber number(text + 1);
        for (size_t length = 1; length <= longest; ++length) {
            // Growing the record changes only this byte; the text behind it is already in place.
            text[0] = static_cast<uint8_t>(length);
            double writer = lathe::transfer::readRecordNumber(text);
            double followed = number.take(length);
            if (!sameBits(followed, writer)) {
                ADD_FAILURE() << what << ": \"" << block.substr(from, length) << "\" reads " << writer << ", followed "
                              << followed;
                // Later lengths would mostly repeat the same difference, so one message is enough
                // for a block. The other blocks still run.
                return;
            }
        }
    }
}

std::string randomBlock(std::mt19937& random, const std::string& alphabet, size_t length) {
    // The alphabet must not be empty, or the upper bound would wrap round. A character that occurs
    // several times in it is drawn that much more often.
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string block;
    for (size_t i = 0; i < length; ++i) block += alphabet[pick(random)];
    return block;
}

TEST(GrowingNumber, ReadsWhatTheWriterReadsOnHardShapes) {
    const std::string digits =
        "31415926535897932384626433832795028841971693993751058209749445923078164062862089986280348"
        "25342117067982148086513282306647093844609550582231725359408128481117450284102701938521105"
        "5596446229489549303819644288109756659334461284756482337867831652712019091456485669234";
    // A tie is met partway through a block: after sixteen digits, 9007199254740993 is 2^53 + 1,
    // midway between the doubles 2^53 and 2^53 + 2, and goes to the even one, 2^53. The nineteen
    // nines fill the leading digits with their largest value, and one more in the last place gives
    // 10^19, which still fits in 64 bits. The 256 digits hold two records of full length, from the
    // first and from the second byte.
    const struct {
        const char* name;
        std::string block;
    } cases[] = {
        {"255 digits", digits.substr(0, 255)},
        {"256 digits", digits.substr(0, 256)},
        {"nines", std::string(255, '9')},
        {"zeros", std::string(255, '0')},
        {"zeros, then a one", std::string(200, '0') + "1" + std::string(54, '0')},
        {"a small fraction", "0." + std::string(200, '0') + "1234567890123456789012345"},
        {"a fraction below the range", "0." + std::string(240, '0') + "1e-100"},
        {"a tie, rounded to even", "9007199254740993" + std::string(30, '0')},
        {"just above a tie", "9007199254740993" + std::string(30, '0') + "1"},
        {"just below a tie", "9007199254740992" + std::string(30, '9')},
        {"a tie near the top of the range", "17976931348623158" + std::string(100, '0') + "e291"},
        {"the top of the range", "1.7976931348623157e308 1.7976931348623159e308 1e309 -1e309"},
        {"the bottom of the range",
         "2.2250738585072011e-308 2.2250738585072014e-308 4.9e-324 2.4703282292062328e-324 "
         "2.4703282292062327e-324 1e-400 -1e-400"},
        {"long exponents",
         "1e" + std::string(100, '0') + "308 1e-" + std::string(100, '0') + "7 1e99999999999 2e-999999999"},
        {"zeros with exponents",
         "0e5 0e99999 0e-99999 -0.000e999999999999 0." + std::string(100, '0') + "e" + std::string(100, '0') + "1"},
        {"signs and points", "-0 +0 -.5 +.5 .e5 5.e2 1.2.3 1e+ 1e+-5 1e- 1ee5 +-1 -+1 --1 . - + e E 1E5 1e+05"},
        {"white space", "\t\n\v\f\r 12 \t-3.5e1\r\n"},
        {"nineteen nines, then more", std::string(19, '9') + "5" + std::string(19, '9') + "." + std::string(40, '9')},
        {"digits and points packed", "1.1.1.1.1.1" + digits.substr(0, 100) + ".5e-3" + digits.substr(100, 100)},
    };
    for (const auto& c : cases) expectWritersReading(c.block, c.name);
}

TEST(GrowingNumber, ReadsWhatTheWriterReadsOnRandomBlocks) {
    // A fixed seed repeats the same blocks on each run, so a failure can be reproduced.
    std::mt19937 random(20270103);
    const struct {
        const char* name;
        std::string alphabet;
        // Blocks of 250 run well past the 19 leading digits and the 39 or so that fill 128 bits,
        // where digits start to be dropped.
        size_t length;
        int blocks;
    } kinds[] = {
        {"number characters", "0123456789+-.eE \tx", 64, 400},
        {"mostly digits", "01234567890123456789012345678901234567890123456789.e-", 250, 40},
        {"digits and zeros", "0000000000123456789.e", 250, 40},
        {"any byte", std::string(), 96, 100},
    };
    for (const auto& k : kinds) {
        std::string alphabet = k.alphabet;
        // An alphabet left empty stands for the codes 1 to 255, and is filled in before anything
        // is drawn from it.
        if (alphabet.empty())
            for (int b = 1; b < 256; ++b) alphabet += static_cast<char>(b);
        // The generator is passed by reference and moves on, so each block differs from the one
        // before.
        for (int i = 0; i < k.blocks; ++i) expectWritersReading(randomBlock(random, alphabet, k.length), k.name);
    }
}

}  // namespace
