// The sums a summed data file's records can give. Records are packed with no
// separator, so the bytes of a block do not say where one record ends and the
// next begins; the writer's sum is the one of some way of cutting each block
// into records, each read as the writer reads it and added in order. This
// follows every such way: exactly, as the set of sums, while there are few,
// then as the least and the greatest sum (floating-point addition keeps the
// order of its operands, so these are exact too).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace transfer_check {

class RecordSums {
public:
    RecordSums();

    // The record bytes of the next block, up to where its zero fill or the
    // sum trailer begins. A record never crosses into the next block.
    void addBlock(const uint8_t* bytes, size_t count);

    // Whether the trailer text (as "x000000000009yz") is one some cutting of
    // the records gives; when not, *given says what they can give.
    bool allows(const std::string& trailer, std::string* given) const;

private:
    std::vector<double> sums_;  // exact while it holds at most kExactLimit sums
    bool exact_ = true;
    double least_ = 0;
    double greatest_ = 0;
};

}  // namespace transfer_check
