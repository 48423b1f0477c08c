// The sums of every cutting of a summed file's blocks into records.
#include "tools/transfer_check/record_sums.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "tools/transfer_check/growing_number.h"
#include "transfer/transfer_format.h"

namespace transfer_check {
namespace {

using lathe::transfer::formatSumTrailer;

// Beyond this many sums at one place the sums are followed by their bounds.
constexpr size_t kExactLimit = 1024;

bool isCSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool mayBeInNumber(uint8_t c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// For a record starting at `from`: the values of the records that end before
// `reach` (one for each end from+1..reach), and the value of every longer
// one, which no longer changes: a number's characters stop at `reach`.
struct Start {
    std::vector<double> values;
    double tail = 0;
    size_t reach = 0;
};

Start startAt(const uint8_t* bytes, size_t count, size_t from) {
    Start s;
    size_t p = from;
    while (p < count && isCSpace(bytes[p])) ++p;
    while (p < count && mayBeInNumber(bytes[p])) ++p;
    s.reach = p;
    s.values.reserve(p - from);
    GrowingNumber number(bytes + from);
    double value = 0;
    for (size_t end = from + 1; end <= p; ++end) {
        if (end - from <= kLongestRecord) value = number.take(end - from);
        s.values.push_back(value);
    }
    s.tail = p > from ? s.values.back() : 0.0;
    return s;
}

void addShifted(std::vector<double>& into, const std::vector<double>& sums, double value) {
    for (double s : sums) {
        double t = s + value;
        if (std::isfinite(t)) into.push_back(t);  // a sum that overflowed never comes back
    }
}

void normalise(std::vector<double>& sums) {
    std::sort(sums.begin(), sums.end());
    sums.erase(std::unique(sums.begin(), sums.end()), sums.end());
}

// The value a trailer for this sum shows: its sign and rounded magnitude.
double shownValue(double sum) {
    if (!std::isfinite(sum)) return sum;
    char text[320];
    int n = formatSumTrailer(sum, text);
    double v = 0;
    std::from_chars(text + 1, text + n - 2, v);
    return text[0] == 'w' ? -v : v;
}

std::string shownText(double sum) {
    if (!std::isfinite(sum)) return sum < 0 ? "-inf" : "inf";
    char text[320];
    int n = formatSumTrailer(sum, text);
    std::string digits(text + 1, text + n - 2);
    size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
    return (text[0] == 'w' ? "-" : "") + digits.substr(first);
}

}  // namespace

RecordSums::RecordSums() : sums_{0.0} {}

void RecordSums::addBlock(const uint8_t* bytes, size_t count) {
    if (count == 0) return;
    std::vector<Start> starts;
    starts.reserve(count);
    for (size_t i = 0; i < count; ++i) starts.push_back(startAt(bytes, count, i));

    // Records are followed from each place i where one may start: those
    // ending at i + 1 .. reach take their own values; every longer one takes
    // the last value, from reach + 1 to the block's end (kept in `lasting`).
    if (exact_) {
        std::vector<std::vector<double>> ending(count + 1), lastingFrom(count + 2);
        ending[0] = sums_;
        std::vector<double> lasting;
        bool fits = true;
        for (size_t i = 0; i <= count && fits; ++i) {
            lasting.insert(lasting.end(), lastingFrom[i].begin(), lastingFrom[i].end());
            normalise(lasting);
            std::vector<double>& here = ending[i];
            here.insert(here.end(), lasting.begin(), lasting.end());
            normalise(here);
            fits = here.size() <= kExactLimit;
            if (i == count || !fits) break;
            const Start& s = starts[i];
            for (size_t j = i + 1; j <= s.reach; ++j) addShifted(ending[j], here, s.values[j - i - 1]);
            addShifted(lastingFrom[s.reach + 1], here, s.tail);
        }
        if (fits) {
            sums_ = ending[count];
            return;
        }
        // Too many ways: go on with the bounds, from this block's start.
        exact_ = false;
        least_ = sums_.empty() ? std::numeric_limits<double>::infinity() : sums_.front();
        greatest_ = sums_.empty() ? -std::numeric_limits<double>::infinity() : sums_.back();
    }

    const double none = std::numeric_limits<double>::infinity();
    std::vector<double> low(count + 2, none), high(count + 2, -none), lastLow(count + 2, none),
        lastHigh(count + 2, -none);
    low[0] = least_;
    high[0] = greatest_;
    double lastingLow = none, lastingHigh = -none;
    for (size_t i = 0; i <= count; ++i) {
        lastingLow = std::fmin(lastingLow, lastLow[i]);
        lastingHigh = std::fmax(lastingHigh, lastHigh[i]);
        low[i] = std::fmin(low[i], lastingLow);
        high[i] = std::fmax(high[i], lastingHigh);
        if (i == count) break;
        const Start& s = starts[i];
        for (size_t j = i + 1; j <= s.reach; ++j) {
            low[j] = std::fmin(low[j], low[i] + s.values[j - i - 1]);
            high[j] = std::fmax(high[j], high[i] + s.values[j - i - 1]);
        }
        lastLow[s.reach + 1] = std::fmin(lastLow[s.reach + 1], low[i] + s.tail);
        lastHigh[s.reach + 1] = std::fmax(lastHigh[s.reach + 1], high[i] + s.tail);
    }
    least_ = low[count];
    greatest_ = high[count];
}

bool RecordSums::allows(const std::string& trailer, std::string* given) const {
    char text[320];
    if (exact_) {
        for (double s : sums_) {
            int n = formatSumTrailer(s, text);
            if (trailer.compare(0, std::string::npos, text, static_cast<size_t>(n)) == 0) return true;
        }
        std::vector<std::string> shown;
        for (double s : sums_) {
            std::string t = shownText(s);
            if (shown.empty() || shown.back() != t) shown.push_back(t);
        }
        if (shown.empty()) {
            *given = "the records give no finite sum";
        } else if (shown.size() == 1) {
            *given = "the records give " + shown[0];
        } else if (shown.size() <= 6) {
            *given = "however the bytes are cut into records, they give ";
            for (size_t i = 0; i < shown.size(); ++i)
                *given += (i == 0 ? "" : i + 1 == shown.size() ? " or " : ", ") + shown[i];
        } else {
            *given = "however the bytes are cut into records, they give one of " + std::to_string(shown.size()) +
                     " sums from " + shown.front() + " to " + shown.back();
        }
        return false;
    }
    double value = 0;
    std::from_chars(trailer.data() + 1, trailer.data() + trailer.size() - 2, value);
    if (trailer[0] == 'w') value = -value;
    if (value >= shownValue(least_) && value <= shownValue(greatest_)) return true;
    *given = "however the bytes are cut into records, their sum lies between " + shownText(least_) + " and " +
             shownText(greatest_);
    return false;
}

}  // namespace transfer_check
